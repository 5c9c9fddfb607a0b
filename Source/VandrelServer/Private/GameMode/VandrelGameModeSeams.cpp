// The steps of the zone's features that the game mode calls where and in the
// order the zone needs them. Each does nothing of its own yet and says so at
// Verbose; the feature that owns a step fills it in here:
//  - the content stand-up (HandleContentReady): stations (crafting).

#include "VandrelGameMode.h"

void AVandrelGameMode::StandUpStations(UVandrelContentClient*)
{
	NoteStep(TEXT("StandUpStations"));
}
