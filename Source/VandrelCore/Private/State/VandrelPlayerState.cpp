/*
 * Carries one player's replicated character state: identity, level, debt, look, and the bag,
 * journal, bar, experience and equipment snapshots. Setters write only with authority, tested by
 * CheckAuthority. Snapshot setters go through StoreSnapshot, which stamps a version and ends in
 * AnnounceSnapshot; the matching OnRep methods enter at AnnounceSnapshot, so the log line and
 * broadcast are the same on both sides. People and look changes end in DressPawnAgain instead,
 * which has the pawn refresh its look.
 */
#include "VandrelPlayerState.h"

#include "UObject/ClassBuilder.h"
#include "VandrelCharacter.h"
#include "VandrelLog.h"

IMPLEMENT_VANDREL_CLASS(AVandrelPlayerState, VandrelCore)
{
	// COND_OwnerOnly fields go to the owning client alone, so other clients do not receive this
	// player's bag, debt or account. Each notify named here has a Function entry of the same name
	// further down. CharacterLevel, SoulDebt and the two ids have no notify, so a client learns of
	// a change only by reading them again.
	Class.Replicated(TEXT("CallingId"), &AVandrelPlayerState::CallingId, COND_None, TEXT("OnRep_CallingId"))
	    .Replicated(TEXT("PeopleId"), &AVandrelPlayerState::PeopleId, COND_None, TEXT("OnRep_PeopleId"))
	    .Replicated(TEXT("CharacterLevel"), &AVandrelPlayerState::CharacterLevel)
	    .Replicated(TEXT("SoulDebt"), &AVandrelPlayerState::SoulDebt, COND_OwnerOnly)
	    .Replicated(TEXT("CharacterId"), &AVandrelPlayerState::CharacterId)
	    .Replicated(TEXT("AccountId"), &AVandrelPlayerState::AccountId, COND_OwnerOnly)
	    .Replicated(TEXT("Bag"), &AVandrelPlayerState::Bag, COND_OwnerOnly, TEXT("OnRep_Bag"))
	    .Replicated(TEXT("Journal"), &AVandrelPlayerState::Journal, COND_OwnerOnly, TEXT("OnRep_Journal"))
	    .Replicated(TEXT("Bar"), &AVandrelPlayerState::Bar, COND_OwnerOnly, TEXT("OnRep_Bar"))
	    .Replicated(TEXT("Experience"), &AVandrelPlayerState::Experience, COND_OwnerOnly,
	                TEXT("OnRep_Experience"))
	    .Replicated(TEXT("Look"), &AVandrelPlayerState::Look, COND_None, TEXT("OnRep_Look"))
	    .Replicated(TEXT("Equipment"), &AVandrelPlayerState::Equipment, COND_OwnerOnly,
	                TEXT("OnRep_Equipment"))
	    .Function(TEXT("OnRep_CallingId"), &AVandrelPlayerState::OnRep_CallingId)
	    .Function(TEXT("OnRep_PeopleId"), &AVandrelPlayerState::OnRep_PeopleId)
	    .Function(TEXT("OnRep_Bag"), &AVandrelPlayerState::OnRep_Bag)
	    .Function(TEXT("OnRep_Journal"), &AVandrelPlayerState::OnRep_Journal)
	    .Function(TEXT("OnRep_Bar"), &AVandrelPlayerState::OnRep_Bar)
	    .Function(TEXT("OnRep_Experience"), &AVandrelPlayerState::OnRep_Experience)
	    .Function(TEXT("OnRep_Look"), &AVandrelPlayerState::OnRep_Look)
	    .Function(TEXT("OnRep_Equipment"), &AVandrelPlayerState::OnRep_Equipment)
	    .Function(TEXT("GetCallingId"), &AVandrelPlayerState::GetCallingId)
	    .Function(TEXT("GetPeopleId"), &AVandrelPlayerState::GetPeopleId)
	    .Function(TEXT("GetCharacterLevel"), &AVandrelPlayerState::GetCharacterLevel)
	    .Function(TEXT("GetSoulDebt"), &AVandrelPlayerState::GetSoulDebt)
	    .Function(TEXT("GetCharacterId"), &AVandrelPlayerState::GetCharacterId)
	    .Function(TEXT("GetAccountId"), &AVandrelPlayerState::GetAccountId)
	    .Function(TEXT("GetBag"), &AVandrelPlayerState::GetBag)
	    .Function(TEXT("GetJournal"), &AVandrelPlayerState::GetJournal)
	    .Function(TEXT("GetBar"), &AVandrelPlayerState::GetBar)
	    .Function(TEXT("GetExperience"), &AVandrelPlayerState::GetExperience)
	    .Function(TEXT("GetEquipment"), &AVandrelPlayerState::GetEquipment)
	    .Function(TEXT("IsAdmitted"), &AVandrelPlayerState::IsAdmitted);
}

