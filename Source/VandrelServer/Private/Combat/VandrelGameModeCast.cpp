// A player's press on an ability key, on the zone: the attempt numbered,
// every fact gathered once into one record, the record judged in a fixed
// order, and either a refusal with its word and sentence or the start of the
// cast: the cost spent, the ability's and the bar's cooldowns started, the
// cast kept in flight with its landing timer and its check, and Started
// answered. The numbers of a cast are the loadout row's (the character's own
// version of the ability); the content bundle only says whether the ability
// is known here and gives its calling.

#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "Math/UnrealMathUtility.h"
#include "TimerManager.h"
#include "VandrelCastAnswer.h"
#include "VandrelCastRules.h"
#include "VandrelCharacter.h"
#include "VandrelCombatWords.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelEffectKeys.h"
#include "VandrelGameMode.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelPools.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"
#include "VandrelTime.h"

namespace
{
const TCHAR* const NotAdmitted = TEXT("not_admitted");
const TCHAR* const NoPawn = TEXT("no_pawn");
const TCHAR* const Dead = TEXT("dead");
const TCHAR* const EmptySlot = TEXT("empty_slot");
const TCHAR* const UnknownAbility = TEXT("unknown_ability");
const TCHAR* const AlreadyCasting = TEXT("already_casting");
const TCHAR* const OnGlobalCooldown = TEXT("on_global_cooldown");
const TCHAR* const OnCooldown = TEXT("on_cooldown");
const TCHAR* const LockedOut = TEXT("locked_out");
const TCHAR* const InsufficientStamina = TEXT("insufficient_stamina");
const TCHAR* const InsufficientFocus = TEXT("insufficient_focus");
const TCHAR* const InsufficientWeave = TEXT("insufficient_weave");
const TCHAR* const NoTarget = TEXT("no_target");
const TCHAR* const TooClose = TEXT("too_close");
const TCHAR* const NotFacing = TEXT("not_facing");
const TCHAR* const EffectNotBuilt = TEXT("effect_not_built");

const FName InterruptDistanceRow(TEXT("craft_interrupt_distance_uu"));
const FName HasteKey(TEXT("haste_scale"));
const FName UnknownLabel(TEXT("unknown_to_this_build"));

// An ability without a display name is shown by its id, so sentences never have a gap where the
// name belongs.
FString AbilityName(const FVandrelAbility& Row)
{
	const FString Display = Row.DisplayName.ToString();
	return Display.IsEmpty() ? Row.Id.ToString() : Display;
}

// Compares addresses, not letters. It works because CastRefusalWord returns the very constants
// above; the same text from another place is not guaranteed to match.
bool Is(const TCHAR* Word, const TCHAR* Constant)
{
	return Word == Constant;
}
// What one press on an ability key found, gathered once before it is judged.
struct FCastPress
{
	FVandrelCastFacts Facts;
	const AVandrelPlayerState* State = nullptr;
	AVandrelCharacter* Pawn = nullptr;
	// The slot's row, empty for an empty slot: every number of the cast is its.
	FVandrelAbility Row;
	FString Name;
	FName CallingId;
	int32 CastTimeMs = 0; // after haste
	int32 GcdMs = 0;      // after haste
	// Points at the caller's record and is not a copy: StartCast writes the new cooldowns through
	// it, so the record must stay in place until the press is finished.
	FVandrelZoneCaster* Caster = nullptr;
	int32 GlobalLeft = 0;
	int32 CooldownLeft = 0;
	int32 LockoutLeft = 0;
	// The wait sent with a refusal; it stays 0 when no clock is closed or the clocks were not
	// read.
	int32 RemainingMs = 0;
	FName Pool;
	FVandrelPoolCharge Charge;
	float PoolNow = 0.f;
	int32 Price = 0;
	// The row's effect keys: the words a refused or unknown key is counted
	// under, the unknown keys as written, and the keys counted when it starts.
	TArray<FName> Labels;
	TArray<FString> UnknownKeys;
	TArray<FName> CountedKeys;

	// Every fact before the target's is in favour of the cast.
	bool PassesBeforeTarget() const
	{
		// Guards the target search, which is handed the pawn. It lists the same facts that
		// CastRefusalWord tests ahead of the target, so a new fact placed there belongs here too.
		// An effect that is not built is left out because it is judged after the target.
		return Facts.bAdmitted && Facts.bHasPawn && !Facts.bDead && Facts.bSlotFilled &&
		       Facts.bKnownAbility && !Facts.bAlreadyCasting && !Facts.bOnGlobalCooldown &&
		       !Facts.bOnCooldown && !Facts.bLockedOut && !Facts.bInsufficient;
	}

