// The look record's order and lookups, the document's one text, its readers
// (text, object, a row's appearance field, the revision), and the log clauses.

#include "VandrelLookDocument.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Hands a reader the object it wants, made from literal text. The checks are EXPECT rather than
// ASSERT because ASSERT returns without a value, which gtest allows in void functions only. Text
// that does not parse therefore fails the test and still yields an empty object, so callers can
// write *Row(...) without a null check. The object lives until the end of the full expression,
// long enough for the call it is passed to.
TSharedPtr<FJsonObject> Row(const TCHAR* Json)
{
	TSharedPtr<FJsonObject> Object;
	EXPECT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Json), Object))
	    << FString(Json).ToUtf8();
	return Object ? Object : MakeShared<FJsonObject>();
}

// Parses into a fresh look and prints that, so two inputs can be compared by their one text. A
// refusal is reported with its reason and the function goes on to print whatever the look then
// holds, so read the first failure before the mismatch that follows it.
FString Printed(const TCHAR* Json)
{
	FVandrelLook Look;
	FString Reason;
	EXPECT_TRUE(VandrelLook::Parse(Json, Look, Reason)) << Reason.ToUtf8();
	return VandrelLook::Print(Look);
}

// Gives every field the tests watch a value a default look does not have: one text value, revision
// 77 where a default has 0, content version 5 where a default has 0. A reader that clears or half
// fills its output before it refuses is then caught by comparison.
FVandrelLook Sentinel()
{
	FVandrelLook Look;
	Look.SetText(TEXT("sentinel"), TEXT("untouched"));
	Look.Revision = 77;
	Look.ContentVersion = 5;
	return Look;
}

TEST(VandrelLook, OneLookPrintsOneText)
{
	// The keys stand in order whatever order they were written in, numbers carry four decimals,
	// and there is no space between tokens. The input's build 1 becomes 1.0000, and its height
	// -0.0 loses the sign.
	const FString Expected = TEXT("{\"build\":1.0000,\"face_jaw\":0.7300,\"hair_colour\":\"ash\",\"height\":"
	                              "0.0000,\"voice\":\"savfolk_low\"}");
	FVandrelLook Look;
	FString Reason;
	ASSERT_TRUE(VandrelLook::Parse(TEXT("{\"voice\": \"savfolk_low\", \"face_jaw\": 0.73, \"hair_colour\": "
	                                    "\"ash\", \"build\": 1, \"height\": -0.0}"),
	                               Look, Reason));
	EXPECT_EQ(Look.Values.Num(), 5);
	EXPECT_EQ(VandrelLook::Print(Look), Expected);
	// FindValue answers a pointer that is null for an unknown key, so it is asserted before the
	// lines below dereference it.
	const FVandrelLookValue* Jaw = Look.FindValue(TEXT("face_jaw"));
	ASSERT_NE(Jaw, nullptr);
	EXPECT_TRUE(Jaw->bNumber);
	// The tolerance is tighter than a 32-bit float could meet: 0.73f lies about 1.9e-8 from 0.73,
	// so this also shows that the number is read back in double precision.
	EXPECT_NEAR(Jaw->GetNumber(), 0.73, 1e-8);
	// An option id asked for its number answers 0, the same as a real zero would. Code that must
	// tell the two apart has to look at bNumber first.
	EXPECT_EQ(Look.FindValue(TEXT("hair_colour"))->GetNumber(), 0.0);

	// Other numbers that print alike give the same text.
	EXPECT_EQ(
	    Printed(TEXT("{\"height\": 0, \"build\": 1.0, \"hair_colour\": \"ash\", \"face_jaw\": 0.7300004, "
	                 "\"voice\": \"savfolk_low\"}")),
	    Expected);
	EXPECT_EQ(Printed(TEXT("{}")), TEXT("{}"));
	EXPECT_EQ(VandrelLook::Print(FVandrelLook()), TEXT("{}"));

	// Printing and reading back is the same look.
	FVandrelLook Again;
	// The look was read from -0.0 and this one is read from 0.0000, yet they must be equal: a
	// number counts as what it prints, not as what was typed.
	ASSERT_TRUE(VandrelLook::Parse(Expected, Again, Reason));
	EXPECT_EQ(Again, Look);
}

