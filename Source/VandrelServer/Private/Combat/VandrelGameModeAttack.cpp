// A player's swing on the zone: judged in a fixed order against the swing
// rows of the content bundle (read afresh at every request), its target found
// by the target judgement, the character's damage dealt through the engine's
// damage application, the swing cue sent, and one answer to the requesting
// client. Refusals are answered and logged at Log; a request through anything
// but the game's controller is an Error and answered nothing.

#include "Engine/GameInstance.h"
#include "HAL/PlatformTime.h"
#include "Kismet/GameplayStatics.h"
#include "Math/UnrealMathUtility.h"
#include "VandrelActionCueComponent.h"
#include "VandrelAttackRefusal.h"
#include "VandrelCharacter.h"
#include "VandrelCombatWords.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelDamageTypes.h"
#include "VandrelGameMode.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"

namespace
{
const FName ReachRow(TEXT("combat_basic_attack_reach_m"));
const FName ArcRow(TEXT("combat_basic_attack_arc_degrees"));
const FName IntervalRow(TEXT("combat_basic_attack_interval_ms"));

const FName NotAdmittedWord(TEXT("not_admitted"));
const FName NoPawnWord(TEXT("no_pawn"));
const FName DeadWord(TEXT("dead"));
const FName NoReachRowWord(TEXT("no_reach_row"));
const FName NoIntervalRowWord(TEXT("no_interval_row"));
const FName TooSoonWord(TEXT("too_soon"));
const FName NoDamageWord(TEXT("no_damage"));
const FName NoTargetWord(TEXT("no_target"));

// A missing bundle, a missing row and a value of 0 or less all give false and leave OutValue
// untouched, so a caller must test the result before it uses the value.
bool ReadPositiveRow(const UVandrelContentClient* Content, FName Row, double& OutValue)
{
	double Value = 0.0;
	if (Content != nullptr && Content->FindBalanceNumber(Row, Value) && Value > 0.0)
	{
		OutValue = Value;
		return true;
	}
	return false;
}

// The words of the attack list, made a set on first use.
const TSet<FName>& AttackWordSet()
{
	static const TSet<FName> Words = []
	{
		TSet<FName> Set;
		for (const FName& Word : VandrelCombat::AttackReasons())
		{
			Set.Add(Word);
		}
		return Set;
	}();
	return Words;
}
} // namespace

// Each row is judged on its own: one that is missing leaves its flag and number at their defaults
// and does not stop the others from being read. RequestAttack decides what a missing row means.
FVandrelAttackRows AVandrelGameMode::ReadAttackRows(const UVandrelContentClient* Content)
{
	FVandrelAttackRows Rows;
	double Value = 0.0;
	if (ReadPositiveRow(Content, ReachRow, Value))
	{
		Rows.bHasReach = true;
		// The row is in metres and the engine measures in centimetres: 2.5 becomes 250.
		Rows.ReachCm = static_cast<float>(Value) * 100.0f;
	}
	if (ReadPositiveRow(Content, ArcRow, Value))
	{
		Rows.bHasArc = true;
		Rows.ArcDegrees = static_cast<float>(Value);
	}
	if (ReadPositiveRow(Content, IntervalRow, Value))
	{
		Rows.bHasInterval = true;
		// Rounds halves up, so 1499.5 becomes 1500. The upper bound is tested before the cast
		// because converting a double beyond int32's range is undefined.
		const double Rounded = FMath::FloorToDouble(Value + 0.5);
		Rows.IntervalMs = Rounded >= 2147483647.0 ? 2147483647 : static_cast<int32>(Rounded);
	}
	return Rows;
}

UVandrelContentClient* AVandrelGameMode::GetContentClient() const
{
	return UGameInstance::GetSubsystem<UVandrelContentClient>(FindGameInstance());
}

