#pragma once

// Where a zone's map picture lies in the world, as four tags on the level's
// target points say, and the projection of a world point onto the minimap's
// disc and onto the map picture. Nothing here is replicated: each process reads
// the facts from its own copy of the level.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Vector2D.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

class UWorld;

struct FVandrelZoneFacts
{
	float NorthYaw = 0.f; // degrees: the world yaw drawn pointing up
	float ExtentUu = 0.f; // the side of the world square the picture shows, in cm; 0 is no map
	FVector2D CentreUu;   // the world point at the picture's centre
	FString MinimapPath;  // the picture's asset path

	// Screen-like disc coordinates (X right, Y down) in disc units of UuPerUnit
	// world units each. bInsideDisc says whether the point lies within
	// DiscRadius (the rim included); points outside are still placed. A scale
	// that is not a positive finite number places everything at (0, 0), outside.
	static FVector2D WorldToDisc(const FVector2D& World, const FVector2D& Centre, float NorthYaw,
	                             float UuPerUnit, float DiscRadius, bool& bInsideDisc);

	// The picture's U and V, unclamped: a point outside the shown square falls
	// below 0 or above 1. An extent that is not a positive finite number gives
	// the picture's centre (0.5, 0.5).
	static FVector2D WorldToMapUv(const FVector2D& World, const FVector2D& Centre, float ExtentUu,
	                              float NorthYaw);

	VANDREL_RECORD(FVandrelZoneFacts, NorthYaw, ExtentUu, CentreUu, MinimapPath);
};

namespace VandrelZoneFacts
{
// "north_yaw:", "map_extent_uu:", "map_centre_uu:", "minimap:".
const TCHAR* NorthYawPrefix();
const TCHAR* MapExtentPrefix();
const TCHAR* MapCentrePrefix();
const TCHAR* MinimapPrefix();

// True, with what follows, when the tag begins with Prefix (case-sensitive) and
// is longer than it.
bool TagValue(FName Tag, const TCHAR* Prefix, FString& OutValue);

// Each reader accepts only its own kind of tag with a sound value and writes its
// field only when it does. Numbers follow the engine's grammar (an optional
// sign, digits and at most one '.') and must be finite as 32-bit floats; the
// extent must be above 0; the centre is "x,y" with exactly one comma; the
// minimap path begins with "/".
bool ReadNorthYaw(FName Tag, float& OutNorthYaw);
bool ReadMapExtent(FName Tag, float& OutExtentUu);
bool ReadMapCentre(FName Tag, FVector2D& OutCentreUu);
bool ReadMinimapPath(FName Tag, FString& OutMinimapPath);

// Offers every tag of every target point, in order, to the four readers; the
// last accepted tag of a kind wins and Facts is not reset first. True when each
// kind was read at least once; otherwise a warning names the missing kinds and
// the fields that were read stay written.
bool ReadFromTagLists(const TArray<TArray<FName>>& TargetPointTags, FVandrelZoneFacts& Facts);

// The same over every target point of the world, in the world's actor order.
// A null world reads nothing and answers false without a warning.
bool ReadFromWorld(const UWorld* World, FVandrelZoneFacts& Facts);
} // namespace VandrelZoneFacts
