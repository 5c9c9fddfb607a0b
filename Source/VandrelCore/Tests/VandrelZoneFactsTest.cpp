// The zone's map tags, the walk over target points' tags, and the projections
// onto the minimap's disc and the map picture.

#include "VandrelZoneFacts.h"
#include "Engine/TargetPoint.h"
#include "Engine/World.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST(VandrelZoneFacts, Prefixes)
{
	// The colon belongs to the prefix, so what follows it is the value with nothing left to strip.
	EXPECT_EQ(FString(VandrelZoneFacts::NorthYawPrefix()), TEXT("north_yaw:"));
	EXPECT_EQ(FString(VandrelZoneFacts::MapExtentPrefix()), TEXT("map_extent_uu:"));
	EXPECT_EQ(FString(VandrelZoneFacts::MapCentrePrefix()), TEXT("map_centre_uu:"));
	EXPECT_EQ(FString(VandrelZoneFacts::MinimapPrefix()), TEXT("minimap:"));

	// The output is preset so that the refusals below can show it is written on success only.
	FString Value = TEXT("kept");
	EXPECT_TRUE(VandrelZoneFacts::TagValue(FName(TEXT("minimap:paint")), TEXT("minimap:"), Value));
	EXPECT_EQ(Value, TEXT("paint"));
	Value = TEXT("kept");
	// A prefix with nothing after it is a refusal, not an empty value, so a caller that gets true
	// has text to work with.
	EXPECT_FALSE(VandrelZoneFacts::TagValue(FName(TEXT("minimap:")), TEXT("minimap:"), Value));
	EXPECT_FALSE(VandrelZoneFacts::TagValue(FName(TEXT("spawn:sumphjort")), TEXT("minimap:"), Value));
	EXPECT_FALSE(VandrelZoneFacts::TagValue(FName(), TEXT("minimap:"), Value));
	EXPECT_EQ(Value, TEXT("kept"));
}