TEST(VandrelLook, ATableOfDocumentsAndTheirOneText)
{
	// Null in Printed marks a refusal, and only then is Reason compared. The rounding row turns on
	// how doubles are stored: 0.00005 lies a hair above half a step and goes up to 0.0001, while
	// 0.00015 lies a hair below one and a half steps and goes down, also to 0.0001.
	const struct
	{
		const TCHAR* Document;
		const TCHAR* Printed; // the one text, or null when refused
		const TCHAR* Reason;  // the refusal's reason
	} Cases[] = {
	    {TEXT(" { \"b\" : 2 ,\n\"a\":\t\"x\" } "), TEXT("{\"a\":\"x\",\"b\":2.0000}"), nullptr},
	    {TEXT("{\"n\":-0.00004,\"m\":-0.0,\"o\":-1e-9}"), TEXT("{\"m\":0.0000,\"n\":0.0000,\"o\":0.0000}"),
	     nullptr},
	    {TEXT("{\"r\":0.00005,\"s\":0.00015,\"t\":1e3}"), TEXT("{\"r\":0.0001,\"s\":0.0001,\"t\":1000.0000}"),
	     nullptr},
	    // UTF-16 order: upper case before lower, a prefix first, a surrogate
	    // pair (U+1F600 is D83D DE00) before U+FF21.
	    {TEXT("{\"\\uFF21\":1,\"\\uD83D\\uDE00\":2,\"ab\":3,\"a\":4,\"B\":5}"),
	     TEXT("{\"B\":5.0000,\"a\":4.0000,\"ab\":3.0000,\"\U0001F600\":2.0000,\"\uFF21\":1.0000}"), nullptr},
	    // A member named twice, also in another case: one value, the later
	    // member's name and value, in the earlier one's place.
	    {TEXT("{\"height\":0.5,\"height\":0.7}"), TEXT("{\"height\":0.7000}"), nullptr},
	    {TEXT("{\"Height\":0.5,\"hair\":\"x\",\"height\":0.7}"), TEXT("{\"hair\":\"x\",\"height\":0.7000}"),
	     nullptr},
	    {TEXT("{\"hair\":\"ash\",\"HAIR\":\"umber\"}"), TEXT("{\"HAIR\":\"umber\"}"), nullptr},
	    {TEXT("{\"scar\":true}"), nullptr, TEXT("the look's 'scar' is neither an option id nor a number")},
	    {TEXT("{\"x\":1,\"Scar\":null}"), nullptr,
	     TEXT("the look's 'Scar' is neither an option id nor a number")},
	    {TEXT("[1, 2]"), nullptr, TEXT("the look is not a JSON object")},
	    {TEXT("{\"a\":1,}"), nullptr, TEXT("the look is not a JSON object")},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Document).ToUtf8());
		// A new sentinel for each document, so that nothing a former case read can pass for the
		// result of this one.
		FVandrelLook Look = Sentinel();
		FString Reason;
		const bool bRead = VandrelLook::Parse(Case.Document, Look, Reason);
		// An ASSERT, because the branches below use Printed or Reason, and the one that does not
		// belong to the case is null.
		ASSERT_EQ(bRead, Case.Printed != nullptr) << Reason.ToUtf8();
		if (bRead)
		{
			EXPECT_EQ(VandrelLook::Print(Look), Case.Printed);
			// The text holds values only. A successful parse must leave the revision it found,
			// here the sentinel's 77.
			EXPECT_EQ(Look.Revision, 77);
			// The printed text reads back to the same look.
			FVandrelLook Again;
			// Only the values are compared: Again began as a default look with revision 0, while
			// Look still carries 77, so the whole records are not expected to match.
			ASSERT_TRUE(VandrelLook::Parse(VandrelLook::Print(Look), Again, Reason));
			EXPECT_EQ(Again.Values, Look.Values);
		}
		else
		{
			EXPECT_EQ(Reason, Case.Reason);
			// Covers the document with a good 'x' ahead of the bad 'Scar' too: the first member
			// must not have reached the look by the time the second one is refused.
			EXPECT_EQ(Look, Sentinel());
		}
	}

	// A row whose "appearance" is followed by "Appearance" holds only the
	// later spelling, so the field of that exact name is not there; the other
	// way round it is.
	FVandrelLook Look = Sentinel();
	FString Reason;
	EXPECT_EQ(
	    VandrelLook::ReadAppearanceField(
	        *Row(TEXT(
	            "{\"appearance\":{\"hair_colour\":\"ash\"},\"Appearance\":{\"hair_colour\":\"umber\"}}")),
	        TEXT("appearance"), Look, Reason),
	    EVandrelAppearanceState::NoField);
	// NoField must not touch the look either, so the umber printed at the end can come only from
	// the second read.
	EXPECT_EQ(Look, Sentinel());
	EXPECT_EQ(
	    VandrelLook::ReadAppearanceField(
	        *Row(TEXT(
	            "{\"Appearance\":{\"hair_colour\":\"ash\"},\"appearance\":{\"hair_colour\":\"umber\"}}")),
	        TEXT("appearance"), Look, Reason),
	    EVandrelAppearanceState::Present);
	EXPECT_EQ(VandrelLook::Print(Look), TEXT("{\"hair_colour\":\"umber\"}"));
}