	// Fills in what is known before a target is looked for. The target search then receives the
	// record, and StartCast adds the cost, start time, origin and timers.
	FVandrelZoneCast MakeRecord(int32 SlotNo, int32 Attempt) const
	{
		FVandrelZoneCast Record;
		Record.SlotNo = SlotNo;
		Record.Attempt = Attempt;
		Record.Ability = Row;
		Record.CallingId = CallingId;
		Record.CastTimeMs = CastTimeMs;
		Record.GcdMs = GcdMs;
		return Record;
	}
};

// How long the caster's bar, the row's cooldown and the row's pool are still
// closed, and the wait the refusal tells.
void ReadCasterClocks(const FVandrelZoneCaster& Caster, double Now, FCastPress& Press)
{
	const FVandrelAbility& Row = Press.Row;
	FVandrelCastFacts& Facts = Press.Facts;
	Press.GlobalLeft = VandrelTime::MillisecondsUntil(Caster.GlobalReadyAt, Now);
	// An ability that was never cast has no entry and is given a ready time of 0.
	const double* Ready = Caster.Cooldowns.Find(Row.Id);
	Press.CooldownLeft = VandrelTime::MillisecondsUntil(Ready != nullptr ? *Ready : 0.0, Now);
	// Lockouts are kept by cost resource and not by ability, so one entry closes every ability
	// that is paid from that resource.
	const double* Locked = Caster.Lockouts.Find(Row.CostResource);
	Press.LockoutLeft = VandrelTime::MillisecondsUntil(Locked != nullptr ? *Locked : 0.0, Now);
	Facts.bOnGlobalCooldown = Press.GlobalLeft > 0;
	Facts.bOnCooldown = Press.CooldownLeft > 0;
	Facts.bLockedOut = Press.LockoutLeft > 0;
	// Follows the order in which CastRefusalWord names the clocks, so that wait and word agree.
	// With 400 ms left on the bar and 8000 ms on the ability, the word is on_global_cooldown and
	// the wait is 400.
	Press.RemainingMs = Press.GlobalLeft > 0     ? Press.GlobalLeft
	                    : Press.CooldownLeft > 0 ? Press.CooldownLeft
	                                             : Press.LockoutLeft;
}

// What the row costs from the pawn's pool, and whether the pool can pay it.
void ReadPoolCharge(FCastPress& Press)
{
	const FVandrelAbility& Row = Press.Row;
	Press.Pool = VandrelPools::FindSpendable(Row.CostResource);
	// Set first so that an ability whose cost resource is not a spendable pool counts as
	// affordable; its price then comes out as 0 below.
	Press.Charge.bAffordable = true;
	if (Press.Facts.bKnownAbility && Press.Pawn != nullptr)
	{
		if (!Press.Pool.IsNone())
		{
			Press.PoolNow = Press.Pawn->GetPool(Press.Pool);
			Press.Charge =
			    VandrelPools::ChargeCost(Press.PoolNow, Press.Pawn->GetPoolMaximum(Press.Pool), Row.Cost);
		}
		// Judged only for a known ability with a pawn behind it; without them an earlier word
		// refuses the press anyway.
		Press.Facts.bInsufficient = !Press.Charge.bAffordable;
	}
	Press.Price = Press.Pool.IsNone() ? 0 : Press.Charge.Spent;
}

// The facts of a press on SlotNo of the controller's bar: who is behind it,
// the slot's row and whether the bundle knows it, the haste, the caster's
// clocks and the pool's charge.
FCastPress ReadCastPress(AVandrelPlayerController& Controller, int32 SlotNo, const FVandrelLoadout* Loadout,
                         const UVandrelContentClient* Content, bool bAlreadyCasting,
                         FVandrelZoneCaster& Caster, double Now)
{
	// Gathers everything without stopping at the first bad fact, so pawn, loadout, slot and
	// content may each be null here and are tested where they are used. The verdict is left to
	// CastRefusalWord.
	FCastPress Press;
	FVandrelCastFacts& Facts = Press.Facts;
	Press.State = Controller.GetPlayerState<AVandrelPlayerState>();
	Facts.bAdmitted = Press.State != nullptr && !Press.State->GetCharacterId().IsEmpty();
	AVandrelCharacter* Pawn = ::Cast<AVandrelCharacter>(Controller.GetPawn());
	Press.Pawn = Pawn;
	Facts.bHasPawn = Pawn != nullptr;
	Facts.bDead = Pawn != nullptr && Pawn->GetMaxHealth() > 0.f && Pawn->GetHealth() <= 0.f;
	const FVandrelLoadoutSlot* Slot = nullptr;
	if (Loadout != nullptr)
	{
		for (const FVandrelLoadoutSlot& Each : Loadout->Slots)
		{
			// The slot is found by its number, not by its place in the array, and the first match
			// wins. A slot whose row has no id is passed over and so counts as empty.
			if (Each.SlotNo == SlotNo && !Each.Row.Id.IsNone())
			{
				Slot = &Each;
				break;
			}
		}
	}
	Facts.bSlotFilled = Slot != nullptr;
	if (Slot != nullptr && Content != nullptr)
	{
		FVandrelAbility BundleRow;
		Facts.bKnownAbility = Content->FindAbility(Slot->Row.Id, BundleRow);
		Press.CallingId = BundleRow.CallingId;
	}
	Facts.bAlreadyCasting = bAlreadyCasting;

	// Copies the slot's row into the press, so nothing later depends on the loadout. An empty slot
	// gives a default row, which lets the reads below go on without a test.
	const FVandrelAbility& Row = Press.Row = Slot != nullptr ? Slot->Row : FVandrelAbility();
	Press.Name = Slot != nullptr ? AbilityName(Row) : FString();
	Facts.CostResource = Row.CostResource;

	Press.CastTimeMs = Row.CastTimeMs;
	Press.GcdMs = Row.GcdMs;
	if (Pawn != nullptr)
	{
		const float Haste = Pawn->GetModifierProduct(HasteKey, Now);
		// A product of 0 or less is ignored, which also keeps the division valid. At 1.25 a cast
		// of 2000 ms becomes 1600 and a bar cooldown of 1500 ms becomes 1200; the ability's own
		// cooldown is not shortened.
		if (Haste > 0.f && Haste != 1.f)
		{
			Press.CastTimeMs = FMath::FloorToInt(static_cast<float>(Row.CastTimeMs) / Haste);
			Press.GcdMs = FMath::FloorToInt(static_cast<float>(Row.GcdMs) / Haste);
		}
	}

	Press.Caster = &Caster;
	// The clocks are left unread during a running cast, so an already_casting refusal carries a
	// wait of 0.
	if (Facts.bKnownAbility && !Facts.bAlreadyCasting)
	{
		ReadCasterClocks(Caster, Now, Press);
	}
	ReadPoolCharge(Press);
	return Press;
}

// Sorts a known row's effect keys: a refused or unknown key makes the ability
// not built here; a counted one is counted when the cast starts.
void ReadEffectKeys(FCastPress& Press)
{
	if (!Press.Facts.bKnownAbility)
	{
		return;
	}
	// Goes through all keys even after one has failed, so that every refused or unknown key is
	// counted and named.
	for (const FName& EffectKey : VandrelAbility::EffectKeysOf(Press.Row))
	{
		switch (VandrelAbility::EffectKeyPolicy(EffectKey))
		{
		case EVandrelEffectKeyPolicy::Refused:
			Press.Facts.bEffectNotBuilt = true;
			Press.Labels.Add(EffectKey);
			break;
		case EVandrelEffectKeyPolicy::Unknown:
			Press.Facts.bEffectNotBuilt = true;
			// All unknown keys share one label, so content cannot add new names to the counters.
			// The key as written is kept apart for the log.
			Press.Labels.Add(UnknownLabel);
			Press.UnknownKeys.Add(EffectKey.ToString());
			break;
		case EVandrelEffectKeyPolicy::Counted:
			Press.CountedKeys.Add(EffectKey);
			break;
		default:
			break;
		}
	}
}

// A refused effect_not_built press: its keys counted, and an ability whose
// keys this build does not know said once.
void CountEffectsNotBuilt(FVandrelCastState& Casting, const FCastPress& Press, const FString& Region)
{
	// Counting happens at every such refusal, while the warning below comes once per ability. An
	// ability with two unknown keys raises the shared label by two per press.
	for (const FName& Label : Press.Labels)
	{
		VandrelZone::CountWord(Casting.CastEffectsNotInterpreted, Label);
	}
	if (!Press.UnknownKeys.IsEmpty() &&
	    VandrelZone::SayOnceFor(Casting.UnknownEffectAbilitiesSaid, Press.Row.Id))
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: ability %s carries effect key(s) %s outside the vocabulary this build "
		            "interprets; every cast of it is refused effect_not_built (said once)"),
		       *Region, *Press.Row.Id.ToString(), *FString::Join(Press.UnknownKeys, TEXT(", ")));
	}
}