TEST(VandrelZoneFacts, TagReadersAcceptOnlySoundValues)
{
	// Kept is a value that no accepted row produces, so an output that was touched by a refused
	// tag shows up.
	const float Kept = 7.f;
	const struct
	{
		// The number may have a sign and one decimal point, and must fill the whole rest of the
		// tag. Exponents, spaces, a second point and words are refused, as is a tag with another
		// prefix.
		const TCHAR* Tag;
		bool bRead;
		float Value;
	} Yaws[] = {
	    {TEXT("north_yaw:90"), true, 90.f},
	    {TEXT("north_yaw:-12.5"), true, -12.5f},
	    {TEXT("north_yaw:+3"), true, 3.f},
	    {TEXT("north_yaw:0"), true, 0.f},
	    {TEXT("north_yaw:"), false, Kept},
	    {TEXT("north_yaw:north"), false, Kept},
	    {TEXT("north_yaw:1e3"), false, Kept},
	    {TEXT("north_yaw: 9"), false, Kept},
	    {TEXT("north_yaw:1.2.3"), false, Kept},
	    {TEXT("land_ha:2.68"), false, Kept},
	    // Beyond a 32-bit float.
	    {TEXT("north_yaw:1000000000000000000000000000000000000000"), false, Kept},
	};
	for (const auto& Case : Yaws)
	{
		float Yaw = Kept;
		EXPECT_EQ(VandrelZoneFacts::ReadNorthYaw(FName(Case.Tag), Yaw), Case.bRead)
		    << FString(Case.Tag).ToUtf8();
		// Exact comparison works because the accepted values, such as 90 and -12.5, are exact in
		// binary.
		EXPECT_EQ(Yaw, Case.Value) << FString(Case.Tag).ToUtf8();
	}

	// An extent must also be above zero, unlike a yaw. 0 and -24000 are well-formed numbers and
	// are still refused, since the map projection divides by the extent.
	const struct
	{
		const TCHAR* Tag;
		bool bRead;
		float Value;
	} Extents[] = {
	    {TEXT("map_extent_uu:24000"), true, 24000.f}, {TEXT("map_extent_uu:0.5"), true, 0.5f},
	    {TEXT("map_extent_uu:"), false, Kept},        {TEXT("map_extent_uu:0"), false, Kept},
	    {TEXT("map_extent_uu:-24000"), false, Kept},  {TEXT("map_extent_uu:wide"), false, Kept},
	    {TEXT("north_yaw:90"), false, Kept},
	};
	for (const auto& Case : Extents)
	{
		float Extent = Kept;
		EXPECT_EQ(VandrelZoneFacts::ReadMapExtent(FName(Case.Tag), Extent), Case.bRead)
		    << FString(Case.Tag).ToUtf8();
		EXPECT_EQ(Extent, Case.Value) << FString(Case.Tag).ToUtf8();
	}

	const FVector2D KeptCentre(3.0, 4.0);
	// A centre is exactly two numbers around one comma. One number, three numbers, an empty side
	// or a space after the comma refuses the whole tag, and then neither coordinate is written,
	// even when the first one was readable.
	const struct
	{
		const TCHAR* Tag;
		bool bRead;
		FVector2D Value;
	} Centres[] = {
	    {TEXT("map_centre_uu:0,0"), true, FVector2D(0.0, 0.0)},
	    {TEXT("map_centre_uu:-250.5,110"), true, FVector2D(-250.5, 110.0)},
	    // Read with 32-bit precision although kept in doubles.
	    {TEXT("map_centre_uu:0.1,2"), true, FVector2D(static_cast<double>(0.1f), 2.0)},
	    {TEXT("map_centre_uu:"), false, KeptCentre},
	    {TEXT("map_centre_uu:0"), false, KeptCentre},
	    {TEXT("map_centre_uu:0,0,0"), false, KeptCentre},
	    {TEXT("map_centre_uu:0,"), false, KeptCentre},
	    {TEXT(",0"), false, KeptCentre},
	    {TEXT("map_centre_uu:,0"), false, KeptCentre},
	    {TEXT("map_centre_uu:0,here"), false, KeptCentre},
	    {TEXT("map_centre_uu:0, 1"), false, KeptCentre},
	};
	for (const auto& Case : Centres)
	{
		FVector2D Centre = KeptCentre;
		EXPECT_EQ(VandrelZoneFacts::ReadMapCentre(FName(Case.Tag), Centre), Case.bRead)
		    << FString(Case.Tag).ToUtf8();
		// The two halves are compared separately, so a half-written centre fails on the coordinate
		// that moved.
		EXPECT_EQ(Centre.X, Case.Value.X) << FString(Case.Tag).ToUtf8();
		EXPECT_EQ(Centre.Y, Case.Value.Y) << FString(Case.Tag).ToUtf8();
	}

	// Being a tag value is not enough here: TagValue returns paint for the same prefix, while the
	// path reader refuses it and keeps the old path. Both kinds of tag can therefore share the
	// prefix.
	const struct
	{
		const TCHAR* Tag;
		bool bRead;
		const TCHAR* Value;
	} Paths[] = {
	    {TEXT("minimap:/Game/UI/Art/Maps/T_Map_Dezazar"), true, TEXT("/Game/UI/Art/Maps/T_Map_Dezazar")},
	    {TEXT("minimap:"), false, TEXT("kept")},
	    // The tag of the level's map capture actor, not a path.
	    {TEXT("minimap:paint"), false, TEXT("kept")},
	    {TEXT("spawn:sumphjort"), false, TEXT("kept")},
	};
	for (const auto& Case : Paths)
	{
		FString Path = TEXT("kept");
		EXPECT_EQ(VandrelZoneFacts::ReadMinimapPath(FName(Case.Tag), Path), Case.bRead)
		    << FString(Case.Tag).ToUtf8();
		EXPECT_EQ(Path, Case.Value);
	}
}

// Builds a tag list from literals, for the plain lists as well as for the Tags of spawned actors.
// An empty list stands for a point without tags.
TArray<FName> Tags(std::initializer_list<const TCHAR*> Texts)
{
	TArray<FName> Result;
	for (const TCHAR* Text : Texts)
	{
		Result.Add(FName(Text));
	}
	return Result;
}