TEST(VandrelLook, PrintNumberRoundsAsTheCLibrary)
{
	// Each row is a rounding edge. -0.00004 rounds to zero and drops its sign, while -0.00005001
	// is past half a step and becomes -0.0001. 2.5e-5 is under half a step and gives 0.0000. 1e20
	// is written out in full, without an exponent, and the widening noise of 0.73f vanishes at
	// four decimals.
	const struct
	{
		double Number;
		const TCHAR* Text;
	} Cases[] = {
	    {1.0, TEXT("1.0000")},
	    {0.73, TEXT("0.7300")},
	    {0.7300004, TEXT("0.7300")},
	    {-0.0, TEXT("0.0000")},
	    {-0.00004, TEXT("0.0000")},
	    {-0.00005001, TEXT("-0.0001")},
	    {0.00005, TEXT("0.0001")},
	    {0.12345, TEXT("0.1235")},
	    {2.5e-5, TEXT("0.0000")},
	    {-12.5, TEXT("-12.5000")},
	    {1e20, TEXT("100000000000000000000.0000")},
	    {static_cast<double>(0.73f), TEXT("0.7300")},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(VandrelLook::PrintNumber(Case.Number), Case.Text) << Case.Number;
	}
}

TEST(VandrelLook, EscapesEachUnitAsTheDocumentWants)
{
	const struct
	{
		FString Text;
		const TCHAR* Escaped;
	} Cases[] = {
	    {TEXT("a\tb\"c\x01"), TEXT("\"a\\tb\\\"c\\u0001\"")},
	    {TEXT("\n\r\\\b\x1f"), TEXT("\"\\n\\r\\\\\\u0008\\u001f\"")},
	    {TEXT("a/b\u00e9\x7f"), TEXT("\"a/b\u00e9\x7f\"")},
	    {TEXT(""), TEXT("\"\"")},
	    {TEXT("\U0001F600"), TEXT("\"\U0001F600\"")},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(VandrelLook::EscapeJsonString(Case.Text), Case.Escaped) << Case.Text.ToUtf8();
	}
	// A lone surrogate is written unchanged.
	FString Lone;
	Lone += static_cast<TCHAR>(0xD800);
	// Three units are the opening quote, the surrogate and the closing quote, which is why the
	// next line looks at index 1.
	EXPECT_EQ(VandrelLook::EscapeJsonString(Lone).Len(), 3);
	EXPECT_EQ(VandrelLook::EscapeJsonString(Lone)[1], static_cast<TCHAR>(0xD800));

	// Keys and option ids are escaped alike in the document.
	FVandrelLook Look;
	// The quote in the key and the line break in the option id would each break the document if
	// only one of the two were escaped. Reading the text back below proves that the escapes undo
	// to the same look.
	Look.SetText(TEXT("k\"ey"), TEXT("line\nbreak"));
	Look.SetNumber(TEXT("n"), 2.0);
	EXPECT_EQ(VandrelLook::Print(Look), TEXT("{\"k\\\"ey\":\"line\\nbreak\",\"n\":2.0000}"));
	FVandrelLook Back;
	FString Reason;
	ASSERT_TRUE(VandrelLook::Parse(VandrelLook::Print(Look), Back, Reason));
	EXPECT_EQ(Back, Look);
}

