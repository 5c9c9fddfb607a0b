// A cast's landing: when its landing timer runs out, the last check of its
// caster, the end of the cast, the judgement of the target it has held since
// the start (its reach and sight; the facing and the minimum range were the
// request's), and then what the row's intent does: damage on one creature or
// on the creatures of an area, a heal at once or over time, a hold or a calm
// of creatures, or timed modifiers alone. Exactly one answer goes to the
// caster for every landing that got past the check. A heal over time lives
// only in its chain of one-shot timers and a hold in its creature's hold
// timer; both hold the game mode and their target weakly.

#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "HAL/PlatformTime.h"
#include "Kismet/GameplayStatics.h"
#include "TimerManager.h"
#include "VandrelActionCueComponent.h"
#include "VandrelCastAnswer.h"
#include "VandrelCharacter.h"
#include "VandrelCombatMath.h"
#include "VandrelCombatWords.h"
#include "VandrelCreature.h"
#include "VandrelDamageTypes.h"
#include "VandrelGameMode.h"
#include "VandrelPlayerController.h"
#include "VandrelPools.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"
#include "VandrelTargetJudgement.h"
#include "VandrelTime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const FName EnemyKind(TEXT("enemy"));
const FName AllyKind(TEXT("ally"));
const FName SelfKind(TEXT("self"));
const FName DamageIntent(TEXT("damage"));
const FName HealIntent(TEXT("heal"));
const FName RedirectIntent(TEXT("redirect"));
const FName CalmIntent(TEXT("calm"));
const FName ControlIntent(TEXT("control"));
const FName DurationKey(TEXT("duration_ms"));
const FName TargetsKey(TEXT("targets"));
const FName RadiusKey(TEXT("radius_m"));
const FName DamageFlatKey(TEXT("damage_flat"));
const FName DamageScaleKey(TEXT("damage_scale"));
const FName HealFlatKey(TEXT("heal_flat"));
const FName HealScaleKey(TEXT("heal_scale"));
const FName TickKey(TEXT("tick_ms"));
const FName DamageDealtKey(TEXT("damage_dealt_scale"));
const TCHAR* const TargetLostWord = TEXT("target_lost");
const TCHAR* const TargetGoneWord = TEXT("target_gone");
const TCHAR* const TargetDeadWord = TEXT("target_dead");
// A damage cast whose numbers cannot be computed lands nothing; it is not a
// landing, so it is answered and counted as a cast that found nothing.
const TCHAR* const DamageNotNumberWord = TEXT("damage_not_a_number");

FString CastName(const FVandrelAbility& Row)
{
	const FString Display = Row.DisplayName.ToString();
	return Display.IsEmpty() ? Row.Id.ToString() : Display;
}

double Number(const FVandrelAbility& Row, FName Key)
{
	const double* Found = Row.EffectNumbers.Find(Key);
	return Found != nullptr ? *Found : 0.0;
}

// To the nearest whole number, halves up, kept within int32.
int32 Rounded(double Value)
{
	if (std::isnan(Value))
	{
		return 0;
	}
	const double Whole = std::floor(Value + 0.5);
	constexpr double Low = static_cast<double>(std::numeric_limits<int32>::min());
	constexpr double High = static_cast<double>(std::numeric_limits<int32>::max());
	return static_cast<int32>(std::clamp(Whole, Low, High));
}

bool IsDeadCharacter(const AVandrelCharacter* Character)
{
	return Character->GetMaxHealth() > 0.f && Character->GetHealth() <= 0.f;
}

FVector RootOf(const AActor* Actor)
{
	const USceneComponent* Root = Actor->GetRootComponent();
	return Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
}
// The timed modifiers a landed cast leaves on Target (a character or a creature).
void GrantCastModifiers(const FVandrelAbility& Row, AActor* Target, double Now)
{
	const int32 DurationMs = Rounded(Number(Row, DurationKey));
	if (DurationMs < 1 || !IsValid(Target))
	{
		return;
	}
	static const FName Keys[] = {FName(TEXT("damage_taken_scale")), FName(TEXT("damage_dealt_scale")),
	                             FName(TEXT("haste_scale"))};
	for (const FName& Key : Keys)
	{
		const double* Factor = Row.EffectNumbers.Find(Key);
		if (Factor == nullptr)
		{
			continue;
		}
		FVandrelModifier Modifier;
		Modifier.Key = Key;
		Modifier.Factor = static_cast<float>(*Factor);
		Modifier.ExpiresAtSeconds = VandrelTime::AddMilliseconds(Now, DurationMs);
		Modifier.SourceId = Row.Id;
		if (AVandrelCharacter* Character = ::Cast<AVandrelCharacter>(Target))
		{
			Character->AddModifier(Modifier);
		}
		else if (AVandrelCreature* Creature = ::Cast<AVandrelCreature>(Target))
		{
			Creature->AddModifier(Modifier);
		}
	}
}
} // namespace