AVandrelPlayerState::AVandrelPlayerState()
{
	// Considered for replication about twice a second, so quick successive changes can reach a
	// client as one, and its snapshot version may jump from 3 to 5.
	SetNetUpdateFrequency(2.0f);
}

// A null Setter makes the refusal silent, as the level and debt setters want it; a name adds a
// warning.
bool AVandrelPlayerState::CheckAuthority(const TCHAR* Setter) const
{
	if (GetLocalRole() == ROLE_Authority)
	{
		return true;
	}
	if (Setter != nullptr)
	{
		UE_LOG(LogVandrel, Warning, TEXT("%s called without authority; ignored"), Setter);
	}
	return false;
}

void AVandrelPlayerState::SetAdmittedCharacter(const FString& InCharacterId, const FString& InAccountId)
{
	if (!CheckAuthority(TEXT("SetAdmittedCharacter")))
	{
		return;
	}
	CharacterId = InCharacterId;
	AccountId = InAccountId;
}

void AVandrelPlayerState::SetCalling(FName InCallingId)
{
	if (!CheckAuthority(TEXT("SetCalling")))
	{
		return;
	}
	CallingId = InCallingId;
	UE_LOG(LogVandrel, Verbose, TEXT("calling is now %s"), *CallingId.ToString());
}

void AVandrelPlayerState::SetPeople(FName InPeopleId)
{
	if (!CheckAuthority(TEXT("SetPeople")))
	{
		return;
	}
	PeopleId = InPeopleId;
	UE_LOG(LogVandrel, Verbose, TEXT("people is now %s"), *PeopleId.ToString());
	// OnRep_PeopleId covers the clients; without this call the pawn on the authority would not be
	// refreshed.
	DressPawnAgain();
}

void AVandrelPlayerState::SetCharacterLevel(int32 InLevel)
{
	if (!CheckAuthority(nullptr))
	{
		return;
	}
	// Levels start at 1, so 0 and -3 are both stored as 1.
	CharacterLevel = InLevel < 1 ? 1 : InLevel;
}

void AVandrelPlayerState::SetSoulDebt(int64 InSoulDebt)
{
	if (!CheckAuthority(nullptr))
	{
		return;
	}
	// A negative debt is stored as 0.
	SoulDebt = InSoulDebt < 0 ? 0 : InSoulDebt;
}

// Shared path of the snapshot setters. With Stored at version 4 and a Given that says 9, the
// result has Given's contents and version 5. The version rises on every accepted call, even when
// the contents are equal.
template <typename SnapshotType, typename DelegateType>
void AVandrelPlayerState::StoreSnapshot(const TCHAR* Setter, SnapshotType& Stored, const SnapshotType& Given,
                                        void (AVandrelPlayerState::*Log)() const, const DelegateType& Changed)
{
	if (!CheckAuthority(Setter))
	{
		return;
	}
	// Every field but the version is the given one's; the version counts the calls.
	const int32 NextVersion = Stored.Version + 1;
	// The next version is worked out before this copy because the copy overwrites Stored.Version.
	// The test avoids copying a snapshot onto itself when a caller passes the stored one back in.
	if (&Stored != &Given)
	{
		Stored = Given;
	}
	Stored.Version = NextVersion;
	AnnounceSnapshot(Stored, Log, Changed);
}

// Logs before broadcasting, so the log line comes ahead of whatever the listeners do. It leaves
// the version alone, so a client keeps the number the authority stamped.
template <typename SnapshotType, typename DelegateType>
void AVandrelPlayerState::AnnounceSnapshot(const SnapshotType& Stored,
                                           void (AVandrelPlayerState::*Log)() const,
                                           const DelegateType& Changed)
{
	(this->*Log)();
	// Listeners get a copy: if one of them calls the setter again, Stored changes, and the
	// listeners still to be called would otherwise see the snapshot change under them.
	Changed.Broadcast(SnapshotType(Stored));
}

void AVandrelPlayerState::SetBag(const FVandrelBagSnapshot& InBag)
{
	StoreSnapshot(TEXT("SetBag"), Bag, InBag, &AVandrelPlayerState::LogBag, OnBagChanged);
}

void AVandrelPlayerState::SetJournal(const FVandrelJournalSnapshot& InJournal)
{
	StoreSnapshot(TEXT("SetJournal"), Journal, InJournal, &AVandrelPlayerState::LogJournal, OnJournalChanged);
}

void AVandrelPlayerState::SetBar(const FVandrelBar& InBar)
{
	StoreSnapshot(TEXT("SetBar"), Bar, InBar, &AVandrelPlayerState::LogBar, OnBarChanged);
}

void AVandrelPlayerState::SetExperience(const FVandrelExperience& InExperience)
{
	StoreSnapshot(TEXT("SetExperience"), Experience, InExperience, &AVandrelPlayerState::LogExperience,
	              OnExperienceChanged);
}

void AVandrelPlayerState::SetEquipment(const FVandrelEquipmentSnapshot& InEquipment)
{
	StoreSnapshot(TEXT("SetEquipment"), Equipment, InEquipment, &AVandrelPlayerState::LogEquipment,
	              OnEquipmentChanged);
}