TEST(VandrelLook, SetValueKeepsOrdinalOrderAndOneValuePerKey)
{
	FVandrelLook Look;
	Look.SetText(TEXT("B"), TEXT("b1"));
	Look.SetText(TEXT("a"), TEXT("a1"));
	ASSERT_EQ(Look.Values.Num(), 2);
	// Upper case B is 0x42 and lower case a is 0x61, so comparing units puts B first. An order
	// that ignored case would swap them and change the printed text.
	EXPECT_EQ(Look.Values[0].Key, TEXT("B"));
	EXPECT_EQ(Look.Values[1].Key, TEXT("a"));
	// Setting a number under a key that held text replaces the value and its kind in place, so the
	// count stays at 2.
	Look.SetNumber(TEXT("a"), 0.5);
	ASSERT_EQ(Look.Values.Num(), 2);
	// A number is kept as its four-decimal text, so rounding happens when the value is set and not
	// first when it is printed.
	EXPECT_EQ(Look.Values[1].Text, TEXT("0.5000"));
	EXPECT_TRUE(Look.Values[1].bNumber);
	EXPECT_EQ(Look.FindValue(TEXT("A")), nullptr);
	EXPECT_EQ(Look.FindValue(TEXT("a"))->Text, TEXT("0.5000"));

	// A prefix sorts first, the empty key before everything, and keys in
	// every arrival order end sorted.
	const TCHAR* Keys[] = {TEXT("height"),    TEXT("hair"), TEXT(""),       TEXT("hair_colour"), TEXT("Zeta"),
	                       TEXT("base_body"), TEXT("h"),    TEXT("\u00e9"), TEXT("_x")};
	FVandrelLook Many;
	for (const TCHAR* Key : Keys)
	{
		// Each key is stored as its own text, so the lookups further down show that FindValue
		// lands on the right entry and not merely on some entry.
		Many.SetText(Key, Key);
	}
	TArray<FString> Order;
	for (const FVandrelLookValue& Value : Many.Values)
	{
		Order.Add(Value.Key);
	}
	// By code unit Z (0x5A) comes before the underscore (0x5F), which comes before the small
	// letters, and U+00E9 comes last. The parentheses around the array are needed: without them
	// the preprocessor would split the macro's arguments at the commas inside the braces.
	EXPECT_EQ(Order, (TArray<FString>{TEXT(""), TEXT("Zeta"), TEXT("_x"), TEXT("base_body"), TEXT("h"),
	                                  TEXT("hair"), TEXT("hair_colour"), TEXT("height"), TEXT("\u00e9")}));
	for (const TCHAR* Key : Keys)
	{
		ASSERT_NE(Many.FindValue(Key), nullptr) << FString(Key).ToUtf8();
		EXPECT_EQ(Many.FindValue(Key)->Text, Key);
	}

	// A non-finite number keeps the document JSON.
	FVandrelLook Odd;
	// JSON has no way to write infinity or NaN, so both become 0.0000 here. ReadObject is stricter
	// and refuses an infinite number, as a later test shows.
	Odd.SetNumber(TEXT("x"), std::numeric_limits<double>::infinity());
	Odd.SetNumber(TEXT("y"), std::numeric_limits<double>::quiet_NaN());
	EXPECT_EQ(VandrelLook::Print(Odd), TEXT("{\"x\":0.0000,\"y\":0.0000}"));
}

