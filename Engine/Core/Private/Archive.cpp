#include "Serialization/Archive.h"

#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

int64 FArchive::RemainingBytes()
{
	if (IsSaving())
	{
		return -1;
	}
	const int64 Size = TotalSize();
	return Size > 0 ? Size - Tell() : -1;
}

bool FArchive::SerializeCount(int32& Num, int32 MaxNum, int32 MinBytesEach)
{
	*this << Num;
	if (IsSaving() || IsError())
	{
		return !IsError();
	}
	const int64 Remaining = RemainingBytes();
	const bool bTooMany =
	    Num < 0 || Num > MaxNum ||
	    (Remaining >= 0 && MinBytesEach > 0 && static_cast<int64>(Num) * MinBytesEach > Remaining);
	if (bTooMany)
	{
		SetError();
		Num = 0;
		return false;
	}
	return true;
}

FArchive& FArchive::operator<<(bool& Value)
{
	uint8 Byte = Value ? 1 : 0;
	*this << Byte;
	if (IsLoading())
	{
		if (Byte > 1)
		{
			SetError();
			Byte = 0;
		}
		Value = Byte == 1;
	}
	return *this;
}

FArchive& FArchive::operator<<(float& Value)
{
	uint32 Bits = std::bit_cast<uint32>(Value);
	*this << Bits;
	Value = std::bit_cast<float>(Bits);
	return *this;
}

FArchive& FArchive::operator<<(double& Value)
{
	uint64 Bits = std::bit_cast<uint64>(Value);
	*this << Bits;
	Value = std::bit_cast<double>(Bits);
	return *this;
}

namespace
{
// The units go as one block of little-endian bytes: on a little-endian
// machine that is the text as it lies in memory.
constexpr bool bUnitsAreWireBytes = std::endian::native == std::endian::little;

// Writes Num units; no copy of the text where the bytes are already right.
void WriteUnits(FArchive& Ar, const TCHAR* Units, int32 Num)
{
	if constexpr (bUnitsAreWireBytes)
	{
		Ar.Serialize(const_cast<TCHAR*>(Units), static_cast<int64>(Num) * 2);
	}
	else
	{
		unsigned char Bytes[256];
		for (int32 Done = 0; Done < Num;)
		{
			const int32 Chunk = std::min<int32>(Num - Done, static_cast<int32>(sizeof(Bytes) / 2));
			for (int32 Index = 0; Index < Chunk; ++Index)
			{
				const uint16 Unit = static_cast<uint16>(Units[Done + Index]);
				Bytes[Index * 2] = static_cast<unsigned char>(Unit & 0xFF);
				Bytes[Index * 2 + 1] = static_cast<unsigned char>(Unit >> 8);
			}
			Ar.Serialize(Bytes, static_cast<int64>(Chunk) * 2);
			Done += Chunk;
		}
	}
}

// Reads Num units into Units, which has room for them.
void ReadUnits(FArchive& Ar, TCHAR* Units, int32 Num)
{
	Ar.Serialize(Units, static_cast<int64>(Num) * 2);
	if constexpr (!bUnitsAreWireBytes)
	{
		for (int32 Index = 0; Index < Num; ++Index)
		{
			const uint16 Unit = static_cast<uint16>(Units[Index]);
			Units[Index] = static_cast<TCHAR>((Unit >> 8) | (Unit << 8));
		}
	}
}
} // namespace

FArchive& FArchive::operator<<(FString& Value)
{
	int32 Num = Value.Len();
	if (!SerializeCount(Num, MaxStringLength, 2))
	{
		Value.Empty();
		return *this;
	}
	if (IsSaving())
	{
		WriteUnits(*this, *Value, Num);
		return *this;
	}
	std::u16string Units(static_cast<size_t>(Num), u'\0');
	ReadUnits(*this, Units.data(), Num);
	Value = IsError() ? FString() : FString(std::move(Units));
	return *this;
}

FArchive& FArchive::operator<<(FName& Value)
{
	if (IsSaving())
	{
		// The name's text, written from the name table with no string made for
		// it. None travels as the empty text, which reads back as None.
		if (Value.IsNone())
		{
			int32 Empty = 0;
			*this << Empty;
			return *this;
		}
		TCHAR Suffix[FName::MaxSuffixLength];
		const int32 SuffixLength = Value.GetSuffixDigits(Suffix);
		const std::u16string_view Base = Value.GetPlainNameView();
		int32 Num = static_cast<int32>(Base.size()) + (SuffixLength > 0 ? 1 + SuffixLength : 0);
		unsigned char Bytes[4 + 2 * 120];
		if (static_cast<int64>(Num) * 2 + 4 > static_cast<int64>(sizeof(Bytes)) || IsError())
		{
			// A long name (or a writer that failed already): in parts.
			if (!SerializeCount(Num, MaxStringLength, 2))
			{
				return *this;
			}
			WriteUnits(*this, Base.data(), static_cast<int32>(Base.size()));
			if (SuffixLength > 0)
			{
				const TCHAR Separator = u'_';
				WriteUnits(*this, &Separator, 1);
				WriteUnits(*this, Suffix, SuffixLength);
			}
			return *this;
		}
		// The usual name: its count and units laid out here and written at once.
		unsigned char* Out = Bytes;
		for (int32 Shift = 0; Shift < 32; Shift += 8)
		{
			*Out++ = static_cast<unsigned char>(static_cast<uint32>(Num) >> Shift);
		}
		const auto Put = [&Out](const TCHAR* Units, size_t Count)
		{
			if constexpr (bUnitsAreWireBytes)
			{
				std::memcpy(Out, Units, Count * 2);
				Out += Count * 2;
			}
			else
			{
				for (size_t Index = 0; Index < Count; ++Index)
				{
					*Out++ = static_cast<unsigned char>(Units[Index] & 0xFF);
					*Out++ = static_cast<unsigned char>(Units[Index] >> 8);
				}
			}
		};
		Put(Base.data(), Base.size());
		if (SuffixLength > 0)
		{
			const TCHAR Separator = u'_';
			Put(&Separator, 1);
			Put(Suffix, static_cast<size_t>(SuffixLength));
		}
		Serialize(Bytes, static_cast<int64>(Out - Bytes));
		return *this;
	}

	int32 Num = 0;
	if (!SerializeCount(Num, MaxStringLength, 2))
	{
		Value = FName();
		return *this;
	}
	// Most names fit on the stack; a longer one reads into a string of its own.
	TCHAR Inline[128];
	std::u16string Long;
	TCHAR* Units = Inline;
	if (Num > static_cast<int32>(sizeof(Inline) / sizeof(Inline[0])))
	{
		Long.resize(static_cast<size_t>(Num));
		Units = Long.data();
	}
	ReadUnits(*this, Units, Num);
	const std::u16string_view Text(Units, static_cast<size_t>(Num));
	if (IsError())
	{
		Value = FName();
	}
	else if (bFindNamesOnly || NewNameBudget != nullptr)
	{
		Value = FName(Text, EFindName::FNAME_Find);
		if (!bFindNamesOnly && Value.IsNone() && *NewNameBudget > 0)
		{
			// Spent only when the table grew: "None" and the empty text add nothing.
			const int32 Before = FName::GetNameEntryCount();
			Value = FName(Text, EFindName::FNAME_Add);
			if (FName::GetNameEntryCount() != Before)
			{
				--*NewNameBudget;
			}
		}
	}
	else
	{
		Value = FName(Text, EFindName::FNAME_Add);
	}
	return *this;
}

FArchive& FArchive::operator<<(UObject*& Value)
{
	if (IsLoading())
	{
		Value = nullptr;
	}
	return *this;
}