// The last check, the end of the cast, the held target judged again, then
// the effects; one answer to the caster.
void AVandrelGameMode::LandCast(TWeakObjectPtr<APlayerController> WeakController)
{
	AVandrelPlayerController* Controller = ::Cast<AVandrelPlayerController>(WeakController.Get());
	FVandrelZoneCast* Flying = FindCast(Controller);
	if (Controller == nullptr || Flying == nullptr)
	{
		return;
	}
	FString Sentence;
	if (InterruptCastOfDeadOrGone(*Flying, Controller, Sentence) != nullptr)
	{
		InterruptCast(WeakController);
		return;
	}
	// From here the controller may start its next cast; the landing works on its copy.
	const FVandrelZoneCast Cast = *Flying;
	EndCast(Controller);
	AVandrelCharacter* Caster = ::Cast<AVandrelCharacter>(Controller->GetPawn());
	const FVandrelAbility& Row = Cast.Ability;
	const FString Name = CastName(Row);

	FVandrelCastAnswer Answer;
	Answer.Attempt = Cast.Attempt;
	Answer.SlotNo = Cast.SlotNo;
	Answer.AbilityId = Row.Id;
	Answer.Name = Name;
	Answer.CastTimeMs = Cast.CastTimeMs;
	Answer.GcdMs = Cast.GcdMs;
	Answer.CooldownMs = Row.CooldownMs;
	Answer.CostResource = Row.CostResource;
	Answer.Spent = Cast.Spent;
	Answer.Target = IsValid(Cast.EnemyTarget.Get()) ? static_cast<APawn*>(Cast.EnemyTarget.Get())
	                                                : static_cast<APawn*>(Cast.FriendlyTarget.Get());
	Answer.bSoftTarget = Cast.bSoftTarget;

	const TCHAR* Word = nullptr;
	FString Lost;
	if (Caster == nullptr)
	{
		Word = TargetLostWord;
	}
	else if (Row.TargetKind == EnemyKind || (Row.TargetKind == AllyKind && Cast.bChosenTarget))
	{
		AActor* Target = Row.TargetKind == EnemyKind ? static_cast<AActor*>(Cast.EnemyTarget.Get())
		                                             : static_cast<AActor*>(Cast.FriendlyTarget.Get());
		bool bUnsent = false;
		const FVandrelTargetFacts Facts =
		    JudgeAllySide(Controller, Caster, Target, Row.TargetKind != EnemyKind, 0.f, Row.RangeM * 100.0f,
		                  false, 0.f, bUnsent);
		Word = VandrelCombat::HeldTargetReason(Facts);
		if (Word != nullptr)
		{
			Lost = VandrelCombat::TargetRefusalText(Word, Facts, TargetSentenceName(Target), Name);
		}
	}
	else if (Row.TargetKind == AllyKind || Row.TargetKind == SelfKind)
	{
		const AVandrelCharacter* Friend = Cast.FriendlyTarget.Get();
		if (!IsValid(Friend))
		{
			Word = TargetGoneWord;
			Lost = VandrelCombat::TargetGoneText();
		}
		else if (IsDeadCharacter(Friend))
		{
			Word = TargetDeadWord;
			Lost = FString::Printf(TEXT("%s is dead"), *TargetSentenceName(Friend));
		}
	}

	if (Word == nullptr)
	{
		VandrelActionCue::Send(Caster, EVandrelActionCueKind::Cast, Answer.Target, 0.f, Row.Id);
		if (!ApplyCastEffects(Controller, Caster, Cast, Answer))
		{
			Word = DamageNotNumberWord;
			Lost = Answer.Detail;
			Answer.DurationMs = 0;
			Answer.TargetName.Empty();
		}
	}
	if (Word != nullptr)
	{
		Answer.Verdict = EVandrelCastVerdict::TargetLost;
		Answer.Reason = FName(Word);
		Answer.Detail =
		    !Lost.IsEmpty() ? Lost : FString::Printf(TEXT("%s found nothing where its target stood"), *Name);
		++CastState.CastResults[3];
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: cast of %s for %s (attempt %d) lost its target: %s -- %s"), *RegionText(),
		       *Row.Id.ToString(), *Controller->GetName(), Cast.Attempt, Word, *Answer.Detail);
	}
	else
	{
		Answer.Verdict = EVandrelCastVerdict::Landed;
		++CastState.CastResults[0];
		UE_LOG(LogVandrelServer, Log, TEXT("zone %s: cast of %s for %s (attempt %d) landed after %.2f s: %s"),
		       *RegionText(), *Row.Id.ToString(), *Controller->GetName(), Cast.Attempt,
		       FPlatformTime::Seconds() - Cast.StartedAt, *Answer.Detail);
	}
	Controller->ClientCastAnswered(Answer);
}