TEST(VandrelLook, RefusedDocumentsLeaveTheLookAsItWas)
{
	// The reason repeats the member's own spelling, 'Scar' or 'scar', so that a log reader can
	// find it. Valid JSON that is no object, such as 3 or a string, gets the same reason as broken
	// or empty text.
	const struct
	{
		const TCHAR* Json;
		const TCHAR* Reason;
	} Cases[] = {
	    {TEXT("{\"scar\": true}"), TEXT("the look's 'scar' is neither an option id nor a number")},
	    {TEXT("{\"scar\": {\"id\": \"x\"}}"), TEXT("the look's 'scar' is neither an option id nor a number")},
	    {TEXT("{\"scar\": null}"), TEXT("the look's 'scar' is neither an option id nor a number")},
	    {TEXT("{\"a\": \"ok\", \"Scar\": [1]}"),
	     TEXT("the look's 'Scar' is neither an option id nor a number")},
	    {TEXT("[1, 2]"), TEXT("the look is not a JSON object")},
	    {TEXT("not json"), TEXT("the look is not a JSON object")},
	    {TEXT("\"text\""), TEXT("the look is not a JSON object")},
	    {TEXT("3"), TEXT("the look is not a JSON object")},
	    {TEXT(""), TEXT("the look is not a JSON object")},
	};
	for (const auto& Case : Cases)
	{
		FVandrelLook Look = Sentinel();
		FString Reason;
		EXPECT_FALSE(VandrelLook::Parse(Case.Json, Look, Reason)) << FString(Case.Json).ToUtf8();
		EXPECT_EQ(Reason, Case.Reason);
		EXPECT_EQ(Look, Sentinel());
	}

	// Objects made in code can hold what no text can.
	FJsonObject Object;
	// A key whose value pointer is null is not the same as a JSON null: it has a reason of its
	// own, 'has no value'.
	Object.Values.Add(TEXT("empty"), TSharedPtr<FJsonValue>());
	FVandrelLook Look = Sentinel();
	FString Reason;
	EXPECT_FALSE(VandrelLook::ReadObject(Object, Look, Reason));
	EXPECT_EQ(Reason, TEXT("the look's 'empty' has no value"));
	FJsonObject Endless;
	Endless.SetNumberField(TEXT("height"), std::numeric_limits<double>::infinity());
	EXPECT_FALSE(VandrelLook::ReadObject(Endless, Look, Reason));
	EXPECT_EQ(Reason, TEXT("the look's 'height' is not a finite number"));
	// One look went through both refusals, so this single check covers the two of them.
	EXPECT_EQ(Look, Sentinel());

	// A success replaces the values and keeps revision and content version.
	EXPECT_TRUE(VandrelLook::Parse(TEXT("{\"height\": 0.5, \"height\": 0.7}"), Look, Reason));
	// The look that was refused twice now takes a success: the sentinel value is gone, not merged
	// with the new one, and height is the later 0.7.
	EXPECT_EQ(VandrelLook::Print(Look), TEXT("{\"height\":0.7000}"));
	EXPECT_EQ(Look.Revision, 77);
	EXPECT_EQ(Look.ContentVersion, 5);
}