// The player's sentence of a refused press; a target word's is the target judgement's.
FString CastRefusalSentence(const TCHAR* Word, const FCastPress& Press, int32 SlotNo, int32 ContentVersion,
                            const FVandrelZoneCast* Running, const FString& TargetSentence)
{
	const FVandrelAbility& Row = Press.Row;
	if (Is(Word, NotAdmitted))
	{
		return TEXT("no admitted character is behind this connection");
	}
	if (Is(Word, NoPawn))
	{
		return TEXT("you have no body in the world to cast with");
	}
	if (Is(Word, Dead))
	{
		return TEXT("you are dead");
	}
	if (Is(Word, EmptySlot))
	{
		// Slots are numbered from 0 inside and from 1 for the player: SlotNo 0 reads as slot 1.
		return FString::Printf(TEXT("slot %d of your bar is empty"), SlotNo + 1);
	}
	if (Is(Word, UnknownAbility))
	{
		return FString::Printf(TEXT("this zone's content (version %d) has no ability %s"), ContentVersion,
		                       *Row.Id.ToString());
	}
	if (Is(Word, AlreadyCasting))
	{
		return FString::Printf(TEXT("%s is still being cast; one at a time"),
		                       Running != nullptr ? *AbilityName(Running->Ability) : TEXT("something"));
	}
	if (Is(Word, OnGlobalCooldown))
	{
		return FString::Printf(TEXT("the bar is ready in %d ms"), Press.GlobalLeft);
	}
	if (Is(Word, OnCooldown))
	{
		return FString::Printf(TEXT("%s is ready in %d ms"), *Press.Name, Press.CooldownLeft);
	}
	if (Is(Word, LockedOut))
	{
		return FString::Printf(TEXT("%s casts are locked out for %d ms"), *Row.CostResource.ToString(),
		                       Press.LockoutLeft);
	}
	if (Is(Word, InsufficientStamina) || Is(Word, InsufficientFocus) || Is(Word, InsufficientWeave))
	{
		// The amount is rounded down for display, and the need is rebuilt from it: 37.8 in the
		// pool with a shortfall of 3 reads as 37 of 40.
		const int32 Have = Press.Pool.IsNone() ? 0 : FMath::FloorToInt(Press.PoolNow);
		return FString::Printf(TEXT("Not enough %s (%d of %d)"), *Row.CostResource.ToString(), Have,
		                       Have + Press.Charge.Shortfall);
	}
	if (Is(Word, NoTarget))
	{
		return FString::Printf(TEXT("nothing within %.1f m to cast %s at"), Row.RangeM, *Press.Name);
	}
	if (Is(Word, TooClose))
	{
		return FString::Printf(TEXT("too close: %s needs %.1f m"), *Press.Name, Row.MinRangeM);
	}
	if (Is(Word, NotFacing))
	{
		return FString::Printf(TEXT("nothing in front of you within %.0f degrees"), Row.FacingArcDegrees);
	}
	if (Is(Word, EffectNotBuilt))
	{
		return FString::Printf(TEXT("%s is not built yet in this zone"), *Press.Name);
	}
	// Reached by a word that is none of the constants above, such as one passed on through
	// Facts.TargetWord; the target search has already worded its sentence.
	return TargetSentence;
}

