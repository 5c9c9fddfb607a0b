// The seat's data after the join: the sheet onto the pawn, and the bag, bar
// and equipment onto the player state (the journal's reads live beside the
// talk), each read from character-service through its zone client and each
// written when its answer comes, in whatever order they come. A read that
// cannot start says why once and leaves the seat as it was; an answer that
// comes after its player left changes nothing.

#include "Engine/GameInstance.h"
#include "GameFramework/PlayerController.h"
#include "VandrelBar.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCraftClient.h"
#include "VandrelExperience.h"
#include "VandrelGameMode.h"
#include "VandrelPlayerState.h"
#include "VandrelQuestZone.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"
#include "VandrelSheetClient.h"

#include <algorithm>
#include <cmath>

namespace
{
// The admitted player state of Controller; null without one.
AVandrelPlayerState* AdmittedState(APlayerController* Controller)
{
	AVandrelPlayerState* State =
	    Controller != nullptr ? Cast<AVandrelPlayerState>(Controller->PlayerState) : nullptr;
	return State != nullptr && State->IsAdmitted() ? State : nullptr;
}

// The bar a loadout shows: one slot per loadout slot, in its order.
FVandrelBar BuildBar(const FVandrelLoadout& Loadout)
{
	FVandrelBar Bar;
	// BarSlots is the size of the bar, while Slots holds just the filled ones, so the two numbers
	// can differ. Readers must place a slot by its SlotNo and not by its position in the array.
	Bar.BarSlots = Loadout.BarSlots;
	for (const FVandrelLoadoutSlot& Slot : Loadout.Slots)
	{
		FVandrelBarSlot& Shown = Bar.Slots.AddDefaulted_GetRef();
		Shown.SlotNo = Slot.SlotNo;
		Shown.AbilityId = Slot.Row.Id;
		Shown.Name = Slot.Row.DisplayName.ToString();
		Shown.Cost = Slot.Row.Cost;
		Shown.CostResource = Slot.Row.CostResource;
		Shown.CooldownMs = Slot.Row.CooldownMs;
		Shown.GcdMs = Slot.Row.GcdMs;
		Shown.CastTimeMs = Slot.Row.CastTimeMs;
		Shown.RangeM = Slot.Row.RangeM;
		Shown.MinRangeM = Slot.Row.MinRangeM;
	}
	return Bar;
}
} // namespace

// Starts the read and returns; the stats and the experience are written in HandleSheetAnswered.
// StatsMissing counts an admitted character whose read could not start or failed, and not a
// controller without an admitted character.
void AVandrelGameMode::RequestSheet(APlayerController* Controller)
{
	AVandrelPlayerState* State = AdmittedState(Controller);
	if (State == nullptr)
	{
		UE_LOG(LogVandrelServer, Verbose,
		       TEXT("zone %s: no admitted character on this controller, so there is no sheet to fetch"),
		       *RegionText());
		return;
	}
	const FString CharacterId = State->GetCharacterId();
	UVandrelSheetClient* Sheets = UGameInstance::GetSubsystem<UVandrelSheetClient>(FindGameInstance());
	if (Sheets == nullptr)
	{
		++SeatState.StatsMissing;
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: no sheet client on the game instance, so %s's pawn will carry zero for every "
		            "stat"),
		       *RegionText(), *CharacterId);
		return;
	}
	// The newest stats version an act reported, or the ticket's when that is newer.
	const int64* Version = AdmissionState.AdmittedStatsVersions.Find(FVandrelPlayerKey(Controller));
	const int64* Floor = SeatState.SheetVersionFloor.Find(FVandrelPlayerKey(Controller));
	// An absent entry counts as 0, so the request can go out before any version is known. With 7
	// from the admission and 9 from an act, the sheet is asked for at version 9 or later.
	const int64 AtLeast = FMath::Max(Version != nullptr ? *Version : 0, Floor != nullptr ? *Floor : 0);
	// The answer may come after the game mode or the player has gone, so the callback captures a
	// weak pointer, a player key and a copy of the id instead of raw pointers.
	const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
	const FVandrelPlayerKey Key(Controller);
	Sheets->RequestSheet(
	    CharacterId, AtLeast,
	    FVandrelSheetReadComplete::CreateLambda([WeakThis, Key, CharacterId](const FVandrelSheetRead& Sheet)
	                                            { HandleSheetAnswered(WeakThis, Key, CharacterId, Sheet); }));
}

