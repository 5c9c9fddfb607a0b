#pragma once

// Reads from a byte array it does not own; the array must outlive the reader.

#include "Containers/Array.h"
#include "Serialization/Archive.h"

class FMemoryReader : public FArchive
{
public:
	explicit FMemoryReader(const TArray<uint8>& InBytes)
	    : FArchive(true), Data(InBytes.GetData()), Size(InBytes.Num())
	{
	}
	// The bytes must outlive the reader, so a temporary array is refused.
	FMemoryReader(TArray<uint8>&&) = delete;
	FMemoryReader(const uint8* InData, int64 InSize) : FArchive(true), Data(InData), Size(InSize) {}

	int64 Tell() const override { return Offset; }
	int64 RemainingBytes() const override { return Size - Offset; }
	void Serialize(void* Out, int64 Num) override;
	// True when every byte has been read and nothing failed.
	bool AtEnd() const { return Offset == Size; }

	using FArchive::operator<<;

private:
	const uint8* Data;
	int64 Size;
	int64 Offset = 0;
};