// Each check that fails answers once through RefuseAttack and returns, so the first failing check
// decides the word. Only a swing that takes health leaves the player's clock moved; every refusal
// leaves NextSwingAt as it was before the request.
void AVandrelGameMode::RequestAttack(APlayerController* Requester, const FVandrelTargetChoice& Target)
{
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Requester);
	if (Controller == nullptr)
	{
		RefusalLog.LogForeignRequester(FString::Printf(
		    TEXT("zone %s: an attack was requested through %s, which is not a AVandrelPlayerController; "
		         "nothing can be answered"),
		    *RegionText(), Requester != nullptr ? *Requester->GetName() : TEXT("None")));
		return;
	}
	// Counted before any judgement, so refused requests use up numbers too. A player's first
	// request is attempt 1.
	const int32 Attempt = ++SwingState.AttackAttempts.FindOrAdd(FVandrelPlayerKey(Controller), 0);

	const UVandrelContentClient* Content = GetContentClient();
	const int32 ContentVersion = Content != nullptr ? Content->GetContentVersion() : 0;
	const FVandrelAttackRows Rows = ReadAttackRows(Content);
	const int32 IntervalMs = Rows.IntervalMs;

	const AVandrelPlayerState* State = Controller->GetPlayerState<AVandrelPlayerState>();
	if (State == nullptr || State->GetCharacterId().IsEmpty())
	{
		RefuseAttack(Controller, Attempt, NotAdmittedWord,
		             TEXT("no admitted character is behind this connection"), IntervalMs);
		return;
	}
	AVandrelCharacter* Pawn = Cast<AVandrelCharacter>(Controller->GetPawn());
	if (Pawn == nullptr)
	{
		RefuseAttack(Controller, Attempt, NoPawnWord, TEXT("you have no body in the world to swing with"),
		             IntervalMs);
		return;
	}
	// A pawn whose maximum health is 0 is not treated as dead, whatever its current health reads.
	if (Pawn->GetMaxHealth() > 0.f && Pawn->GetHealth() <= 0.f)
	{
		RefuseAttack(Controller, Attempt, DeadWord, TEXT("you are dead"), IntervalMs);
		return;
	}
	// Reach and arc share one refusal word. When both are missing, the warning names the reach row
	// and then tells the state of each.
	if (!Rows.bHasReach || !Rows.bHasArc)
	{
		if (VandrelZone::SayOnce(SwingState.bSaidNoSwingReach))
		{
			UE_LOG(
			    LogVandrelServer, Warning,
			    TEXT("zone %s: content version %d carries no positive balance_config row %s (reach: %s, arc: "
			         "%s), so this zone judges NO swing at all and refuses every one no_reach_row until the "
			         "bundle carries both"),
			    *RegionText(), ContentVersion, !Rows.bHasReach ? *ReachRow.ToString() : *ArcRow.ToString(),
			    Rows.bHasReach ? TEXT("present") : TEXT("absent"),
			    Rows.bHasArc ? TEXT("present") : TEXT("absent"));
		}
		RefuseAttack(Controller, Attempt, NoReachRowWord,
		             FString::Printf(TEXT("this zone's content (version %d) carries no reach for a swing"),
		                             ContentVersion),
		             IntervalMs);
		return;
	}
	if (!Rows.bHasInterval)
	{
		if (VandrelZone::SayOnce(SwingState.bSaidNoSwingInterval))
		{
			UE_LOG(
			    LogVandrelServer, Warning,
			    TEXT("zone %s: content version %d carries no positive balance_config row %s, so this zone "
			         "judges NO swing at all and refuses every one no_interval_row until the bundle carries "
			         "it"),
			    *RegionText(), ContentVersion, *IntervalRow.ToString());
		}
		// The interval is sent as 0 because there is no row to take it from.
		RefuseAttack(Controller, Attempt, NoIntervalRowWord,
		             FString::Printf(TEXT("this zone's content (version %d) carries no interval for a swing"),
		                             ContentVersion),
		             0);
		return;
	}
	const double Now = FPlatformTime::Seconds();
	const double* NextAt = SwingState.NextSwingAt.Find(FVandrelPlayerKey(Controller));
	// A copy, because the map is written further down and NextAt may then no longer point at a
	// live entry; after that write it is only compared with null. A player without an entry gets 0
	// and is ready.
	const double Previous = NextAt != nullptr ? *NextAt : 0.0;
	// A request at exactly the ready time passes. With the next swing at 101.5 s, a request at
	// 101.2 s is refused and told 300 ms.
	if (Now < Previous)
	{
		RefuseAttack(Controller, Attempt, TooSoonWord,
		             FString::Printf(TEXT("your next swing is in %.0f ms"), (Previous - Now) * 1000.0),
		             IntervalMs);
		return;
	}
	const float Damage = Pawn->GetStat(VandrelCombat::DamageKey());
	if (Damage <= 0.f)
	{
		RefuseAttack(Controller, Attempt, NoDamageWord,
		             TEXT("your sheet carries no damage; a hand that does nothing is not swung"), IntervalMs);
		return;
	}

	// The judgement has three outcomes: a word means refused, no word and no creature means
	// nothing was found, and otherwise the creature is the target. The word must therefore be
	// tested before the pointer.
	const TCHAR* Word = nullptr;
	FString Sentence;
	int32 Measured = 0;
	AVandrelCreature* Creature =
	    JudgeTargetSight(Controller, Pawn, Target, Rows.ReachCm, Rows.ArcDegrees, Word, Sentence, Measured);
	if (Word != nullptr)
	{
		RefuseAttack(Controller, Attempt, FName(Word), Sentence, IntervalMs);
		return;
	}
	if (Creature == nullptr)
	{
		// Swinging at nothing still shows a swing, without a target. This path does not start the
		// player's clock, so the cue is given the interval, in seconds, as its own throttle.
		VandrelActionCue::SendThrottled(Pawn, nullptr, static_cast<double>(IntervalMs) / 1000.0);
		RefuseAttack(Controller, Attempt, NoTargetWord,
		             FString::Printf(TEXT("nothing within %.1f m in front of you (%d creature(s) measured)"),
		                             Rows.ReachCm / 100.0f, Measured),
		             IntervalMs);
		return;
	}

	// The clock is set before ApplyDamage runs other code, so anything that looks at it during the
	// damage call already sees the swing as spent. With 1500 ms, a swing at 100.0 s allows the
	// next at 101.5 s.
	SwingState.NextSwingAt.Add(FVandrelPlayerKey(Controller), Now + static_cast<double>(IntervalMs) * 0.001);
	VandrelActionCue::Send(Pawn, EVandrelActionCueKind::Swing, Creature, 0.f, NAME_None);
	// Identity is copied out now because the creature may be gone once the damage has been
	// applied, and both the answer and the log still need it.
	const FName CreatureId = Creature->GetCreatureId();
	const FString CreatureName = Creature->GetDisplayName();
	const int32 CreatureLevel = Creature->GetCreatureLevel();
	// The creature's own damage handling runs inside this call, and with it
	// the zone's notes of the hit or the kill.
	const float Dealt = UGameplayStatics::ApplyDamage(Creature, Damage, Controller, Pawn,
	                                                  UVandrelBasicAttackDamage::StaticClass());
	const bool bStillThere = IsValid(Creature);

	if (Dealt <= 0.f)
	{
		// Nothing was taken (it was already down): the swing costs no interval.
		if (NextAt != nullptr)
		{
			SwingState.NextSwingAt.Add(FVandrelPlayerKey(Controller), Previous);
		}
		else
		{
			SwingState.NextSwingAt.Remove(FVandrelPlayerKey(Controller));
		}
		RefuseAttack(Controller, Attempt, NoTargetWord,
		             FString::Printf(TEXT("%s was already down"), *CreatureName), IntervalMs);
		return;
	}

	FVandrelAttackResult Result;
	Result.Attempt = Attempt;
	Result.CreatureId = CreatureId;
	Result.CreatureName = CreatureName;
	Result.CreatureLevel = CreatureLevel;
	Result.Damage = Dealt;
	// A creature that did not survive the call is reported with no health left and no target
	// pointer, so nothing is read from it here.
	Result.HealthFractionAfter = bStillThere ? Creature->GetHealthFraction() : 0.f;
	Result.IntervalMs = IntervalMs;
	Result.Target = bStillThere ? Creature : nullptr;
	// Soft means that the player had not chosen a target in the request.
	Result.bSoftTarget = !Target.bChosen;
	const bool bKilled = bStillThere && Creature->GetState() == EVandrelCreatureState::Dead;
	Result.Verdict = bKilled ? EVandrelAttackVerdict::Killed : EVandrelAttackVerdict::Landed;
	// One counter of each pair rises per successful hit, so killed plus landed grows in step with
	// chosen plus soft. A killing hit is not also counted as landed.
	++(bKilled ? SwingState.AttacksKilled : SwingState.AttacksLanded);
	++(Target.bChosen ? SwingState.SwingTargetsChosen : SwingState.SwingTargetsSoft);
	UE_LOG(LogVandrelServer, Log,
	       TEXT("zone %s: character %s hit %s (%s, level %d) for %.1f (attempt %d); %s"), *RegionText(),
	       *State->GetCharacterId(), *CreatureId.ToString(), *CreatureName, CreatureLevel, Dealt, Attempt,
	       bKilled ? TEXT("it died") : TEXT("it stands"));
	Controller->ClientAttackAnswered(Result);
}

// The one way out for a refused swing: count, log, then answer. The controller must not be null,
// since its name is logged and it receives the answer.
void AVandrelGameMode::RefuseAttack(AVandrelPlayerController* Controller, int32 Attempt, FName Word,
                                    const FString& Sentence, int32 IntervalMs)
{
	// Words can also come from the target judgement, so only those of the attack list are counted;
	// that keeps the counter's keys to a fixed set. A word outside the list is still logged and
	// answered.
	if (AttackWordSet().Contains(Word))
	{
		VandrelZone::CountWord(SwingState.AttackRefusals, Word);
	}
	RefusalLog.LogRefusal(Controller,
	                      FString::Printf(TEXT("zone %s: attack by %s (attempt %d) refused: %s -- %s"),
	                                      *RegionText(), *Controller->GetName(), Attempt, *Word.ToString(),
	                                      *Sentence));
	Controller->ClientAttackAnswered(VandrelCombat::MakeAttackRefusal(Attempt, Word, Sentence, IntervalMs));
}
