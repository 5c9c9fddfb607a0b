/*
 * Checks the readers of command lines, console commands and URL options, and how the command line
 * is built from program arguments. The parse tests work on literal text, while the CommandLine and
 * App tests replace the process-wide command line and put the saved one back at the end. The
 * quoting done when arguments are joined has to agree with what the value and token readers split
 * on, so one test writes a line and reads it back.
 */
#include "Misc/Parse.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/URLOptions.h"

#include "ExactText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Parse, ParamFindsWholeSwitchesIgnoringCase)
{
	struct FCase
	{
		const char16_t* Line;
		const char16_t* Name;
		bool bExpected;
	};
	// A switch needs a - or / that starts a word, and its name must run to a blank or the end. A
	// longer name, a following = or a letter before the dash therefore makes it a different word.
	const FCase Cases[] = {
	    {u"-VandrelAutoWalk", u"VandrelAutoWalk", true},
	    {u"map -vandrelautowalk -log", u"VandrelAutoWalk", true},
	    {u"-VandrelAutoWalkFast", u"VandrelAutoWalk", false},
	    {u"-VandrelAutoWalk=1", u"VandrelAutoWalk", false},
	    {u"x-VandrelAutoWalk", u"VandrelAutoWalk", false},
	    {u"/NoDebugExecBindings", u"NoDebugExecBindings", true},
	    {u"VandrelAutoWalk", u"VandrelAutoWalk", false},
	    {u"", u"Anything", false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FParse::Param(Case.Line, Case.Name), Case.bExpected)
		    << Utf8(FString(Case.Line)) << " / " << Utf8(FString(Case.Name));
	}
}

TEST(Parse, StringValuesEndAtASeparatorUnlessQuoted)
{
	struct FCase
	{
		const char16_t* Line;
		const char16_t* Match;
		const char* Expected; // null: not found
	};
	// An unquoted value ends at a blank, a comma or a closing bracket, so (a) yields "(a". Quotes
	// keep blanks in, and a missing end quote takes the rest of the line. The key must start its
	// word, so zone= is not found inside VandrelZone=, and the first of two equal keys wins.
	const FCase Cases[] = {
	    {u"-VandrelZone=dezazar -log", u"VandrelZone=", "dezazar"},
	    {u"-vandrelzone=Dezazar", u"VandrelZone=", "Dezazar"},
	    {u"-VandrelCraft=a,b", u"VandrelCraft=", "a"},
	    {u"-VandrelCraft=(a)", u"VandrelCraft=", "(a"},
	    {u"-VandrelPreview=bottom:flash", u"-VandrelPreview=", "bottom:flash"},
	    {u"-Path=\"/tmp/with blank/x.json\" -log", u"Path=", "/tmp/with blank/x.json"},
	    {u"-Path=\"unterminated value", u"Path=", "unterminated value"},
	    {u"-Empty= -log", u"Empty=", ""},
	    {u"-VandrelZone=x", u"zone=", nullptr},
	    {u"-map=a -zone=b", u"zone=", "b"},
	    {u"-first=1 -first=2", u"first=", "1"},
	    {u"-other=1", u"missing=", nullptr},
	};
	for (const FCase& Case : Cases)
	{
		// The marker text shows that a failed lookup leaves the caller's variable as it was, while
		// an empty value counts as found and clears it.
		FString Value(TEXT("<untouched>"));
		const bool bFound = FParse::Value(Case.Line, Case.Match, Value);
		EXPECT_EQ(bFound, Case.Expected != nullptr) << Utf8(FString(Case.Line));
		if (Case.Expected)
		{
			EXPECT_EQ(Utf8(Value), Case.Expected) << Utf8(FString(Case.Line));
		}
		else
		{
			EXPECT_EQ(Utf8(Value), "<untouched>");
		}
	}
	FString Value;
	// With the last argument false, commas and brackets belong to the value and the blank alone
	// ends it.
	EXPECT_TRUE(FParse::Value(TEXT("-List=a,b) c"), TEXT("List="), Value, false));
	EXPECT_EQ(Utf8(Value), "a,b)");
}

