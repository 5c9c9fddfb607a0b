/*
 * Gives generic code one static interface to a value, picked at compile time from its type.
 * Arrays, maps and optionals do their work through the traits of what they hold, and the smart
 * object pointers through those of the raw pointer, so nested types need no code of their own.
 * Serialize runs the same steps in both directions, and the archive's error flag is the state that
 * nested calls share: a container tests it after reading and drops what it had read. MinWireBytes
 * feeds the count check made before a container is filled. ExportItems and ImportItems sit on top
 * and use the text form where the type has one.
 */
#pragma once

// TValueTraits<T>: what the object model can do with a value of type T, used
// alike by record fields, class properties (config and replication) and the
// arguments of functions called by name. Every supported type has:
//
//   MinWireBytes                 the fewest bytes one value takes in an archive
//   Serialize(Ar, Value)         writes or reads Value; a failure sets Ar's error
//   Equals(A, B)                 value equality
//   AppendDebugString(Out, V)    a readable form for logs and test messages
//
// and types with a one-line text form (numbers, bools, enumerations, names,
// strings, vectors, rotators, GUIDs) also have ExportText / ImportText, used
// for config values and console arguments. ImportText takes the whole text
// and returns false, leaving Value alone, for text that is not a value of T.
//
// Supported: bool, the integer types, float, double, registered enumerations
// (see Enum.h; a read of a value that is not an enumerator fails),
// FString, FName, FText (its display string), FVector, FVector2D, FRotator, FLinearColor, FGuid, FDateTime,
// TArray<T>,
// TMap<K, V>, TOptional<T>, records (VANDREL_RECORD), UObject pointers (as
// references; see FArchive), TObjectPtr<T> and TWeakObjectPtr<T>.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "Math/Color.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Misc/DateTime.h"
#include "Misc/Guid.h"
#include "Misc/Optional.h"
#include "Serialization/Archive.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "UObject/ObjectPtr.h"
#include "UObject/WeakObjectPtr.h"

#include <limits>
#include <type_traits>

class UObject;
class UClass;

