// Ability rows: the fixture's three abilities field by field, the rows the
// bundle skips and why, numbers written as text in the bundle and in the
// loadout reading, and the effect object split by the kind of its values.

#include "VandrelAbilityRows.h"
#include "VandrelContentTestSupport.h"

#include <gtest/gtest.h>

using namespace VandrelContentTest;

namespace
{
// These two name the flag that ParseAbility takes after the version number: true accepts a number
// written as text, false refuses it. One test below declares a local pointer called Bundle, which
// hides this constant inside that test.
constexpr bool Bundle = true;
constexpr bool Loadout = false;

// An ability row with the three required numbers and Extra members.
TSharedPtr<FJsonObject> Ability(const FString& Extra)
{
	// Extra holds bare members without braces. The comma is written only when there is something
	// after it, since a trailing comma would not be valid JSON. With Extra as "cost":20.5 the text
	// ends in "pressure_multiplier":1,"cost":20.5}.
	return Document(
	    FString::Printf(TEXT("{\"id\":\"a\",\"range_m\":3,\"min_range_m\":0,\"pressure_multiplier\":1%s%s}"),
	                    Extra.IsEmpty() ? TEXT("") : TEXT(","), *Extra));
}

TEST(VandrelAbilityRows, TheFixturesAbilities)
{
	TMap<FName, FVandrelAbility> Abilities;
	FOutputDeviceCapture Capture;
	// The 89 passed here is not read from the rows; it comes back as each row's ContentVersion and
	// is the number the skip warnings quote.
	ASSERT_TRUE(VandrelContent::ParseAbilities(FixtureBundle(), 89, Abilities));
	EXPECT_EQ(Abilities.Num(), 3);
	EXPECT_EQ(Capture.Num(), 0);

	const FVandrelAbility& Stand = Abilities.FindChecked(FName(TEXT("vaktare_stand")));
	EXPECT_EQ(Stand.DisplayName.ToString(), TEXT("Stand Fast"));
	EXPECT_EQ(Stand.CallingId, FName(TEXT("vaktare")));
	EXPECT_TRUE(Stand.Description.IsEmpty()) << "a null description is empty";
	EXPECT_EQ(Stand.Cost, 20);
	EXPECT_EQ(Stand.CostResource, FName(TEXT("stamina")));
	EXPECT_EQ(Stand.CooldownMs, 12000);
	EXPECT_EQ(Stand.GcdMs, 1500);
	EXPECT_EQ(Stand.CastTimeMs, 0);
	EXPECT_EQ(Stand.RangeM, 3.0f) << "the string 3.00";
	EXPECT_EQ(Stand.MinRangeM, 0.0f);
	EXPECT_EQ(Stand.PressureMultiplier, 0.0f);
	EXPECT_FALSE(Stand.bHasFacingArc) << "a null arc is no arc";
	EXPECT_EQ(Stand.Intent, FName(TEXT("utility")));
	EXPECT_EQ(Stand.TargetKind, FName(TEXT("self")));
	EXPECT_FALSE(Stand.bIsInterruptible);
	// FindRef answers a default value for a missing key, so the count matters as much as the
	// lookups: three entries, and three different keys with values other than zero, leave no room
	// for an extra one.
	EXPECT_EQ(Stand.EffectNumbers.Num(), 3);
	EXPECT_EQ(Stand.EffectNumbers.FindRef(FName(TEXT("duration_ms"))), 8000.0);
	// The comparison is exact. A value narrowed to float on its way into the map would come back
	// as about 0.69999999 and fail here.
	EXPECT_EQ(Stand.EffectNumbers.FindRef(FName(TEXT("damage_taken_scale"))), 0.7);
	EXPECT_EQ(Stand.EffectNumbers.FindRef(FName(TEXT("threat_flat"))), 900.0);
	EXPECT_TRUE(Stand.EffectFlags.IsEmpty());
	EXPECT_TRUE(Stand.EffectWords.IsEmpty());
	// Only the package part of the icon path is compared, while the effect path below is compared
	// whole, with the object name after the dot.
	EXPECT_EQ(Stand.IconRef.GetLongPackageName(), TEXT("/Game/UI/Icons/Abilities/vaktare_stand"));
	EXPECT_EQ(Stand.VfxRef.ToString(), TEXT("/Game/VFX/Abilities/DA_FX_Stand.DA_FX_Stand"));
	EXPECT_EQ(Stand.RequiredLevel, 1);
	EXPECT_EQ(Stand.ContentVersion, 89);

	const FVandrelAbility& Calm = Abilities.FindChecked(FName(TEXT("vaktare_calm")));
	EXPECT_EQ(Calm.RangeM, 20.0f);
	EXPECT_EQ(Calm.CastTimeMs, 1200);
	EXPECT_TRUE(Calm.bIsInterruptible);
	EXPECT_EQ(Calm.Intent, FName(TEXT("redirect")));
	EXPECT_EQ(Calm.TargetKind, FName(TEXT("enemy")));
	EXPECT_TRUE(Calm.VfxRef.IsNull());

	const FVandrelAbility& Volley = Abilities.FindChecked(FName(TEXT("fixture_volley")));
	EXPECT_EQ(Volley.MinRangeM, 5.0f);
	EXPECT_TRUE(Volley.bHasFacingArc);
	EXPECT_EQ(Volley.FacingArcDegrees, 90.0f);
	EXPECT_EQ(Volley.InterruptLockoutMs, 2000);
	// The sum is 3, and the checks below find one key in each of the three maps, so the split must
	// be 1 + 1 + 1 and no value can have landed in two maps.
	EXPECT_EQ(Volley.EffectNumbers.Num() + Volley.EffectFlags.Num() + Volley.EffectWords.Num(), 3);
	EXPECT_EQ(Volley.EffectNumbers.FindRef(FName(TEXT("damage_scale"))), 1.45);
	EXPECT_EQ(Volley.EffectWords.FindRef(FName(TEXT("scales_with"))), TEXT("biome_health"));
	// FindRef would answer false for an absent key too, so presence has to be settled before the
	// value false means anything.
	ASSERT_TRUE(Volley.EffectFlags.Contains(FName(TEXT("binds"))));
	EXPECT_FALSE(Volley.EffectFlags.FindRef(FName(TEXT("binds"))));
}

TEST(VandrelAbilityRows, FiveRowsLandThreeAndSayWhyTheOthersDoNot)
{
	const TSharedPtr<FJsonObject> Fixture = FixtureBundle();
	// This is a reference into the fixture's own array, so Fixture must stay alive as a named
	// pointer for as long as Good is used.
	const TArray<TSharedPtr<FJsonValue>>& Good = Fixture->GetArrayField(TEXT("abilities"));
	// A copy, so that adding rows leaves the fixture's array as it was. Rows are numbered from
	// zero: the good ones take 0 to 2, the nameless one 3 and the broken one 4, which are the
	// numbers the warnings carry.
	TArray<TSharedPtr<FJsonValue>> Five = Good;
	Five.Add(
	    MakeShared<FJsonValueObject>(Document(TEXT("{\"name\":\"Nameless\",\"range_m\":1,\"min_range_m\":0,"
	                                               "\"pressure_multiplier\":1}"))));
	Five.Add(MakeShared<FJsonValueObject>(Document(TEXT("{\"id\":\"fixture_broken\",\"range_m\":\"far\","
	                                                    "\"min_range_m\":0,\"pressure_multiplier\":1}"))));
	const TSharedPtr<FJsonObject> Bundle = MakeShared<FJsonObject>();
	Bundle->SetArrayField(TEXT("abilities"), Five);

	TMap<FName, FVandrelAbility> Abilities;
	FOutputDeviceCapture Capture;
	ASSERT_TRUE(VandrelContent::ParseAbilities(Bundle, 89, Abilities));
	EXPECT_EQ(Abilities.Num(), 3);
	EXPECT_FALSE(Abilities.Contains(FName(TEXT("fixture_broken"))));
	// A row without an id must not end up stored under the empty name either.
	EXPECT_FALSE(Abilities.Contains(FName(NAME_None)));
	EXPECT_EQ(
	    NetWarnings(Capture),
	    (TArray<FString>{TEXT("content version 89: ability 3 in the bundle (no id) was skipped: no id"),
	                     TEXT("content version 89: ability 4 in the bundle (fixture_broken) was skipped: "
	                          "range_m is not a number")}));

	// An element that is not an object takes its number without a line.
	Five.Insert(MakeShared<FJsonValueString>(TEXT("not a row")), 0);
	// The field has to be set again because the object keeps its own copy of the array from the
	// earlier call. The string now at 0 pushes the nameless row from 3 to 4 and the broken one
	// from 4 to 5.
	Bundle->SetArrayField(TEXT("abilities"), Five);
	Capture.Clear();
	// A fresh map, because the three rows read before would satisfy the count of 3 even if this
	// call had added nothing.
	TMap<FName, FVandrelAbility> Shifted;
	ASSERT_TRUE(VandrelContent::ParseAbilities(Bundle, 89, Shifted));
	EXPECT_EQ(Shifted.Num(), 3);
	EXPECT_EQ(
	    NetWarnings(Capture),
	    (TArray<FString>{TEXT("content version 89: ability 4 in the bundle (no id) was skipped: no id"),
	                     TEXT("content version 89: ability 5 in the bundle (fixture_broken) was skipped: "
	                          "range_m is not a number")}));

	// A row keyed only by ability_id; refused, its line still says "no id".
	Capture.Clear();
	TMap<FName, FVandrelAbility> ByAbilityId;
	ASSERT_TRUE(VandrelContent::ParseAbilities(
	    Document(TEXT("{\"abilities\":[{\"ability_id\":\"alt\",\"range_m\":1,\"min_range_m\":0,"
	                  "\"pressure_multiplier\":1},{\"ability_id\":\"alt_bad\",\"range_m\":1}]}")),
	    7, ByAbilityId));
	// The second row has a range but neither of the other two numbers; the reason names
	// min_range_m, the first one missing in the order they are checked.
	EXPECT_TRUE(ByAbilityId.Contains(FName(TEXT("alt"))));
	EXPECT_EQ(NetWarnings(Capture),
	          (TArray<FString>{
	              TEXT("content version 7: ability 1 in the bundle (no id) was skipped: min_range_m is not "
	                   "a number")}));

	// Ids differing only in case: the later row.
	TMap<FName, FVandrelAbility> Twice;
	// FName ignores letter case when it compares, so "x" and "X" are one key and the second row
	// replaces the first without a second entry.
	ASSERT_TRUE(VandrelContent::ParseAbilities(
	    Document(TEXT(
	        "{\"abilities\":[{\"id\":\"x\",\"name\":\"First\",\"range_m\":1,\"min_range_m\":0,"
	        "\"pressure_multiplier\":1},{\"id\":\"X\",\"name\":\"Second\",\"range_m\":1,\"min_range_m\":0,"
	        "\"pressure_multiplier\":1}]}")),
	    89, Twice));
	ASSERT_EQ(Twice.Num(), 1);
	EXPECT_EQ(Twice.FindChecked(FName(TEXT("x"))).DisplayName.ToString(), TEXT("Second"));
}

TEST(VandrelAbilityRows, NumbersWrittenAsTextPassOnlyInTheBundle)
{
	// Text passes in the bundle with spaces around it, a leading sign or a bare decimal point: "
	// 3.5 " gives 3.5 and "+.5" gives 0.5. An exponent, an inner space, a second point or no digit
	// at all is refused. Only a real JSON number passes in both readings.
	const struct
	{
		const TCHAR* Range; // the range_m member's JSON
		bool bBundle;       // read in the bundle
		bool bLoadout;      // read in the loadout reading
		// Compared only when the row is read; the 0.0f beside refused spellings is never looked
		// at.
		float Value;
	} Ranges[] = {
	    {TEXT("3.5"), true, true, 3.5f},       {TEXT("\" 3.5 \""), true, false, 3.5f},
	    {TEXT("\"3.00\""), true, false, 3.0f}, {TEXT("\"-2\""), true, false, -2.0f},
	    {TEXT("\"+.5\""), true, false, 0.5f},  {TEXT("\"3e2\""), false, false, 0.0f},
	    {TEXT("\"far\""), false, false, 0.0f}, {TEXT("\"\""), false, false, 0.0f},
	    {TEXT("\"  \""), false, false, 0.0f},  {TEXT("\"-\""), false, false, 0.0f},
	    {TEXT("\"3 5\""), false, false, 0.0f}, {TEXT("\"1.2.3\""), false, false, 0.0f},
	    {TEXT("true"), false, false, 0.0f},    {TEXT("null"), false, false, 0.0f},
	    {TEXT("[3]"), false, false, 0.0f},
	};
	for (const auto& Case : Ranges)
	{
		SCOPED_TRACE(FString(Case.Range).ToUtf8());
		const TSharedPtr<FJsonObject> Row = Document(FString::Printf(
		    TEXT("{\"id\":\"r\",\"range_m\":%s,\"min_range_m\":0,\"pressure_multiplier\":1}"), Case.Range));
		for (const bool bAllow : {Bundle, Loadout})
		{
			FVandrelAbility Read;
			// Cost and Reason start with values no reading of this row would leave by itself. A
			// refusal must keep the -9 and replace the reason, and an accepted row must clear the
			// reason.
			Read.Cost = -9;
			FString Reason = TEXT("stale");
			const bool bRead = VandrelContent::ParseAbility(Row, 89, bAllow, Read, Reason);
			// For "3.00" the bundle pass expects true and a range of 3, and the loadout pass
			// expects false with the range_m reason.
			EXPECT_EQ(bRead, bAllow ? Case.bBundle : Case.bLoadout);
			if (bRead)
			{
				EXPECT_EQ(Read.RangeM, Case.Value);
				EXPECT_TRUE(Reason.IsEmpty());
			}
			else
			{
				EXPECT_EQ(Reason, TEXT("range_m is not a number"));
				EXPECT_EQ(Read.Cost, -9) << "a refused row changes nothing";
			}
		}
	}

	// The arc is optional: text reads as an arc only in the bundle.
	const TSharedPtr<FJsonObject> Arc = Ability(TEXT("\"facing_arc_degrees\":\"90\""));
	FVandrelAbility Read;
	FString Reason;
	ASSERT_TRUE(VandrelContent::ParseAbility(Arc, 89, Bundle, Read, Reason));
	EXPECT_TRUE(Read.bHasFacingArc);
	EXPECT_EQ(Read.FacingArcDegrees, 90.0f);
	ASSERT_TRUE(VandrelContent::ParseAbility(Arc, 0, Loadout, Read, Reason));
	// Read still held the 90 degree arc from the call before, so false here also shows that an
	// accepted row overwrites old values instead of merging with them. An unreadable optional
	// number does not refuse the row.
	EXPECT_FALSE(Read.bHasFacingArc);
	EXPECT_EQ(Read.ContentVersion, 0);

	// The loadout reading refuses the fixture's own rows, whose ranges are text.
	const TSharedPtr<FJsonObject> Fixture = FixtureBundle();
	const TArray<TSharedPtr<FJsonValue>>& Rows = Fixture->GetArrayField(TEXT("abilities"));
	TSharedPtr<FJsonObject> Stand;
	// Checked first because a null Stand would also be refused, but with the reason "not an
	// object", and the range would never be tried.
	ASSERT_TRUE(Rows[0]->TryGetObject(Stand));
	EXPECT_FALSE(VandrelContent::ParseAbility(Stand, 0, Loadout, Read, Reason));
	EXPECT_EQ(Reason, TEXT("range_m is not a number"));
}

TEST(VandrelAbilityRows, RefusalsAndTheirReasons)
{
	// The id is checked before the numbers, then range_m, min_range_m and pressure_multiplier in
	// that order. The third case shows it: it lacks two numbers as well, yet the reason is "no
	// id". The id "none" counts as missing because FName treats that word as its empty name.
	const struct
	{
		TSharedPtr<FJsonObject> Row;
		const TCHAR* Reason;
	} Cases[] = {
	    {nullptr, TEXT("not an object")},
	    {Document(TEXT("{\"range_m\":1,\"min_range_m\":0,\"pressure_multiplier\":1}")), TEXT("no id")},
	    {Document(TEXT("{\"id\":\"\",\"ability_id\":null,\"range_m\":1}")), TEXT("no id")},
	    {Document(TEXT("{\"id\":\"none\",\"range_m\":1}")), TEXT("no id")},
	    {Document(TEXT("{\"id\":\"a\",\"min_range_m\":0,\"pressure_multiplier\":1}")),
	     TEXT("range_m is not a number")},
	    {Document(TEXT("{\"id\":\"a\",\"range_m\":1,\"pressure_multiplier\":1}")),
	     TEXT("min_range_m is not a number")},
	    {Document(TEXT("{\"id\":\"a\",\"range_m\":1,\"min_range_m\":0}")),
	     TEXT("pressure_multiplier is not a number")},
	};
	for (const auto& Case : Cases)
	{
		FVandrelAbility Held;
		// A marker in the output: after a refusal the caller must still hold the row it had.
		Held.Id = FName(TEXT("held"));
		FString Reason = TEXT("stale");
		EXPECT_FALSE(VandrelContent::ParseAbility(Case.Row, 89, Bundle, Held, Reason));
		EXPECT_EQ(Reason, Case.Reason);
		EXPECT_EQ(Held.Id, FName(TEXT("held")));
	}
	// "id" wins over "ability_id"; a number id is its text.
	FVandrelAbility Read;
	FString Reason;
	ASSERT_TRUE(
	    VandrelContent::ParseAbility(Ability(TEXT("\"ability_id\":\"b\"")), 89, Bundle, Read, Reason));
	EXPECT_EQ(Read.Id, FName(TEXT("a")));
	ASSERT_TRUE(VandrelContent::ParseAbility(
	    Document(TEXT("{\"id\":42,\"range_m\":1,\"min_range_m\":0,\"pressure_multiplier\":1}")), 89, Bundle,
	    Read, Reason));
	EXPECT_EQ(Read.Id, FName(TEXT("42")));
}

TEST(VandrelAbilityRows, RoundedWholeNumbersComeOnlyFromJsonNumbers)
{
	const TSharedPtr<FJsonObject> Row = Document(
	    TEXT("{\"a\":20.5,\"b\":-2.5,\"c\":\"20\",\"d\":true,\"e\":null,\"f\":1e12,\"g\":-1e12,\"h\":2.49,"
	         "\"i\":[1],\"j\":-0.5}"));
	// Halves round upwards, not away from zero: 20.5 gives 21, -2.5 gives -2 and -0.5 gives 0.
	// Values outside int32, such as 1e12, stop at its limits. No number here rounds to 7, so a 7
	// can only be the fallback passed in, given for text, booleans, null, arrays and an absent
	// member.
	const struct
	{
		const TCHAR* Member;
		int32 Expected;
	} Cases[] = {
	    {TEXT("a"), 21}, {TEXT("b"), -2},        {TEXT("c"), 7},         {TEXT("d"), 7},
	    {TEXT("e"), 7},  {TEXT("f"), MAX_int32}, {TEXT("g"), MIN_int32}, {TEXT("h"), 2},
	    {TEXT("i"), 7},  {TEXT("j"), 0},         {TEXT("gone"), 7},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(VandrelContent::ReadRoundedInt(*Row, Case.Member, 7), Case.Expected)
		    << FString(Case.Member).ToUtf8();
	}

	FVandrelAbility Read;
	FString Reason;
	// Text is refused for whole numbers even in the bundle reading, so the cooldown "20" falls
	// back to 0 while the row is still accepted.
	ASSERT_TRUE(VandrelContent::ParseAbility(Ability(TEXT("\"cost\":20.5,\"cooldown_ms\":\"20\"")), 89,
	                                         Bundle, Read, Reason));
	EXPECT_EQ(Read.Cost, 21);
	EXPECT_EQ(Read.CooldownMs, 0);
	EXPECT_EQ(Read.RequiredLevel, 1) << "absent";
	ASSERT_TRUE(VandrelContent::ParseAbility(Ability(TEXT("\"cost\":-2.5,\"is_interruptible\":\"yes\"")), 89,
	                                         Bundle, Read, Reason));
	EXPECT_EQ(Read.Cost, -2);
	// This flag does accept text: "yes" reads as true.
	EXPECT_TRUE(Read.bIsInterruptible);
}

TEST(VandrelAbilityRows, EffectValuesOfNoKnownKindAreDroppedAndTheRowKept)
{
	FOutputDeviceCapture Capture;
	FVandrelAbility Read;
	FString Reason;
	ASSERT_TRUE(VandrelContent::ParseAbility(
	    Ability(TEXT(
	        "\"effect\":{\"heal_flat\":40,\"gone\":null,\"list\":[1],\"nested\":{\"a\":1},\"words\":\"3\","
	        "\"binds\":true,\"odd_key\":2}")),
	    91, Bundle, Read, Reason));
	// heal_flat and odd_key are the two numbers. The JSON type of a value picks its map, not the
	// key's name.
	EXPECT_EQ(Read.EffectNumbers.Num(), 2);
	EXPECT_EQ(Read.EffectNumbers.FindRef(FName(TEXT("odd_key"))), 2.0)
	    << "a key outside the vocabulary is kept";
	EXPECT_EQ(Read.EffectWords.FindRef(FName(TEXT("words"))), TEXT("3")) << "a numeric string stays a word";
	EXPECT_FALSE(Read.EffectNumbers.Contains(FName(TEXT("words"))));
	EXPECT_TRUE(Read.EffectFlags.FindRef(FName(TEXT("binds"))));
	// The arrays are compared in order, so the warnings must follow the order in which the three
	// dropped keys stand in the effect object.
	TArray<FString> Expected;
	for (const TCHAR* Key : {TEXT("gone"), TEXT("list"), TEXT("nested")})
	{
		Expected.Add(FString::Printf(
		    TEXT("content version 91: ability a carries effect key %s of a type no vocabulary "
		         "key has; the key was dropped and the row kept"),
		    Key));
	}
	EXPECT_EQ(NetWarnings(Capture), Expected);

	// An effect that is not an object leaves the three maps empty, silently.
	Capture.Clear();
	// Read is reused on purpose: its maps still hold the entries from the call above, so finding
	// them empty proves that they were reset.
	ASSERT_TRUE(VandrelContent::ParseAbility(Ability(TEXT("\"effect\":[1,2]")), 91, Bundle, Read, Reason));
	EXPECT_TRUE(Read.EffectNumbers.IsEmpty() && Read.EffectFlags.IsEmpty() && Read.EffectWords.IsEmpty());
	EXPECT_EQ(Capture.Num(), 0);
}
} // namespace