TEST(Parse, NumberValuesReadLikeCAndRefuseNonNumbers)
{
	int32 Int = -1;
	EXPECT_TRUE(FParse::Value(TEXT("-Port=7777"), TEXT("Port="), Int));
	EXPECT_EQ(Int, 7777);
	EXPECT_TRUE(FParse::Value(TEXT("-Port=-5"), TEXT("Port="), Int));
	EXPECT_EQ(Int, -5);
	EXPECT_TRUE(FParse::Value(TEXT("-Port=0"), TEXT("Port="), Int));
	EXPECT_EQ(Int, 0);
	// Text that doesn't start with a number is refused, which separates it from a real 0 as in the
	// check above. Trailing text is allowed: 12.25s below reads as 12.25.
	EXPECT_FALSE(FParse::Value(TEXT("-Port=abc"), TEXT("Port="), Int));
	EXPECT_FALSE(FParse::Value(TEXT("-Other=1"), TEXT("Port="), Int));
	float Float = 0;
	EXPECT_TRUE(FParse::Value(TEXT("-VandrelCraftRunning=0.5"), TEXT("VandrelCraftRunning="), Float));
	EXPECT_EQ(Float, 0.5f);
	double Double = 0;
	EXPECT_TRUE(FParse::Value(TEXT("-Delay=12.25s"), TEXT("Delay="), Double));
	EXPECT_EQ(Double, 12.25);
	int64 Big = 0;
	// 5000000000 doesn't fit in 32 bits, so this shows that the int64 form reads at full width.
	EXPECT_TRUE(FParse::Value(TEXT("-Bytes=5000000000"), TEXT("Bytes="), Big));
	EXPECT_EQ(Big, 5000000000LL);

	bool bOn = false;
	EXPECT_TRUE(FParse::Bool(TEXT("-Fast=yes"), TEXT("Fast="), bOn));
	EXPECT_TRUE(bOn);
	EXPECT_TRUE(FParse::Bool(TEXT("-Fast=0"), TEXT("Fast="), bOn));
	EXPECT_FALSE(bOn);
	EXPECT_FALSE(FParse::Bool(TEXT("-Fast=maybe"), TEXT("Fast="), bOn));
}

TEST(Parse, TokensSplitOnBlanksWithQuotedTokensWhole)
{
	const TCHAR* Cursor = TEXT("  one \"two words\" \"\" -k=\"a b\" \"esc\\\"aped\"  ");
	std::vector<std::string> Tokens;
	FString Token;
	while (FParse::Token(Cursor, Token, false))
	{
		Tokens.push_back(Utf8(Token));
	}
	// Quotes around a whole token are dropped, quotes inside one stay, and the empty pair adds no
	// entry. Without escapes the backslash is an ordinary character, so the quote after it ends
	// the token.
	const std::vector<std::string> Expected = {"one", "two words", "-k=\"a b\"", "esc\\"};
	// Guards the begin() + 4 below, which needs at least four tokens. What follows the split
	// escape is not compared.
	ASSERT_GE(Tokens.size(), 4u);
	EXPECT_EQ(std::vector<std::string>(Tokens.begin(), Tokens.begin() + 4), Expected);

	const TCHAR* Escaped = TEXT("\"esc\\\"aped\"");
	// With escapes on, \" stands for a quote and no longer ends the token.
	ASSERT_TRUE(FParse::Token(Escaped, Token, true));
	EXPECT_EQ(Utf8(Token), "esc\"aped");
}

TEST(Parse, CommandsMatchWholeLeadingWords)
{
	const TCHAR* Line = TEXT("  TCPMESSAGING status now");
	// A failed match leaves Line where it was, so the next call can try the same word; a match
	// moves it past the word and the blanks after it.
	EXPECT_FALSE(FParse::Command(&Line, TEXT("TCP")));
	EXPECT_TRUE(FParse::Command(&Line, TEXT("tcpmessaging")));
	EXPECT_TRUE(FParse::Command(&Line, TEXT("STATUS")));
	EXPECT_EQ(Utf8(FString(Line)), "now");
}