// False (with the Detail) when a damage cast's numbers could not be computed.
bool AVandrelGameMode::ApplyCastEffects(APlayerController* Controller, AVandrelCharacter* Caster,
                                        const FVandrelZoneCast& Cast, FVandrelCastAnswer& Answer)
{
	const FVandrelAbility& Row = Cast.Ability;
	const FString Name = CastName(Row);
	const double Now = FPlatformTime::Seconds();
	const int32 DurationMs = Rounded(Number(Row, DurationKey));
	Answer.DurationMs = DurationMs;
	const double DurationSeconds = static_cast<double>(DurationMs) / 1000.0;

	TArray<AVandrelCreature*> Targets;
	if (Cast.bHasGroundPoint)
	{
		Targets = PickAreaTargets(Cast.GroundPoint, static_cast<float>(Number(Row, RadiusKey) * 100.0),
		                          Rounded(Number(Row, TargetsKey)));
	}
	else if (AVandrelCreature* Enemy = Cast.EnemyTarget.Get(); IsValid(Enemy))
	{
		Targets.Add(Enemy);
	}
	AVandrelCharacter* Friend = IsValid(Cast.FriendlyTarget.Get()) ? Cast.FriendlyTarget.Get() : nullptr;
	if (!Targets.IsEmpty())
	{
		Answer.TargetName = Targets[0]->GetDisplayName();
	}
	else if (Friend != nullptr)
	{
		// A player is named as every sentence of the zone names one, never by
		// the engine's name of its pawn.
		Answer.TargetName = Friend == Caster ? FString(TEXT("yourself")) : TargetSentenceName(Friend);
	}

	if (Row.Intent == DamageIntent)
	{
		const double Flat = Number(Row, DamageFlatKey);
		const double Scale = Number(Row, DamageScaleKey);
		const float Sheet = Caster->GetStat(VandrelCombat::DamageKey());
		const float Dealt = Caster->GetModifierProduct(DamageDealtKey, Now);
		float Amount = 0.f;
		if (std::isnan(Flat) || !VandrelCombatMath::FloorScaledAmount(Flat, Scale, Sheet, Dealt, Amount))
		{
			// The caller answers this as a cast that found nothing.
			++CastState.CastsWithoutDamageNumber;
			if (VandrelZone::SayOnceFor(CastState.DamageNotNumberSaid, Row.Id))
			{
				UE_LOG(
				    LogVandrelServer, Warning,
				    TEXT("zone %s: a damage cast (%s) computed no number -- the sheet's damage is %f, the "
				         "dealt scale %f and the row's terms are flat %f, scale %f; it lands nothing (said "
				         "once per ability)"),
				    *RegionText(), *Row.Id.ToString(), Sheet, Dealt, Flat, Scale);
			}
			Answer.Detail = FString::Printf(TEXT("%s landed nothing: its damage was not a number"), *Name);
			return false;
		}
		if (!(Amount > 0.f) && VandrelZone::SayOnce(CastState.bZeroDamageSaid))
		{
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: a damage cast (%s) computed zero -- the sheet's damage is %.0f and the "
			            "row's terms are flat %.2f, scale %.2f; said once"),
			       *RegionText(), *Row.Id.ToString(), Sheet, Flat, Scale);
		}
		float Sum = 0.f;
		bool bFell = false;
		for (AVandrelCreature* Target : Targets)
		{
			if (!IsValid(Target) || !(Amount > 0.f))
			{
				continue;
			}
			// Each creature's own handler tells the combat host of the hit or
			// the death before the next target is hit.
			Target->DamageAbilityId = Row.Id.ToString();
			Sum += UGameplayStatics::ApplyDamage(Target, Amount, Controller, Caster,
			                                     UVandrelAbilityDamage::StaticClass());
			if (IsValid(Target))
			{
				Target->DamageAbilityId.Empty();
				bFell = bFell || Target->IsDead();
			}
		}
		Answer.Damage = Sum;
		Answer.bTargetDied = bFell;
		Answer.Detail = !Targets.IsEmpty()
		                    ? FString::Printf(TEXT("%s hit %s for %.0f%s"), *Name, *Answer.TargetName, Sum,
		                                      bFell ? TEXT("; it fell") : TEXT(""))
		                    : FString::Printf(TEXT("%s landed on nothing"), *Name);
		return true;
	}

	if (Row.Intent == HealIntent)
	{
		AVandrelCharacter* Healed = Friend != nullptr ? Friend : Caster;
		const double Raw =
		    static_cast<double>(Caster->GetStat(VandrelPools::WeaveName())) * Number(Row, HealScaleKey) +
		    Number(Row, HealFlatKey);
		const float Amount = std::floor(static_cast<float>(Raw));
		const int32 TickMs = Rounded(Number(Row, TickKey));
		if (TickMs < 1 || DurationMs < 1)
		{
			Answer.Healing = Healed->Heal(Amount);
			Answer.Detail =
			    FString::Printf(TEXT("%s healed %s for %.0f"), *Name, *Answer.TargetName, Answer.Healing);
		}
		else
		{
			const int32 Ticks = std::max(DurationMs / TickMs, 1);
			Answer.Healing = Healed->Heal(Amount);
			const float Period = static_cast<float>(TickMs) * 0.001f;
			if (Ticks > 1)
			{
				ArmEffectTick(Healed, Amount, Ticks - 1, Period, Healed->GetDeathCount());
			}
			Answer.Detail =
			    FString::Printf(TEXT("%s heals %s for %.0f every %.1f s for %.0f s"), *Name,
			                    *Answer.TargetName, Amount, static_cast<double>(Period), DurationSeconds);
		}
		GrantCastModifiers(Row, Healed, Now);
		return true;
	}

	if (Row.Intent == RedirectIntent || Row.Intent == CalmIntent || Row.Intent == ControlIntent)
	{
		// The words are the content's: "calm" and "control" hold a creature
		// where it stands; only "redirect" calms it, sending it away when the
		// hold ends.
		const bool bCalm = Row.Intent == RedirectIntent;
		int32 Held = 0;
		for (AVandrelCreature* Target : Targets)
		{
			if (!IsValid(Target) || DurationMs <= 0)
			{
				continue;
			}
			HoldCreature(Target, DurationMs, Row.Id, bCalm);
			GrantCastModifiers(Row, Target, Now);
			++Held;
		}
		Answer.Detail =
		    Held > 0
		        ? FString::Printf(TEXT("%s %s %s for %.0f s"), *Name, bCalm ? TEXT("calms") : TEXT("holds"),
		                          *Answer.TargetName, DurationSeconds)
		        : FString::Printf(TEXT("%s found nothing to %s"), *Name, bCalm ? TEXT("calm") : TEXT("hold"));
		return true;
	}

	// Any other intent (a buff or a debuff, in the bundle's words) leaves modifiers only.
	if (!Targets.IsEmpty())
	{
		for (AVandrelCreature* Target : Targets)
		{
			GrantCastModifiers(Row, Target, Now);
		}
	}
	else
	{
		GrantCastModifiers(Row, Friend != nullptr ? static_cast<AActor*>(Friend) : Caster, Now);
	}
	Answer.Detail = DurationMs >= 1 ? FString::Printf(TEXT("%s on %s for %.0f s"), *Name, *Answer.TargetName,
	                                                  DurationSeconds)
	                                : Name;
	return true;
}

