// Typed-line parsing, request well-formedness, the chat vocabularies, outcome
// labels, refusal sentences and the capped keeping of lines.

#include "VandrelChat.h"

#include <gtest/gtest.h>

namespace
{
// Table-driven checks that pin down how the free functions of VandrelChat behave, from typed line
// to kept history. Most tests walk an array of rows, call one function per row and label a failure
// with the row's input. Request builds the messages for the well-formedness test, while Words and
// IsSnakeWord serve the vocabulary test. The reason words link three tests: their lists are fixed
// in one, mapped to outcome labels in another and turned into player sentences in a third. No
// state is shared between tests, so they can run in any order.
struct FParseCase
{
	const TCHAR* Line;
	EVandrelChatIntent Intent;
	const TCHAR* Target;
	const TCHAR* Text;
	const TCHAR* Command;
};

// Besides the intent, the rows fix what each other field holds. Command is the first word folded
// to lower case, so "/TELL Mira hi" gives "/tell", and stays empty for plain talk. Text is trimmed
// at both ends, but spacing inside it survives: "/g\thello  you " gives "hello  you".
TEST(VandrelChat, ParseLineReadsEveryIntent)
{
	using enum EVandrelChatIntent;
	// Missing words are judged per command. "/w Mira" has nothing to say and is Empty, though
	// Target still holds Mira, while "/report" and "/report Mira" stay Report with the absent
	// parts left empty. A Gm row hands on the whole trimmed line, slash word included and in its
	// typed case, so "/GM" has Text "/GM" but Command "/gm".
	const FParseCase Cases[] = {
	    {TEXT(""), Empty, TEXT(""), TEXT(""), TEXT("")},
	    {TEXT("   "), Empty, TEXT(""), TEXT(""), TEXT("")},
	    {TEXT("\t\r\n"), Empty, TEXT(""), TEXT(""), TEXT("")},
	    {TEXT("/"), Unknown, TEXT(""), TEXT(""), TEXT("/")},
	    {TEXT("/x words"), Unknown, TEXT(""), TEXT("words"), TEXT("/x")},
	    {TEXT("/tell Mira hi"), Unknown, TEXT(""), TEXT("Mira hi"), TEXT("/tell")},
	    {TEXT("/TELL Mira hi"), Unknown, TEXT(""), TEXT("Mira hi"), TEXT("/tell")},
	    {TEXT("/g"), Empty, TEXT(""), TEXT(""), TEXT("/g")},
	    {TEXT("/g   "), Empty, TEXT(""), TEXT(""), TEXT("/g")},
	    {TEXT("/w"), Empty, TEXT(""), TEXT(""), TEXT("/w")},
	    {TEXT("/w Mira"), Empty, TEXT("Mira"), TEXT(""), TEXT("/w")},
	    {TEXT("/gm"), Gm, TEXT(""), TEXT("/gm"), TEXT("/gm")},
	    {TEXT("/gm kick Mira reason"), Gm, TEXT(""), TEXT("/gm kick Mira reason"), TEXT("/gm")},
	    {TEXT("/GM"), Gm, TEXT(""), TEXT("/GM"), TEXT("/gm")},
	    {TEXT("/gm announce zone hello"), Gm, TEXT(""), TEXT("/gm announce zone hello"), TEXT("/gm")},
	    {TEXT("  /gm mute Mira 10 spam  "), Gm, TEXT(""), TEXT("/gm mute Mira 10 spam"), TEXT("/gm")},
	    {TEXT("hello"), Zone, TEXT(""), TEXT("hello"), TEXT("")},
	    {TEXT("  hello there  "), Zone, TEXT(""), TEXT("hello there"), TEXT("")},
	    // A slash later in the line is text, not a command.
	    {TEXT("a/g b"), Zone, TEXT(""), TEXT("a/g b"), TEXT("")},
	    {TEXT("/g hello"), Guild, TEXT(""), TEXT("hello"), TEXT("/g")},
	    {TEXT("/G hello"), Guild, TEXT(""), TEXT("hello"), TEXT("/g")},
	    {TEXT("/g\thello  you "), Guild, TEXT(""), TEXT("hello  you"), TEXT("/g")},
	    {TEXT("/w Mira hi there"), Whisper, TEXT("Mira"), TEXT("hi there"), TEXT("/w")},
	    {TEXT("/w Mira   hi"), Whisper, TEXT("Mira"), TEXT("hi"), TEXT("/w")},
	    {TEXT("/W Mira hi"), Whisper, TEXT("Mira"), TEXT("hi"), TEXT("/w")},
	    {TEXT("/report Mira spam words"), Report, TEXT("Mira"), TEXT("spam words"), TEXT("/report")},
	    {TEXT("/report"), Report, TEXT(""), TEXT(""), TEXT("/report")},
	    {TEXT("/report Mira"), Report, TEXT("Mira"), TEXT(""), TEXT("/report")},
	    // A longer word that begins with a known one is another word.
	    {TEXT("/gx hello"), Unknown, TEXT(""), TEXT("hello"), TEXT("/gx")},
	    {TEXT("/whisper Mira hi"), Unknown, TEXT(""), TEXT("Mira hi"), TEXT("/whisper")},
	};
	for (const FParseCase& Case : Cases)
	{
		// The loop reuses the same four checks for each row, so the quoted line is what tells a
		// failing row apart; the quotes make blank lines visible.
		SCOPED_TRACE("line \"" + FString(Case.Line).ToUtf8() + "\"");
		const FVandrelChatParse Parse = VandrelChat::ParseLine(Case.Line);
		EXPECT_EQ(Parse.Intent, Case.Intent);
		EXPECT_EQ(Parse.Target, Case.Target);
		EXPECT_EQ(Parse.Text, Case.Text);
		EXPECT_EQ(Parse.Command, Case.Command);
	}
}

// Builds a request in one expression so that it can sit inside a table row. A null Channel stands
// for a request with no channel name, and leaving out Target gives an empty one.
FVandrelChatRequest Request(const TCHAR* Channel, FString Text, FString Target = FString())
{
	FVandrelChatRequest Result;
	// The null test comes first so that a null pointer is never handed to the FName constructor.
	Result.Channel = Channel ? FName(Channel) : FName();
	Result.Text = std::move(Text);
	Result.Target = std::move(Target);
	return Result;
}

TEST(VandrelChat, WellFormedRequestsKeepChannelTextAndTargetLimits)
{
	struct FCase
	{
		FVandrelChatRequest Request;
		bool bWellFormed;
	};
	// Each limit is tested on both sides of its edge: 2048 units of text pass and 2049 fail, a
	// target of 24 passes and 25 fails. Text must not be empty, but a single space counts as text.
	// The channel must be one a player may speak in, so "system" fails just like the unknown
	// "world", and case does not matter.
	const FCase Cases[] = {
	    {Request(TEXT("zone"), TEXT("hello")), true},
	    {Request(TEXT("guild"), TEXT("hello")), true},
	    {Request(TEXT("GUILD"), TEXT("hello")), true},
	    {Request(TEXT("whisper"), TEXT("hello"), TEXT("Ninechars")), true},
	    // Whether a whisper's character is there is the zone's judgement.
	    {Request(TEXT("whisper"), TEXT("hello")), true},
	    {Request(TEXT("system"), TEXT("hello")), false},
	    {Request(nullptr, TEXT("hello")), false},
	    {Request(TEXT("world"), TEXT("hello")), false},
	    {Request(TEXT("zone"), FString::ChrN(2048, TEXT('a'))), true},
	    {Request(TEXT("zone"), FString::ChrN(2049, TEXT('a'))), false},
	    {Request(TEXT("zone"), FString()), false},
	    // Not trimmed here: the client trims before it sends.
	    {Request(TEXT("zone"), TEXT(" ")), true},
	    {Request(TEXT("whisper"), TEXT("hi"), FString::ChrN(24, TEXT('n'))), true},
	    {Request(TEXT("whisper"), TEXT("hi"), FString::ChrN(25, TEXT('n'))), false},
	    {Request(nullptr, FString()), false},
	};
	for (const FCase& Case : Cases)
	{
		// Rows have no name of their own, so the request's debug text identifies the one that
		// failed.
		SCOPED_TRACE(Case.Request.ToDebugString().ToUtf8());
		EXPECT_EQ(VandrelChat::IsRequestWellFormed(Case.Request), Case.bWellFormed);
	}

	// Lengths are UTF-16 units: 1024 pairs are 2048 units and pass, one more
	// unit fails although it is only 1025 characters.
	FString Pairs;
	for (int32 Index = 0; Index < 1024; ++Index)
	{
		Pairs += TEXT("\U0001F600");
	}
	EXPECT_TRUE(VandrelChat::IsRequestWellFormed(Request(TEXT("zone"), Pairs)));
	EXPECT_FALSE(VandrelChat::IsRequestWellFormed(Request(TEXT("zone"), Pairs + TEXT("a"))));
	// The target limit counts UTF-16 units too. Thirteen pairs are 26 units, over the limit of 24,
	// although a count of characters would give 13 and let the name through.
	FString LongName;
	for (int32 Index = 0; Index < 13; ++Index)
	{
		LongName += TEXT("\U0001F600");
	}
	EXPECT_FALSE(VandrelChat::IsRequestWellFormed(Request(TEXT("whisper"), TEXT("hi"), LongName)));
}

// Keeps order and duplicates, so comparing the result with a literal list also checks the order of
// the words.
TArray<FString> Words(const TArray<FName>& Names)
{
	TArray<FString> Result;
	for (const FName& Name : Names)
	{
		Result.Add(Name.ToString());
	}
	return Result;
}

// Accepts lower-case letters and underscores only, so a digit, a hyphen or a capital fails the
// word: "Too_Long" is turned down at its first letter. The empty word is refused up front because
// the loop would otherwise let it pass.
bool IsSnakeWord(const FString& Word)
{
	if (Word.IsEmpty())
	{
		return false;
	}
	for (int32 Index = 0; Index < Word.Len(); ++Index)
	{
		const TCHAR C = Word[Index];
		if (!((C >= TEXT('a') && C <= TEXT('z')) || C == TEXT('_')))
		{
			return false;
		}
	}
	return true;
}

TEST(VandrelChat, VocabulariesInTheirOrder)
{
	// These literals are the expected contents and order of both lists. Adding, dropping or moving
	// a reason word in VandrelChat means changing them here, and usually the total of 25 below as
	// well.
	const TArray<FString> Zone = {TEXT("not_admitted"),   TEXT("empty"),        TEXT("too_fast"),
	                              TEXT("muted"),          TEXT("no_guild"),     TEXT("target_not_here"),
	                              TEXT("target_is_self"), TEXT("no_channel"),   TEXT("not_sent"),
	                              TEXT("unanswered"),     TEXT("no_chat_host"), TEXT("unknown_word"),
	                              TEXT("not_built")};
	const TArray<FString> Service = {
	    TEXT("bidi_control"),   TEXT("control_character"),   TEXT("empty"),
	    TEXT("exotic_space"),   TEXT("invisible_character"), TEXT("too_long"),
	    TEXT("unrenderable"),   TEXT("refused_by_rule"),     TEXT("cannot_whisper_self"),
	    TEXT("not_in_channel"), TEXT("rate_limited"),        TEXT("no_such_character"),
	    TEXT("no_such_channel")};
	EXPECT_EQ(Words(VandrelChat::ZoneReasons()), Zone);
	EXPECT_EQ(Words(VandrelChat::ServiceReasons()), Service);
	EXPECT_EQ(Words(VandrelChat::ChannelNames()),
	          (TArray<FString>{TEXT("zone"), TEXT("guild"), TEXT("whisper"), TEXT("system")}));
	EXPECT_EQ(Words(VandrelChat::OutcomeLabels()),
	          (TArray<FString>{TEXT("relayed"), TEXT("refused"), TEXT("muted"), TEXT("too_fast"),
	                           TEXT("not_sent"), TEXT("unanswered")}));

	// Together 25 distinct snake words; only "empty" is shared.
	TArray<FString> All;
	for (const TArray<FString>* List : {&Zone, &Service})
	{
		for (const FString& Word : *List)
		{
			EXPECT_TRUE(IsSnakeWord(Word)) << Word.ToUtf8();
			// AddUnique is what makes the total meaningful: 13 zone words and 13 service words are
			// 26, and the second "empty" is not added, leaving 25. Another word shared by both
			// lists would bring the count down to 24.
			All.AddUnique(Word);
		}
	}
	EXPECT_EQ(All.Num(), 25);

	// A fresh list each call: a caller's change does not reach the next caller.
	TArray<FName> Changed = VandrelChat::ChannelNames();
	Changed.Empty();
	EXPECT_EQ(VandrelChat::ChannelNames().Num(), 4);

	for (const TCHAR* Channel : {TEXT("zone"), TEXT("guild"), TEXT("whisper"), TEXT("Whisper")})
	{
		EXPECT_TRUE(VandrelChat::IsSpeakableChannel(FName(Channel))) << FString(Channel).ToUtf8();
	}
	// "system" is among the channel names yet may not be spoken in, so being a known channel is
	// not enough. The empty name is turned down as well.
	for (const TCHAR* Channel : {TEXT("system"), TEXT("world"), TEXT("")})
	{
		EXPECT_FALSE(VandrelChat::IsSpeakableChannel(FName(Channel))) << FString(Channel).ToUtf8();
	}
}

// Four reasons have a label of their own and map to it, whatever their case. The rest fall under
// "refused", including "rate_limited", which is not merged with "too_fast", as well as the empty
// reason and words the function does not know.
TEST(VandrelChat, OutcomeForReason)
{
	const TArray<FName> Labels = VandrelChat::OutcomeLabels();
	const struct
	{
		const TCHAR* Reason;
		const TCHAR* Outcome;
	} Cases[] = {
	    {TEXT("muted"), TEXT("muted")},        {TEXT("too_fast"), TEXT("too_fast")},
	    {TEXT("not_sent"), TEXT("not_sent")},  {TEXT("unanswered"), TEXT("unanswered")},
	    {TEXT("MUTED"), TEXT("muted")},        {TEXT("too_long"), TEXT("refused")},
	    {TEXT("no_channel"), TEXT("refused")}, {TEXT("rate_limited"), TEXT("refused")},
	    {TEXT(""), TEXT("refused")},           {TEXT("a_word_from_the_future"), TEXT("refused")},
	};
	for (const auto& Case : Cases)
	{
		const FName Outcome = VandrelChat::OutcomeForReason(FName(Case.Reason));
		EXPECT_EQ(Outcome.ToString(), Case.Outcome) << FString(Case.Reason).ToUtf8();
		// Checked apart from the expected value so that a row cannot agree with the function on a
		// label that OutcomeLabels does not list.
		EXPECT_TRUE(Labels.Contains(Outcome)) << FString(Case.Reason).ToUtf8();
	}
	// Every word either list can give is counted under one of the labels.
	for (const TArray<FName>& List : {VandrelChat::ZoneReasons(), VandrelChat::ServiceReasons()})
	{
		// Runs over the live lists instead of a copy, so a reason word added later is covered
		// without a new row.
		for (const FName& Reason : List)
		{
			EXPECT_TRUE(Labels.Contains(VandrelChat::OutcomeForReason(Reason))) << Reason.ToString().ToUtf8();
		}
	}
}

TEST(VandrelChat, RefusalSentences)
{
	FVandrelChatRefusalDetails TooLong;
	TooLong.Length = 520;
	TooLong.Limit = 512;
	FVandrelChatRefusalDetails Harassment;
	Harassment.Category = TEXT("harassment");
	// Sets Minutes alone, so the muted rows differ in nothing but the number under test.
	auto Muted = [](int32 Minutes)
	{
		FVandrelChatRefusalDetails Details;
		Details.Minutes = Minutes;
		return Details;
	};
	FVandrelChatRefusalDetails Rate;
	Rate.PerMinute = 20;
	FVandrelChatRefusalDetails Named;
	Named.Target = TEXT("Mira");
	// Details with no field filled in. Rows using it show the wording chosen when a detail is
	// missing, such as "Nobody called that is here" or "by a rule".
	const FVandrelChatRefusalDetails None;

	// Minutes are raised to at least 1, so 0 and -3 both read "1 more minute", and the plural
	// starts at 2. The rate is quoted for "rate_limited" only: "too_fast" says just "Slow down"
	// even when PerMinute is 20. Reasons match in any case, as "Too_Long" shows. An unknown word
	// is shown as it is, while an empty reason gets a sentence of its own.
	const struct
	{
		const TCHAR* Reason;
		FVandrelChatRefusalDetails Details;
		const TCHAR* Sentence;
	} Cases[] = {
	    {TEXT("too_long"), TooLong, TEXT("Too long: 520 of 512")},
	    {TEXT("empty"), None, TEXT("")},
	    {TEXT("refused_by_rule"), Harassment, TEXT("That line was refused (harassment)")},
	    {TEXT("refused_by_rule"), None, TEXT("That line was refused (by a rule)")},
	    {TEXT("bidi_control"), None, TEXT("That line has characters chat cannot carry")},
	    {TEXT("control_character"), None, TEXT("That line has characters chat cannot carry")},
	    {TEXT("invisible_character"), None, TEXT("That line has characters chat cannot carry")},
	    {TEXT("exotic_space"), None, TEXT("That line has characters chat cannot carry")},
	    {TEXT("unrenderable"), None, TEXT("That line has characters chat cannot carry")},
	    {TEXT("muted"), Muted(12), TEXT("You are muted for 12 more minutes")},
	    {TEXT("muted"), Muted(2), TEXT("You are muted for 2 more minutes")},
	    {TEXT("muted"), Muted(1), TEXT("You are muted for 1 more minute")},
	    {TEXT("muted"), Muted(0), TEXT("You are muted for 1 more minute")},
	    {TEXT("muted"), Muted(-3), TEXT("You are muted for 1 more minute")},
	    {TEXT("rate_limited"), Rate, TEXT("Slow down: 20 lines a minute")},
	    {TEXT("rate_limited"), None, TEXT("Slow down")},
	    {TEXT("too_fast"), Rate, TEXT("Slow down")},
	    {TEXT("not_in_channel"), None, TEXT("You are not in that channel any more")},
	    {TEXT("no_guild"), None, TEXT("You are not in a guild")},
	    {TEXT("target_not_here"), Named, TEXT("Nobody called Mira is here")},
	    {TEXT("no_such_character"), Named, TEXT("Nobody called Mira is here")},
	    {TEXT("target_not_here"), None, TEXT("Nobody called that is here")},
	    {TEXT("target_is_self"), None, TEXT("You cannot whisper yourself")},
	    {TEXT("cannot_whisper_self"), None, TEXT("You cannot whisper yourself")},
	    {TEXT("no_channel"), None, TEXT("Chat is not ready in this zone yet")},
	    {TEXT("no_such_channel"), None, TEXT("Chat is not ready in this zone yet")},
	    {TEXT("not_admitted"), None, TEXT("No character is behind this connection")},
	    {TEXT("unanswered"), None, TEXT("Chat did not answer; the line was not sent")},
	    {TEXT("not_sent"), None, TEXT("Chat did not answer; the line was not sent")},
	    {TEXT("no_chat_host"), None, TEXT("This world does not chat")},
	    {TEXT("Too_Long"), TooLong, TEXT("Too long: 520 of 512")},
	    {TEXT("a_word_from_the_future"), None, TEXT("a_word_from_the_future")},
	    {TEXT(""), None, TEXT("The line was refused without a reason")},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(VandrelChat::RefusalText(FName(Case.Reason), Case.Details), Case.Sentence)
		    << FString(Case.Reason).ToUtf8();
	}

	// Every word the zone or the service gives shows the player a sentence of
	// its own, not the word echoed back; "empty" shows nothing, and the
	// controller words unknown_word and not_built itself.
	for (const TArray<FName>& List : {VandrelChat::ZoneReasons(), VandrelChat::ServiceReasons()})
	{
		for (const FName& Reason : List)
		{
			// These three would fail the checks below or are not this function's to word: "empty"
			// yields an empty string by design, and the other two are worded elsewhere.
			if (Reason == TEXT("empty") || Reason == TEXT("unknown_word") || Reason == TEXT("not_built"))
			{
				continue;
			}
			// Passing None makes this the hardest case, since each sentence must still read as one
			// without a length, name, rate or category.
			const FString Sentence = VandrelChat::RefusalText(Reason, None);
			EXPECT_FALSE(Sentence.IsEmpty()) << Reason.ToString().ToUtf8();
			// An unknown word comes back unchanged, so equality here would mean that a listed
			// reason has no sentence yet.
			EXPECT_NE(Sentence, Reason.ToString()) << Reason.ToString().ToUtf8();
		}
	}
}

TEST(VandrelChat, AppendCappedKeepsTheNewest)
{
	TArray<FVandrelChatLine> Lines;
	// One line more than the cap of 200, so exactly one is dropped. The text carries the index,
	// which shows that line "1" went and "2" moved to the front.
	for (int32 Index = 1; Index <= 201; ++Index)
	{
		FVandrelChatLine Line;
		Line.Text = FString::FromInt(Index);
		VandrelChat::AppendCapped(Lines, Line, VandrelChat::ClientLinesKept);
	}
	// ASSERT rather than EXPECT, because the reads below index into the array and must not run if
	// it is shorter than expected. It also pins ClientLinesKept to 200.
	ASSERT_EQ(Lines.Num(), 200);
	EXPECT_EQ(Lines[0].Text, TEXT("2"));
	EXPECT_EQ(Lines.Last().Text, TEXT("201"));
	// The last eight, oldest first.
	for (int32 Block = 0; Block < 8; ++Block)
	{
		// With 200 lines kept, the block starts at index 192, which holds "194", and ends at index
		// 199 with "201".
		EXPECT_EQ(Lines[Lines.Num() - 8 + Block].Text, FString::FromInt(194 + Block));
	}

	// The same function on plain integers, going well past the cap: of 0 to 74 the oldest 25 are
	// dropped, so 25 comes first and 74 last. This pins ZoneLinesKeptPerSeat to 50.
	TArray<int32> Values;
	for (int32 Value = 0; Value < 75; ++Value)
	{
		VandrelChat::AppendCapped(Values, Value, VandrelChat::ZoneLinesKeptPerSeat);
	}
	ASSERT_EQ(Values.Num(), 50);
	EXPECT_EQ(Values[0], 25);
	EXPECT_EQ(Values.Last(), 74);

	// A cap of zero or less means no cap at all: nothing is dropped and all five values stay in
	// order, rather than the array being emptied.
	for (int32 Cap : {0, -1})
	{
		TArray<int32> Kept;
		for (int32 Value = 0; Value < 5; ++Value)
		{
			VandrelChat::AppendCapped(Kept, Value, Cap);
		}
		EXPECT_EQ(Kept, (TArray<int32>{0, 1, 2, 3, 4})) << Cap;
	}
}
} // namespace