TEST(VandrelLook, AppearanceFieldStates)
{
	using enum EVandrelAppearanceState;
	// The states that must leave the look as it was. A field spelled 'Appearance' counts as no
	// field, and an object given as a string, "{}", is not unpacked. Unreadable is kept for a real
	// object with a bad value inside.
	const struct
	{
		const TCHAR* Row;
		EVandrelAppearanceState State;
	} Untouched[] = {
	    {TEXT("{\"character_id\": \"c\"}"), NoField},
	    {TEXT("{\"Appearance\": {\"hair_colour\": \"umber\"}}"), NoField},
	    {TEXT("{\"appearance\": null}"), Null},
	    {TEXT("{\"appearance\": \"{}\"}"), NotAnObject},
	    {TEXT("{\"appearance\": [\"umber\"]}"), NotAnObject},
	    {TEXT("{\"appearance\": 3}"), NotAnObject},
	    {TEXT("{\"appearance\": false}"), NotAnObject},
	    {TEXT("{\"appearance\": {\"hair_colour\": true}}"), Unreadable},
	    {TEXT("{\"appearance\": {\"hair_colour\": {\"id\": \"umber\"}}}"), Unreadable},
	};
	for (const auto& Case : Untouched)
	{
		SCOPED_TRACE(FString(Case.Row).ToUtf8());
		FVandrelLook Look = Sentinel();
		FString Reason;
		EXPECT_EQ(VandrelLook::ReadAppearanceField(*Row(Case.Row), TEXT("appearance"), Look, Reason),
		          Case.State);
		EXPECT_EQ(VandrelLook::Print(Look), TEXT("{\"sentinel\":\"untouched\"}"));
		EXPECT_EQ(Look.Revision, 77);
		// Only Unreadable fills the reason. For the other three the state alone says what is the
		// matter, and the reason stays empty.
		EXPECT_EQ(Reason.IsEmpty(), Case.State != Unreadable);
		EXPECT_TRUE(VandrelLook::AppearanceStateLine(Case.State, Look, Reason)
		                .Contains(TEXT("the people's body stands")));
	}

	FVandrelLook Look = Sentinel();
	FString Reason;
	EXPECT_EQ(VandrelLook::ReadAppearanceField(*Row(TEXT("{\"appearance\": {}}")), TEXT("appearance"), Look,
	                                           Reason),
	          Present);
	EXPECT_EQ(Look.Values.Num(), 0);
	// Here the row reader differs from Parse: on Present it sets revision and content version to
	// 0, where Parse keeps what the look had. An empty object counts as Present and clears the
	// values.
	EXPECT_EQ(Look.Revision, 0);
	Look = Sentinel();
	EXPECT_EQ(VandrelLook::ReadAppearanceField(*Row(TEXT("{\"appearance\": {\"height\": 0.5, \"base_body\": "
	                                                     "\"feminine\", \"hair_colour\": \"umber\"}}")),
	                                           TEXT("appearance"), Look, Reason),
	          Present);
	EXPECT_EQ(Look.Values.Num(), 3);
	EXPECT_EQ(Look.FindValue(TEXT("sentinel")), nullptr);
	EXPECT_EQ(Look.Revision, 0);
	EXPECT_EQ(Look.ContentVersion, 0);
	EXPECT_TRUE(Reason.IsEmpty());

	// The same object as text or as a row's field prints alike.
	const TCHAR* Text = TEXT("{\"height\": 0.73, \"base_body\": \"feminine\", \"complexion\": 0.5}");
	FVandrelLook FromRow;
	ASSERT_EQ(VandrelLook::ReadAppearanceField(*Row(TEXT("{\"appearance\": {\"height\": 0.73, \"base_body\": "
	                                                     "\"feminine\", \"complexion\": 0.5}}")),
	                                           TEXT("appearance"), FromRow, Reason),
	          Present);
	EXPECT_EQ(VandrelLook::Print(FromRow), Printed(Text));
	EXPECT_EQ(Printed(Text), TEXT("{\"base_body\":\"feminine\",\"complexion\":0.5000,\"height\":0.7300}"));
}