TEST(VandrelZoneFacts, TagListsWalkEveryPointAndLastAcceptedWins)
{
	// The capture has to exist before the first read, since it is what the log checks further down
	// count in.
	FOutputDeviceCapture Capture;
	// Traced in order: the second point sets yaw 45 and extent 12000, and its paint tag is
	// refused. The third replaces the yaw with 90 and adds centre and path. Its extent of 0 and
	// its yaw of north are refused, so 12000 and 90 stand. A bad later tag does not undo a good
	// earlier one.
	const TArray<TArray<FName>> Points = {
	    Tags({TEXT("spawn:sumphjort")}),
	    Tags({TEXT("north_yaw:45"), TEXT("map_extent_uu:12000"), TEXT("minimap:paint")}),
	    Tags({TEXT("map_centre_uu:10,20"), TEXT("minimap:/Game/UI/Art/Maps/T_Map_Dezazar"),
	          TEXT("north_yaw:90"), TEXT("map_extent_uu:0"), TEXT("north_yaw:north")}),
	};
	FVandrelZoneFacts Facts;
	EXPECT_TRUE(VandrelZoneFacts::ReadFromTagLists(Points, Facts));
	EXPECT_EQ(Facts.NorthYaw, 90.f);
	EXPECT_EQ(Facts.ExtentUu, 12000.f);
	EXPECT_EQ(Facts.CentreUu.X, 10.0);
	EXPECT_EQ(Facts.CentreUu.Y, 20.0);
	EXPECT_EQ(Facts.MinimapPath, TEXT("/Game/UI/Art/Maps/T_Map_Dezazar"));
	// A complete read logs nothing. The refused tags on the way are not reported either.
	EXPECT_EQ(Capture.Num(), 0);

	// Incomplete: what was read stays, the rest keeps the caller's values, and
	// one warning names the missing kinds.
	FVandrelZoneFacts Partial;
	// These two are preset because no tag below supplies them. They must survive the read, and
	// they do not count as read: the warning still calls them missing.
	Partial.ExtentUu = 5.f;
	Partial.MinimapPath = TEXT("/caller");
	// False means incomplete, not untouched: yaw and centre are written all the same. A caller
	// that needs all or nothing has to read into a copy.
	EXPECT_FALSE(VandrelZoneFacts::ReadFromTagLists(
	    {Tags({TEXT("north_yaw:30")}), Tags({TEXT("map_centre_uu:1,2")}), Tags({})}, Partial));
	EXPECT_EQ(Partial.NorthYaw, 30.f);
	EXPECT_EQ(Partial.CentreUu.X, 1.0);
	EXPECT_EQ(Partial.ExtentUu, 5.f);
	EXPECT_EQ(Partial.MinimapPath, TEXT("/caller"));
	// The whole line is matched, category and level included, and must occur once. The point
	// without tags is part of the 3 walked.
	EXPECT_EQ(Capture.CountLine(
	              TEXT("LogVandrel: Warning: zone facts: 3 target point(s) walked and the minimap's tags "
	                   "are incomplete -- north_yaw read, map_extent_uu MISSING, map_centre_uu read, "
	                   "minimap MISSING")),
	          1);

	FVandrelZoneFacts None;
	// An empty list is handled like any incomplete one: false, one warning, and the facts keep
	// their defaults, with an extent of 0.
	EXPECT_FALSE(VandrelZoneFacts::ReadFromTagLists({}, None));
	EXPECT_EQ(None.ExtentUu, 0.f);
	EXPECT_EQ(Capture.CountLine(
	              TEXT("LogVandrel: Warning: zone facts: 0 target point(s) walked and the minimap's tags "
	                   "are incomplete -- north_yaw MISSING, map_extent_uu MISSING, map_centre_uu "
	                   "MISSING, minimap MISSING")),
	          1);
}

