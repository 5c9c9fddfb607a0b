#pragma once

// How one character or person is to appear: trait values keyed by trait id,
// each an option id or a number, kept sorted by key so that one look has exactly
// one document text. The document's reading and printing are in
// VandrelLookDocument.h.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/Enum.h"
#include "VandrelJsonField.h"

// What reading a row's "appearance" field found.
enum class EVandrelAppearanceState : uint8
{
	NoField = 0,
	Null = 1,
	Present = 2,
	NotAnObject = 3,
	Unreadable = 4,
};
VANDREL_ENUM_NAMES(EVandrelAppearanceState, NoField, Null, Present, NotAnObject, Unreadable);

struct FVandrelLookValue
{
	FString Key;          // trait id, compared exactly (case-sensitive)
	FString Text;         // the option id, or the number as VandrelLook::PrintNumber prints it
	bool bNumber = false; // Text holds a number

	// The number Text starts with when bNumber (0 when it starts with none); 0
	// for an option id.
	double GetNumber() const;

	VANDREL_RECORD(FVandrelLookValue, Key, Text, bNumber);
};

struct FVandrelLook
{
	// Sorted by Key in ordinal UTF-16 order, case-sensitive, one value per exact
	// key. Every writer goes through SetValue (or copies a whole look).
	TArray<FVandrelLookValue> Values;
	int32 Revision = 0;       // the revision character-service confirmed; 0 when none is known
	int32 ContentVersion = 0; // the content version the look refers to; no document carries it

	// Replaces the value of exactly this key in place, or inserts it where the
	// order wants it.
	void SetValue(const FString& Key, const FString& Text, bool bNumber);
	void SetText(const FString& Key, const FString& Text) { SetValue(Key, Text, false); }
	// The number as PrintNumber prints it. A non-finite number is stored as 0 so
	// the document stays JSON.
	void SetNumber(const FString& Key, double Number);

	// The value of exactly this key, or null. Valid until the look next changes.
	const FVandrelLookValue* FindValue(const FString& Key) const;

	// Present: the read look's values, the revision when it was Read (else 0),
	// content version 0. Any other state: the empty look.
	static FVandrelLook FromAppearance(EVandrelAppearanceState State, const FVandrelLook& ReadLook,
	                                   EVandrelWholeNumberRead RevisionRead, int32 RevisionValue);

	VANDREL_RECORD(FVandrelLook, Values, Revision, ContentVersion);

private:
	int32 LowerBound(const FString& Key) const;
};

namespace VandrelLook
{
// The character creator's look: every option id that is not empty as text, then
// every number, so a trait in both maps ends as the number.
FVandrelLook FromChoices(const TMap<FString, FString>& Options, const TMap<FString, float>& Numbers);
} // namespace VandrelLook
