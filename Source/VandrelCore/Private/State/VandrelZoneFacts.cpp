/*
 * Reads a zone's minimap facts from tags on target points and turns world positions into minimap
 * positions. ReadFromWorld gathers the tag lists, ReadFromTagLists offers each tag to the four
 * readers, and each reader strips its prefix through TagValue before it parses the rest. A reader
 * writes its output only when it accepts the tag. WorldToDisc and WorldToMapUv share the rotation
 * from TurnOf, in which the world direction at NorthYaw points up the picture.
 */
#include "VandrelZoneFacts.h"

#include "Engine/TargetPoint.h"
#include "EngineUtils.h"
#include "Misc/CString.h"
#include "VandrelLog.h"

#include <cmath>

namespace
{
// The engine's number grammar, then the C library's conversion, kept only when
// the 32-bit result is finite.
bool ReadFloat(const FString& Text, float& OutValue)
{
	// IsNumeric comes first because Atof alone would take 12 from a text such as 12abc.
	if (Text.IsEmpty() || !Text.IsNumeric())
	{
		return false;
	}
	const float Value = FCString::Atof(*Text);
	if (!std::isfinite(Value))
	{
		return false;
	}
	OutValue = Value;
	return true;
}

// Sine and cosine of one angle; the defaults stand for no turn.
struct FTurn
{
	double S = 0.0;
	double C = 1.0;
};

// Degrees to radians, sine and cosine, all in single precision as the picture
// was drawn against.
FTurn TurnOf(float NorthYaw)
{
	const float Theta = NorthYaw * 0.017453292f;
	return FTurn{static_cast<double>(std::sin(Theta)), static_cast<double>(std::cos(Theta))};
}
} // namespace

FVector2D FVandrelZoneFacts::WorldToDisc(const FVector2D& World, const FVector2D& Centre, float NorthYaw,
                                         float UuPerUnit, float DiscRadius, bool& bInsideDisc)
{
	bInsideDisc = false;
	// Written as a negated comparison so that NaN is refused as well.
	if (!(UuPerUnit > 0.f) || !std::isfinite(UuPerUnit))
	{
		return FVector2D(0.0, 0.0);
	}
	const FTurn Turn = TurnOf(NorthYaw);
	const double Dx = World.X - Centre.X;
	const double Dy = World.Y - Centre.Y;
	const double K = 1.0 / static_cast<double>(UuPerUnit);
	// Negative Y is up. At yaw 0 and 10 uu per unit, a point 100 uu along X from the centre lands
	// at (0, -10), and one 50 uu along Y at (5, 0).
	const FVector2D Disc((Turn.C * Dy - Turn.S * Dx) * K, -(Turn.S * Dy + Turn.C * Dx) * K);
	// The rim counts as inside; a radius of 0 or less puts nothing inside.
	bInsideDisc = DiscRadius > 0.f && std::sqrt(Disc.X * Disc.X + Disc.Y * Disc.Y) <= DiscRadius;
	return Disc;
}

FVector2D FVandrelZoneFacts::WorldToMapUv(const FVector2D& World, const FVector2D& Centre, float ExtentUu,
                                          float NorthYaw)
{
	// An unusable extent gives the middle of the map.
	if (!(ExtentUu > 0.f) || !std::isfinite(ExtentUu))
	{
		return FVector2D(0.5, 0.5);
	}
	const FTurn Turn = TurnOf(NorthYaw);
	const double Dx = World.X - Centre.X;
	const double Dy = World.Y - Centre.Y;
	const double Extent = ExtentUu;
	// Extent spans the whole map, edge to edge. At yaw 0 and extent 1000, 250 uu along X gives
	// (0.5, 0.25). Nothing is clamped, so points beyond the map fall outside 0 to 1.
	return FVector2D(0.5 + (Turn.C * Dy - Turn.S * Dx) / Extent, 0.5 - (Turn.S * Dy + Turn.C * Dx) / Extent);
}

