/*
 * Reads the preview switch from the command line and turns its value into one state and an option.
 * Parse works on any string it is given; only SwitchValue touches the command line.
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
	// Split writes its outputs only when it finds the separator, so State starts as the whole
	// value: "talk" stays "talk" with no option, while "talk:Quest" gives "talk" and "Quest".
	FString State = Value;
	FString Option;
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
		// Either word may have matched; "farewell" has 8 characters and "farewell-card" 13, so the
		// length tells them apart.
		Choice.State =
		    State.Len() == 8 ? EVandrelHudPreviewState::Farewell : EVandrelHudPreviewState::FarewellCard;
		Choice.Option = Option.IsEmpty() ? FString(TEXT("npc_harbourmaster")) : Option;
	}
	else
	{
		// "errors:x" ends here as well, since "errors" is matched only as the whole value.
		Choice.State = EVandrelHudPreviewState::Unknown;
	}
	return Choice;
}

FString SwitchValue()
{
	FString Value;
	FParse::Value(FCommandLine::Get(), TEXT("-VandrelHudPreview="), Value);
	return Value;
}
} // namespace VandrelHudPreview
