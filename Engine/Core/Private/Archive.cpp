#include "Serialization/Archive.h"

#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

#include <bit>
#include <cstring>
#include <string>
#include <vector>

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

FArchive& FArchive::operator<<(FString& Value)
{
	int32 Num = Value.Len();
	if (!SerializeCount(Num, MaxStringLength, 2))
	{
		Value.Empty();
		return *this;
	}
	// The units go as one block of little-endian bytes.
	std::vector<unsigned char> Bytes(static_cast<size_t>(Num) * 2);
	if (IsSaving())
	{
		for (int32 Index = 0; Index < Num; ++Index)
		{
			const uint16 Unit = static_cast<uint16>(Value[Index]);
			Bytes[static_cast<size_t>(Index) * 2] = static_cast<unsigned char>(Unit & 0xFF);
			Bytes[static_cast<size_t>(Index) * 2 + 1] = static_cast<unsigned char>(Unit >> 8);
		}
		Serialize(Bytes.data(), static_cast<int64>(Bytes.size()));
		return *this;
	}
	Serialize(Bytes.data(), static_cast<int64>(Bytes.size()));
	std::u16string Units(static_cast<size_t>(Num), u'\0');
	for (int32 Index = 0; Index < Num; ++Index)
	{
		Units[static_cast<size_t>(Index)] = static_cast<char16_t>(
		    Bytes[static_cast<size_t>(Index) * 2] | (Bytes[static_cast<size_t>(Index) * 2 + 1] << 8));
	}
	Value = IsError() ? FString() : FString(std::move(Units));
	return *this;
}

FArchive& FArchive::operator<<(FName& Value)
{
	FString Text = IsSaving() ? Value.ToString() : FString();
	if (IsSaving() && Value.IsNone())
	{
		// None travels as the empty text, which reads back as None.
		Text.Empty();
	}
	*this << Text;
	if (!IsLoading())
	{
		return *this;
	}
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
