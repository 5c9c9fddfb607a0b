#include "VandrelChatLog.h"

namespace VandrelChatLog
{
int32 RowForBlock(int32 Kept, int32 Shown, int32 Blocks, int32 Block)
{
	if (Block < 0 || Block >= Blocks || Shown <= 0 || Shown + Block - Blocks < 0)
	{
		return -1;
	}
	const int32 Row = Kept + Block - Blocks;
	return Row >= 0 && Row < Kept ? Row : -1;
}

FString LineText(const FVandrelChatLine& Line)
{
	if (Line.Channel == FName(TEXT("system")))
	{
		return Line.Text;
	}
	if (Line.Channel == FName(TEXT("whisper")))
	{
		return Line.bOutgoing ? FString::Printf(TEXT("[To %s] %s"), *Line.Recipient, *Line.Text)
		                      : FString::Printf(TEXT("[From %s] %s"), *Line.Sender, *Line.Text);
	}
	if (Line.Channel == FName(TEXT("guild")))
	{
		return FString::Printf(TEXT("[Guild] %s: %s"), *Line.Sender, *Line.Text);
	}
	return FString::Printf(TEXT("%s: %s"), *Line.Sender, *Line.Text);
}

FLinearColor LineInk(const FVandrelChatLine& Line)
{
	FLinearColor Ink(0.39675522f, 0.38642943f, 0.35640013f, 1.0f);
	if (Line.Channel == FName(TEXT("guild")))
	{
		Ink = FLinearColor(0.80695224f, 0.79129791f, 0.7529422f, 1.0f);
	}
	else if (Line.Channel == FName(TEXT("whisper")))
	{
		Ink = FLinearColor(0.52711511f, 0.47932017f, 0.39157248f, 1.0f);
	}
	else if (Line.Channel == FName(TEXT("system")))
	{
		Ink = FLinearColor(0.94730651f, 0.17144109f, 0.0080231931f, 1.0f);
	}
	// A line from before the player arrived is a step dimmer, never so dim
	// that it falls under the contrast floor on the chat panel.
	if (Line.bHistory)
	{
		Ink.A = 0.75f;
	}
	return Ink;
}

FString CutToUnits(const FString& Text, int32 MaxUnits)
{
	if (Text.Len() <= MaxUnits)
	{
		return Text;
	}
	int32 Units = MaxUnits < 0 ? 0 : MaxUnits;
	// A high surrogate as the last unit kept would leave half a pair.
	if (Units > 0 && Text[Units - 1] >= 0xD800 && Text[Units - 1] <= 0xDBFF)
	{
		--Units;
	}
	return Text.Left(Units);
}
} // namespace VandrelChatLog