namespace UE::Records
{
template <typename T, typename Enable = void> struct TValueTraits
{
	// A type that matches no specialisation lands here. The template is complete and holds just
	// this flag, so the concepts below answer false for such a type instead of failing to compile.
	static constexpr bool bSupported = false;
};

// Types with a field list (VANDREL_RECORD).
template <typename T>
concept CRecord = requires(T& Value, const T& ConstValue)
{
	// The fields must be reachable from both a mutable and a const value: reading data fills them
	// in place, while a const caller may only look at them.
	Value.VandrelFields();
	ConstValue.VandrelFields();
	T::VandrelRecordInfo();
};

// The containers below are constrained by this, so an array of an unsupported type is itself
// unsupported rather than an error deep inside Serialize.
template <typename T>
concept CSupportedValue = TValueTraits<T>::bSupported;

// Support is tested first, so the two text functions are looked up only in traits that exist.
// Arrays, maps, optionals, object pointers and FDateTime are supported values but fail here,
// because their traits have no ExportText or ImportText.
template <typename T>
concept CTextValue = CSupportedValue<T> &&
    requires(FString& Out, const T& Value, T& InOut, const FString& Text)
{
	TValueTraits<T>::ExportText(Out, Value);
	{
		TValueTraits<T>::ImportText(Text, InOut)
		} -> std::same_as<bool>;
};

namespace Private
{
// Number parsing for the text forms: the whole text, decimal, optional sign.
bool ParseInteger(const FString& Text, int64& Out);
// Kept apart from ParseInteger because the upper half of the uint64 range, such as
// 18446744073709551615, does not fit an int64.
bool ParseUnsigned(const FString& Text, uint64& Out);
bool ParseDouble(const FString& Text, double& Out);
bool ParseBool(const FString& Text, bool& Out);
// Shortest text that reads back as the same number.
void AppendDouble(FString& Out, double Value);
// A float needs its own shortest form: 0.1f widened to double would need 0.10000000149011612 to
// read back exactly as that double, while as a float 0.1 is enough.
void AppendFloat(FString& Out, float Value);
void AppendQuoted(FString& Out, const FString& Text);
// "X=1 Y=2 Z=3" style: reads the named numbers in any order; all must be present.
bool ParseNamedNumbers(const FString& Text, const TCHAR* const* Names, double* Values, int32 Count);
// A reference read from an archive, kept only when it is of class Wanted (else
// null, and the archive's error set).
UObject* CheckReferenceClass(UObject* Object, const UClass* Wanted, FArchive& Ar);
// The object's path name, or None.
void AppendObjectName(FString& Out, const UObject* Object);
} // namespace Private

template <> struct TValueTraits<bool>
{
	static constexpr bool bSupported = true;
	// This is a lower bound that containers hand to SerializeCount. If it were larger than the
	// smallest real encoding, valid arrays near the end of an archive would be refused.
	static constexpr int32 MinWireBytes = 1;
	static void Serialize(FArchive& Ar, bool& Value) { Ar << Value; }
	static bool Equals(bool A, bool B) { return A == B; }
	static void AppendDebugString(FString& Out, bool Value) { Out += Value ? TEXT("true") : TEXT("false"); }
	static void ExportText(FString& Out, bool Value) { Out += Value ? TEXT("True") : TEXT("False"); }
	// Value goes straight to the parser, so the promise to leave it alone on failure rests on
	// ParseBool.
	static bool ImportText(const FString& Text, bool& Value) { return Private::ParseBool(Text, Value); }
};

// bool has its own traits above. char and char16_t are kept out as well, so they fall to the
// unsupported primary template instead of being handled as numbers.
template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
         !std::is_same_v<T, char16_t>) struct TValueTraits<T>
{
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes = sizeof(T);
	static void Serialize(FArchive& Ar, T& Value) { Ar << Value; }
	static bool Equals(T A, T B) { return A == B; }
	static void AppendDebugString(FString& Out, T Value) { ExportText(Out, Value); }
	static void ExportText(FString& Out, T Value)
	{
		if constexpr (std::is_signed_v<T>)
		{
			// The cast widens every signed size to what %lld expects, so one format serves them
			// all and an int8 prints as a number, not a character.
			Out += FString::Printf(TEXT("%lld"), static_cast<long long>(Value));
		}
		else
		{
			Out += FString::Printf(TEXT("%llu"), static_cast<unsigned long long>(Value));
		}
	}
	static bool ImportText(const FString& Text, T& Value)
	{
		if constexpr (std::is_signed_v<T>)
		{
			// Parsing is done in 64 bits and the range tested before narrowing. For int8 the text
			// 200 parses, exceeds 127 and is refused; without the test it would be stored as -56.
			// Value is assigned only after the test passes.
			int64 Parsed = 0;
			if (!Private::ParseInteger(Text, Parsed) ||
			    Parsed < static_cast<int64>(std::numeric_limits<T>::min()) ||
			    Parsed > static_cast<int64>(std::numeric_limits<T>::max()))
			{
				return false;
			}
			Value = static_cast<T>(Parsed);
		}
		else
		{
			// The unsigned path needs just an upper bound. For uint8, 255 is accepted and 300 is
			// refused, where a bare cast would give 44.
			uint64 Parsed = 0;
			if (!Private::ParseUnsigned(Text, Parsed) ||
			    Parsed > static_cast<uint64>(std::numeric_limits<T>::max()))
			{
				return false;
			}
			Value = static_cast<T>(Parsed);
		}
		return true;
	}
};

template <> struct TValueTraits<float>
{
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes = 4;
	static void Serialize(FArchive& Ar, float& Value) { Ar << Value; }
	// The comparison is exact, with no tolerance: the smallest change counts as a difference, 0
	// equals -0, and a NaN does not equal itself.
	static bool Equals(float A, float B) { return A == B; }
	static void AppendDebugString(FString& Out, float Value) { Private::AppendFloat(Out, Value); }
	static void ExportText(FString& Out, float Value) { Private::AppendFloat(Out, Value); }
	static bool ImportText(const FString& Text, float& Value)
	{
		double Parsed = 0.0;
		if (!Private::ParseDouble(Text, Parsed))
		{
			return false;
		}
		// Narrowing rounds to a value a float can hold: the text 16777217 is exact as a double but
		// is stored as 16777216.
		Value = static_cast<float>(Parsed);
		return true;
	}
};

