// Leaving a zone from the front end: the pause card's CHARACTERS and LOG OUT
// end here once the zone's count has finished.

#include "Engine/Engine.h"
#include "Engine/World.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelUILog.h"

bool UVandrelMainMenuWidget::LeaveZone()
{
	UWorld* World = GetWorld();
	if (!IsInZone() || GEngine == nullptr)
	{
		UE_LOG(
		    LogVandrelUI, Log,
		    TEXT("main menu: leave requested with no zone connection, so there is nothing to tell a server "
		         "about"));
		return false;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("main menu: disconnecting from the zone"));
	GEngine->SetClientTravel(World, TEXT("?closed"), TRAVEL_Absolute);
	return true;
}
