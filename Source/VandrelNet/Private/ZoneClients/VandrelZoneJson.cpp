/*
 * Reads JSON answers member by member, turning a missing or mistyped member into a default or a
 * false return. The JSON type is tested before converting, because the TryGet calls may convert
 * between types; a quoted "5" is thus no number here. ReadNumber lies under the truncating number
 * readers and ReadTextField under the text readers, where EVandrelJsonText decides whether numbers
 * and booleans pass as text. ReadRefusal finds the reason and the detail object of a refusal, and
 * the ReadDetail functions take figures from that object.
 */
#include "VandrelZoneJson.h"

#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <cmath>
#include <limits>

namespace VandrelNet
{
namespace
{
// Cuts toward zero and clamps to the type's range, because casting a double outside it is
// undefined. For int32, 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
template <typename IntegerType> IntegerType Truncate(double Number)
{
	const double Whole = std::trunc(Number);
	// Negated so that NaN, which fails every such comparison, ends here and never reaches the
	// cast.
	if (!(Whole > static_cast<double>(std::numeric_limits<IntegerType>::lowest())))
	{
		return std::numeric_limits<IntegerType>::lowest();
	}
	// The largest int64 becomes 2^63 as a double, one more than the type holds, so a number equal
	// to the bound must be clamped too.
	if (!(Whole < static_cast<double>(std::numeric_limits<IntegerType>::max())))
	{
		return std::numeric_limits<IntegerType>::max();
	}
	return static_cast<IntegerType>(Whole);
}

// Null, objects and arrays are text under neither setting.
bool Takes(EJson Type, EVandrelJsonText Allowed)
{
	if (Allowed == EVandrelJsonText::StringOnly)
	{
		return Type == EJson::String;
	}
	return Type == EJson::String || Type == EJson::Number || Type == EJson::Boolean;
}
} // namespace

TSharedPtr<FJsonObject> ParseJsonObject(const FString& Body)
{
	TSharedPtr<FJsonObject> Object;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Body), Object) || !Object.IsValid())
	{
		return nullptr;
	}
	return Object;
}

// Keeps an answer about one character from being used for another: the document is returned only
// when its OwnerKey member equals OwnerId, ignoring case. OutSentence is written only on failure.
TSharedPtr<FJsonObject> ParseOwnedDocument(const FString& Body, const TCHAR* OwnerKey, const FString& OwnerId,
                                           const TCHAR* What, FString& OutSentence, EVandrelJsonText Allowed)
{
	const TSharedPtr<FJsonObject> Document = ParseJsonObject(Body);
	if (!Document.IsValid())
	{
		OutSentence = TEXT("the body is not JSON");
		return nullptr;
	}
	FString Named;
	if (!ReadNonEmptyTextField(*Document, OwnerKey, Named, Allowed) ||
	    !Named.Equals(OwnerId, ESearchCase::IgnoreCase))
	{
		// Named is still empty if the member was missing or of a kind not allowed, so the value is
		// read again for the sentence; a missing one shows as ''.
		OutSentence = FString::Printf(TEXT("the %s names character '%s' and the owner is %s"), What,
		                              *ReadStringField(*Document, OwnerKey), *OwnerId);
		return nullptr;
	}
	return Document;
}

// OutNumber is written only on success, so a caller can preset it. NaN counts as no number, while
// an infinity passes and is clamped where Truncate is used.
bool ReadNumber(const TSharedPtr<FJsonValue>& Value, double& OutNumber)
{
	double Number = 0.0;
	if (!Value.IsValid() || Value->Type != EJson::Number || !Value->TryGetNumber(Number) ||
	    std::isnan(Number))
	{
		return false;
	}
	OutNumber = Number;
	return true;
}

bool ReadNumberField(const FJsonObject& Object, const FString& Key, double& OutNumber)
{
	return ReadNumber(Object.TryGetField(Key), OutNumber);
}

// Default stands only for a missing member or one that is not a number; a number out of range is
// clamped instead.
int32 ReadIntField(const FJsonObject& Object, const FString& Key, int32 Default)
{
	double Number = 0.0;
	return ReadNumberField(Object, Key, Number) ? Truncate<int32>(Number) : Default;
}

// Rounds where ReadIntField cuts: 2.9 gives 3 here and 2 there. TryGetNumber does the rounding,
// and a number it turns down gives Default, not a clamped value.
int32 ReadRoundedIntField(const FJsonObject& Object, const FString& Key, int32 Default)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	int32 Number = 0;
	if (!Value.IsValid() || Value->Type != EJson::Number || !Value->TryGetNumber(Number))
	{
		return Default;
	}
	return Number;
}

bool ReadInt64Field(const FJsonObject& Object, const FString& Key, int64& OutNumber)
{
	double Number = 0.0;
	if (!ReadNumberField(Object, Key, Number))
	{
		return false;
	}
	int64 Exact = 0;
	// A double holds every whole number only up to 2^53, so a whole number is asked for again as
	// int64 to keep what precision the value has. The second lookup needs no null check, since
	// ReadNumberField has just succeeded on this key.
	if (Number == std::trunc(Number) && Object.TryGetField(Key)->TryGetNumber(Exact))
	{
		OutNumber = Exact;
		return true;
	}
	// Reached by fractions and by numbers that do not convert: 7.5 gives 7, and one beyond the
	// range gives the nearest limit of int64.
	OutNumber = Truncate<int64>(Number);
	return true;
}

