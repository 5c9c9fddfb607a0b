// The steps of the zone's features that the game mode calls where and in the
// order the zone needs them. Each does nothing of its own yet and says so at
// Verbose; the feature that owns a step fills it in here:
//  - the content stand-up (HandleContentReady): the spawn table and creatures
//    (combat and creatures), stations (crafting), people (quests and talk);
//  - the pump: the zone chat channel, periodic position saves, queued
//    settlements, session telemetry, the metrics page;
//  - the seat after the join: the session, the sheet, bag, equipment, bar and
//    journal reads, and the seat in chat.

#include "VandrelGameMode.h"

void AVandrelGameMode::LogSpawnTable(UVandrelContentClient*)
{
	NoteStep(TEXT("LogSpawnTable"));
}

void AVandrelGameMode::StandUpStations(UVandrelContentClient*)
{
	NoteStep(TEXT("StandUpStations"));
}

void AVandrelGameMode::StandUpCreatures(UVandrelContentClient*)
{
	NoteStep(TEXT("StandUpCreatures"));
}

void AVandrelGameMode::StandUpPeople(UVandrelContentClient*)
{
	NoteStep(TEXT("StandUpPeople"));
}

void AVandrelGameMode::AskZoneChannel()
{
	NoteStep(TEXT("AskZoneChannel"));
}

void AVandrelGameMode::RunPeriodicPositionSave()
{
	NoteStep(TEXT("RunPeriodicPositionSave"));
}

void AVandrelGameMode::SendQueuedSettlements()
{
	NoteStep(TEXT("SendQueuedSettlements"));
}

void AVandrelGameMode::FlushTelemetry()
{
	NoteStep(TEXT("FlushTelemetry"));
}

void AVandrelGameMode::WriteMetricsPage()
{
	NoteStep(TEXT("WriteMetricsPage"));
}

void AVandrelGameMode::StartSession(APlayerController*)
{
	NoteStep(TEXT("StartSession"));
}

void AVandrelGameMode::RequestSheet(APlayerController*)
{
	NoteStep(TEXT("RequestSheet"));
}

void AVandrelGameMode::RequestBag(APlayerController*)
{
	NoteStep(TEXT("RequestBag"));
}

void AVandrelGameMode::RequestEquipment(APlayerController*)
{
	NoteStep(TEXT("RequestEquipment"));
}

void AVandrelGameMode::RequestBar(APlayerController*)
{
	NoteStep(TEXT("RequestBar"));
}

void AVandrelGameMode::RequestJournal(APlayerController*)
{
	NoteStep(TEXT("RequestJournal"));
}

void AVandrelGameMode::JoinChatAtSeat(APlayerController*)
{
	NoteStep(TEXT("JoinChatAtSeat"));
}