TEST(VandrelLook, WholeNumberReads)
{
	using enum EVandrelWholeNumberRead;
	const struct
	{
		const TCHAR* Row;
		EVandrelWholeNumberRead Read;
		// The value expected afterwards. -7 is what the loop puts there before the call, and since
		// negatives are refused the reader can never deliver it, so it stands for 'not written'.
		// 4.0 counts as whole, and 2147483648 is one past the largest int32.
		int32 Value;
	} Cases[] = {
	    {TEXT("{}"), Absent, -7},
	    {TEXT("{\"Appearance_Revision\": 3}"), Absent, -7},
	    {TEXT("{\"appearance_revision\": 3}"), Read, 3},
	    {TEXT("{\"appearance_revision\": 0}"), Read, 0},
	    {TEXT("{\"appearance_revision\": 2147483647}"), Read, 2147483647},
	    {TEXT("{\"appearance_revision\": 4.0}"), Read, 4},
	    {TEXT("{\"appearance_revision\": \"3\"}"), NotWhole, -7},
	    {TEXT("{\"appearance_revision\": 2.5}"), NotWhole, -7},
	    {TEXT("{\"appearance_revision\": -1}"), NotWhole, -7},
	    {TEXT("{\"appearance_revision\": 2147483648}"), NotWhole, -7},
	    {TEXT("{\"appearance_revision\": null}"), NotWhole, -7},
	    {TEXT("{\"appearance_revision\": true}"), NotWhole, -7},
	    {TEXT("{\"appearance_revision\": {}}"), NotWhole, -7},
	};
	for (const auto& Case : Cases)
	{
		int32 Value = -7;
		EXPECT_EQ(VandrelJson::ReadWholeNumber(*Row(Case.Row), TEXT("appearance_revision"), Value), Case.Read)
		    << FString(Case.Row).ToUtf8();
		EXPECT_EQ(Value, Case.Value) << FString(Case.Row).ToUtf8();
	}

	// A field without a value reads as null; a missing one as nothing.
	FJsonObject Object;
	Object.Values.Add(TEXT("appearance"), TSharedPtr<FJsonValue>());
	const TSharedPtr<FJsonValue> Field = VandrelJson::FindField(Object, TEXT("appearance"));
	ASSERT_TRUE(Field);
	// A key without a value pointer comes back as a JSON null, so a caller can test the returned
	// pointer for 'missing' alone and then use Type freely.
	EXPECT_EQ(Field->Type, EJson::Null);
	EXPECT_FALSE(VandrelJson::FindField(Object, TEXT("APPEARANCE")));
}

TEST(VandrelLook, FromAppearanceAndFromChoices)
{
	using enum EVandrelAppearanceState;
	// Revision 12 and content version 4 differ from everything expected below, so a result that
	// copied them from here would show.
	FVandrelLook Read;
	Read.SetText(TEXT("hair_colour"), TEXT("umber"));
	Read.Revision = 12;
	Read.ContentVersion = 4;

	// The values come from the look and the revision from the separate read: 3 is taken, not the
	// look's 12, and the content version starts at 0.
	const FVandrelLook Taken = FVandrelLook::FromAppearance(Present, Read, EVandrelWholeNumberRead::Read, 3);
	EXPECT_EQ(Taken.Values, Read.Values);
	EXPECT_EQ(Taken.Revision, 3);
	EXPECT_EQ(Taken.ContentVersion, 0);
	const FVandrelLook NoRevision =
	    FVandrelLook::FromAppearance(Present, Read, EVandrelWholeNumberRead::NotWhole, 9);
	// A revision that was not read as a whole number costs the look only its revision: the 9
	// handed in is ignored and 0 stands, while the values are kept.
	EXPECT_EQ(NoRevision.Values, Read.Values);
	EXPECT_EQ(NoRevision.Revision, 0);
	// Without Present nothing is taken over, even though a filled look and a good revision are
	// handed in.
	for (EVandrelAppearanceState State : {NoField, Null, NotAnObject, Unreadable})
	{
		EXPECT_EQ(FVandrelLook::FromAppearance(State, Read, EVandrelWholeNumberRead::Read, 3),
		          FVandrelLook());
	}

	// Two rules meet here: an empty option, as for scar, is left out, and a key in both maps, as
	// height is, takes its number and not its option.
	TMap<FString, FString> Options;
	Options.Add(TEXT("hair_colour"), TEXT("ash"));
	Options.Add(TEXT("scar"), TEXT(""));
	Options.Add(TEXT("height"), TEXT("tall"));
	TMap<FString, float> Numbers;
	Numbers.Add(TEXT("height"), 0.73f);
	Numbers.Add(TEXT("face_jaw"), -0.25f);
	EXPECT_EQ(VandrelLook::Print(VandrelLook::FromChoices(Options, Numbers)),
	          TEXT("{\"face_jaw\":-0.2500,\"hair_colour\":\"ash\",\"height\":0.7300}"));
}

