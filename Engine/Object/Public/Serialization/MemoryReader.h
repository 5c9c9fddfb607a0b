#pragma once

// Reads from a byte array it does not own; the array must outlive the reader.

#include "Containers/Array.h"
#include "Serialization/Archive.h"

class FMemoryReader : public FArchive
{
public:
	explicit FMemoryReader(const TArray<uint8>& InBytes) : Data(InBytes.GetData()), Size(InBytes.Num())
	{
		SetIsLoading(true);
	}
	// The bytes must outlive the reader, so a temporary array is refused.
	FMemoryReader(TArray<uint8>&&) = delete;
	FMemoryReader(const uint8* InData, int64 InSize) : Data(InData), Size(InSize) { SetIsLoading(true); }

	int64 Tell() override { return Offset; }
	int64 TotalSize() override { return Size; }
	int64 RemainingBytes() override { return Size - Offset; }
	void Serialize(void* Out, int64 Num) override;

	using FArchive::operator<<;

private:
	const uint8* Data;
	int64 Size;
	int64 Offset = 0;
};
