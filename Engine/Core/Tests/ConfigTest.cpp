/*
 * Covers configuration from the text of one value up to the saved file on disk. The ConfigLayer
 * cases call the parser and writer directly; the ConfigFixture cases write ini files to a scratch
 * folder, start the config system on them and ask GConfig. The saved layer is applied over the
 * project defaults, and setters change only what Flush writes to the saved layer. GConfig is
 * global, so the fixture starts it afresh for its own files and resets it afterwards.
 */
#include "ConfigLayer.h"
#include "Misc/ConfigCacheIni.h"
#include "ScratchDirectory.h"

#include "ExactText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A configuration read from fixture files in a scratch folder.
class ConfigFixture : public ::testing::Test
{
protected:
	// The files have to be written before InitializeConfigSystem, which reads them. With an empty
	// SavedGame no saved file is created, so the defaults stand alone.
	void Load(const std::string& DefaultGame, const std::string& SavedGame = "")
	{
		Scratch.Write("Config/DefaultGame.ini", DefaultGame);
		if (!SavedGame.empty())
		{
			Scratch.Write("Saved/Config/Game.ini", SavedGame);
		}
		FConfigCacheIni::InitializeConfigSystem(Scratch.Text("Config"), Scratch.Text("Saved/Config"));
	}
	// Runs before the Scratch member is destroyed, so GConfig does not stay tied to this test's
	// folder.
	void TearDown() override { FConfigCacheIni::InitializeConfigSystem(); }

	// "<missing>" means GetString returned false. If it returned true without writing,
	// "<untouched>" would show up in the comparison instead.
	std::string Get(const char16_t* Section, const char16_t* Key)
	{
		FString Value(TEXT("<untouched>"));
		return GConfig->GetString(Section, Key, Value, GGameIni) ? Utf8(Value) : "<missing>";
	}

	FScratchDirectory Scratch;
};
} // namespace

TEST(ConfigLayer, ValuesReadAsTheEngineReadsThem)
{
	struct FCase
	{
		const char16_t* Raw;
		const char* Expected;
	};
	const FCase Cases[] = {
	    {u"plain", "plain"},
	    {u"  padded  ", "padded"},
	    {u"https://host/api", "https:"},
	    {u"\"https://host/api\"", "https://host/api"},
	    {u"value // a comment", "value"},
	    {u"\"quoted\" // a comment", "quoted"},
	    {u"\"say \\\"hi\\\" \\\\ done\"", "say \"hi\" \\ done"},
	    {u"\"tab\\there\"", "tab\there"},
	    {u"(A=1,B=\"x\")", "(A=1,B=\"x\")"},
	    {u"(Url=\"http://x/y\",B=2)", "(Url=\"http://x/y\",B=2)"},
	    {u"(Url=http://x)", "(Url=http:"},
	    {u"a;b", "a;b"},
	    {u"", ""},
	    {u"\"\"", ""},
	    {u"\"unterminated", "\"unterminated"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Utf8(Vandrel::Config::ParseValue(Case.Raw)), Case.Expected)
		    << Utf8(std::u16string(Case.Raw));
	}
}

TEST(ConfigLayer, CommentsAndMalformedLinesAreSkippedAndReported)
{
	std::vector<Vandrel::Config::FParseProblem> Problems;
	const Vandrel::Config::FLayer Layer = Vandrel::Config::ParseLayer(u"orphan=1\n"
	                                                                  u"; comment\n"
	                                                                  u"// comment\n"
	                                                                  u"[S]\n"
	                                                                  u"NoEquals\n"
	                                                                  u"=NoKey\n"
	                                                                  u"  Key = Value  \r\n"
	                                                                  u"[Broken\n",
	                                                                  &Problems);
	ASSERT_EQ(Layer.Sections.size(), 1u);
	ASSERT_EQ(Layer.Sections[0].Lines.size(), 1u);
	EXPECT_EQ(Utf8(Layer.Sections[0].Lines[0].Key), "Key");
	EXPECT_EQ(Utf8(Layer.Sections[0].Lines[0].Value), "Value");
	ASSERT_EQ(Problems.size(), 4u);
	EXPECT_EQ(Problems[0].LineNumber, 1);
	EXPECT_EQ(Problems[1].LineNumber, 5);
	EXPECT_EQ(Problems[2].LineNumber, 6);
	EXPECT_EQ(Problems[3].LineNumber, 8);
}