template <> struct TValueTraits<double>
{
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes = 8;
	static void Serialize(FArchive& Ar, double& Value) { Ar << Value; }
	static bool Equals(double A, double B) { return A == B; }
	static void AppendDebugString(FString& Out, double Value) { Private::AppendDouble(Out, Value); }
	static void ExportText(FString& Out, double Value) { Private::AppendDouble(Out, Value); }
	static bool ImportText(const FString& Text, double& Value) { return Private::ParseDouble(Text, Value); }
};

template <typename T>
requires CVandrelEnum<T>
struct TValueTraits<T>
{
	using UnderlyingType = std::underlying_type_t<T>;
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes = sizeof(UnderlyingType);
	static void Serialize(FArchive& Ar, T& Value)
	{
		// The archive has overloads for numbers, not for each enumeration, so the value travels as
		// its underlying integer, in exactly MinWireBytes bytes.
		UnderlyingType Raw = static_cast<UnderlyingType>(Value);
		Ar << Raw;
		if (Ar.IsLoading())
		{
			// A loaded number is checked against the registered enumerators unless the archive
			// accepts any value. With enumerators 0, 1 and 2, a stored 7 sets the error and the
			// value becomes 0. Zero is used even for an enumeration that has no enumerator 0, so
			// callers must look at the error flag and not at the value.
			if (!Ar.AcceptsAnyEnumValue() && !StaticEnum<T>()->IsValidEnumValue(static_cast<int64>(Raw)))
			{
				Ar.SetError();
				Raw = 0;
			}
			Value = static_cast<T>(Raw);
		}
	}
	static bool Equals(T A, T B) { return A == B; }
	static void AppendDebugString(FString& Out, T Value) { Out += LexToString(Value); }
	static void ExportText(FString& Out, T Value) { Out += LexToString(Value); }
	// A name (short or full) or the number of an enumerator.
	static bool ImportText(const FString& Text, T& Value)
	{
		// Names are tried first, and a number is considered only when no name matches.
		if (LexTryParseString(Value, *Text.TrimStartAndEnd()))
		{
			return true;
		}
		int64 Number = 0;
		// The number must belong to an enumerator: with enumerators 0, 1 and 2, the text 2 is
		// accepted and 7 returns false with Value unassigned by this branch.
		if (Private::ParseInteger(Text, Number) && StaticEnum<T>()->IsValidEnumValue(Number))
		{
			Value = static_cast<T>(Number);
			return true;
		}
		return false;
	}
};

template <> struct TValueTraits<FString>
{
	static constexpr bool bSupported = true;
	// An empty string still takes its four-byte count.
	static constexpr int32 MinWireBytes = 4;
	static void Serialize(FArchive& Ar, FString& Value) { Ar << Value; }
	// Letter case counts, so a change from Body to body is seen as a different value.
	static bool Equals(const FString& A, const FString& B) { return A.Equals(B, ESearchCase::CaseSensitive); }
	static void AppendDebugString(FString& Out, const FString& Value) { Private::AppendQuoted(Out, Value); }
	// The text goes out without quotes or escapes because ImportText takes its input verbatim; the
	// quoted form is for debug output only.
	static void ExportText(FString& Out, const FString& Value) { Out += Value; }
	static bool ImportText(const FString& Text, FString& Value)
	{
		// Nothing is trimmed, since spaces at either end may be part of the string. Any text is
		// accepted, so this import cannot fail.
		Value = Text;
		return true;
	}
};

template <> struct TValueTraits<FName>
{
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes = 4;
	static void Serialize(FArchive& Ar, FName& Value) { Ar << Value; }
	static bool Equals(const FName& A, const FName& B) { return A == B; }
	static void AppendDebugString(FString& Out, const FName& Value) { Value.AppendString(Out); }
	static void ExportText(FString& Out, const FName& Value) { Value.AppendString(Out); }
	static bool ImportText(const FString& Text, FName& Value)
	{
		// Unlike a string, a name loses the white space around it: a padded item gives the same
		// name as the bare one.
		Value = FName(Text.TrimStartAndEnd());
		return true;
	}
};

