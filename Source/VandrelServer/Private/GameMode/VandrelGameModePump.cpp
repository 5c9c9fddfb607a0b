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
	for (auto It = ChatState.MuteCache.CreateIterator(); It; ++It)
	{
		if (It.Value() <= Now)
		{
			It.RemoveCurrent();
			bRemovedAny = true;
		}
	}
	if (bRemovedAny)
	{
		ChatState.MuteCache.Compact();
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

// Asks for the region's neighbours until one answer has been read; a
// failed answer asks again on the next pump.
void AVandrelGameMode::ReadRegionNeighbours()
{
	if (bNeighboursRead || bNeighboursAsked)
	{
		return;
	}
	UVandrelEncounterClient* Encounters = GetEncounterClient();
	if (Encounters == nullptr)
	{
		// Nothing is in flight; the next pump asks again.
		return;
	}
	const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
	// One read at a time: until it answers, the pump does not ask again.
	bNeighboursAsked = true;
	const bool bAsked = Encounters->RequestNeighbours(
	    RegionId, FVandrelNeighboursAnswered::CreateLambda(
	                  [WeakThis](const FVandrelRegionNeighbours& Answer)
	                  {
		                  AVandrelGameMode* GameMode = WeakThis.Get();
		                  if (GameMode == nullptr)
		                  {
			                  return;
		                  }
		                  TArray<FVandrelNeighbour> Read;
		                  for (const FVandrelRegionEdge& Edge : Answer.Edges)
		                  {
			                  Read.Add({Edge.Region, Edge.Permeability});
		                  }
		                  if (!Answer.bRead)
		                  {
			                  UE_LOG(LogVandrelServer, Verbose,
			                         TEXT("zone %s: the region's neighbours were not read -- %s; asked again "
			                              "at the next pump"),
			                         *GameMode->RegionText(), *Answer.Sentence);
		                  }
		                  GameMode->HandleNeighboursAnswered(Answer.bRead, Read);
	                  }));
	if (!bAsked)
	{
		bNeighboursAsked = false;
	}
	UE_LOG(LogVandrelServer, Verbose, TEXT("zone %s: the region's neighbours %s"), *RegionText(),
	       bAsked ? TEXT("were asked for") : TEXT("could not be asked for; the next pump tries again"));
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