TEST(ConfigLayer, WrittenLayersReadBackUnchanged)
{
	Vandrel::Config::FLayer Layer;
	Vandrel::Config::FLayerSection& Section = Layer.FindOrAddSection(u"/Script/VandrelNet.VandrelAuthClient");
	// Written bare, several of these would not survive: // would cut the URL, the outer blanks
	// would be trimmed and the line break would end the entry. The writer has to quote and escape
	// them so that ParseLayer undoes it exactly.
	const char16_t* Values[] = {u"https://host/api", u" padded ",      u"say \"hi\"", u"back\\slash",
	                            u"two\nlines",       u"(A=1,B=\"x\")", u"",           u"\"starts quoted\""};
	for (const char16_t* Value : Values)
	{
		// All the lines share one key and the Add operator, so the layer must keep repeats in
		// order rather than merge them.
		Section.Lines.push_back({Vandrel::Config::ELineOp::Add, u"Key", Value});
	}
	const Vandrel::Config::FLayer Read = Vandrel::Config::ParseLayer(Vandrel::Config::WriteLayer(Layer));
	ASSERT_EQ(Read.Sections.size(), 1u);
	ASSERT_EQ(Read.Sections[0].Lines.size(), std::size(Values));
	for (size_t Index = 0; Index < std::size(Values); ++Index)
	{
		EXPECT_EQ(Read.Sections[0].Lines[Index].Value, Values[Index]) << Index;
		EXPECT_EQ(Read.Sections[0].Lines[Index].Op, Vandrel::Config::ELineOp::Add);
	}
}

TEST_F(ConfigFixture, MissingKeysAreFalseAndEmptyKeysAreTrue)
{
	Load("[S]\nEmpty=\nQuotedEmpty=\"\"\nNumber=42\n");
	EXPECT_EQ(Get(u"S", u"Empty"), "");
	EXPECT_EQ(Get(u"S", u"QuotedEmpty"), "");
	EXPECT_EQ(Get(u"S", u"Missing"), "<missing>");
	EXPECT_EQ(Get(u"Other", u"Number"), "<missing>") << "a key under another section is not read";
	EXPECT_EQ(Get(u"s", u"number"), "42") << "sections and keys ignore case";

	int32 Int = -1;
	// An existing key with no text counts as found and reads as 0, whereas a missing key returns
	// false and leaves the caller's value, here -1, alone.
	EXPECT_TRUE(GConfig->GetInt(TEXT("S"), TEXT("Empty"), Int, GGameIni));
	EXPECT_EQ(Int, 0);
	Int = -1;
	EXPECT_FALSE(GConfig->GetInt(TEXT("S"), TEXT("Missing"), Int, GGameIni));
	EXPECT_EQ(Int, -1);
	FString Value;
	// The same section and key looked up in the engine file: each kind keeps its own values.
	EXPECT_FALSE(GConfig->GetString(TEXT("S"), TEXT("Number"), Value, GEngineIni)) << "another kind";
}

