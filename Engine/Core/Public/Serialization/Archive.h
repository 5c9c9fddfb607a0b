#pragma once

#include "CoreTypes.h"

#include <type_traits>

class FString;
class FName;
class UObject;

// A stream of bytes that is either read (loading) or written (saving), so that
// one function serialises a value both ways through operator<<. Errors are
// sticky: once IsError is true, later calls do nothing and reads give zeros.
//
// Values: numbers are little-endian; text is a count of UTF-16 units followed
// by the units; a name is its text. Reading is bounded: a count above the
// archive's limits or above what is left to read, or a malformed value (a bool
// other than 0 or 1), sets the error and leaves the value zeroed or empty.
//
// Object references go through operator<<(UObject*&); the base writes nothing
// and reads null. The network layer overrides it to map objects to its ids.
class FArchive
{
public:
	FArchive() = default;
	virtual ~FArchive() = default;
	FArchive(const FArchive&) = delete;
	FArchive& operator=(const FArchive&) = delete;

	// Loading: fills Data with Num bytes. Saving: writes Num bytes from Data.
	virtual void Serialize(void* Data, int64 Num) = 0;
	// The position, in bytes from the start.
	virtual int64 Tell() { return 0; }
	virtual int64 TotalSize() { return 0; }
	virtual void Seek(int64 InPos) {}
	// Hands buffered bytes to the operating system.
	virtual void Flush() {}
	// Flushes and closes; true when everything went well up to here.
	virtual bool Close() { return !bError; }

	bool IsLoading() const { return bLoading; }
	bool IsSaving() const { return !bLoading; }
	bool IsError() const { return bError; }
	bool AtEnd() { return Tell() >= TotalSize(); }
	void SetError() { bError = true; }

	// Bytes still to be read; -1 when saving or when the size is not known
	// (TotalSize 0), in which case counts are checked against the limits only.
	virtual int64 RemainingBytes();

	// Limits on what a loading archive accepts.
	int32 GetMaxStringLength() const { return MaxStringLength; }
	int32 GetMaxArrayNum() const { return MaxArrayNum; }
	void SetMaxStringLength(int32 Units) { MaxStringLength = Units; }
	void SetMaxArrayNum(int32 Num) { MaxArrayNum = Num; }
	// A loading archive that takes enumeration bytes as they come, named or not
	// (the network's remote calls: the receiver's validation judges them).
	bool AcceptsAnyEnumValue() const { return bAnyEnumValue; }
	void SetAcceptsAnyEnumValue(bool bAccept) { bAnyEnumValue = bAccept; }
	// A loading archive whose names are only looked up, never added to the
	// process's name table: a name it does not know reads as NAME_None. For
	// input from outside, which would otherwise grow the table for ever.
	bool FindsNamesOnly() const { return bFindNamesOnly; }
	void SetFindsNamesOnly(bool bFind) { bFindNamesOnly = bFind; }
	// A loading archive that adds a name the table lacks only while *Budget is
	// above zero, spending one for each it adds; past the budget such a name
	// reads as NAME_None, as with FindsNamesOnly. A name already known is
	// found whatever the budget. For a sender from outside whose ids the
	// receiver may lack (and answers in its own words): what one sender can
	// add is bounded. Null (the default) sets no budget. REQUIRES: *Budget
	// outlives its use here.
	int32* GetNewNameBudget() const { return NewNameBudget; }
	void SetNewNameBudget(int32* Budget) { NewNameBudget = Budget; }

	// Writes Num, or reads it and checks it against MaxNum and, for elements of
	// at least MinBytesEach bytes, against what is left. False (with the error
	// set and Num 0) when it is out of bounds.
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
	// An object reference; see above.
	virtual FArchive& operator<<(UObject*& Value);

protected:
	void SetIsLoading(bool bInLoading) { bLoading = bInLoading; }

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

	bool bLoading = false;
	bool bError = false;
	bool bAnyEnumValue = false;
	bool bFindNamesOnly = false;
	int32* NewNameBudget = nullptr;
	int32 MaxStringLength = 1 << 16;
	int32 MaxArrayNum = 1 << 16;
};
