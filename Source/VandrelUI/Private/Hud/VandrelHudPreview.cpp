/*
 * Turns the text of a command-line switch into a state with an option, and judges whether a
 * staging should go on waiting, draw or give up. SwitchValue fetches the text in the form Parse
 * reads. The two rule sets are plain data for JudgeWait, which keeps no clock and answers afresh
 * from the figures it is given.
 */
#include "VandrelHudPreview.h"

#include "Misc/CommandLine.h"
#include "Misc/Parse.h"

namespace VandrelHudPreview
{
FVandrelHudPreviewChoice Parse(const FString& Value)
{
	FVandrelHudPreviewChoice Choice;
	if (Value.IsEmpty())
	{
		return Choice;
	}
	if (Value.Equals(TEXT("chat-open"), ESearchCase::IgnoreCase))
	{
		Choice.State = EVandrelHudPreviewState::ChatOpen;
		return Choice;
	}
	if (Value.Equals(TEXT("errors"), ESearchCase::IgnoreCase))
	{
		Choice.State = EVandrelHudPreviewState::Errors;
		return Choice;
	}
	FString State = Value;
	FString Option;
	// Split leaves both outputs alone when there is no ":", so State must already hold the whole
	// value: "bottom" stays "bottom" with an empty option, "talk:List" becomes "talk" and "List".
	Value.Split(TEXT(":"), &State, &Option);
	if (State.Equals(TEXT("bottom"), ESearchCase::IgnoreCase))
	{
		Choice.State = EVandrelHudPreviewState::Bottom;
		Choice.Option = Option.ToLower();
	}
	else if (State.Equals(TEXT("target"), ESearchCase::IgnoreCase))
	{
		Choice.State = EVandrelHudPreviewState::Target;
		Choice.Option = Option.ToLower();
	}
	else if (State.Equals(TEXT("talk"), ESearchCase::IgnoreCase))
	{
		Choice.State = EVandrelHudPreviewState::Talk;
		Choice.Option = Option.IsEmpty() ? FString(TEXT("list")) : Option.ToLower();
	}
	else if (State.Equals(TEXT("farewell"), ESearchCase::IgnoreCase) ||
	         State.Equals(TEXT("farewell-card"), ESearchCase::IgnoreCase))
	{
		// Only the two farewell spellings get here, and "farewell" is the one with 8 letters.
		Choice.State =
		    State.Len() == 8 ? EVandrelHudPreviewState::Farewell : EVandrelHudPreviewState::FarewellCard;
		Choice.Option = Option.IsEmpty() ? FString(TEXT("npc_harbourmaster")) : Option;
	}
	else
	{
		Choice.State = EVandrelHudPreviewState::Unknown;
	}
	return Choice;
}

EVandrelHudPreviewWait JudgeWait(const FVandrelHudPreviewWaitRules& Rules, bool bBundle, bool bPawn,
                                 uint64 Frames, double Seconds)
{
	// Tested first, so conditions met late still stage rather than give up. With the default
	// rules, a bundle, 60 frames and 3 seconds stage without a pawn but wait with one.
	if (bBundle && Frames >= Rules.Frames && Seconds >= (bPawn ? Rules.Seconds : Rules.SecondsWithoutPawn))
	{
		return EVandrelHudPreviewWait::Stage;
	}
	if (!bBundle && Rules.StageBareAfter > 0.0 && Seconds > Rules.StageBareAfter)
	{
		return EVandrelHudPreviewWait::StageBare;
	}
	if (Rules.GiveUpAfter > 0.0 && Seconds >= Rules.GiveUpAfter)
	{
		return EVandrelHudPreviewWait::GiveUp;
	}
	return EVandrelHudPreviewWait::Wait;
}

FVandrelHudPreviewWaitRules ConversationWait()
{
	return FVandrelHudPreviewWaitRules();
}

FVandrelHudPreviewWaitRules ColumnWait()
{
	FVandrelHudPreviewWaitRules Rules;
	Rules.Frames = 0;
	Rules.Seconds = 0.0;
	Rules.SecondsWithoutPawn = 0.0;
	Rules.StageBareAfter = 30.0;
	Rules.GiveUpAfter = 0.0;
	return Rules;
}

FString Verdict(const TArray<FString>& Mismatches)
{
	if (Mismatches.IsEmpty())
	{
		return TEXT("agrees with its state");
	}
	return TEXT("MISMATCH -- ") + FString::Join(Mismatches, TEXT("; "));
}

FString SwitchValue()
{
	FString Value;
	FParse::Value(FCommandLine::Get(), TEXT("-VandrelHudPreview="), Value);
	return Value;
}
} // namespace VandrelHudPreview
