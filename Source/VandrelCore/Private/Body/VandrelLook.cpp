/*
 * Holds a look as key and text pairs kept sorted by key, so equal content has one order however it
 * was built. LowerBound finds a key's place by binary search, and SetValue and FindValue both rely
 * on that order, so entries must go in through SetValue or be copied from a sorted look.
 */
#include "VandrelLook.h"

#include "Misc/CString.h"
#include "VandrelLookDocument.h"

#include <cmath>

double FVandrelLookValue::GetNumber() const
{
	return bNumber ? FCString::Atod(*Text) : 0.0;
}

int32 FVandrelLook::LowerBound(const FString& Key) const
{
	// With keys a and c, b gives 1, the place to insert; a key past the last gives Values.Num(),
	// so callers check the index.
	int32 Low = 0;
	int32 High = Values.Num();
	while (Low < High)
	{
		const int32 Middle = Low + (High - Low) / 2;
		// Ordinal code-unit order, case-sensitive: "B" sorts before "a".
		if (Values[Middle].Key.GetStd() < Key.GetStd())
		{
			Low = Middle + 1;
		}
		else
		{
			High = Middle;
		}
	}
	return Low;
}

void FVandrelLook::SetValue(const FString& Key, const FString& Text, bool bNumber)
{
	const int32 Index = LowerBound(Key);
	if (Values.IsValidIndex(Index) && Values[Index].Key.GetStd() == Key.GetStd())
	{
		Values[Index].Text = Text;
		Values[Index].bNumber = bNumber;
		return;
	}
	FVandrelLookValue Value;
	Value.Key = Key;
	Value.Text = Text;
	Value.bNumber = bNumber;
	Values.Insert(std::move(Value), Index);
}

void FVandrelLook::SetNumber(const FString& Key, double Number)
{
	// A non-finite number is stored as 0.0000, since JSON has no form for it.
	SetValue(Key, VandrelLook::PrintNumber(std::isfinite(Number) ? Number : 0.0), true);
}

const FVandrelLookValue* FVandrelLook::FindValue(const FString& Key) const
{
	const int32 Index = LowerBound(Key);
	if (Values.IsValidIndex(Index) && Values[Index].Key.GetStd() == Key.GetStd())
	{
		return &Values[Index];
	}
	return nullptr;
}

FVandrelLook FVandrelLook::FromAppearance(EVandrelAppearanceState State, const FVandrelLook& ReadLook,
                                          EVandrelWholeNumberRead RevisionRead, int32 RevisionValue)
{
	FVandrelLook Look;
	if (State == EVandrelAppearanceState::Present)
	{
		Look.Values = ReadLook.Values;
		Look.Revision = RevisionRead == EVandrelWholeNumberRead::Read ? RevisionValue : 0;
	}
	return Look;
}

namespace VandrelLook
{
FVandrelLook FromChoices(const TMap<FString, FString>& Options, const TMap<FString, float>& Numbers)
{
	FVandrelLook Look;
	for (const auto& Option : Options)
	{
		if (!Option.Value.IsEmpty())
		{
			Look.SetText(Option.Key, Option.Value);
		}
	}
	// Numbers go in second, so a key in both maps ends as a number.
	for (const auto& Number : Numbers)
	{
		Look.SetNumber(Number.Key, Number.Value);
	}
	return Look;
}
} // namespace VandrelLook
