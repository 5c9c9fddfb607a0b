/*
 * Turns typed chat lines into intents, checks requests before they travel, and words refusals. A
 * line goes through ParseLine to an intent with target and text; the player controller builds a
 * request from that, and IsRequestWellFormed tests it both on the client and on the zone. Refusals
 * are short reason words: OutcomeForReason folds them into a few outcome labels and RefusalText
 * makes the player's sentence. Nothing here keeps state, so the functions can be called in any
 * order, but the word lists and the comparisons must agree on spelling.
 */
#include "VandrelChat.h"

#include "VandrelReasonWords.h"
#include "VandrelText.h"

namespace VandrelChat
{
namespace
{
TArray<FName> Names(std::initializer_list<const TCHAR*> Words)
{
	TArray<FName> Result;
	Result.Reserve(static_cast<int32>(Words.size()));
	for (const TCHAR* Word : Words)
	{
		Result.Add(FName(Word));
	}
	return Result;
}

bool IsOneOf(FName Word, std::initializer_list<const TCHAR*> Words)
{
	for (const TCHAR* Candidate : Words)
	{
		if (Word == Candidate)
		{
			return true;
		}
	}
	return false;
}
} // namespace

// The leading slash decides: without one the whole trimmed line is zone chat, with one the first
// word picks the command.
FVandrelChatParse ParseLine(const FString& Line)
{
	FVandrelChatParse Parse;
	const FString Trimmed = Line.TrimStartAndEnd();
	// This return must stay ahead of the index below, since an empty string has no first character
	// to read.
	if (Trimmed.IsEmpty())
	{
		return Parse;
	}
	if (Trimmed[0] != TEXT('/'))
	{
		Parse.Intent = EVandrelChatIntent::Zone;
		Parse.Text = Trimmed;
		return Parse;
	}

	FString Word;
	FString Rest;
	VandrelText::SplitFirstWord(Trimmed, Word, Rest);
	// The whole first word is compared, so "/G hi" is guild chat while "/global hi" falls through
	// to Unknown.
	Parse.Command = Word.ToLower();

	if (Parse.Command.Equals(TEXT("/g"), ESearchCase::IgnoreCase))
	{
		Parse.Text = Rest;
		// A bare "/g" has nothing to say and counts as an empty line, not as an unknown command.
		Parse.Intent = Rest.IsEmpty() ? EVandrelChatIntent::Empty : EVandrelChatIntent::Guild;
	}
	else if (Parse.Command.Equals(TEXT("/w"), ESearchCase::IgnoreCase))
	{
		// Splits a second time: "/w Mira hi there" gives target "Mira" and text "hi there". "/w
		// Mira" alone leaves the text empty, so the intent becomes Empty.
		VandrelText::SplitFirstWord(Rest, Parse.Target, Parse.Text);
		const bool bComplete = !Parse.Target.IsEmpty() && !Parse.Text.IsEmpty();
		Parse.Intent = bComplete ? EVandrelChatIntent::Whisper : EVandrelChatIntent::Empty;
	}
	else if (Parse.Command.Equals(TEXT("/gm"), ESearchCase::IgnoreCase))
	{
		// Handed on whole: a game-master command never becomes a channel line.
		Parse.Intent = EVandrelChatIntent::Gm;
		Parse.Text = Trimmed;
	}
	else if (Parse.Command.Equals(TEXT("/report"), ESearchCase::IgnoreCase))
	{
		VandrelText::SplitFirstWord(Rest, Parse.Target, Parse.Text);
		Parse.Intent = EVandrelChatIntent::Report;
	}
	else
	{
		Parse.Intent = EVandrelChatIntent::Unknown;
		Parse.Text = Rest;
	}
	return Parse;
}

// Both ends of the call rely on this one check, so a changed limit affects what the client sends
// and what the zone accepts.
bool IsRequestWellFormed(const FVandrelChatRequest& Request)
{
	if (!IsSpeakableChannel(Request.Channel))
	{
		return false;
	}
	const int32 TextUnits = Request.Text.Len();
	if (TextUnits < 1 || TextUnits > MaxRequestTextUnits)
	{
		return false;
	}
	// Only an upper bound is tested, because zone and guild requests carry an empty target.
	return Request.Target.Len() <= MaxTargetUnits;
}

// Leaves out "system", which ChannelNames lists: a player's request can't name it.
bool IsSpeakableChannel(FName Channel)
{
	return IsOneOf(Channel, {TEXT("zone"), TEXT("guild"), TEXT("whisper")});
}

TArray<FName> ChannelNames()
{
	return Names({TEXT("zone"), TEXT("guild"), TEXT("whisper"), TEXT("system")});
}

TArray<FName> OutcomeLabels()
{
	return Names({TEXT("relayed"), TEXT("refused"), TEXT("muted"), TEXT("too_fast"),
	              VandrelReasonWords::NotSent, VandrelReasonWords::Unanswered});
}

TArray<FName> ZoneReasons()
{
	return Names({VandrelReasonWords::NotAdmitted, TEXT("empty"), TEXT("too_fast"), TEXT("muted"),
	              TEXT("no_guild"), TEXT("target_not_here"), TEXT("target_is_self"), TEXT("no_channel"),
	              VandrelReasonWords::NotSent, VandrelReasonWords::Unanswered, TEXT("no_chat_host"),
	              TEXT("unknown_word"), VandrelReasonWords::NotBuilt});
}

TArray<FName> ServiceReasons()
{
	return Names({TEXT("bidi_control"), TEXT("control_character"), TEXT("empty"), TEXT("exotic_space"),
	              TEXT("invisible_character"), TEXT("too_long"), TEXT("unrenderable"),
	              TEXT("refused_by_rule"), TEXT("cannot_whisper_self"), TEXT("not_in_channel"),
	              TEXT("rate_limited"), VandrelReasonWords::NoSuchCharacter, TEXT("no_such_channel")});
}

// Four reasons are their own label and the rest count as "refused"; "no_guild", for example,
// becomes "refused".
FName OutcomeForReason(FName Reason)
{
	for (const TCHAR* Label :
	     {TEXT("muted"), TEXT("too_fast"), VandrelReasonWords::NotSent, VandrelReasonWords::Unanswered})
	{
		if (Reason == Label)
		{
			return FName(Label);
		}
	}
	return FName(TEXT("refused"));
}

// Tests run top to bottom and the first match returns. Details fields matter only to the reasons
// that print them, so a default Details still gives a usable sentence.
FString RefusalText(FName Reason, const FVandrelChatRefusalDetails& Details)
{
	if (Reason.IsNone())
	{
		return TEXT("The line was refused without a reason");
	}
	if (Reason == TEXT("too_long"))
	{
		return FString::Printf(TEXT("Too long: %d of %d"), Details.Length, Details.Limit);
	}
	if (Reason == TEXT("empty"))
	{
		// An empty line gets an empty sentence, so callers must cope with a refusal that has no
		// text.
		return FString();
	}
	if (Reason == TEXT("refused_by_rule"))
	{
		return FString::Printf(TEXT("That line was refused (%s)"),
		                       Details.Category.IsEmpty() ? TEXT("by a rule") : *Details.Category);
	}
	if (IsOneOf(Reason, {TEXT("bidi_control"), TEXT("control_character"), TEXT("invisible_character"),
	                     TEXT("exotic_space"), TEXT("unrenderable")}))
	{
		return TEXT("That line has characters chat cannot carry");
	}
	if (Reason == TEXT("muted"))
	{
		// Zero or negative minutes are shown as 1: 0 reads "1 more minute", 5 reads "5 more
		// minutes".
		const int32 Shown = Details.Minutes > 1 ? Details.Minutes : 1;
		return FString::Printf(TEXT("You are muted for %d more minute%s"), Shown,
		                       Shown == 1 ? TEXT("") : TEXT("s"));
	}
	if (Reason == TEXT("rate_limited"))
	{
		// Without a positive rate the number is dropped, so the player never reads "0 lines a
		// minute".
		return Details.PerMinute >= 1
		           ? FString::Printf(TEXT("Slow down: %d lines a minute"), Details.PerMinute)
		           : FString(TEXT("Slow down"));
	}
	if (Reason == TEXT("too_fast"))
	{
		return TEXT("Slow down");
	}
	if (Reason == TEXT("not_in_channel"))
	{
		return TEXT("You are not in that channel any more");
	}
	if (Reason == TEXT("no_guild"))
	{
		return TEXT("You are not in a guild");
	}
	if (IsOneOf(Reason, {TEXT("target_not_here"), VandrelReasonWords::NoSuchCharacter}))
	{
		return FString::Printf(TEXT("Nobody called %s is here"),
		                       Details.Target.IsEmpty() ? TEXT("that") : *Details.Target);
	}
	if (IsOneOf(Reason, {TEXT("target_is_self"), TEXT("cannot_whisper_self")}))
	{
		return TEXT("You cannot whisper yourself");
	}
	if (IsOneOf(Reason, {TEXT("no_channel"), TEXT("no_such_channel")}))
	{
		return TEXT("Chat is not ready in this zone yet");
	}
	if (Reason == VandrelReasonWords::NotAdmitted)
	{
		return TEXT("No character is behind this connection");
	}
	if (IsOneOf(Reason, {VandrelReasonWords::Unanswered, VandrelReasonWords::NotSent}))
	{
		return TEXT("Chat did not answer; the line was not sent");
	}
	if (Reason == TEXT("no_chat_host"))
	{
		return TEXT("This world does not chat");
	}
	// A word this build does not know is shown, never swallowed.
	return Reason.ToString();
}
} // namespace VandrelChat