// An empty string is a success here; ReadNonEmptyTextField is the variant that turns it down.
// OutText is unchanged on failure.
bool ReadTextField(const FJsonObject& Object, const FString& Key, FString& OutText, EVandrelJsonText Allowed)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	FString Text;
	if (!Value.IsValid() || !Takes(Value->Type, Allowed) || !Value->TryGetString(Text))
	{
		return false;
	}
	OutText = Text;
	return true;
}

bool ReadNonEmptyTextField(const FJsonObject& Object, const FString& Key, FString& OutText,
                           EVandrelJsonText Allowed)
{
	FString Text;
	if (!ReadTextField(Object, Key, Text, Allowed) || Text.IsEmpty())
	{
		return false;
	}
	OutText = std::move(Text);
	return true;
}

FString ReadStringField(const FJsonObject& Object, const FString& Key, EVandrelJsonText Allowed)
{
	FString Text;
	// The return value can be ignored because a failed read leaves Text empty; the caller cannot
	// tell a missing member from an empty string.
	ReadTextField(Object, Key, Text, Allowed);
	return Text;
}

FName ReadNameField(const FJsonObject& Object, const FString& Key, EVandrelJsonText Allowed)
{
	const FString Text = ReadStringField(Object, Key, Allowed);
	// Empty text becomes the None name, and NameText turns None back into empty text.
	return Text.IsEmpty() ? FName() : FName(Text);
}

// Tells a member that is absent or null from one that holds a value; false, 0 and an empty string
// all count as values.
bool HasValueField(const FJsonObject& Object, const FString& Key)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	return Value.IsValid() && Value->Type != EJson::Null && Value->Type != EJson::None;
}

// A mistyped member gives Default, so the string "true" does not read as true when Default is
// false.
bool ReadBoolField(const FJsonObject& Object, const FString& Key, bool Default)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	bool bValue = Default;
	if (!Value.IsValid() || Value->Type != EJson::Boolean || !Value->TryGetBool(bValue))
	{
		return Default;
	}
	return bValue;
}

// The returned pointer shares ownership, so the inner object stays valid after the outer document
// is released.
TSharedPtr<FJsonObject> ReadObjectField(const FJsonObject& Object, const FString& Key)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	TSharedPtr<FJsonObject> Inner;
	if (!Value.IsValid() || Value->Type != EJson::Object || !Value->TryGetObject(Inner) || !Inner.IsValid())
	{
		return nullptr;
	}
	return Inner;
}

// A plain pointer into the document, unlike ReadObjectField's result: it must not be used once the
// document is gone.
const TArray<TSharedPtr<FJsonValue>>* ReadArrayField(const FJsonObject& Object, const FString& Key)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	if (!Value.IsValid() || Value->Type != EJson::Array || !Value->TryGetArray(Array))
	{
		return nullptr;
	}
	return Array;
}

// Makes the same test as ElementAsObject, which hides the difference between an empty object and
// an element that is no object.
bool IsObjectElement(const TSharedPtr<FJsonValue>& Element)
{
	TSharedPtr<FJsonObject> Inner;
	return Element.IsValid() && Element->Type == EJson::Object && Element->TryGetObject(Inner) &&
	       Inner.IsValid();
}

// Never null, so a caller may dereference the result at once; a bad element gives a new object
// without members.
TSharedPtr<FJsonObject> ElementAsObject(const TSharedPtr<FJsonValue>& Element)
{
	TSharedPtr<FJsonObject> Inner;
	if (Element.IsValid() && Element->Type == EJson::Object && Element->TryGetObject(Inner) &&
	    Inner.IsValid())
	{
		return Inner;
	}
	return MakeShared<FJsonObject>();
}

// Expects {"detail": {"reason": "...", ...}} and takes a null Body as no refusal. The word and the
// detail are written together or not at all.
bool ReadRefusal(const FJsonObject* Body, FString& OutWord, TSharedPtr<FJsonObject>& OutDetail,
                 EVandrelJsonText Allowed)
{
	const TSharedPtr<FJsonObject> Detail = Body != nullptr ? ReadObjectField(*Body, TEXT("detail")) : nullptr;
	FString Word;
	if (!Detail.IsValid() || !ReadNonEmptyTextField(*Detail, TEXT("reason"), Word, Allowed))
	{
		return false;
	}
	OutWord = Word;
	OutDetail = Detail;
	return true;
}

// Only a 404 or 409 whose reason is a JSON string is a ruling. A 403 with a reason gives false, as
// does a 409 whose reason is the number 5.
bool ReadRuling(int32 Status, const FJsonObject* Body, FString& OutWord, TSharedPtr<FJsonObject>& OutDetail)
{
	return (Status == 404 || Status == 409) &&
	       ReadRefusal(Body, OutWord, OutDetail, EVandrelJsonText::StringOnly);
}

// A null Detail is allowed and reads as 0, just like a missing figure.
int32 ReadDetailInt(const TSharedPtr<FJsonObject>& Detail, const FString& Key)
{
	return Detail.IsValid() ? ReadIntField(*Detail, Key, 0) : 0;
}

int64 ReadDetailInt64(const TSharedPtr<FJsonObject>& Detail, const FString& Key)
{
	// Preset because ReadInt64Field leaves its output alone when it fails.
	int64 Value = 0;
	if (Detail.IsValid())
	{
		ReadInt64Field(*Detail, Key, Value);
	}
	return Value;
}

FString ReadDetailText(const TSharedPtr<FJsonObject>& Detail, const FString& Key)
{
	return Detail.IsValid() ? ReadStringField(*Detail, Key) : FString();
}

// ToString would give the word "None" for an unset name, which a reader could take for a real one.
FString NameText(FName Name)
{
	return Name.IsNone() ? FString() : Name.ToString();
}
} // namespace VandrelNet