// Runs without an instance, since the game mode itself may be gone, and reaches the zone's state
// through the weak pointer once that has been resolved.
void AVandrelGameMode::HandleSheetAnswered(TWeakObjectPtr<AVandrelGameMode> WeakGameMode,
                                           FVandrelPlayerKey Controller, const FString& CharacterId,
                                           const FVandrelSheetRead& Sheet)
{
	AVandrelGameMode* GameMode = WeakGameMode.Get();
	if (GameMode == nullptr)
	{
		return;
	}
	// A failed read returns before anything is written, so level, experience and stats all stay as
	// they were.
	if (Sheet.State != EVandrelSheetReadState::Read)
	{
		++GameMode->SeatState.StatsMissing;
		UE_LOG(LogVandrelServer, Error,
		       TEXT("zone %s: character %s has NO stats -- %s: %s. Its pawn reads zero for every stat, which "
		            "is an absence and not a default."),
		       *GameMode->RegionText(), *CharacterId, VandrelSheet::DescribeReadState(Sheet.State),
		       *Sheet.Reason);
		return;
	}
	APlayerController* Player = Controller.Get();
	// Done before the pawn is looked up, because level and experience live on the player state: a
	// player without a pawn at this moment still gets them. Player may be null here, which
	// ApplySheetExperience accepts.
	GameMode->ApplySheetExperience(Player, Sheet);
	AVandrelCharacter* Pawn = Player != nullptr ? Cast<AVandrelCharacter>(Player->GetPawn()) : nullptr;
	if (Pawn == nullptr)
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: character %s's sheet arrived after its pawn had gone"), *GameMode->RegionText(),
		       *CharacterId);
		return;
	}
	// StatsApplied rises only here, after the write, so a sheet that arrives without a pawn adds
	// to neither of the two stats counters.
	Pawn->SetStats(Sheet.Stats);
	++GameMode->SeatState.StatsApplied;
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: character %s's pawn now carries %d stat(s) at v%lld"),
	       *GameMode->RegionText(), *CharacterId, Sheet.Stats.Num(),
	       static_cast<long long>(Sheet.StatsVersion));
}

// Writes the level first and the experience second, because the experience is worked out from the
// level the player state then holds. Missing experience or an unusable curve reduces what the bar
// can show but never holds back the level.
void AVandrelGameMode::ApplySheetExperience(APlayerController* Controller, const FVandrelSheetRead& Sheet)
{
	AVandrelPlayerState* State =
	    Controller != nullptr ? Cast<AVandrelPlayerState>(Controller->PlayerState) : nullptr;
	if (State == nullptr)
	{
		return;
	}
	const int32 Was = State->GetCharacterLevel();
	State->SetCharacterLevel(Sheet.Level);
	// Compares with the level read back from the state, not with Sheet.Level, so the log tells of
	// a change that really took hold.
	if (State->GetCharacterLevel() != Was)
	{
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: character %s is level %d on its sheet (was %d on this zone)"), *RegionText(),
		       *Sheet.CharacterId, State->GetCharacterLevel(), Was);
	}
	// A negative total marks experience that could not be read. Returning here keeps it out of
	// FromTotal.
	if (Sheet.Experience < 0)
	{
		// The bar keeps what it showed; the level is written all the same.
		if (VandrelZone::SayOnce(SeatState.bSaidNoSheetExperience))
		{
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: character-service answered a sheet with no readable `experience`, so its "
			            "owner's XP bar has nothing to draw; the level is written regardless. Said once."),
			       *RegionText());
		}
		return;
	}
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(FindGameInstance());
	// Both numbers must be present and usable together. The tests also turn away NaN and infinity,
	// since the cap is cast to an integer below and such a cast is undefined for them. A level_cap
	// of 59.5 passes and becomes level 60; one of 0.5 fails, and the curve counts as unknown.
	double Cap = 0.0;
	double Exponent = 0.0;
	const bool bCurveKnown = Content != nullptr &&
	                         Content->FindBalanceNumber(TEXT("xp_curve_exponent"), Exponent) &&
	                         Content->FindBalanceNumber(TEXT("level_cap"), Cap) && Exponent > 0.0 &&
	                         Cap >= 1.0 && std::isfinite(Cap) && std::isfinite(Exponent);
	// The order of the condition matters: SayOnce is asked only when the curve is unusable, so a
	// good curve does not use up the one warning.
	if (!bCurveKnown && VandrelZone::SayOnce(SeatState.bSaidNoCurve))
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: the bundle carries no usable %s and %s, so the XP bar draws the level and no "
		            "fraction. Said once."),
		       *RegionText(), TEXT("xp_curve_exponent"), TEXT("level_cap"));
	}
	// The cap as a whole level, halves up, within int32.
	const int32 WholeCap =
	    bCurveKnown ? static_cast<int32>(std::min(std::floor(Cap + 0.5), 2147483647.0)) : 0;
	// With an unknown curve the cap is passed as 0 and the exponent may hold whatever was read, so
	// bCurveKnown has to be passed along with them.
	State->SetExperience(FVandrelExperience::FromTotal(Sheet.Experience, State->GetCharacterLevel(),
	                                                   bCurveKnown, Exponent, WholeCap));
	const FVandrelExperience& Now = State->GetExperience();
	UE_LOG(LogVandrelServer, Verbose,
	       TEXT("zone %s: character %s has %lld experience at level %d (%lld to %lld%s)"), *RegionText(),
	       *Sheet.CharacterId, static_cast<long long>(Now.Total), Now.Level,
	       static_cast<long long>(Now.LevelFloor), static_cast<long long>(Now.NextLevelAt),
	       Now.bAtCap ? TEXT(", at the cap") : TEXT(""));
}

