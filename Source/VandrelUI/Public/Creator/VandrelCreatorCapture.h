#pragma once

// The creator's capture switches: command-line switches that put the creation
// screen into a fixed state for an unattended picture (a side, a people, the
// stage's yaw, a page, an appearance tab, the seed of the opening look, a
// roster entry from a file whose look is being chosen) and name a file the
// screen writes its layout into. What a picture taken so shows is never what
// a player would see. Pure, apart from the layout entries, which read a
// widget's cached geometry.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Vector2D.h"
#include "Templates/SharedPointer.h"

class FJsonValue;
class UWidget;

// One command line's switches; every field keeps its "not asked" value when
// its switch is missing, empty or refused.
struct FVandrelCreatorCaptureSwitches
{
	FString Side; // "vavarna" or "rivarna"
	FString People;
	bool bHasYaw = false;
	float Yaw = 0.0f;
	FString Page; // "identity", "appearance" or "body"
	FString DumpPath;
	int32 Tab = -1;
	bool bHasSeed = false;
	int32 Seed = 0;
	FString EditPath;
	// "VandrelCreatorSide=horde" and the like, in the order side, yaw, page, tab, seed.
	TArray<FString> Refused;
};

namespace VandrelCreatorCapture
{
FVandrelCreatorCaptureSwitches ParseSwitches(const TCHAR* CommandLine);
// Anything given, a refused switch included.
bool AsksForAnything(const FVandrelCreatorCaptureSwitches& Switches);
} // namespace VandrelCreatorCapture

namespace VandrelCreatorLayoutDump
{
// Appends one entry for Widget: "owner", "name", "class", "visible", "text"
// (text blocks only) and "rect" (left, top, right, bottom in viewport pixels:
// the cached geometry's absolute corners less ViewportOrigin). Nothing for a
// missing widget; a hidden one is written too.
void AddWidget(TArray<TSharedPtr<FJsonValue>>& Widgets, const FString& Owner, const UWidget* Widget,
               const FVector2D& ViewportOrigin);
} // namespace VandrelCreatorLayoutDump