TEST_F(ConfigFixture, TypedGettersReadNumbersAndBooleansLikeTheEngine)
{
	// Numbers are read from the front of the text, so "17 apples" gives 17 and "abc" gives 0. The
	// getters return true in both cases, because the result reports that the key exists, not that
	// its text was a number.
	Load("[T]\nI=17 "
	     "apples\nNeg=-3\nF=2.5\nD=0.1\nBad=abc\nT1=True\nT2=yes\nT3=on\nT4=1\nF1=False\nF2=0\nF3="
	     "nonsense\nR1=.5\nR2= -1.5e2x\nR3=--1\nR4=+3\nR5=,5\n");
	int32 I = 0;
	float F = 0;
	double D = 0;
	bool B = false;
	EXPECT_TRUE(GConfig->GetInt(TEXT("T"), TEXT("I"), I, GGameIni));
	EXPECT_EQ(I, 17);
	EXPECT_TRUE(GConfig->GetInt(TEXT("T"), TEXT("Neg"), I, GGameIni));
	EXPECT_EQ(I, -3);
	EXPECT_TRUE(GConfig->GetInt(TEXT("T"), TEXT("Bad"), I, GGameIni));
	EXPECT_EQ(I, 0);
	EXPECT_TRUE(GConfig->GetFloat(TEXT("T"), TEXT("F"), F, GGameIni));
	EXPECT_EQ(F, 2.5f);
	EXPECT_TRUE(GConfig->GetDouble(TEXT("T"), TEXT("D"), D, GGameIni));
	EXPECT_EQ(D, 0.1);
	struct FRealCase
	{
		const char16_t* Key;
		double Expected;
	};
	// R2 stops at the x after -1.5e2, giving -150; a doubled sign or a leading comma leaves no
	// number, giving 0.
	for (const FRealCase& Case : {FRealCase{u"R1", 0.5}, FRealCase{u"R2", -150.0}, FRealCase{u"R3", 0.0},
	                              FRealCase{u"R4", 3.0}, FRealCase{u"R5", 0.0}})
	{
		// Starts away from every expected value, so a getter that writes nothing fails even where
		// 0 is expected.
		D = 99;
		EXPECT_TRUE(GConfig->GetDouble(TEXT("T"), Case.Key, D, GGameIni));
		EXPECT_EQ(D, Case.Expected) << Utf8(std::u16string(Case.Key));
	}
	for (const char16_t* Key : {u"T1", u"T2", u"T3", u"T4"})
	{
		B = false;
		EXPECT_TRUE(GConfig->GetBool(TEXT("T"), Key, B, GGameIni));
		EXPECT_TRUE(B) << Utf8(std::u16string(Key));
	}
	for (const char16_t* Key : {u"F1", u"F2", u"F3"})
	{
		// Starts at the opposite of the expected answer; "nonsense" must actively write false.
		B = true;
		EXPECT_TRUE(GConfig->GetBool(TEXT("T"), Key, B, GGameIni));
		EXPECT_FALSE(B) << Utf8(std::u16string(Key));
	}
}

TEST_F(ConfigFixture, QuotedDoubleSlashSurvivesAndUnquotedEndsTheValue)
{
	Load("[/Script/VandrelNet.VandrelAuthClient]\n"
	     "BaseUrl=\"https://services.example/api/auth\"\n"
	     "Unquoted=https://services.example/api/auth\n");
	EXPECT_EQ(Get(u"/Script/VandrelNet.VandrelAuthClient", u"BaseUrl"), "https://services.example/api/auth");
	EXPECT_EQ(Get(u"/Script/VandrelNet.VandrelAuthClient", u"Unquoted"), "https:");
}

TEST_F(ConfigFixture, ArrayOperatorsBuildOnEarlierLayers)
{
	// + adds only a value not yet present and . adds it regardless, so the defaults give one, two,
	// two, three. The saved layer then takes out one with - and adds four, leaving two, two,
	// three, four. ! clears every value of its key, which makes Single missing.
	Load("[A]\n+List=one\n+List=two\n+List=two\n.List=two\n+List=three\nSingle=x\n",
	     "[A]\n-List=one\n+List=four\n!Single=ClearArray\n");
	TArray<FString> Values;
	EXPECT_EQ(GConfig->GetArray(TEXT("A"), TEXT("List"), Values, GGameIni), 4);
	ASSERT_EQ(Values.Num(), 4);
	EXPECT_EQ(Utf8(Values[0]), "two");
	EXPECT_EQ(Utf8(Values[1]), "two");
	EXPECT_EQ(Utf8(Values[2]), "three");
	EXPECT_EQ(Utf8(Values[3]), "four");
	EXPECT_EQ(Get(u"A", u"Single"), "<missing>");
	EXPECT_EQ(GConfig->GetArray(TEXT("A"), TEXT("Nothing"), Values, GGameIni), 0);
}

TEST_F(ConfigFixture, SavedLayerOverridesDefaults)
{
	Load("[S]\nKept=default\nChanged=default\n", "[S]\nChanged=saved\nAdded=saved\n");
	EXPECT_EQ(Get(u"S", u"Kept"), "default");
	EXPECT_EQ(Get(u"S", u"Changed"), "saved");
	EXPECT_EQ(Get(u"S", u"Added"), "saved");
}