// The living creatures within RadiusCm of Point on the ground plane (the
// edge inside), nearest first, at most Most (all at 0 or less).
TArray<AVandrelCreature*> AVandrelGameMode::PickAreaTargets(const FVector& Point, float RadiusCm,
                                                            int32 Most) const
{
	TArray<TPair<float, AVandrelCreature*>> Found;
	if (UWorld* World = GetWorld())
	{
		for (TActorIterator<AVandrelCreature> It(World); It; ++It)
		{
			AVandrelCreature* Creature = *It;
			if (!IsValid(Creature) || Creature->IsDead())
			{
				continue;
			}
			const FVector At = RootOf(Creature);
			const float Dx = static_cast<float>(At.X - Point.X);
			const float Dy = static_cast<float>(At.Y - Point.Y);
			const float Distance = std::sqrt(Dx * Dx + Dy * Dy);
			if (Distance <= RadiusCm)
			{
				Found.Add({Distance, Creature});
			}
		}
	}
	std::stable_sort(Found.begin(), Found.end(),
	                 [](const TPair<float, AVandrelCreature*>& A, const TPair<float, AVandrelCreature*>& B)
	                 { return A.Key < B.Key; });
	TArray<AVandrelCreature*> Targets;
	for (const TPair<float, AVandrelCreature*>& Each : Found)
	{
		if (Most > 0 && Targets.Num() >= Most)
		{
			break;
		}
		Targets.Add(Each.Value);
	}
	return Targets;
}