// Text travels and compares as its display string; read back, it is text from that string.
template <> struct TValueTraits<FText>
{
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes = 4;
	static void Serialize(FArchive& Ar, FText& Value)
	{
		// The display string is fetched only for saving; a load starts from an empty string that
		// the archive then fills.
		FString Display = Ar.IsSaving() ? Value.ToString() : FString();
		Ar << Display;
		if (Ar.IsLoading())
		{
			// After a failed read the result is the empty text, so nothing half read is shown.
			Value = Ar.IsError() ? FText::GetEmpty() : FText::FromString(std::move(Display));
		}
	}
	static bool Equals(const FText& A, const FText& B) { return A.EqualTo(B); }
	static void AppendDebugString(FString& Out, const FText& Value)
	{
		Private::AppendQuoted(Out, Value.ToString());
	}
	static void ExportText(FString& Out, const FText& Value) { Out += Value.ToString(); }
	static bool ImportText(const FString& Text, FText& Value)
	{
		Value = FText::FromString(Text);
		return true;
	}
};

template <> struct TValueTraits<FVector>
{
	static constexpr bool bSupported = true;
	// Three components of eight bytes. Their order in Serialize is the stored layout, so changing
	// it would break data already written.
	static constexpr int32 MinWireBytes = 24;
	static void Serialize(FArchive& Ar, FVector& Value) { Ar << Value.X << Value.Y << Value.Z; }
	static bool Equals(const FVector& A, const FVector& B) { return A.X == B.X && A.Y == B.Y && A.Z == B.Z; }
	static void AppendDebugString(FString& Out, const FVector& Value) { ExportText(Out, Value); }
	// "X=1 Y=2 Z=3".
	static void ExportText(FString& Out, const FVector& Value);
	static bool ImportText(const FString& Text, FVector& Value);
};

template <> struct TValueTraits<FVector2D>
{
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes = 16;
	static void Serialize(FArchive& Ar, FVector2D& Value) { Ar << Value.X << Value.Y; }
	static bool Equals(const FVector2D& A, const FVector2D& B) { return A.X == B.X && A.Y == B.Y; }
	static void AppendDebugString(FString& Out, const FVector2D& Value) { ExportText(Out, Value); }
	// "X=1 Y=2".
	static void ExportText(FString& Out, const FVector2D& Value);
	static bool ImportText(const FString& Text, FVector2D& Value);
};

template <> struct TValueTraits<FRotator>
{
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes = 24;
	static void Serialize(FArchive& Ar, FRotator& Value) { Ar << Value.Pitch << Value.Yaw << Value.Roll; }
	// Angles are compared as stored, without normalising: a yaw of 0 and a yaw of 360 are
	// different values here although they face the same way.
	static bool Equals(const FRotator& A, const FRotator& B)
	{
		return A.Pitch == B.Pitch && A.Yaw == B.Yaw && A.Roll == B.Roll;
	}
	static void AppendDebugString(FString& Out, const FRotator& Value) { ExportText(Out, Value); }
	// "P=1 Y=2 R=3".
	static void ExportText(FString& Out, const FRotator& Value);
	static bool ImportText(const FString& Text, FRotator& Value);
};

template <> struct TValueTraits<FLinearColor>
{
	static constexpr bool bSupported = true;
	// Four components of four bytes, half the width of the vector types' components.
	static constexpr int32 MinWireBytes = 16;
	static void Serialize(FArchive& Ar, FLinearColor& Value)
	{
		Ar << Value.R << Value.G << Value.B << Value.A;
	}
	static bool Equals(const FLinearColor& A, const FLinearColor& B)
	{
		return A.R == B.R && A.G == B.G && A.B == B.B && A.A == B.A;
	}
	static void AppendDebugString(FString& Out, const FLinearColor& Value) { ExportText(Out, Value); }
	// "R=1 G=0.5 B=0 A=1".
	static void ExportText(FString& Out, const FLinearColor& Value);
	static bool ImportText(const FString& Text, FLinearColor& Value);
};

