#include "../Private/JsonReadPaths.h"
#include "JsonTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
std::string Condensed(const FJsonObject& Object)
{
	return WriteCondensed(MakeShared<FJsonObject>(Object));
}

std::string Written(const TSharedPtr<FJsonValue>& Value)
{
	FString Out;
	FJsonSerializer::Serialize(Value, FString(), FCondensedJsonStringWriterFactory::Create(&Out));
	return Out.ToUtf8();
}
} // namespace

TEST(JsonObjectMembers, EditsAReadObjectAsAMap)
{
	// A read object's members live in the document's memory, named from the
	// document's names; edits add names of the object's own, move the
	// members to the heap when they outgrow their room, and build the index
	// past eight members: each step keeps order, case rules and spelling.
	const TSharedPtr<FJsonObject> Object = ReadObject(R"({"Alpha":1,"beta":{"k":[2]},"gamma":"g"})");
	ASSERT_TRUE(Object.IsValid());
	struct FStep
	{
		const char* What;
		std::function<void(FJsonObject&)> Edit;
		const char* Expected;
	};
	const std::vector<FStep> Steps = {
	    {"Add of a present name in another case takes its spelling and value in place",
	     [](FJsonObject& O) { O.Values.Add(TEXT("ALPHA"), MakeShared<FJsonValueNumber>(3)); },
	     R"({"ALPHA":3,"beta":{"k":[2]},"gamma":"g"})"},
	    {"SetField of a present name keeps its spelling",
	     [](FJsonObject& O) { O.SetStringField(TEXT("Gamma"), TEXT("h")); },
	     R"({"ALPHA":3,"beta":{"k":[2]},"gamma":"h"})"},
	    {"a new name is appended", [](FJsonObject& O) { O.SetBoolField(TEXT("delta"), true); },
	     R"({"ALPHA":3,"beta":{"k":[2]},"gamma":"h","delta":true})"},
	    {"removal keeps the order of the rest", [](FJsonObject& O) { O.RemoveField(TEXT("BETA")); },
	     R"({"ALPHA":3,"gamma":"h","delta":true})"},
	    {"removing an absent name changes nothing",
	     [](FJsonObject& O) { EXPECT_EQ(O.Values.Remove(TEXT("beta")), 0); },
	     R"({"ALPHA":3,"gamma":"h","delta":true})"},
	    {"past eight members the names are found through the index",
	     [](FJsonObject& O)
	     {
		     for (int32 Index = 0; Index < 8; ++Index)
		     {
			     O.SetNumberField(FString::Printf(TEXT("m%d"), Index), Index);
		     }
		     O.SetNumberField(TEXT("M3"), 33);
		     O.RemoveField(TEXT("gamma"));
		     O.SetNumberField(TEXT("m0"), 10);
	     },
	     R"({"ALPHA":3,"delta":true,"m0":10,"m1":1,"m2":2,"m3":33,"m4":4,"m5":5,"m6":6,"m7":7})"},
	};
	for (const FStep& Step : Steps)
	{
		Step.Edit(*Object);
		EXPECT_EQ(WriteCondensed(Object.ToSharedRef()), Step.Expected) << Step.What;
	}
	for (const TCHAR* Name : {TEXT("alpha"), TEXT("DELTA"), TEXT("M7"), TEXT("m3")})
	{
		EXPECT_TRUE(Object->HasField(Name)) << FString(Name).ToUtf8();
	}
	EXPECT_FALSE(Object->HasField(TEXT("gamma")));
	EXPECT_EQ(Object->GetIntegerField(TEXT("m3")), 33);
	EXPECT_EQ(Object->Values.GetKeys(),
	          (TArray<FString>{TEXT("ALPHA"), TEXT("delta"), TEXT("m0"), TEXT("m1"), TEXT("m2"), TEXT("m3"),
	                           TEXT("m4"), TEXT("m5"), TEXT("m6"), TEXT("m7")}));
	Object->Values.Empty();
	EXPECT_TRUE(Object->Values.IsEmpty());
	EXPECT_EQ(WriteCondensed(Object.ToSharedRef()), "{}");
}