// The Started answer of an accepted press, from the cast as it was kept.
FVandrelCastAnswer StartedAnswer(const FCastPress& Press, const FVandrelZoneCast& Record)
{
	const FVandrelAbility& Row = Press.Row;
	FVandrelCastAnswer Answer;
	Answer.Attempt = Record.Attempt;
	Answer.SlotNo = Record.SlotNo;
	Answer.AbilityId = Row.Id;
	Answer.Name = Press.Name;
	Answer.Verdict = EVandrelCastVerdict::Started;
	// A cast that takes no time after haste shows only its name, without a duration.
	Answer.Detail = Press.CastTimeMs >= 1 ? FString::Printf(TEXT("Casting %s (%.1f s)..."), *Press.Name,
	                                                        static_cast<double>(Press.CastTimeMs) / 1000.0)
	                                      : Press.Name;
	Answer.CastTimeMs = Press.CastTimeMs;
	Answer.CooldownMs = Row.CooldownMs;
	Answer.GcdMs = Press.GcdMs;
	Answer.CostResource = Row.CostResource;
	Answer.Spent = Press.Price;
	if (!Press.Pool.IsNone())
	{
		// Read from the pawn now, so the cost must already be spent for the answer to show what is
		// left.
		Answer.PoolAfter = Press.Pawn->GetPool(Press.Pool);
		Answer.PoolMax = Press.Pawn->GetPoolMaximum(Press.Pool);
	}
	// An enemy target comes first; otherwise the friendly one is used, which may be null. The
	// casts give both branches one pointer type.
	Answer.Target = Record.EnemyTarget.IsValid() ? static_cast<APawn*>(Record.EnemyTarget.Get())
	                                             : static_cast<APawn*>(Record.FriendlyTarget.Get());
	Answer.bSoftTarget = Record.bSoftTarget;
	return Answer;
}
// The start of an accepted press: the cost spent, the ability's and the bar's
// cooldowns started, the cast kept in flight with its landing timer and its
// check, and Started answered.
void StartCast(AVandrelGameMode& GameMode, AVandrelPlayerController& Controller, const FCastPress& Press,
               FVandrelZoneCast& Record, const UVandrelContentClient* Content, double Now)
{
	// Nothing here can refuse any more. The order matters: the cost goes first because the answer
	// reads the pool, and the record must be complete before it is kept.
	const FVandrelAbility& Row = Press.Row;
	const FString Region = GameMode.GetRegionId().ToString();
	FVandrelCastState& Casting = GameMode.CastState;
	if (Press.Price > 0 && !Press.Pool.IsNone())
	{
		Press.Pawn->SpendPool(Press.Pool, Press.Price);
	}
	// Both cooldowns run from the press and not from the landing. The ability's is the row's
	// unchanged number, the bar's is the one after haste.
	Press.Caster->Cooldowns.Add(Row.Id, VandrelTime::AddMilliseconds(Now, Row.CooldownMs));
	Press.Caster->GlobalReadyAt = VandrelTime::AddMilliseconds(Now, Press.GcdMs);
	for (const FName& Counted : Press.CountedKeys)
	{
		VandrelZone::CountWord(Casting.CastEffectsNotInterpreted, Counted);
	}
	Record.Spent = Press.Price;
	Record.StartedAt = Now;
	const USceneComponent* Root = Press.Pawn->GetRootComponent();
	Record.Origin = Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
	Record.bHasOrigin = true;
	// An instant cast is not interruptible whatever its row says, and the time after haste
	// decides: 1 ms at a haste of 2 rounds down to 0.
	Record.bInterruptible = Row.bIsInterruptible && Press.CastTimeMs > 0;
	double Limit = 0.0;
	if (Content != nullptr && Content->FindBalanceNumber(InterruptDistanceRow, Limit) && Limit > 0.0)
	{
		Record.InterruptDistance = Limit;
	}
	else
	{
		// The lookup may have left a zero or negative number in Limit, and the log line at the end
		// prints it.
		Limit = 0.0;
		if (VandrelZone::SayOnce(Casting.bCastMovementRowWarned))
		{
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: content version %d carries no positive balance_config row %s, so a cast is "
			            "interrupted by death and by a lost pawn but NOT by movement until the bundle "
			            "carries one"),
			       *Region, Content != nullptr ? Content->GetContentVersion() : 0,
			       *InterruptDistanceRow.ToString());
		}
	}

	if (UWorld* World = GameMode.GetWorld())
	{
		// The timers outlive this call, and the game mode or the controller may be gone when they
		// fire. The callbacks use WeakThis without a test and rely on the guard passed beside
		// them; the controller is handed on as a weak pointer.
		const TWeakObjectPtr<AVandrelGameMode> WeakThis(&GameMode);
		const TWeakObjectPtr<APlayerController> WeakController(&Controller);
		FTimerManager& Timers = World->GetTimerManager();
		Timers.SetTimerGuarded(
		    Record.LandTimer, [WeakThis, WeakController] { WeakThis.Get()->LandCast(WeakController); },
		    [WeakThis] { return WeakThis.IsValid(); }, &GameMode,
		    VandrelCombat::CastTimerSeconds(Press.CastTimeMs), false);
		// This timer repeats until it is cleared, unlike the landing timer, which fires once. A
		// cast of 1600 ms has room for six checks before it lands.
		Timers.SetTimerGuarded(
		    Record.CheckTimer, [WeakThis, WeakController] { WeakThis.Get()->InterruptCast(WeakController); },
		    [WeakThis] { return WeakThis.IsValid(); }, &GameMode, FVandrelCastState::CastCheckSeconds, true);
	}
	// Kept only after both timers are set, so that the stored record holds their handles. The
	// landing cannot come before this, because even an instant cast waits at least a millisecond.
	Casting.Casts.Add(FVandrelPlayerKey(&Controller), Record);

	const FVandrelCastAnswer Answer = StartedAnswer(Press, Record);
	if (Answer.Target != nullptr)
	{
		// One counter rises per started cast that has a target: chosen wins over soft, and
		// whatever is neither counts as self. A cast without a target raises none.
		++(Record.bChosenTarget ? Casting.CastTargetsChosen
		   : Record.bSoftTarget ? Casting.CastTargetsSoft
		                        : Casting.CastTargetsSelf);
	}
	Controller.ClientCastAnswered(Answer);
	UE_LOG(LogVandrelServer, Log,
	       TEXT("zone %s: character %s cast %s from slot %d (attempt %d): %d %s spent, %d ms to land, "
	            "cooldown %d "
	            "ms, global %d ms, movement beyond %.0f uu%s"),
	       *Region, Press.State != nullptr ? *Press.State->GetCharacterId() : TEXT(""), *Row.Id.ToString(),
	       Record.SlotNo, Record.Attempt, Press.Price, *Row.CostResource.ToString(), Press.CastTimeMs,
	       Row.CooldownMs, Press.GcdMs, Limit,
	       Record.bInterruptible ? TEXT(" interrupts") : TEXT(" is not judged (not interruptible)"));
}
} // namespace