// The look bypasses StoreSnapshot: it keeps the Revision it arrives with, and the change goes
// straight to the pawn with no broadcast.
void AVandrelPlayerState::ReceiveLook(const FVandrelLook& InLook)
{
	if (!CheckAuthority(TEXT("ReceiveLook")))
	{
		return;
	}
	if (&Look != &InLook)
	{
		Look = InLook;
	}
	LogLook();
	DressPawnAgain();
}

// The cast gives null when there is no pawn or it is of another class. Nothing happens then, so a
// look received before the pawn exists is not applied from here.
void AVandrelPlayerState::DressPawnAgain() const
{
	if (AVandrelCharacter* Character = Cast<AVandrelCharacter>(GetPawn()))
	{
		Character->RefreshLook();
	}
}

void AVandrelPlayerState::LogBag() const
{
	FString Ranks;
	for (const FVandrelBagStack& Stack : Bag.Stacks)
	{
		// Ranks are run together without a separator: stacks of quality 0, 2 and 1 print as [021].
		Ranks += FString::Printf(TEXT("%d"), Stack.Quality);
	}
	UE_LOG(LogVandrel, Verbose, TEXT("bag is now version %d: %d stack(s) in %d slot(s), quality ranks [%s]"),
	       Bag.Version, Bag.Stacks.Num(), Bag.Slots, *Ranks);
}

void AVandrelPlayerState::LogJournal() const
{
	UE_LOG(LogVandrel, Verbose, TEXT("journal is now version %d: %d quest(s)"), Journal.Version,
	       Journal.Quests.Num());
}

void AVandrelPlayerState::LogBar() const
{
	UE_LOG(LogVandrel, Verbose, TEXT("bar is now version %d: %d slot(s) filled of %d"), Bar.Version,
	       Bar.Slots.Num(), Bar.BarSlots);
}

void AVandrelPlayerState::LogExperience() const
{
	// At the cap FromTotal leaves NextLevelAt at 0, so the printed range then ends in 0 and the
	// suffix tells why.
	UE_LOG(LogVandrel, Verbose, TEXT("experience is now version %d: %lld at level %d (%lld to %lld%s)"),
	       Experience.Version, static_cast<long long>(Experience.Total), Experience.Level,
	       static_cast<long long>(Experience.LevelFloor), static_cast<long long>(Experience.NextLevelAt),
	       Experience.bAtCap ? TEXT(", at the cap") : TEXT(""));
}

void AVandrelPlayerState::LogEquipment() const
{
	// ItemLevelTenths is split into whole levels and one decimal: 127 prints as 12.7.
	UE_LOG(LogVandrel, Verbose, TEXT("equipment is now version %d: %d worn, item level %d.%d, sheet v%lld"),
	       Equipment.Version, Equipment.Worn.Num(), Equipment.ItemLevelTenths / 10,
	       Equipment.ItemLevelTenths % 10, static_cast<long long>(Equipment.StatsVersion));
}

void AVandrelPlayerState::LogLook() const
{
	UE_LOG(LogVandrel, Verbose, TEXT("look is now revision %d with %d key(s)"), Look.Revision,
	       Look.Values.Num());
}

// Unlike a people change, a new calling is only logged; no pawn refresh follows.
void AVandrelPlayerState::OnRep_CallingId()
{
	UE_LOG(LogVandrel, Verbose, TEXT("calling is now %s"), *CallingId.ToString());
}

void AVandrelPlayerState::OnRep_PeopleId()
{
	UE_LOG(LogVandrel, Verbose, TEXT("people is now %s"), *PeopleId.ToString());
	DressPawnAgain();
}

// Only announces: the authority has already stamped the version, and replication has written Bag
// by the time this runs. The other snapshot notifies work the same way.
void AVandrelPlayerState::OnRep_Bag()
{
	AnnounceSnapshot(Bag, &AVandrelPlayerState::LogBag, OnBagChanged);
}

void AVandrelPlayerState::OnRep_Journal()
{
	AnnounceSnapshot(Journal, &AVandrelPlayerState::LogJournal, OnJournalChanged);
}

void AVandrelPlayerState::OnRep_Bar()
{
	AnnounceSnapshot(Bar, &AVandrelPlayerState::LogBar, OnBarChanged);
}

void AVandrelPlayerState::OnRep_Experience()
{
	AnnounceSnapshot(Experience, &AVandrelPlayerState::LogExperience, OnExperienceChanged);
}

// Repeats the last two steps of ReceiveLook, since the new value is already in Look.
void AVandrelPlayerState::OnRep_Look()
{
	LogLook();
	DressPawnAgain();
}

void AVandrelPlayerState::OnRep_Equipment()
{
	AnnounceSnapshot(Equipment, &AVandrelPlayerState::LogEquipment, OnEquipmentChanged);
}