// Pacifies a creature for Milliseconds, opening its fight; a newer hold replaces an older.
void AVandrelGameMode::HoldCreature(AVandrelCreature* Creature, int32 Milliseconds, FName AbilityId,
                                    bool bCalm)
{
	UWorld* World = GetWorld();
	if (Creature == nullptr || Creature->IsDead() || Milliseconds < 1 || World == nullptr)
	{
		return;
	}
	// A hold opens the creature's fight when no hit has. Its clock runs too:
	// it re-arms while the creature is held, so a fight opened by a hold alone
	// can still disengage once the hold is over.
	OpenEncounter(Creature);
	if (!World->GetTimerManager().IsTimerActive(Creature->DisengageTimer))
	{
		ArmDisengageTimer(Creature);
	}
	Creature->SetState(EVandrelCreatureState::Pacified);
	const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
	const TWeakObjectPtr<AVandrelCreature> WeakCreature(Creature);
	// A newer hold re-arms the same handle: its length, ability and calm are the ones that count.
	World->GetTimerManager().SetTimerGuarded(
	    Creature->HoldTimer,
	    [WeakThis, WeakCreature, AbilityId, bCalm]
	    { WeakThis.Get()->ResolveCalmedCreature(WeakCreature, AbilityId, bCalm); },
	    [WeakThis] { return WeakThis.IsValid(); }, this,
	    static_cast<float>(std::max(Milliseconds, 1)) * 0.001f, false);
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: creature %s is %s by %s for %d ms"), *RegionText(),
	       *Creature->GetCreatureId().ToString(), bCalm ? TEXT("calmed") : TEXT("held"),
	       *AbilityId.ToString(), Milliseconds);
}

void AVandrelGameMode::ArmEffectTick(AVandrelCharacter* Character, float Amount, int32 TicksLeft,
                                     float Period, int32 DeathsAtStart)
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
	const TWeakObjectPtr<AVandrelCharacter> WeakCharacter(Character);
	FTimerHandle Tick;
	World->GetTimerManager().SetTimerGuarded(
	    Tick,
	    [WeakThis, WeakCharacter, Amount, TicksLeft, Period, DeathsAtStart]
	    { WeakThis.Get()->ApplyEffectTick(WeakCharacter, Amount, TicksLeft, Period, DeathsAtStart); },
	    [WeakThis] { return WeakThis.IsValid(); }, this, std::max(Period, 0.001f), false);
}

// One tick of a heal over time; none once the character is gone, dead or died since.
void AVandrelGameMode::ApplyEffectTick(TWeakObjectPtr<AVandrelCharacter> WeakCharacter, float Amount,
                                       int32 TicksLeft, float Period, int32 DeathsAtStart)
{
	AVandrelCharacter* Character = WeakCharacter.Get();
	// A character who died since the heal began is never healed again by it,
	// even when woken between two ticks.
	if (!IsValid(Character) || IsDeadCharacter(Character) || Character->GetDeathCount() != DeathsAtStart ||
	    TicksLeft < 1)
	{
		return;
	}
	Character->Heal(Amount);
	if (TicksLeft >= 2)
	{
		ArmEffectTick(Character, Amount, TicksLeft - 1, Period, DeathsAtStart);
	}
}