// The first failing word of a cast's facts in the judgement's order, or null.
const TCHAR* AVandrelGameMode::CastRefusalWord(const FVandrelCastFacts& Facts)
{
	// The order decides which single word a press with several failings gets: a dead player who
	// presses an empty slot is told dead. Changing it also affects PassesBeforeTarget and the wait
	// picked in ReadCasterClocks.
	if (!Facts.bAdmitted)
	{
		return NotAdmitted;
	}
	if (!Facts.bHasPawn)
	{
		return NoPawn;
	}
	if (Facts.bDead)
	{
		return Dead;
	}
	if (!Facts.bSlotFilled)
	{
		return EmptySlot;
	}
	if (!Facts.bKnownAbility)
	{
		return UnknownAbility;
	}
	if (Facts.bAlreadyCasting)
	{
		return AlreadyCasting;
	}
	if (Facts.bOnGlobalCooldown)
	{
		return OnGlobalCooldown;
	}
	if (Facts.bOnCooldown)
	{
		return OnCooldown;
	}
	if (Facts.bLockedOut)
	{
		return LockedOut;
	}
	if (Facts.bInsufficient)
	{
		// The reason comes back as a name and is turned into one of this file's constants again,
		// because Is compares addresses. Any reason other than focus or weave is answered as
		// stamina.
		const FName Pool = VandrelCombat::InsufficientPoolReason(Facts.CostResource);
		if (Pool == FName(InsufficientFocus))
		{
			return InsufficientFocus;
		}
		if (Pool == FName(InsufficientWeave))
		{
			return InsufficientWeave;
		}
		return InsufficientStamina;
	}
	if (Facts.bNoTarget)
	{
		return NoTarget;
	}
	if (Facts.bTooClose)
	{
		return TooClose;
	}
	if (Facts.bNotFacing)
	{
		return NotFacing;
	}
	// A word from the target search that has no flag of its own is passed on unchanged, behind the
	// three flagged ones.
	if (Facts.TargetWord != nullptr)
	{
		return Facts.TargetWord;
	}
	// Judged last, so an unbuilt ability pressed without a valid target is refused for the target,
	// and its keys are not counted for that press.
	if (Facts.bEffectNotBuilt)
	{
		return EffectNotBuilt;
	}
	return nullptr;
}

