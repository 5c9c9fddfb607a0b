// The zone's recurring pump on a dedicated server, and the neighbours read it
// makes until one answer has come.

#include "Engine/GameInstance.h"
#include "Misc/DateTime.h"
#include "VandrelBeacon.h"
#include "VandrelEncounterClient.h"
#include "VandrelGameMode.h"
#include "VandrelServerLog.h"

bool AVandrelGameMode::PumpZone()
{
	AskZoneChannel();
	if (!bNeighboursRead)
	{
		ReadRegionNeighbours();
	}

	// A mute that ends exactly now has ended.
	const FDateTime Now = FDateTime::UtcNow();
	bool bRemovedAny = false;
	for (auto It = MuteCache.CreateIterator(); It; ++It)
	{
		if (It.Value() <= Now)
		{
			It.RemoveCurrent();
			bRemovedAny = true;
		}
	}
	if (bRemovedAny)
	{
		MuteCache.Compact();
	}

	RunPeriodicPositionSave();
	SendAllSettlements();
	FlushTelemetry();
	WriteMetricsPage();
	if (Beacon)
	{
		Beacon->NoteGameThreadTick();
	}
	return true;
}

void AVandrelGameMode::ReadRegionNeighbours()
{
	if (bNeighboursRead || bNeighboursAsked)
	{
		return;
	}
	if (UGameInstance::GetSubsystem<UVandrelEncounterClient>(FindGameInstance()) == nullptr)
	{
		// Nothing is in flight; the next pump asks again.
		return;
	}
	// The encounter client's read of the region's neighbours answers through
	// HandleNeighboursAnswered once it is there; until then nothing is in
	// flight and the next pump asks again.
	NoteStep(TEXT("ReadRegionNeighbours"));
}

void AVandrelGameMode::HandleNeighboursAnswered(bool bSucceeded, const TArray<FVandrelNeighbour>& Answer)
{
	bNeighboursAsked = false;
	if (!bSucceeded)
	{
		return;
	}
	Neighbours = Answer;
	bNeighboursRead = true;
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: %d neighbour(s); a calmed creature is sent to %s"),
	       *RegionText(), Neighbours.Num(), *VandrelZone::StrongestNeighbour(Neighbours).ToString());
}