TEST(VandrelZoneFacts, ReadFromWorldTakesTagsFromEveryTargetPoint)
{
	FOutputDeviceCapture Capture;
	FVandrelZoneFacts Untouched;
	// A null world is refused without being walked, and the facts stay at their defaults.
	EXPECT_FALSE(VandrelZoneFacts::ReadFromWorld(nullptr, Untouched));
	EXPECT_EQ(Untouched.ExtentUu, 0.f);

	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_Standalone);
	// ASSERT and not EXPECT, here and after each spawn, because the next lines use the pointer and
	// a null one would crash the test run.
	ASSERT_NE(World, nullptr);

	// The tags sit on two target points; an ordinary actor's tags are not read.
	AActor* Other = World->SpawnActor<AActor>();
	ASSERT_NE(Other, nullptr);
	// Both tags would be accepted on a target point. If this actor were walked, the warning below
	// would count 2 points and not 1.
	Other->Tags = Tags({TEXT("north_yaw:10"), TEXT("map_extent_uu:999")});
	ATargetPoint* First = World->SpawnActor<ATargetPoint>();
	ASSERT_NE(First, nullptr);
	First->Tags = Tags({TEXT("north_yaw:90"), TEXT("map_extent_uu:24000")});

	FVandrelZoneFacts Facts;
	// With one point the yaw and the extent are known but centre and path are not, so the read is
	// false and still fills in what it found.
	EXPECT_FALSE(VandrelZoneFacts::ReadFromWorld(World, Facts));
	EXPECT_EQ(Facts.NorthYaw, 90.f);
	EXPECT_EQ(Facts.ExtentUu, 24000.f);
	EXPECT_EQ(Capture.CountLine(
	              TEXT("LogVandrel: Warning: zone facts: 1 target point(s) walked and the minimap's tags "
	                   "are incomplete -- north_yaw read, map_extent_uu read, map_centre_uu MISSING, "
	                   "minimap MISSING")),
	          1);

	ATargetPoint* Second = World->SpawnActor<ATargetPoint>();
	ASSERT_NE(Second, nullptr);
	// This point brings the two missing kinds and a second yaw. The yaw check below relies on
	// points being walked in the order they were spawned.
	Second->Tags = Tags({TEXT("map_centre_uu:-250.5,110"), TEXT("minimap:/Game/UI/Art/Maps/T_Map_Dezazar"),
	                     TEXT("north_yaw:45")});
	EXPECT_TRUE(VandrelZoneFacts::ReadFromWorld(World, Facts));
	EXPECT_EQ(Facts.NorthYaw, 45.f); // the later point's tag wins
	EXPECT_EQ(Facts.ExtentUu, 24000.f);
	EXPECT_EQ(Facts.CentreUu.X, -250.5);
	EXPECT_EQ(Facts.CentreUu.Y, 110.0);
	EXPECT_EQ(Facts.MinimapPath, TEXT("/Game/UI/Art/Maps/T_Map_Dezazar"));

	// A point being destroyed is no longer walked.
	Second->Destroy();
	// A fresh struct is needed here: Facts still holds the path from the read before, and an
	// incomplete read would leave it there.
	FVandrelZoneFacts After;
	EXPECT_FALSE(VandrelZoneFacts::ReadFromWorld(World, After));
	EXPECT_TRUE(After.MinimapPath.IsEmpty());
}

