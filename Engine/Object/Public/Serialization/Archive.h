#pragma once

// FArchive: a binary stream that either writes values (saving) or reads them
// back (loading) through the same operator<<, so one function serialises a
// value both ways. Numbers are little-endian; text is a count of UTF-16 units
// followed by the units.
//
// Reading is bounded: a read past the end, a count above the archive's limits
// or above what is left to read, or a malformed value sets the error flag,
// reads nothing more and leaves the value zeroed or empty. Callers check
// IsError() (or the bool that record serialisation returns) once at the end.
//
// Object references go through operator<<(UObject*&); the base writes no
// reference and reads null. The network layer overrides it to map objects to
// its network ids.

#include "CoreTypes.h"

#include <type_traits>

class UObject;
class FString;
class FName;

class FArchive
{
public:
	virtual ~FArchive() = default;

	bool IsLoading() const { return bLoading; }
	bool IsSaving() const { return !bLoading; }
	bool IsError() const { return bError; }
	// Marks the archive failed; every later read gives zeroes.
	void SetError() { bError = true; }

	// Bytes still to be read, or -1 when the archive cannot tell (or is saving).
	virtual int64 RemainingBytes() const { return -1; }
	// Bytes written or read so far.
	virtual int64 Tell() const = 0;

	// Copies Num raw bytes to (saving) or from (loading) Data. A read that would
	// pass the end sets the error and zero-fills Data.
	virtual void Serialize(void* Data, int64 Num) = 0;

	// Limits on what a loading archive accepts; a count above them is an error.
	int32 GetMaxStringLength() const { return MaxStringLength; }
	int32 GetMaxArrayNum() const { return MaxArrayNum; }
	void SetMaxStringLength(int32 Units) { MaxStringLength = Units; }
	void SetMaxArrayNum(int32 Num) { MaxArrayNum = Num; }

	// Reads (loading) a count for Num elements of at least MinBytesEach bytes
	// and checks it against MaxNum and what is left; writes it when saving.
	// False (and the error set) when it is out of bounds.
	bool SerializeCount(int32& Num, int32 MaxNum, int32 MinBytesEach);

	FArchive& operator<<(bool& Value);
	FArchive& operator<<(int8& Value) { return SerializeNumber(Value); }
	FArchive& operator<<(uint8& Value) { return SerializeNumber(Value); }
	FArchive& operator<<(int16& Value) { return SerializeNumber(Value); }
	FArchive& operator<<(uint16& Value) { return SerializeNumber(Value); }
	FArchive& operator<<(int32& Value) { return SerializeNumber(Value); }
	FArchive& operator<<(uint32& Value) { return SerializeNumber(Value); }
	FArchive& operator<<(int64& Value) { return SerializeNumber(Value); }
	FArchive& operator<<(uint64& Value) { return SerializeNumber(Value); }
	FArchive& operator<<(float& Value);
	FArchive& operator<<(double& Value);
	FArchive& operator<<(FString& Value);
	FArchive& operator<<(FName& Value);
	// An object reference; see the header comment.
	virtual FArchive& operator<<(UObject*& Value);

protected:
	explicit FArchive(bool bInLoading) : bLoading(bInLoading) {}

private:
	template <typename T> FArchive& SerializeNumber(T& Value)
	{
		using UnsignedType = std::make_unsigned_t<T>;
		unsigned char Bytes[sizeof(T)] = {};
		if (IsSaving())
		{
			const UnsignedType Bits = static_cast<UnsignedType>(Value);
			for (size_t Index = 0; Index < sizeof(T); ++Index)
			{
				Bytes[Index] = static_cast<unsigned char>(Bits >> (8 * Index));
			}
			Serialize(Bytes, sizeof(T));
		}
		else
		{
			Serialize(Bytes, sizeof(T));
			UnsignedType Bits = 0;
			for (size_t Index = 0; Index < sizeof(T); ++Index)
			{
				Bits = static_cast<UnsignedType>(Bits |
				                                 (static_cast<UnsignedType>(Bytes[Index]) << (8 * Index)));
			}
			Value = static_cast<T>(Bits);
		}
		return *this;
	}

	bool bLoading;
	bool bError = false;
	int32 MaxStringLength = 1 << 16;
	int32 MaxArrayNum = 1 << 16;
};