TEST_F(ConfigFixture, FlushWritesOnlyTheSavedLayer)
{
	const std::string Default = "[S]\nKept=default\nChanged=default\n";
	Load(Default);
	// Contains //, so the file must hold it in quotes or it would read back as "https:".
	GConfig->SetString(TEXT("S"), TEXT("Changed"), TEXT("https://host/x"), GGameIni);
	GConfig->SetBool(TEXT("S"), TEXT("bFlag"), true, GGameIni);
	TArray<FString> Seen;
	Seen.Add(FString(TEXT("0.1.9")));
	Seen.Add(FString(TEXT("0.1.10")));
	GConfig->SetArray(TEXT("S"), TEXT("SeenReleases"), Seen, GGameIni);
	EXPECT_EQ(Get(u"S", u"Changed"), "https://host/x") << "readable before Flush";
	GConfig->Flush(false);

	EXPECT_EQ(Scratch.Read("Config/DefaultGame.ini"), Default) << "the project default is never written";
	// Only keys that were set appear; Kept stays with the defaults. The array begins with a
	// ClearArray line, so on the next read its entries replace those of lower layers instead of
	// joining them.
	EXPECT_EQ(Scratch.Read("Saved/Config/Game.ini"), "[S]\n"
	                                                 "Changed=\"https://host/x\"\n"
	                                                 "bFlag=True\n"
	                                                 "!SeenReleases=ClearArray\n"
	                                                 "+SeenReleases=0.1.9\n"
	                                                 "+SeenReleases=0.1.10\n");
	EXPECT_FALSE(std::filesystem::exists(Scratch.At("Saved/Config/Engine.ini")))
	    << "unchanged kinds are not written";

	// A fresh read of the files gives the same values.
	FConfigCacheIni::InitializeConfigSystem(Scratch.Text("Config"), Scratch.Text("Saved/Config"));
	// Proves that the quoting and the array lines above mean the same to the reader as to the
	// writer.
	EXPECT_EQ(Get(u"S", u"Changed"), "https://host/x");
	EXPECT_EQ(Get(u"S", u"Kept"), "default");
	TArray<FString> Values;
	EXPECT_EQ(GConfig->GetArray(TEXT("S"), TEXT("SeenReleases"), Values, GGameIni), 2);
}

TEST_F(ConfigFixture, RemovedKeysStayRemovedAfterSaving)
{
	Load("[S]\nGone=default\n");
	// The first call finds the key and returns true, the second has nothing left to remove.
	EXPECT_TRUE(GConfig->RemoveKey(TEXT("S"), TEXT("Gone"), GGameIni));
	EXPECT_FALSE(GConfig->RemoveKey(TEXT("S"), TEXT("Gone"), GGameIni));
	GConfig->Flush(true);
	// Gone comes from the default file, which saving leaves as it is, so the removal has to
	// outweigh that layer.
	EXPECT_EQ(Get(u"S", u"Gone"), "<missing>");
}

TEST_F(ConfigFixture, KindsAreFoundByNameToo)
{
	Load("[S]\nK=v\n");
	FString Value;
	// The short name "Game" reaches the same values as GGameIni, which holds the full path of the
	// saved file.
	EXPECT_TRUE(GConfig->GetString(TEXT("S"), TEXT("K"), Value, FString(TEXT("Game"))));
	EXPECT_EQ(Utf8(GGameIni), Utf8(Scratch.Text("Saved/Config/Game.ini")));
	// The path is worked out from the kind's name; Load wrote no such file.
	EXPECT_EQ(Utf8(GConfig->GetSavedFilename(FString(TEXT("GameUserSettings")))),
	          Utf8(Scratch.Text("Saved/Config/GameUserSettings.ini")));
	TArray<FString> Names;
	EXPECT_TRUE(GConfig->GetSectionNames(GGameIni, Names));
	ASSERT_EQ(Names.Num(), 1);
	EXPECT_TRUE(GConfig->DoesSectionExist(TEXT("s"), GGameIni));
}
