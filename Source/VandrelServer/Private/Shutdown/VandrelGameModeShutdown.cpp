// The zone's own stop: when its world tears down while the process exits,
// every admitted player's departure goes out and every session ends, then the
// game thread drains the answers for a bounded time by ticking the core
// ticker itself, and one verdict line says what came of the positions.

#include "Containers/Ticker.h"
#include "Engine/EngineLoop.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "VandrelEncounterClient.h"
#include "VandrelGameMode.h"
#include "VandrelLootClient.h"
#include "VandrelLootKeeper.h"
#include "VandrelServerLog.h"
#include "VandrelSheetClient.h"
#include "VandrelShutdown.h"

// The engine's world tear-down notification: the zone's shutdown, once, for its own world.
void AVandrelGameMode::ShutDownZone(UWorld* World)
{
	if (!VandrelShutdown::ShouldWalk(World != nullptr && World == GetWorld(), IsEngineExitRequested(),
	                                 bShutdownStarted))
	{
		return;
	}
	bShutdownStarted = true;
	UGameInstance* GameInstance = FindGameInstance();
	const UVandrelSheetClient* Sheets = UGameInstance::GetSubsystem<UVandrelSheetClient>(GameInstance);
	const UVandrelEncounterClient* Encounters =
	    UGameInstance::GetSubsystem<UVandrelEncounterClient>(GameInstance);
	const UVandrelLootClient* Loot = UGameInstance::GetSubsystem<UVandrelLootClient>(GameInstance);

	const int64 SentBefore = DepartureState.DeparturesWithPosition + DepartureState.DeparturesWithoutPosition;
	const int64 NotSentBefore = DepartureState.DeparturesNotSent;
	const int64 RecordedBefore = Sheets ? Sheets->DeparturesRecorded : 0;
	const int64 RefusedBefore = Sheets ? Sheets->DeparturesRefused : 0;
	const int64 UnansweredBefore = Sheets ? Sheets->DeparturesUnanswered : 0;

	FVandrelShutdownVerdict Verdict;
	TArray<TWeakObjectPtr<APlayerController>> Controllers;
	for (auto It = World->GetPlayerControllerIterator(); It; ++It)
	{
		Controllers.Add(*It);
	}
	for (const TWeakObjectPtr<APlayerController>& Each : Controllers)
	{
		if (APlayerController* Controller = Each.Get())
		{
			SendDeparture(Controller);
			++Verdict.ControllersWalked;
		}
	}
	// The fights still open end here, before the drain, so that their
	// resolutions are waited for; so do the corpses still lying, whose
	// forfeits and links the drain waits for too; the sessions end now.
	AbandonOpenFights();
	if (LootKeeper)
	{
		LootKeeper->EndAllCorpses();
	}
	EndAllSessions();
	// The queue lives only in memory: one last pass gives every unsettled
	// claim its chance, and the drain waits for its answers too.
	SendAllSettlements();
	Verdict.DeparturesSent =
	    DepartureState.DeparturesWithPosition + DepartureState.DeparturesWithoutPosition - SentBefore;

	const auto Outstanding = [&]
	{
		return (Sheets ? Sheets->DeparturesInFlight + Sheets->PositionSavesInFlight : 0) +
		       (Encounters ? Encounters->RequestsInFlight : 0) + (Loot ? Loot->RequestsInFlight : 0) +
		       TelemetryBatchesInFlight() + SettlementState.SettlementsInFlight();
	};
	const double DrainStart = FPlatformTime::Seconds();
	double Elapsed = 0.0;
	while (VandrelShutdown::ShouldDrainAgain(Outstanding(), Elapsed, VandrelShutdown::DrainBoundSeconds))
	{
		FTSTicker::GetCoreTicker().Tick(VandrelShutdown::DrainStepSeconds);
		FPlatformProcess::Sleep(0.01f);
		Elapsed = FPlatformTime::Seconds() - DrainStart;
	}

	LogDroppedSessionEvents();
	LogUnsettledAtStop();
	WriteMetricsPage();

	Verdict.DeparturesNotSent = DepartureState.DeparturesNotSent - NotSentBefore;
	Verdict.Recorded = (Sheets ? Sheets->DeparturesRecorded : 0) - RecordedBefore;
	Verdict.Refused = (Sheets ? Sheets->DeparturesRefused : 0) - RefusedBefore;
	Verdict.Unanswered = (Sheets ? Sheets->DeparturesUnanswered : 0) - UnansweredBefore;
	Verdict.DeparturesInFlight = Sheets ? Sheets->DeparturesInFlight : 0;
	Verdict.PositionSavesInFlight = Sheets ? Sheets->PositionSavesInFlight : 0;
	Verdict.DrainSeconds = Elapsed;
	Verdict.DrainBoundSeconds = VandrelShutdown::DrainBoundSeconds;
	const FString Line = VandrelShutdown::DescribeVerdict(RegionId, Verdict);
	if (Verdict.ReachesWarning())
	{
		UE_LOG(LogVandrelServer, Warning, TEXT("%s"), *Line);
	}
	else
	{
		UE_LOG(LogVandrelServer, Log, TEXT("%s"), *Line);
	}
}
