#pragma once

// The replicated character sheet of one player. Only the zone writes it: every
// setter works only with network authority. The zone seats a player by writing
// the ids, calling, people, level and look, then fills in the bar, bag, journal,
// equipment and experience as the back-end services answer. Each snapshot
// change is announced by its delegate both where it is set (the zone) and where
// it arrives (the replication notification on a client), so a window binds one
// delegate and works in either role.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/DynamicDelegate.h"
#include "GameFramework/PlayerState.h"
#include "UObject/NameTypes.h"
#include "VandrelBagSnapshot.h"
#include "VandrelBar.h"
#include "VandrelEquipmentSnapshot.h"
#include "VandrelExperience.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelLook.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelBagChanged, const FVandrelBagSnapshot&, Bag);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelJournalChanged, const FVandrelJournalSnapshot&, Journal);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelBarChanged, const FVandrelBar&, Bar);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelExperienceChanged, const FVandrelExperience&, Experience);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelEquipmentChanged, const FVandrelEquipmentSnapshot&,
                                            Equipment);

// Game thread only.
class AVandrelPlayerState : public APlayerState
{
	DECLARE_VANDREL_CLASS(AVandrelPlayerState, APlayerState)

public:
	AVandrelPlayerState();

	FVandrelBagChanged OnBagChanged;
	FVandrelJournalChanged OnJournalChanged;
	FVandrelBarChanged OnBarChanged;
	FVandrelExperienceChanged OnExperienceChanged;
	FVandrelEquipmentChanged OnEquipmentChanged;

	FName GetCallingId() const { return CallingId; }
	FName GetPeopleId() const { return PeopleId; }
	int32 GetCharacterLevel() const { return CharacterLevel; }
	int64 GetSoulDebt() const { return SoulDebt; }
	FString GetCharacterId() const { return CharacterId; }
	FString GetAccountId() const { return AccountId; }
	FVandrelBagSnapshot GetBag() const { return Bag; }
	FVandrelJournalSnapshot GetJournal() const { return Journal; }
	FVandrelBar GetBar() const { return Bar; }
	FVandrelExperience GetExperience() const { return Experience; }
	FVandrelEquipmentSnapshot GetEquipment() const { return Equipment; }
	const FVandrelLook& GetLook() const { return Look; }
	// A character sits behind this state.
	bool IsAdmitted() const { return !CharacterId.IsEmpty(); }

	// Setters for the zone. Without authority each logs "<its name> called
	// without authority; ignored" and changes nothing; the level and soul-debt
	// setters ignore such a call silently.
	void SetAdmittedCharacter(const FString& InCharacterId, const FString& InAccountId);
	void SetCalling(FName InCallingId);
	// The character pawn dresses again.
	void SetPeople(FName InPeopleId);
	// Below 1 is stored as 1.
	void SetCharacterLevel(int32 InLevel);
	// Below 0 is stored as 0.
	void SetSoulDebt(int64 InSoulDebt);
	// Snapshots are replaced whole; the stored version counts the calls (the
	// given snapshot's own version is ignored), then the delegate is broadcast.
	void SetBag(const FVandrelBagSnapshot& InBag);
	void SetJournal(const FVandrelJournalSnapshot& InJournal);
	void SetBar(const FVandrelBar& InBar);
	void SetExperience(const FVandrelExperience& InExperience);
	void SetEquipment(const FVandrelEquipmentSnapshot& InEquipment);
	// The look keeps the revision the zone gives it, raises no version and
	// broadcasts nothing; the character pawn dresses again.
	void ReceiveLook(const FVandrelLook& InLook);

protected:
	void OnRep_CallingId();
	void OnRep_PeopleId();
	void OnRep_Bag();
	void OnRep_Journal();
	void OnRep_Bar();
	void OnRep_Experience();
	void OnRep_Look();
	void OnRep_Equipment();

private:
	// True with authority; otherwise logs the setter's refusal when Setter is given.
	bool CheckAuthority(const TCHAR* Setter) const;
	// A snapshot setter's work: the authority test, the whole copy with the
	// version raised by one, then the announcement.
	template <typename SnapshotType, typename DelegateType>
	void StoreSnapshot(const TCHAR* Setter, SnapshotType& Stored, const SnapshotType& Given,
	                   void (AVandrelPlayerState::*Log)() const, const DelegateType& Changed);
	// The snapshot's line, then a copy to the delegate's listeners.
	template <typename SnapshotType, typename DelegateType>
	void AnnounceSnapshot(const SnapshotType& Stored, void (AVandrelPlayerState::*Log)() const,
	                      const DelegateType& Changed);
	void LogBag() const;
	void LogJournal() const;
	void LogBar() const;
	void LogExperience() const;
	void LogEquipment() const;
	void LogLook() const;
	// A character pawn of this player dresses again from the people and look.
	void DressPawnAgain() const;

	FName CallingId;
	FName PeopleId;
	int32 CharacterLevel = 1;
	int64 SoulDebt = 0;
	FString CharacterId;
	FString AccountId;
	FVandrelBagSnapshot Bag;
	FVandrelJournalSnapshot Journal;
	FVandrelBar Bar;
	FVandrelExperience Experience;
	FVandrelLook Look;
	FVandrelEquipmentSnapshot Equipment;
};