TEST(CommandLine, SetAppendAndArguments)
{
	// Copied into a string of its own, because the Set calls below replace the command line.
	const FString Saved(FCommandLine::Get());
	FCommandLine::Set(TEXT("-log"));
	FCommandLine::Append(TEXT(" -NoDebugExecBindings"));
	EXPECT_EQ(Utf8(FString(FCommandLine::Get())), "-log -NoDebugExecBindings");
	EXPECT_EQ(Utf8(FString(FCommandLine::GetOriginal())), "-log");
	EXPECT_TRUE(FParse::Param(FCommandLine::Get(), TEXT("NoDebugExecBindings")));

	const char* Args[] = {"program", "-VandrelLookProbe=/tmp/a b.json", "two words", "-plain"};
	FCommandLine::SetFromArguments(4, Args);
	// The program name is dropped. An argument with a blank is quoted from after its = so that the
	// key can still be found, or as a whole if it has no =.
	EXPECT_EQ(Utf8(FString(FCommandLine::Get())), "-VandrelLookProbe=\"/tmp/a b.json\" \"two words\" -plain");
	FString Value;
	EXPECT_TRUE(FParse::Value(FCommandLine::Get(), TEXT("VandrelLookProbe="), Value));
	EXPECT_EQ(Utf8(Value), "/tmp/a b.json");

	// Every blank the readers split at keeps an argument whole, also one in
	// front of its '='.
	const char* Blanks[] = {"program", "two words=x", "-Name=line\nbreak", "-Tab\t=1"};
	FCommandLine::SetFromArguments(4, Blanks);
	EXPECT_EQ(Utf8(FString(FCommandLine::Get())), "\"two words=x\" -Name=\"line\nbreak\" \"-Tab\t=1\"");
	const TCHAR* Stream = FCommandLine::Get();
	std::vector<std::string> Tokens;
	FString Token;
	while (FParse::Token(Stream, Token, false))
	{
		Tokens.push_back(Utf8(Token));
	}
	// Quotes around a whole argument vanish on reading and those after an = stay in the token, yet
	// each argument comes back as a single token.
	EXPECT_EQ(Tokens, (std::vector<std::string>{"two words=x", "-Name=\"line\nbreak\"", "-Tab\t=1"}));
	FCommandLine::Set(*Saved);
}

TEST(URLOptions, OptionsAreFoundByKeyIgnoringCase)
{
	// Parts are divided by ?, the first being the map. A value starts after the first =, so
	// ZoneTicket keeps "abc=def", and both Listen and the empty Name count as present.
	const FString Options(TEXT("Dezazar?zone=dezazar?MaxPlayers=50?Listen?ZoneTicket=abc=def?Name="));
	EXPECT_EQ(Utf8(FURLOptions::ParseOption(Options, FString(TEXT("Zone")))), "dezazar");
	EXPECT_EQ(Utf8(FURLOptions::ParseOption(Options, FString(TEXT("ZoneTicket")))), "abc=def");
	EXPECT_EQ(Utf8(FURLOptions::ParseOption(Options, FString(TEXT("Dezazar")))), "")
	    << "the map part is no option";
	EXPECT_TRUE(FURLOptions::HasOption(Options, FString(TEXT("listen"))));
	EXPECT_TRUE(FURLOptions::HasOption(Options, FString(TEXT("Name"))));
	EXPECT_FALSE(FURLOptions::HasOption(Options, FString(TEXT("Dezazar"))));
	EXPECT_FALSE(FURLOptions::HasOption(Options, FString(TEXT("Zon"))));
	EXPECT_EQ(FURLOptions::GetIntOption(Options, FString(TEXT("maxplayers")), 1), 50);
	// An empty value falls back to the default, but text that is no number, like the zone on the
	// next line, gives 0.
	EXPECT_EQ(FURLOptions::GetIntOption(Options, FString(TEXT("Name")), 7), 7);
	EXPECT_EQ(FURLOptions::GetIntOption(Options, FString(TEXT("zone")), 7), 0);

	FString Key, Value;
	EXPECT_TRUE(FURLOptions::GetKeyValue(FString(TEXT("a=b=c")), Key, Value));
	EXPECT_EQ(Utf8(Key), "a");
	EXPECT_EQ(Utf8(Value), "b=c");
	EXPECT_FALSE(FURLOptions::GetKeyValue(FString(TEXT("flag")), Key, Value));
}

TEST(App, UnattendedFollowsTheCommandLine)
{
	const FString Saved(FCommandLine::Get());
	FCommandLine::Set(TEXT("-nosound"));
	EXPECT_FALSE(FApp::IsUnattended());
	FCommandLine::Set(TEXT("-nosound -Unattended"));
	EXPECT_TRUE(FApp::IsUnattended());
	// With the switch gone from the line, the flag set next is the one thing that can make the
	// answer true. It is cleared again before the line is restored, so it doesn't reach later
	// tests.
	FCommandLine::Set(TEXT(""));
	FApp::SetUnattended(true);
	EXPECT_TRUE(FApp::IsUnattended());
	FApp::SetUnattended(false);
	FCommandLine::Set(*Saved);
}