// Runs in fixed stages: gather the facts, look for a target, sort the effect keys, judge, then
// refuse or start. Until StartCast no cost is spent and no cooldown is started here, so a refused
// press costs the player nothing.
void AVandrelGameMode::RequestCast(APlayerController* Requester, int32 SlotNo,
                                   const FVandrelTargetChoice& Target)
{
	AVandrelPlayerController* Controller = ::Cast<AVandrelPlayerController>(Requester);
	if (Controller == nullptr)
	{
		RefusalLog.LogForeignRequester(FString::Printf(
		    TEXT("zone %s: a cast of slot %d was requested through %s, which "
		         "is not a AVandrelPlayerController; "
		         "nothing can be answered"),
		    *RegionText(), SlotNo, Requester != nullptr ? *Requester->GetName() : TEXT("None")));
		return;
	}
	const FVandrelPlayerKey Key(Controller);
	// Numbered before judgement, so refused presses use up numbers as well.
	const int32 Attempt = ++CastState.CastAttempts.FindOrAdd(Key, 0);
	// Read once and used for the whole press, so the clocks are judged and restarted against the
	// same moment.
	const double Now = FPlatformTime::Seconds();
	const UVandrelContentClient* Content = GetContentClient();
	const int32 ContentVersion = Content != nullptr ? Content->GetContentVersion() : 0;

	// A player's caster record is created at the first press, even one that is refused.
	FCastPress Press = ReadCastPress(*Controller, SlotNo, SeatState.FindLoadout(Controller), Content,
	                                 FindCast(Controller) != nullptr, CastState.Casters.FindOrAdd(Key), Now);
	FVandrelZoneCast Record = Press.MakeRecord(SlotNo, Attempt);
	FString TargetSentence;
	// When the search is skipped, an earlier fact has already failed and decides the word, so the
	// unset target facts do not matter.
	if (Press.PassesBeforeTarget())
	{
		TargetSentence =
		    PickSoftTarget(Controller, Press.Pawn, Press.Row, Target, Content, Record, Press.Facts);
	}
	ReadEffectKeys(Press);

	if (const TCHAR* Word = CastRefusalWord(Press.Facts))
	{
		// Only the deciding word counts the keys; unbuilt keys behind another refusal go
		// uncounted.
		if (Is(Word, EffectNotBuilt))
		{
			CountEffectsNotBuilt(CastState, Press, RegionText());
		}
		const FString Sentence =
		    CastRefusalSentence(Word, Press, SlotNo, ContentVersion, FindCast(Controller), TargetSentence);
		RefuseCast(Controller, SlotNo, Press.Row.Id, Press.Name, Attempt, Word, Sentence, Press.RemainingMs);
		return;
	}
	StartCast(*this, *Controller, Press, Record, Content, Now);
}

