// The refill of the players' spendable pools between casts: every run adds
// each pool's regen row (points per second) over the time measured since the
// run before, so the timer's period changes only how smoothly they fill.
// Health is not refilled here; a dead player refills nothing and does not
// catch up later for the time it lay dead.

#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelGameMode.h"
#include "VandrelPools.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"

// Every living player's spendable pools by the bundle's regen rows, over
// the time since the last run (the first only starts the clock).
void AVandrelGameMode::RefillPools()
{
	const double Now = FPlatformTime::Seconds();
	const double Previous = RefillState.LastRefillAt;
	RefillState.LastRefillAt = Now;
	if (!(Previous > 0.0) || !(Now - Previous > 0.0))
	{
		return;
	}
	const UVandrelContentClient* Content = GetContentClient();
	UWorld* World = GetWorld();
	if (Content == nullptr || World == nullptr)
	{
		return;
	}
	TMap<FName, double> Rates;
	for (const FName& Pool : VandrelPools::SpendablePools())
	{
		const TCHAR* Row = VandrelPools::RegenKeyFor(Pool);
		double Rate = 0.0;
		if (Row != nullptr && Content->FindBalanceNumber(Row, Rate) && Rate > 0.0)
		{
			Rates.Add(Pool, Rate);
			continue;
		}
		// Before the first bundle nothing is missing yet.
		if (Content->GetContentVersion() < 1 ||
		    !VandrelZone::SayOnceFor(RefillState.PoolsWithoutRegenSaid, Pool))
		{
			continue;
		}
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: content version %d carries no positive balance_config row %s, so %s does not "
		            "refill on this zone until the bundle carries one"),
		       *RegionText(), Content->GetContentVersion(), Row != nullptr ? Row : TEXT(""),
		       *Pool.ToString());
	}
	if (Rates.IsEmpty())
	{
		return;
	}
	const double Seconds = Now - Previous;
	for (auto It = World->GetPlayerControllerIterator(); It; ++It)
	{
		const APlayerController* Controller = It->Get();
		AVandrelCharacter* Pawn =
		    Controller != nullptr ? ::Cast<AVandrelCharacter>(Controller->GetPawn()) : nullptr;
		if (Pawn != nullptr && (!(Pawn->GetMaxHealth() > 0.f) || Pawn->GetHealth() > 0.f))
		{
			Pawn->RegenPools(Rates, Seconds);
		}
	}
}