template <> struct TValueTraits<FGuid>
{
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes = 16;
	static void Serialize(FArchive& Ar, FGuid& Value) { Ar << Value.A << Value.B << Value.C << Value.D; }
	static bool Equals(const FGuid& A, const FGuid& B) { return A == B; }
	static void AppendDebugString(FString& Out, const FGuid& Value) { Out += Value.ToString(); }
	static void ExportText(FString& Out, const FGuid& Value) { Out += Value.ToString(); }
	static bool ImportText(const FString& Text, FGuid& Value)
	{
		return FGuid::Parse(Text.TrimStartAndEnd(), Value);
	}
};

// There is no text form, so a date fails CTextValue: it can be serialised and compared, but
// ImportItems and the generic data reader refuse it.
template <> struct TValueTraits<FDateTime>
{
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes = 8;
	static void Serialize(FArchive& Ar, FDateTime& Value);
	static bool Equals(const FDateTime& A, const FDateTime& B) { return A == B; }
	static void AppendDebugString(FString& Out, const FDateTime& Value);
};

template <typename T>
requires CSupportedValue<T>
struct TValueTraits<TArray<T>>
{
	static constexpr bool bSupported = true;
	// Just the count, since the array may be empty. An array of arrays therefore needs at least
	// four bytes for each inner array.
	static constexpr int32 MinWireBytes = 4;
	static void Serialize(FArchive& Ar, TArray<T>& Value)
	{
		int32 Num = Value.Num();
		// When loading, the count is checked before any element is made. With 100 bytes left, five
		// FVectors would need at least 120, so the read fails here and no space is set aside for
		// them.
		if (!Ar.SerializeCount(Num, Ar.GetMaxArrayNum(), TValueTraits<T>::MinWireBytes))
		{
			Value.Empty();
			return;
		}
		if (Ar.IsLoading())
		{
			Value.Empty(Num);
			// The loop stops at the first failure, so a bad element does not lead to a long run of
			// zeroed ones.
			for (int32 Index = 0; Index < Num && !Ar.IsError(); ++Index)
			{
				T Element{};
				TValueTraits<T>::Serialize(Ar, Element);
				Value.Add(std::move(Element));
			}
			// An array loads whole or not at all: the elements read before the failure are dropped
			// too.
			if (Ar.IsError())
			{
				Value.Empty();
			}
			return;
		}
		for (T& Element : Value)
		{
			TValueTraits<T>::Serialize(Ar, Element);
		}
	}
	static bool Equals(const TArray<T>& A, const TArray<T>& B)
	{
		if (A.Num() != B.Num())
		{
			return false;
		}
		// Order matters: [1, 2] and [2, 1] are not equal.
		for (int32 Index = 0; Index < A.Num(); ++Index)
		{
			if (!TValueTraits<T>::Equals(A[Index], B[Index]))
			{
				return false;
			}
		}
		return true;
	}
	static void AppendDebugString(FString& Out, const TArray<T>& Value)
	{
		Out += TEXT("[");
		for (int32 Index = 0; Index < Value.Num(); ++Index)
		{
			if (Index > 0)
			{
				Out += TEXT(", ");
			}
			TValueTraits<T>::AppendDebugString(Out, Value[Index]);
		}
		Out += TEXT("]");
	}
};