void AVandrelGameMode::RefuseCast(AVandrelPlayerController* Controller, int32 SlotNo, FName AbilityId,
                                  const FString& Name, int32 Attempt, const TCHAR* Word,
                                  const FString& Sentence, int32 RemainingMs)
{
	// A null word becomes an empty name, so the log and the answer below always have something to
	// print.
	const FName WordName(Word != nullptr ? Word : TEXT(""));
	// Words from the target search may lie outside the known set. They are not counted by name,
	// but the refusal still raises the total below and is logged and answered.
	if (VandrelCombat::KnownCastReasonSet().Contains(WordName))
	{
		VandrelZone::CountWord(CastState.CastRefusalsByWord, WordName);
	}
	// Index 1 is the refused place in the fixed order of the outcome labels, so reordering those
	// labels would shift this count.
	++CastState.CastResults[1];
	RefusalLog.LogRefusal(
	    Controller,
	    FString::Printf(TEXT("zone %s: cast of slot %d (%s) by %s (attempt %d) refused: %s -- %s"),
	                    *RegionText(), SlotNo, *AbilityId.ToString(), *Controller->GetName(), Attempt,
	                    *WordName.ToString(), *Sentence));
	Controller->ClientCastAnswered(
	    FVandrelCastAnswer::Refusal(Attempt, SlotNo, AbilityId, Name, WordName, Sentence, RemainingMs));
}