// Sends a numbered read and leaves the writing to HandleBagAnswered. A controller without an
// admitted character is passed over silently; a read that cannot be sent is counted in
// BagReadsNotSent and logged with its reason.
void AVandrelGameMode::RequestBag(APlayerController* Controller)
{
	AVandrelPlayerState* State = AdmittedState(Controller);
	if (State == nullptr)
	{
		return;
	}
	const FString CharacterId = State->GetCharacterId();
	UVandrelCraftClient* Crafts = UGameInstance::GetSubsystem<UVandrelCraftClient>(FindGameInstance());
	const TWeakObjectPtr<AVandrelPlayerState> WeakState(State);
	const FVandrelPlayerKey Key(Controller);
	// Several reads of one bag can be on the wire at once (a gather, a trade
	// and a settlement); each is numbered so an older answer arriving last
	// cannot overwrite a newer bag.
	const int64 Sequence = Crafts != nullptr ? SeatState.BagReadOrders.FindOrAdd(Key).Sent + 1 : 0;
	// A null craft client stops the evaluation before the call. The weak lambda is bound to the
	// game mode, so it does not run once that object is gone, which is what makes capturing this
	// acceptable.
	const bool bSent =
	    Crafts != nullptr &&
	    Crafts->RequestBag(
	        CharacterId, FVandrelBagReadComplete::CreateWeakLambda(
	                         this, [this, Key, WeakState, CharacterId, Sequence](const FVandrelBagRead& Read)
	                         { HandleBagAnswered(Key, WeakState, CharacterId, Sequence, Read); }));
	if (bSent)
	{
		// Sent moves only after the request has gone out. If Sent is 4, this read is number 5; had
		// it been refused, Sent would stay 4 and the next try would be 5 again.
		SeatState.BagReadOrders.FindOrAdd(Key).Sent = Sequence;
	}
	else
	{
		++SeatState.BagReadsNotSent;
		UE_LOG(LogVandrelServer, Warning, TEXT("zone %s: the bag of %s was not requested -- %s"),
		       *RegionText(), *CharacterId,
		       Crafts != nullptr ? *Crafts->DescribeWhyNotSent(CharacterId)
		                         : TEXT("this process has no craft client (a build or configuration fault; a "
		                                "listen host takes this branch too)"));
	}
}

// Compares with the last bag applied, not the last read sent. If reads 5 and 6 are out and 6
// answers first, Applied becomes 6 and the late 5 is dropped. If 6 fails instead, Applied stays at
// 4 and the answer to 5 is still used.
void AVandrelGameMode::HandleBagAnswered(FVandrelPlayerKey Controller,
                                         TWeakObjectPtr<AVandrelPlayerState> PlayerState,
                                         const FString& CharacterId, int64 Sequence,
                                         const FVandrelBagRead& Read)
{
	// Without an entry for this player there is nothing to compare with, and the answer goes on to
	// the checks below.
	if (FVandrelBagReadOrder* Order = SeatState.BagReadOrders.Find(Controller))
	{
		if (Sequence <= Order->Applied)
		{
			UE_LOG(LogVandrelServer, Log,
			       TEXT("zone %s: the bag of %s read %lld answered after read %lld was applied; the older "
			            "answer is dropped"),
			       *RegionText(), *CharacterId, static_cast<long long>(Sequence),
			       static_cast<long long>(Order->Applied));
			return;
		}
		// Both conditions are the ones the write below depends on. Marking a failed read as
		// applied would make a good older answer look outdated.
		if (Read.bRead && PlayerState.IsValid())
		{
			Order->Applied = Sequence;
		}
	}
	if (!Read.bRead)
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: the bag of %s was not read (%s); its owner sees the bag as it was"),
		       *RegionText(), *CharacterId, *Read.Sentence);
		return;
	}
	AVandrelPlayerState* State = PlayerState.Get();
	if (State == nullptr)
	{
		return;
	}
	// The player state can outlive its controller, so the controller passed here may be null while
	// the bag is still written.
	HandleGatherZoneBagMove(Controller.Get(), State, Read.Bag);
	UE_LOG(LogVandrelServer, Log,
	       TEXT("zone %s: character %s's bag is now version %d: %d stack(s) in %d slot(s)"), *RegionText(),
	       *CharacterId, State->GetBag().Version, Read.Bag.Stacks.Num(), Read.Bag.Slots);
}