template <typename K, typename V>
requires(CSupportedValue<K>&& CSupportedValue<V>) struct TValueTraits<TMap<K, V>>
{
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes = 4;
	static void Serialize(FArchive& Ar, TMap<K, V>& Value)
	{
		int32 Num = Value.Num();
		// One pair costs at least a key and a value. For FName to int32 that is 8 bytes, so 30
		// bytes left allow a count of 3 but not 4.
		if (!Ar.SerializeCount(Num, Ar.GetMaxArrayNum(),
		                       TValueTraits<K>::MinWireBytes + TValueTraits<V>::MinWireBytes))
		{
			Value.Empty();
			return;
		}
		if (Ar.IsLoading())
		{
			Value.Empty();
			for (int32 Index = 0; Index < Num && !Ar.IsError(); ++Index)
			{
				K Key{};
				V Element{};
				TValueTraits<K>::Serialize(Ar, Key);
				TValueTraits<V>::Serialize(Ar, Element);
				// The flag is tested after both halves are read, so a pair whose key or value
				// failed is never added. A repeated key takes one place, and the map may then hold
				// fewer pairs than Num.
				if (!Ar.IsError())
				{
					Value.Add(std::move(Key), std::move(Element));
				}
			}
			if (Ar.IsError())
			{
				Value.Empty();
			}
			return;
		}
		for (auto& Pair : Value)
		{
			// Serialize takes a mutable reference because it also loads, so it is given a copy and
			// the key inside the map cannot be changed. Key comes before value, as the loading
			// branch expects.
			K Key = Pair.Key;
			TValueTraits<K>::Serialize(Ar, Key);
			TValueTraits<V>::Serialize(Ar, Pair.Value);
		}
	}
	static bool Equals(const TMap<K, V>& A, const TMap<K, V>& B)
	{
		if (A.Num() != B.Num())
		{
			return false;
		}
		for (const auto& Pair : A)
		{
			// Lookup by key makes the result independent of order. Checking one direction is
			// enough: the counts match and keys are unique, so if every key of A is in B, B has no
			// others.
			const V* Other = B.Find(Pair.Key);
			if (Other == nullptr || !TValueTraits<V>::Equals(Pair.Value, *Other))
			{
				return false;
			}
		}
		return true;
	}
	static void AppendDebugString(FString& Out, const TMap<K, V>& Value)
	{
		Out += TEXT("{");
		bool bFirst = true;
		for (const auto& Pair : Value)
		{
			if (!bFirst)
			{
				Out += TEXT(", ");
			}
			bFirst = false;
			TValueTraits<K>::AppendDebugString(Out, Pair.Key);
			Out += TEXT(": ");
			TValueTraits<V>::AppendDebugString(Out, Pair.Value);
		}
		Out += TEXT("}");
	}
};

template <typename T>
requires CSupportedValue<T>
struct TValueTraits<TOptional<T>>
{
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes = 1;
	static void Serialize(FArchive& Ar, TOptional<T>& Value)
	{
		// A flag goes before the value, and an unset optional is the flag alone: for int32 that is
		// 1 byte unset and 5 bytes set.
		bool bSet = Value.IsSet();
		Ar << bSet;
		if (Ar.IsLoading())
		{
			// The old value is cleared first, so an absent or failed value leaves the optional
			// unset rather than holding what it had before.
			Value.Reset();
			if (bSet && !Ar.IsError())
			{
				T Element{};
				TValueTraits<T>::Serialize(Ar, Element);
				if (!Ar.IsError())
				{
					Value = std::move(Element);
				}
			}
			return;
		}
		if (bSet)
		{
			TValueTraits<T>::Serialize(Ar, Value.GetValue());
		}
	}
	static bool Equals(const TOptional<T>& A, const TOptional<T>& B)
	{
		if (A.IsSet() != B.IsSet())
		{
			return false;
		}
		// The flags agree by now. Two unset optionals are equal, and GetValue is reached only when
		// both are set.
		return !A.IsSet() || TValueTraits<T>::Equals(A.GetValue(), B.GetValue());
	}
	static void AppendDebugString(FString& Out, const TOptional<T>& Value)
	{
		if (Value.IsSet())
		{
			TValueTraits<T>::AppendDebugString(Out, Value.GetValue());
		}
		else
		{
			Out += TEXT("unset");
		}
	}
};

// A reference to an object: written through the archive's object hook.
template <typename T>
requires std::is_base_of_v<UObject, T>
struct TValueTraits<T*>
{
	static constexpr bool bSupported = true;
	// The base archive writes nothing for a reference, so no minimum can be promised. An array of
	// pointers is thus limited by the archive's largest array count and not by the bytes left.
	static constexpr int32 MinWireBytes = 0;
	static void Serialize(FArchive& Ar, T*& Value)
	{
		// A const object pointer (a handler's const UDamageType*) travels the same way.
		UObject* Object = const_cast<std::remove_const_t<T>*>(Value);
		Ar << Object;
		if (Ar.IsLoading())
		{
			// The stored reference may name an object of another class. The check turns that into
			// null and an archive error, which is what makes the static_cast down to T valid.
			Value = static_cast<T*>(Private::CheckReferenceClass(Object, T::StaticClass(), Ar));
		}
	}
	// Equality is identity: two distinct objects with the same contents are different values.
	static bool Equals(const T* A, const T* B) { return A == B; }
	static void AppendDebugString(FString& Out, const T* Value) { Private::AppendObjectName(Out, Value); }
};

