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

FString AbilityName(const FVandrelAbility& Row)
{
	const FString Display = Row.DisplayName.ToString();
	return Display.IsEmpty() ? Row.Id.ToString() : Display;
}

bool Is(const TCHAR* Word, const TCHAR* Constant)
{
	return Word == Constant;
}
} // namespace

const TCHAR* AVandrelGameMode::CastRefusalWord(const FVandrelCastFacts& Facts)
{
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
	if (Facts.TargetWord != nullptr)
	{
		return Facts.TargetWord;
	}
	if (Facts.bEffectNotBuilt)
	{
		return EffectNotBuilt;
	}
	return nullptr;
}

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
	const int32 Attempt = ++CastState.CastAttempts.FindOrAdd(Key, 0);
	const double Now = FPlatformTime::Seconds();
	const UVandrelContentClient* Content = GetContentClient();
	const int32 ContentVersion = Content != nullptr ? Content->GetContentVersion() : 0;

	FVandrelCastFacts Facts;
	const AVandrelPlayerState* State = Controller->GetPlayerState<AVandrelPlayerState>();
	Facts.bAdmitted = State != nullptr && !State->GetCharacterId().IsEmpty();
	AVandrelCharacter* Pawn = ::Cast<AVandrelCharacter>(Controller->GetPawn());
	Facts.bHasPawn = Pawn != nullptr;
	Facts.bDead = Pawn != nullptr && Pawn->GetMaxHealth() > 0.f && Pawn->GetHealth() <= 0.f;
	const FVandrelLoadoutSlot* Slot = nullptr;
	if (const FVandrelLoadout* Loadout = SeatState.Loadouts.Find(Key))
	{
		for (const FVandrelLoadoutSlot& Each : Loadout->Slots)
		{
			if (Each.SlotNo == SlotNo && !Each.Row.Id.IsNone())
			{
				Slot = &Each;
				break;
			}
		}
	}
	Facts.bSlotFilled = Slot != nullptr;
	FName CallingId;
	if (Slot != nullptr && Content != nullptr)
	{
		FVandrelAbility BundleRow;
		Facts.bKnownAbility = Content->FindAbility(Slot->Row.Id, BundleRow);
		CallingId = BundleRow.CallingId;
	}
	Facts.bAlreadyCasting = FindCast(Controller) != nullptr;

	const FVandrelAbility Row = Slot != nullptr ? Slot->Row : FVandrelAbility();
	const FString Name = Slot != nullptr ? AbilityName(Row) : FString();
	Facts.CostResource = Row.CostResource;

	int32 CastTimeMs = Row.CastTimeMs;
	int32 GcdMs = Row.GcdMs;
	if (Pawn != nullptr)
	{
		const float Haste = Pawn->GetModifierProduct(HasteKey, Now);
		if (Haste > 0.f && Haste != 1.f)
		{
			CastTimeMs = FMath::FloorToInt(static_cast<float>(Row.CastTimeMs) / Haste);
			GcdMs = FMath::FloorToInt(static_cast<float>(Row.GcdMs) / Haste);
		}
	}

	FVandrelZoneCaster& Caster = CastState.Casters.FindOrAdd(Key);
	int32 RemainingMs = 0;
	int32 GlobalLeft = 0;
	int32 CooldownLeft = 0;
	int32 LockoutLeft = 0;
	if (Facts.bKnownAbility && !Facts.bAlreadyCasting)
	{
		GlobalLeft = VandrelTime::MillisecondsUntil(Caster.GlobalReadyAt, Now);
		const double* Ready = Caster.Cooldowns.Find(Row.Id);
		CooldownLeft = VandrelTime::MillisecondsUntil(Ready != nullptr ? *Ready : 0.0, Now);
		const double* Locked = Caster.Lockouts.Find(Row.CostResource);
		LockoutLeft = VandrelTime::MillisecondsUntil(Locked != nullptr ? *Locked : 0.0, Now);
		Facts.bOnGlobalCooldown = GlobalLeft > 0;
		Facts.bOnCooldown = CooldownLeft > 0;
		Facts.bLockedOut = LockoutLeft > 0;
		RemainingMs = GlobalLeft > 0 ? GlobalLeft : CooldownLeft > 0 ? CooldownLeft : LockoutLeft;
	}

	const FName Pool = VandrelPools::FindSpendable(Row.CostResource);
	FVandrelPoolCharge Charge;
	Charge.bAffordable = true;
	float PoolNow = 0.f;
	float PoolMax = 0.f;
	if (Facts.bKnownAbility && Pawn != nullptr)
	{
		if (!Pool.IsNone())
		{
			PoolNow = Pawn->GetPool(Pool);
			PoolMax = Pawn->GetPoolMaximum(Pool);
			Charge = VandrelPools::ChargeCost(PoolNow, PoolMax, Row.Cost);
		}
		Facts.bInsufficient = !Charge.bAffordable;
	}
	const int32 Price = Pool.IsNone() ? 0 : Charge.Spent;

	FVandrelZoneCast Record;
	Record.SlotNo = SlotNo;
	Record.Attempt = Attempt;
	Record.Ability = Row;
	Record.CallingId = CallingId;
	Record.CastTimeMs = CastTimeMs;
	Record.GcdMs = GcdMs;

	FString TargetSentence;
	if (Facts.bAdmitted && Facts.bHasPawn && !Facts.bDead && Facts.bSlotFilled && Facts.bKnownAbility &&
	    !Facts.bAlreadyCasting && !Facts.bOnGlobalCooldown && !Facts.bOnCooldown && !Facts.bLockedOut &&
	    !Facts.bInsufficient)
	{
		TargetSentence = PickSoftTarget(Controller, Pawn, Row, Target, Content, Record, Facts);
	}

	TArray<FName> Labels;
	TArray<FString> UnknownKeys;
	TArray<FName> CountedKeys;
	if (Facts.bKnownAbility)
	{
		for (const FName& EffectKey : VandrelAbility::EffectKeysOf(Row))
		{
			switch (VandrelAbility::EffectKeyPolicy(EffectKey))
			{
			case EVandrelEffectKeyPolicy::Refused:
				Facts.bEffectNotBuilt = true;
				Labels.Add(EffectKey);
				break;
			case EVandrelEffectKeyPolicy::Unknown:
				Facts.bEffectNotBuilt = true;
				Labels.Add(UnknownLabel);
				UnknownKeys.Add(EffectKey.ToString());
				break;
			case EVandrelEffectKeyPolicy::Counted:
				CountedKeys.Add(EffectKey);
				break;
			default:
				break;
			}
		}
	}

	if (const TCHAR* Word = CastRefusalWord(Facts))
	{
		FString Sentence;
		if (Is(Word, NotAdmitted))
		{
			Sentence = TEXT("no admitted character is behind this connection");
		}
		else if (Is(Word, NoPawn))
		{
			Sentence = TEXT("you have no body in the world to cast with");
		}
		else if (Is(Word, Dead))
		{
			Sentence = TEXT("you are dead");
		}
		else if (Is(Word, EmptySlot))
		{
			Sentence = FString::Printf(TEXT("slot %d of your bar is empty"), SlotNo + 1);
		}
		else if (Is(Word, UnknownAbility))
		{
			Sentence = FString::Printf(TEXT("this zone's content (version %d) has no ability %s"),
			                           ContentVersion, *Row.Id.ToString());
		}
		else if (Is(Word, AlreadyCasting))
		{
			const FVandrelZoneCast* Running = FindCast(Controller);
			Sentence =
			    FString::Printf(TEXT("%s is still being cast; one at a time"),
			                    Running != nullptr ? *AbilityName(Running->Ability) : TEXT("something"));
		}
		else if (Is(Word, OnGlobalCooldown))
		{
			Sentence = FString::Printf(TEXT("the bar is ready in %d ms"), GlobalLeft);
		}
		else if (Is(Word, OnCooldown))
		{
			Sentence = FString::Printf(TEXT("%s is ready in %d ms"), *Name, CooldownLeft);
		}
		else if (Is(Word, LockedOut))
		{
			Sentence = FString::Printf(TEXT("%s casts are locked out for %d ms"),
			                           *Row.CostResource.ToString(), LockoutLeft);
		}
		else if (Is(Word, InsufficientStamina) || Is(Word, InsufficientFocus) || Is(Word, InsufficientWeave))
		{
			const int32 Have = Pool.IsNone() ? 0 : FMath::FloorToInt(PoolNow);
			Sentence = FString::Printf(TEXT("Not enough %s (%d of %d)"), *Row.CostResource.ToString(), Have,
			                           Have + Charge.Shortfall);
		}
		else if (Is(Word, NoTarget))
		{
			Sentence = FString::Printf(TEXT("nothing within %.1f m to cast %s at"), Row.RangeM, *Name);
		}
		else if (Is(Word, TooClose))
		{
			Sentence = FString::Printf(TEXT("too close: %s needs %.1f m"), *Name, Row.MinRangeM);
		}
		else if (Is(Word, NotFacing))
		{
			Sentence =
			    FString::Printf(TEXT("nothing in front of you within %.0f degrees"), Row.FacingArcDegrees);
		}
		else if (Is(Word, EffectNotBuilt))
		{
			Sentence = FString::Printf(TEXT("%s is not built yet in this zone"), *Name);
			for (const FName& Label : Labels)
			{
				VandrelZone::CountWord(CastState.CastEffectsNotInterpreted, Label);
			}
			if (!UnknownKeys.IsEmpty() &&
			    VandrelZone::SayOnceFor(CastState.UnknownEffectAbilitiesSaid, Row.Id))
			{
				UE_LOG(LogVandrelServer, Warning,
				       TEXT("zone %s: ability %s carries effect key(s) %s outside the vocabulary this build "
				            "interprets; every cast of it is refused effect_not_built (said once)"),
				       *RegionText(), *Row.Id.ToString(), *FString::Join(UnknownKeys, TEXT(", ")));
			}
		}
		else
		{
			Sentence = TargetSentence;
		}
		RefuseCast(Controller, SlotNo, Row.Id, Name, Attempt, Word, Sentence, RemainingMs);
		return;
	}

	// The cast starts.
	if (Price > 0 && !Pool.IsNone())
	{
		Pawn->SpendPool(Pool, Price);
	}
	Caster.Cooldowns.Add(Row.Id, VandrelTime::AddMilliseconds(Now, Row.CooldownMs));
	Caster.GlobalReadyAt = VandrelTime::AddMilliseconds(Now, GcdMs);
	for (const FName& Counted : CountedKeys)
	{
		VandrelZone::CountWord(CastState.CastEffectsNotInterpreted, Counted);
	}
	Record.Spent = Price;
	Record.StartedAt = Now;
	const USceneComponent* Root = Pawn->GetRootComponent();
	Record.Origin = Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
	Record.bHasOrigin = true;
	Record.bInterruptible = Row.bIsInterruptible && CastTimeMs > 0;
	double Limit = 0.0;
	if (Content != nullptr && Content->FindBalanceNumber(InterruptDistanceRow, Limit) && Limit > 0.0)
	{
		Record.InterruptDistance = Limit;
	}
	else
	{
		Limit = 0.0;
		if (VandrelZone::SayOnce(CastState.bCastMovementRowWarned))
		{
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: content version %d carries no positive balance_config row %s, so a cast is "
			            "interrupted by death and by a lost pawn but NOT by movement until the bundle "
			            "carries one"),
			       *RegionText(), ContentVersion, *InterruptDistanceRow.ToString());
		}
	}

	if (UWorld* World = GetWorld())
	{
		const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
		const TWeakObjectPtr<APlayerController> WeakController(Controller);
		FTimerManager& Timers = World->GetTimerManager();
		Timers.SetTimerGuarded(
		    Record.LandTimer, [WeakThis, WeakController] { WeakThis.Get()->LandCast(WeakController); },
		    [WeakThis] { return WeakThis.IsValid(); }, this, VandrelCombat::CastTimerSeconds(CastTimeMs),
		    false);
		Timers.SetTimerGuarded(
		    Record.CheckTimer, [WeakThis, WeakController] { WeakThis.Get()->InterruptCast(WeakController); },
		    [WeakThis] { return WeakThis.IsValid(); }, this, FVandrelCastState::CastCheckSeconds, true);
	}
	const bool bChosen = Record.bChosenTarget;
	const bool bSoft = Record.bSoftTarget;
	APawn* AnswerTarget = Record.EnemyTarget.IsValid() ? static_cast<APawn*>(Record.EnemyTarget.Get())
	                                                   : static_cast<APawn*>(Record.FriendlyTarget.Get());
	const bool bInterruptible = Record.bInterruptible;
	CastState.Casts.Add(Key, Record);

	FVandrelCastAnswer Answer;
	Answer.Attempt = Attempt;
	Answer.SlotNo = SlotNo;
	Answer.AbilityId = Row.Id;
	Answer.Name = Name;
	Answer.Verdict = EVandrelCastVerdict::Started;
	Answer.Detail = CastTimeMs >= 1 ? FString::Printf(TEXT("Casting %s (%.1f s)..."), *Name,
	                                                  static_cast<double>(CastTimeMs) / 1000.0)
	                                : Name;
	Answer.CastTimeMs = CastTimeMs;
	Answer.CooldownMs = Row.CooldownMs;
	Answer.GcdMs = GcdMs;
	Answer.CostResource = Row.CostResource;
	Answer.Spent = Price;
	if (!Pool.IsNone())
	{
		Answer.PoolAfter = Pawn->GetPool(Pool);
		Answer.PoolMax = Pawn->GetPoolMaximum(Pool);
	}
	Answer.Target = AnswerTarget;
	Answer.bSoftTarget = bSoft;
	if (AnswerTarget != nullptr)
	{
		++(bChosen ? CastState.CastTargetsChosen
		   : bSoft ? CastState.CastTargetsSoft
		           : CastState.CastTargetsSelf);
	}
	Controller->ClientCastAnswered(Answer);
	UE_LOG(LogVandrelServer, Log,
	       TEXT("zone %s: character %s cast %s from slot %d (attempt %d): %d %s spent, %d ms to land, "
	            "cooldown %d "
	            "ms, global %d ms, movement beyond %.0f uu%s"),
	       *RegionText(), State != nullptr ? *State->GetCharacterId() : TEXT(""), *Row.Id.ToString(), SlotNo,
	       Attempt, Price, *Row.CostResource.ToString(), CastTimeMs, Row.CooldownMs, GcdMs, Limit,
	       bInterruptible ? TEXT(" interrupts") : TEXT(" is not judged (not interruptible)"));
}

void AVandrelGameMode::RefuseCast(AVandrelPlayerController* Controller, int32 SlotNo, FName AbilityId,
                                  const FString& Name, int32 Attempt, const TCHAR* Word,
                                  const FString& Sentence, int32 RemainingMs)
{
	const FName WordName(Word != nullptr ? Word : TEXT(""));
	if (VandrelCombat::KnownCastReasonSet().Contains(WordName))
	{
		VandrelZone::CountWord(CastState.CastRefusalsByWord, WordName);
	}
	++CastState.CastResults[1];
	RefusalLog.LogRefusal(
	    Controller,
	    FString::Printf(TEXT("zone %s: cast of slot %d (%s) by %s (attempt %d) refused: %s -- %s"),
	                    *RegionText(), SlotNo, *AbilityId.ToString(), *Controller->GetName(), Attempt,
	                    *WordName.ToString(), *Sentence));
	Controller->ClientCastAnswered(
	    FVandrelCastAnswer::Refusal(Attempt, SlotNo, AbilityId, Name, WordName, Sentence, RemainingMs));
}