// Writes Bag onto the player state; a bag that replaces an earlier one is
// shown to the quest keeper too.
void AVandrelGameMode::HandleGatherZoneBagMove(APlayerController* Controller,
                                               AVandrelPlayerState* PlayerState,
                                               const FVandrelBagSnapshot& Bag)
{
	if (PlayerState == nullptr)
	{
		return;
	}
	// A copy, because SetBag on the next line replaces the bag and the quest keeper needs both
	// sides of the move.
	const FVandrelBagSnapshot Before = PlayerState->GetBag();
	PlayerState->SetBag(Bag);
	// The first bag after a join is no move.
	if (Before.Version != 0)
	{
		// QuestZoneKeeper is dereferenced on the next line, so this call must come before it.
		MakeQuestZone();
		QuestZoneKeeper->NoteBagMove(Controller, Before, PlayerState->GetBag());
	}
}

// Follows the same path as the bag: only an admitted character is asked for, and a read that
// cannot be sent is counted and logged with its reason. The slots are filled later, in
// HandleBarAnswered.
void AVandrelGameMode::RequestBar(APlayerController* Controller)
{
	AVandrelPlayerState* State = AdmittedState(Controller);
	if (State == nullptr)
	{
		return;
	}
	const FString CharacterId = State->GetCharacterId();
	UVandrelCraftClient* Crafts = UGameInstance::GetSubsystem<UVandrelCraftClient>(FindGameInstance());
	// This callback is a plain lambda that nothing unbinds when the game mode goes, so it carries
	// a weak pointer for the handler to test.
	const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
	const TWeakObjectPtr<AVandrelPlayerState> WeakState(State);
	const FVandrelPlayerKey Key(Controller);
	const bool bSent =
	    Crafts != nullptr &&
	    Crafts->RequestLoadout(CharacterId,
	                           FVandrelLoadoutReadComplete::CreateLambda(
	                               [WeakThis, Key, WeakState, CharacterId](const FVandrelLoadoutRead& Read)
	                               { HandleBarAnswered(WeakThis, Key, WeakState, CharacterId, Read); }));
	if (!bSent)
	{
		++SeatState.BarReadsNotSent;
		UE_LOG(LogVandrelServer, Warning, TEXT("zone %s: the bar of %s was not requested -- %s"),
		       *RegionText(), *CharacterId,
		       Crafts != nullptr
		           ? *Crafts->DescribeWhyNotSent(CharacterId)
		           : TEXT("this process has no craft client (a listen host takes this branch too)"));
	}
}

void AVandrelGameMode::HandleBarAnswered(TWeakObjectPtr<AVandrelGameMode> WeakGameMode,
                                         FVandrelPlayerKey Controller,
                                         TWeakObjectPtr<AVandrelPlayerState> PlayerState,
                                         const FString& CharacterId, const FVandrelLoadoutRead& Read)
{
	AVandrelGameMode* GameMode = WeakGameMode.Get();
	if (GameMode == nullptr)
	{
		return;
	}
	// A failed read returns before either write, so it does not replace a loadout or bar that is
	// already there.
	if (!Read.bRead)
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: the bar of %s was not read (%s); every slot is empty for this seat"),
		       *GameMode->RegionText(), *CharacterId, *Read.Sentence);
		return;
	}
	// Checked before the loadout is stored, so a late answer does not add an entry for a player
	// who has left.
	if (!Controller.IsValid())
	{
		return;
	}
	// The zone keeps the full loadout under the player's key, replacing an earlier one, while the
	// player state gets only the fields BuildBar copies. The loadout is stored even when the
	// player state is gone.
	GameMode->SeatState.Loadouts.Add(Controller, Read.Loadout);
	if (AVandrelPlayerState* State = PlayerState.Get())
	{
		State->SetBar(BuildBar(Read.Loadout));
	}
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: character %s's bar is %d slot(s) filled of %d for %s"),
	       *GameMode->RegionText(), *CharacterId, Read.Loadout.Slots.Num(), Read.Loadout.BarSlots,
	       *Read.Loadout.CallingId.ToString());
}