template <typename T> struct TValueTraits<TObjectPtr<T>>
{
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes = 0;
	static void Serialize(FArchive& Ar, TObjectPtr<T>& Value)
	{
		T* Object = Value.Get();
		TValueTraits<T*>::Serialize(Ar, Object);
		// Assigned in both directions; when saving, the raw pointer is unchanged and the same
		// object is stored again.
		Value = Object;
	}
	static bool Equals(const TObjectPtr<T>& A, const TObjectPtr<T>& B) { return A.Get() == B.Get(); }
	static void AppendDebugString(FString& Out, const TObjectPtr<T>& Value)
	{
		Private::AppendObjectName(Out, Value.Get());
	}
};

template <typename T> struct TValueTraits<TWeakObjectPtr<T>>
{
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes = 0;
	static void Serialize(FArchive& Ar, TWeakObjectPtr<T>& Value)
	{
		T* Object = Value.Get();
		TValueTraits<T*>::Serialize(Ar, Object);
		// Saving must leave the weak pointer as it is: Get gives null once the object is gone, and
		// writing that back would replace the stale reference with a plain null.
		if (Ar.IsLoading())
		{
			Value = Object;
		}
	}
	static bool Equals(const TWeakObjectPtr<T>& A, const TWeakObjectPtr<T>& B) { return A == B; }
	static void AppendDebugString(FString& Out, const TWeakObjectPtr<T>& Value)
	{
		Private::AppendObjectName(Out, Value.Get());
	}
};
namespace Private
{
template <typename T> struct TIsArrayOfText : std::false_type
{
};
// Covers one level only. An array of arrays of strings does not match, because its element type,
// an array, is not a text value.
template <typename T>
requires CTextValue<T>
struct TIsArrayOfText<TArray<T>> : std::true_type
{
};

// A value as config items: one for a text value, one per element for an array of them.
template <typename T> bool ExportItems(const T& Value, TArray<FString>& OutItems)
{
	if constexpr (CTextValue<T>)
	{
		FString Text;
		TValueTraits<T>::ExportText(Text, Value);
		OutItems.Add(std::move(Text));
		return true;
	}
	else if constexpr (TIsArrayOfText<T>::value)
	{
		for (const auto& Element : Value)
		{
			FString Text;
			TValueTraits<std::remove_cvref_t<decltype(Element)>>::ExportText(Text, Element);
			OutItems.Add(std::move(Text));
		}
		return true;
	}
	else
	{
		return false;
	}
}

template <typename T> bool ImportItems(const TArray<FString>& Items, T& Value, FString& OutError)
{
	if constexpr (CTextValue<T>)
	{
		// A single value needs exactly one item: none, or two, is an error that reports the number
		// found. One empty item still counts as one, which is how an empty string is read.
		if (Items.Num() != 1)
		{
			OutError = FString::Printf(TEXT("expected one value, found %d"), Items.Num());
			return false;
		}
		if (!TValueTraits<T>::ImportText(Items[0], Value))
		{
			OutError = FString::Printf(TEXT("'%s' is not a valid value"), *Items[0]);
			return false;
		}
		return true;
	}
	else if constexpr (TIsArrayOfText<T>::value)
	{
		using ElementType = typename T::ElementType;
		// Elements collect in a local array that replaces Value only at the end. For an int32
		// array, the items 1 and x fail at x and Value keeps its old contents. No items at all
		// gives an empty array and true.
		T Parsed;
		for (const FString& Item : Items)
		{
			ElementType Element{};
			if (!TValueTraits<ElementType>::ImportText(Item, Element))
			{
				OutError = FString::Printf(TEXT("element '%s' is not a valid value"), *Item);
				return false;
			}
			Parsed.Add(std::move(Element));
		}
		Value = std::move(Parsed);
		return true;
	}
	else
	{
		// Reached for types such as maps, optionals and object pointers; Value is not touched.
		OutError = FString(TEXT("the type has no text form"));
		return false;
	}
}
} // namespace Private
} // namespace UE::Records
