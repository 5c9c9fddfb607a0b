/*
 * Derives the interface scale from the viewport's shorter side: 2560 by 1440 gives 1440 / 1080 =
 * 1.33, times ApplicationScale.
 */
#include "Engine/UserInterfaceSettings.h"

#include "UObject/ClassBuilder.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(UUserInterfaceSettings, Engine)
{
	Class.ConfigFile(TEXT("Engine"))
	    .Config(TEXT("ApplicationScale"), &UUserInterfaceSettings::ApplicationScale);
}

float UUserInterfaceSettings::GetDPIScaleBasedOnSize(FIntPoint Size) const
{
	const int32 Shortest = std::min(Size.X, Size.Y);
	// An empty viewport must not scale everything to zero.
	if (Shortest <= 0)
	{
		return ApplicationScale;
	}
	return static_cast<float>(Shortest) / 1080.0f * ApplicationScale;
}
