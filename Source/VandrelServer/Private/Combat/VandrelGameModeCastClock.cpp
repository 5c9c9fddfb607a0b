// A cast between its acceptance and its end: the check every quarter second
// that interrupts it when its caster has no body, died or moved too far from
// where it began, the lockout an interruption leaves, the end of a cast, the
// cleanup of casts whose controller is gone, and what a leaving player's
// fighting leaves behind. The landing is VandrelGameModeCastLanding.cpp.

#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "TimerManager.h"
#include "VandrelCastAnswer.h"
#include "VandrelCastRules.h"
#include "VandrelCharacter.h"
#include "VandrelGameMode.h"
#include "VandrelPlayerController.h"
#include "VandrelServerLog.h"
#include "VandrelTime.h"

namespace
{
FString CastName(const FVandrelAbility& Row)
{
	const FString Display = Row.DisplayName.ToString();
	return Display.IsEmpty() ? Row.Id.ToString() : Display;
}
} // namespace

FVandrelZoneCast* AVandrelGameMode::FindCast(APlayerController* Controller)
{
	return Controller != nullptr ? CastState.Casts.Find(FVandrelPlayerKey(Controller)) : nullptr;
}

// Clears both timers of the controller's cast and forgets it.
void AVandrelGameMode::EndCast(APlayerController* Controller)
{
	FVandrelZoneCast* Cast = FindCast(Controller);
	if (Cast == nullptr)
	{
		return;
	}
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(Cast->LandTimer);
		World->GetTimerManager().ClearTimer(Cast->CheckTimer);
	}
	CastState.Casts.Remove(FVandrelPlayerKey(Controller));
}

// "interrupted" with the player's sentence when the caster has no pawn,
// died or moved beyond the cast's limit; else null, the sentence emptied.
const TCHAR* AVandrelGameMode::InterruptCastOfDeadOrGone(const FVandrelZoneCast& Cast,
                                                         APlayerController* Controller,
                                                         FString& OutSentence) const
{
	OutSentence.Empty();
	const APawn* Pawn = Controller != nullptr ? Controller->GetPawn() : nullptr;
	const AVandrelCharacter* Character = ::Cast<AVandrelCharacter>(Pawn);
	const bool bDead =
	    Character != nullptr && Character->GetMaxHealth() > 0.f && Character->GetHealth() <= 0.f;
	double Moved = 0.0;
	if (Pawn != nullptr && Cast.bHasOrigin)
	{
		const USceneComponent* Root = Pawn->GetRootComponent();
		const FVector Now = Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
		Moved = FVector::Dist(Now, Cast.Origin);
	}
	const TCHAR* Word = VandrelCombat::CastInterruptWord(Cast.bInterruptible, Pawn != nullptr, bDead, Moved,
	                                                     Cast.InterruptDistance);
	if (Word == nullptr)
	{
		return nullptr;
	}
	const FString Name = CastName(Cast.Ability);
	if (Pawn == nullptr)
	{
		OutSentence = FString::Printf(TEXT("%s was interrupted: you have no body in the world"), *Name);
	}
	else if (bDead)
	{
		OutSentence = FString::Printf(TEXT("%s was interrupted: you died"), *Name);
	}
	else
	{
		OutSentence = FString::Printf(
		    TEXT("%s was interrupted: you moved %.0f units from where you began, and %.0f is the limit"),
		    *Name, Moved, Cast.InterruptDistance);
	}
	return Word;
}

// The check of a cast in flight (every CastCheckSeconds, and at its landing).
void AVandrelGameMode::InterruptCast(TWeakObjectPtr<APlayerController> WeakController)
{
	AVandrelPlayerController* Controller = ::Cast<AVandrelPlayerController>(WeakController.Get());
	if (Controller == nullptr)
	{
		// Some controller went without leaving through Logout: its casts, and
		// any other gone one's, are dropped unanswered and uncounted.
		UWorld* World = GetWorld();
		TArray<FVandrelPlayerKey> Gone;
		for (auto& Entry : CastState.Casts)
		{
			if (!Entry.Key.IsValid())
			{
				if (World != nullptr)
				{
					World->GetTimerManager().ClearTimer(Entry.Value.LandTimer);
					World->GetTimerManager().ClearTimer(Entry.Value.CheckTimer);
				}
				Gone.Add(Entry.Key);
			}
		}
		for (const FVandrelPlayerKey& Key : Gone)
		{
			CastState.Casts.Remove(Key);
		}
		return;
	}
	FVandrelZoneCast* Cast = FindCast(Controller);
	if (Cast == nullptr)
	{
		return;
	}
	FString Sentence;
	const TCHAR* Word = InterruptCastOfDeadOrGone(*Cast, Controller, Sentence);
	if (Word == nullptr)
	{
		return;
	}
	FVandrelCastAnswer Answer = FVandrelCastAnswer::Refusal(
	    Cast->Attempt, Cast->SlotNo, Cast->Ability.Id, CastName(Cast->Ability), FName(Word), Sentence, 0);
	Answer.CooldownMs = Cast->Ability.CooldownMs;
	Answer.GcdMs = Cast->GcdMs;
	Answer.CostResource = Cast->Ability.CostResource;
	Answer.Spent = Cast->Spent;
	Answer.Verdict = EVandrelCastVerdict::Interrupted;
	if (Cast->bInterruptible && Cast->Ability.InterruptLockoutMs > 0)
	{
		FVandrelZoneCaster& Caster = CastState.Casters.FindOrAdd(FVandrelPlayerKey(Controller));
		Caster.Lockouts.Add(
		    Cast->Ability.CostResource,
		    VandrelTime::AddMilliseconds(FPlatformTime::Seconds(), Cast->Ability.InterruptLockoutMs));
		Answer.RemainingMs = Cast->Ability.InterruptLockoutMs;
	}
	++CastState.CastResults[2];
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: cast of %s for %s (attempt %d) interrupted: %s"),
	       *RegionText(), *Cast->Ability.Id.ToString(), *Controller->GetName(), Cast->Attempt, *Sentence);
	EndCast(Controller);
	Controller->ClientCastAnswered(Answer);
}

// A leaving player's fighting: a cast in flight counts interrupted and ends unanswered.
void AVandrelGameMode::ForgetCombatOf(APlayerController* Controller)
{
	if (Controller == nullptr)
	{
		return;
	}
	if (const FVandrelZoneCast* Cast = FindCast(Controller))
	{
		++CastState.CastResults[2];
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: the cast of %s (attempt %d) was interrupted by its player leaving %.2f s into "
		            "a %d ms "
		            "timer"),
		       *RegionText(), *Cast->Ability.Id.ToString(), Cast->Attempt,
		       FPlatformTime::Seconds() - Cast->StartedAt, Cast->CastTimeMs);
		EndCast(Controller);
	}
	const FVandrelPlayerKey Key(Controller);
	CastState.Forget(Key);
	SwingState.Forget(Key);
	RefusalLog.Forget(Key);
}