TEST(VandrelLook, LogClauses)
{
	using enum EVandrelAppearanceState;
	const TCHAR* Names[] = {TEXT("no field"), TEXT("null"), TEXT("present"), TEXT("not an object"),
	                        TEXT("unreadable")};
	// Ties the names to the enumerators' numeric values 0 to 4, so reordering the enum shows up
	// here.
	for (uint8 Value = 0; Value < 5; ++Value)
	{
		EXPECT_EQ(VandrelLook::AppearanceStateName(static_cast<EVandrelAppearanceState>(Value)),
		          Names[Value]);
	}
	// A value outside the enum, made by the cast, must still give a printable name and not read
	// past the known ones.
	EXPECT_EQ(VandrelLook::AppearanceStateName(static_cast<EVandrelAppearanceState>(9)), TEXT("?"));

	FVandrelLook Look;
	Look.SetText(TEXT("hair_colour"), TEXT("umber"));
	Look.Revision = 3;
	EXPECT_EQ(VandrelLook::AppearanceStateLine(Present, Look, TEXT("")), TEXT("look revision 3, 1 key(s)"));
	EXPECT_EQ(VandrelLook::AppearanceStateLine(Unreadable, Look, TEXT("the look's 'x' has no value")),
	          TEXT("appearance is unreadable (the look's 'x' has no value), so the people's body stands"));
	EXPECT_EQ(VandrelLook::AppearanceStateLine(NoField, Look, TEXT("")),
	          TEXT("no appearance field (a character-service from before R7), so the people's body stands"));
	EXPECT_EQ(VandrelLook::AppearanceStateLine(static_cast<EVandrelAppearanceState>(9), Look, TEXT("")),
	          TEXT("appearance in no known state"));

	// Empty id, plan and fingerprint print as a dash, so the line keeps the same number of fields.
	EXPECT_EQ(VandrelLook::AppliedLine(TEXT("person"), TEXT(""), TEXT("remote"), 0, TEXT(""), TEXT("")),
	          TEXT("look applied: person - as remote, revision 0, plan -, fingerprint -"));
	// The plan's 40 characters are cut to the first 16, while the fingerprint is printed whole. A
	// plan shorter than 16, like the abc below, is neither padded nor refused.
	EXPECT_EQ(VandrelLook::AppliedLine(TEXT("character"), TEXT("0f0e0d0c-aaaa-4bbb-8ccc-000000000001"),
	                                   TEXT("local"), 3, TEXT("34c487b1d2e3f4a5060708090a0b0c0d0e0f1011"),
	                                   TEXT("9a8b7c6d5e4f3a2b")),
	          TEXT("look applied: character 0f0e0d0c-aaaa-4bbb-8ccc-000000000001 as local, revision 3, plan "
	               "34c487b1d2e3f4a5, fingerprint 9a8b7c6d5e4f3a2b"));
	EXPECT_EQ(
	    VandrelLook::AppliedLine(TEXT("person"), TEXT("npc_a"), TEXT("remote"), 1, TEXT("abc"), TEXT("f")),
	    TEXT("look applied: person npc_a as remote, revision 1, plan abc, fingerprint f"));
}
} // namespace