namespace VandrelZoneFacts
{
const TCHAR* NorthYawPrefix()
{
	return TEXT("north_yaw:");
}
const TCHAR* MapExtentPrefix()
{
	return TEXT("map_extent_uu:");
}
const TCHAR* MapCentrePrefix()
{
	return TEXT("map_centre_uu:");
}
const TCHAR* MinimapPrefix()
{
	return TEXT("minimap:");
}

bool TagValue(FName Tag, const TCHAR* Prefix, FString& OutValue)
{
	const FString Text = Tag.ToString();
	const FString PrefixText(Prefix);
	// The length test demands at least one character after the prefix, so an accepted value is
	// never empty.
	if (Tag.IsNone() || Text.Len() <= PrefixText.Len() ||
	    !Text.StartsWith(PrefixText, ESearchCase::CaseSensitive))
	{
		return false;
	}
	OutValue = Text.RightChop(PrefixText.Len());
	return true;
}

bool ReadNorthYaw(FName Tag, float& OutNorthYaw)
{
	FString Value;
	return TagValue(Tag, NorthYawPrefix(), Value) && ReadFloat(Value, OutNorthYaw);
}

bool ReadMapExtent(FName Tag, float& OutExtentUu)
{
	FString Value;
	float Extent = 0.f;
	// Read into a local first, so a zero or negative extent leaves OutExtentUu untouched.
	if (!TagValue(Tag, MapExtentPrefix(), Value) || !ReadFloat(Value, Extent) || !(Extent > 0.f))
	{
		return false;
	}
	OutExtentUu = Extent;
	return true;
}

bool ReadMapCentre(FName Tag, FVector2D& OutCentreUu)
{
	FString Value;
	int32 Comma = INDEX_NONE;
	if (!TagValue(Tag, MapCentrePrefix(), Value) || !Value.FindChar(TEXT(','), Comma))
	{
		return false;
	}
	const FString Left = Value.Left(Comma);
	const FString Right = Value.RightChop(Comma + 1);
	float X = 0.f;
	float Y = 0.f;
	int32 Unused = INDEX_NONE;
	// Exactly one comma is allowed: 1200,-340 gives (1200, -340), while 1,2,3 fails, as does a
	// number missing on either side.
	if (Right.FindChar(TEXT(','), Unused) || !ReadFloat(Left, X) || !ReadFloat(Right, Y))
	{
		return false;
	}
	OutCentreUu = FVector2D(X, Y);
	return true;
}

bool ReadMinimapPath(FName Tag, FString& OutMinimapPath)
{
	FString Value;
	// Value[0] is in bounds because TagValue accepts no empty value.
	if (!TagValue(Tag, MinimapPrefix(), Value) || Value[0] != TEXT('/'))
	{
		return false;
	}
	OutMinimapPath = Value;
	return true;
}

bool ReadFromTagLists(const TArray<TArray<FName>>& TargetPointTags, FVandrelZoneFacts& Facts)
{
	// These flags never go back to false, so the four facts may be spread over several target
	// points. A repeated valid tag overwrites the earlier value, and what was read stays in Facts
	// even when the result is false.
	bool bYaw = false;
	bool bExtent = false;
	bool bCentre = false;
	bool bMinimap = false;
	for (const TArray<FName>& Tags : TargetPointTags)
	{
		for (const FName& Tag : Tags)
		{
			// Offered to every reader in order; at most one accepts a tag.
			bYaw |= ReadNorthYaw(Tag, Facts.NorthYaw);
			bExtent |= ReadMapExtent(Tag, Facts.ExtentUu);
			bCentre |= ReadMapCentre(Tag, Facts.CentreUu);
			bMinimap |= ReadMinimapPath(Tag, Facts.MinimapPath);
		}
	}
	if (bYaw && bExtent && bCentre && bMinimap)
	{
		return true;
	}
	auto Said = [](bool bRead) { return bRead ? TEXT("read") : TEXT("MISSING"); };
	UE_LOG(
	    LogVandrel, Warning,
	    TEXT("zone facts: %d target point(s) walked and the minimap's tags are incomplete -- north_yaw %s, "
	         "map_extent_uu %s, map_centre_uu %s, minimap %s"),
	    TargetPointTags.Num(), Said(bYaw), Said(bExtent), Said(bCentre), Said(bMinimap));
	return false;
}

bool ReadFromWorld(const UWorld* World, FVandrelZoneFacts& Facts)
{
	// No world is a quiet false; a world without target points goes on and gets the warning with
	// all four facts MISSING.
	if (!World)
	{
		return false;
	}
	TArray<TArray<FName>> TagLists;
	for (TActorIterator<ATargetPoint> It(World); It; ++It)
	{
		TagLists.Add(It->Tags);
	}
	return ReadFromTagLists(TagLists, Facts);
}
} // namespace VandrelZoneFacts