TEST(VandrelZoneFacts, WorldToDisc)
{
	// About 46.67 world units make one disc unit, so 6200 becomes 132.86 and 2600 becomes 55.71.
	const float UuPerUnit = 140.f / 3.f;
	const struct
	{
		// The offset from the centre is scaled, then turned so that north points up, with disc Y
		// growing downwards. At yaw 0 world +X is up and +Y is right, giving (55.71, -132.86). At
		// yaw 90 world +Y is up and +X is left, giving (-132.86, -55.71). The first point lies
		// 144.07 from the middle, just within the radius of 145. Moving the centre to -500 makes
		// that 154.0, which is outside.
		FVector2D World, Centre;
		float Yaw;
		double X, Y;
		bool bInside;
	} Cases[] = {
	    {{6200, 2600}, {0, 0}, 90.f, -132.86, -55.71, true},
	    {{6200, 2600}, {-500, 0}, 90.f, -143.57, -55.71, false},
	    {{1500, 620}, {0, 0}, 90.f, -32.14, -13.29, true},
	    {{6200, 2600}, {0, 0}, 0.f, 55.71, -132.86, true},
	    {{0, 0}, {0, 0}, 37.f, 0.0, 0.0, true},
	    {{-40, 75}, {-40, 75}, -123.f, 0.0, 0.0, true},
	};
	for (const auto& Case : Cases)
	{
		// The flag starts as the opposite of the expected answer, so a call that does not write it
		// fails.
		bool bInside = !Case.bInside;
		const FVector2D Disc =
		    FVandrelZoneFacts::WorldToDisc(Case.World, Case.Centre, Case.Yaw, UuPerUnit, 145.f, bInside);
		EXPECT_NEAR(Disc.X, Case.X, 0.01) << Case.World.X << "," << Case.World.Y << " yaw " << Case.Yaw;
		EXPECT_NEAR(Disc.Y, Case.Y, 0.01) << Case.World.X << "," << Case.World.Y << " yaw " << Case.Yaw;
		EXPECT_EQ(bInside, Case.bInside) << Case.World.X << "," << Case.World.Y << " yaw " << Case.Yaw;
	}
	bool bInside = true;
	const FVector2D Far =
	    FVandrelZoneFacts::WorldToDisc({6200, 2600}, {-500, 0}, 90.f, UuPerUnit, 145.f, bInside);
	// A point outside keeps its true distance of about 154 and is not pulled back to the rim at
	// 145. The flag alone tells a caller that it does not fit.
	EXPECT_NEAR(std::sqrt(Far.X * Far.X + Far.Y * Far.Y), 154.0, 0.5);

	// The rim is inside; no radius holds anything.
	bInside = false;
	// At yaw 0 and a scale of 1 this point lands at X 100, exactly on the radius.
	FVandrelZoneFacts::WorldToDisc({0, 100}, {0, 0}, 0.f, 1.f, 100.f, bInside);
	EXPECT_TRUE(bInside);
	// Distance 0 is not greater than radius 0, so the rule that the rim is inside would accept
	// this point. A zero radius needs its own refusal.
	FVandrelZoneFacts::WorldToDisc({0, 0}, {0, 0}, 0.f, 1.f, 0.f, bInside);
	EXPECT_FALSE(bInside);

	// Without a usable scale everything is at the centre and outside.
	for (float Scale :
	     {0.f, -3.f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
	{
		// The flag starts true, so it has to be cleared for each bad scale. Infinity is the least
		// obvious one: dividing by it gives offset 0, which would otherwise count as inside.
		bInside = true;
		const FVector2D Disc =
		    FVandrelZoneFacts::WorldToDisc({6200, 2600}, {0, 0}, 90.f, Scale, 145.f, bInside);
		EXPECT_EQ(Disc.X, 0.0) << Scale;
		EXPECT_EQ(Disc.Y, 0.0) << Scale;
		EXPECT_FALSE(bInside) << Scale;
	}
}

TEST(VandrelZoneFacts, WorldToMapUv)
{
	// The map centre falls on the middle of the picture, 0.5 on both axes, whatever the yaw.
	FVector2D Uv = FVandrelZoneFacts::WorldToMapUv({0, 0}, {0, 0}, 24000.f, 90.f);
	EXPECT_NEAR(Uv.X, 0.5, 1e-9);
	EXPECT_NEAR(Uv.Y, 0.5, 1e-9);
	// The offset is divided by the full extent and not by half of it: 6200 / 24000 is 0.258333 and
	// 2600 / 24000 is 0.108333. At yaw 90 both are subtracted from 0.5, giving 0.241667 and
	// 0.391667.
	Uv = FVandrelZoneFacts::WorldToMapUv({6200, 2600}, {0, 0}, 24000.f, 90.f);
	EXPECT_NEAR(Uv.X, 0.241667, 1e-5);
	EXPECT_NEAR(Uv.Y, 0.391667, 1e-5);
	// North yaw 0: world +Y to the right, +X up.
	Uv = FVandrelZoneFacts::WorldToMapUv({6200, 2600}, {0, 0}, 24000.f, 0.f);
	EXPECT_NEAR(Uv.X, 0.5 + 2600.0 / 24000.0, 1e-6);
	EXPECT_NEAR(Uv.Y, 0.5 - 6200.0 / 24000.0, 1e-6);
	// Outside the shown square is not clamped.
	Uv = FVandrelZoneFacts::WorldToMapUv({-20000, 0}, {0, 0}, 24000.f, 0.f);
	// 20000 south of the centre gives 0.5 + 20000 / 24000, about 1.33. A caller that draws with
	// this has to handle values outside 0 to 1 itself.
	EXPECT_GT(Uv.Y, 1.0);
	// An unusable extent gives the middle of the picture instead of a division by zero or a NaN.
	// Facts whose extent was never read arrive here, since their default is 0. There is no flag as
	// in WorldToDisc, so the caller cannot tell this from a point at the centre.
	for (float Extent : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN()})
	{
		Uv = FVandrelZoneFacts::WorldToMapUv({6200, 2600}, {0, 0}, Extent, 90.f);
		EXPECT_EQ(Uv.X, 0.5) << Extent;
		EXPECT_EQ(Uv.Y, 0.5) << Extent;
	}
}
} // namespace