TEST(JsonObjectMembers, CopiesAndMovesOutliveTheirDocument)
{
	// The names of a read document are held once in its memory: an object's
	// members copied or moved out of it keep that memory, so they read whole
	// after every value of the document is gone (the sanitizer build catches
	// a name read from freed memory), and a copy's edits touch only the copy.
	const std::string Text =
	    R"({"rows":[{"identifier":"a","long_member_name_past_the_short_ones":1},{"identifier":"b","Extra":true}]})";
	TSharedPtr<FJsonObject> Document = ReadObject(Text);
	ASSERT_TRUE(Document.IsValid());
	const TArray<TSharedPtr<FJsonValue>>& Rows = Document->GetArrayField(TEXT("rows"));
	ASSERT_EQ(Rows.Num(), 2);
	FJsonObject Copied = *Rows[0]->AsObject();
	FJsonObjectMembers Moved = std::move(Rows[1]->AsObject()->Values);
	EXPECT_TRUE(Rows[1]->AsObject()->Values.IsEmpty());
	FJsonObjectMembers Assigned;
	Assigned = Document->Values;
	Document.Reset();

	Copied.SetStringField(TEXT("IDENTIFIER"), TEXT("c"));
	EXPECT_EQ(Condensed(Copied), R"({"identifier":"c","long_member_name_past_the_short_ones":1})");
	std::vector<std::string> Names;
	for (const TPair<FString, TSharedPtr<FJsonValue>>& Member : Moved)
	{
		Names.push_back(Member.Key.ToUtf8() + "=" + Written(Member.Value));
	}
	EXPECT_EQ(Names, (std::vector<std::string>{R"(identifier="b")", "Extra=true"}));
	FJsonObject Whole;
	Whole.Values = Assigned;
	EXPECT_EQ(Condensed(Whole),
	          R"({"rows":[{"identifier":"a","long_member_name_past_the_short_ones":1},{}]})")
	    << "the copy shares the values, the first row's edit was on a copy of it";
}

TEST(JsonObjectMembers, BothWaysThroughADocumentAgree)
{
	// Every read tries the on-demand walk first and leaves what it refuses to
	// the tape's way, which names the fault: the walk must refuse what the
	// tape refuses, read what it accepts alike, and take every ordinary
	// document itself.
	struct FCase
	{
		std::string Text;
		bool bOnDemand;
	};
	const std::vector<FCase> Cases = {
	    {R"({"a":[1,-2.5,"t",true,false,null,{"b":{}}],"c":[]})", true},
	    {"\xEF\xBB\xBF[1]", true},
	    {R"({"\u0041\n":"\ud83d\ude00","A\n":2})", true},
	    {R"([18446744073709551615,9223372036854775807,-9223372036854775808,1e308])", true},
	    {R"([79777777778777784320])", false},
	    {R"("scalar")", false},
	    {"[1}", false},
	    {R"({"a":1])", false},
	    {"[1 2]", false},
	    {"{} {}", false},
	    {"[] x", false},
	    {"[1]]", false},
	    {"[tru]", false},
	    {"[nul]", false},
	    {"[nulll]", false},
	    {"[truex]", false},
	    {R"({"a":1 "b":2})", false},
	    {"[1,,2]", false},
	    {R"(["a":1])", false},
	    {R"({"a"})", false},
	    {"{1:2}", false},
	    {R"(["\ud800"])", false},
	    {R"(["\ud800\u0041"])", false},
	    {"[\"a\tb\"]", false},
	    {std::string("[\"a\0b\"]", 7), false},
	    {"[1.]", false},
	    {"[-]", false},
	    {"[01]", false},
	    {"[\"\xC3\"]", false},
	    {"", false},
	    {"   ", false},
	    {std::string(300, '[') + std::string(300, ']'), false},
	    {std::string(256, '[') + std::string(256, ']'), true},
	};
	for (const FCase& Case : Cases)
	{
		FString Error;
		const TSharedPtr<FJsonValue> Tape = JsonReadPaths::Tape(Case.Text, FJsonReaderLimits(), Error);
		const TSharedPtr<FJsonValue> OnDemand =
		    JsonReadPaths::OnDemand(Case.Text, FJsonReaderLimits().MaxDepth);
		EXPECT_EQ(OnDemand.IsValid(), Case.bOnDemand) << Case.Text;
		if (OnDemand.IsValid())
		{
			ASSERT_TRUE(Tape.IsValid()) << Case.Text;
			EXPECT_EQ(Written(OnDemand), Written(Tape)) << Case.Text;
		}
		TSharedPtr<FJsonValue> Read;
		FJsonSerializer::Deserialize(TJsonReaderFactory<>::CreateFromUtf8(Case.Text), Read);
		EXPECT_EQ(Read.IsValid(), Tape.IsValid()) << Case.Text;
	}
}
