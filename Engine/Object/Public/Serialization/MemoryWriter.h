#pragma once

// Writes into a byte array, appending after what it already holds.

#include "Containers/Array.h"
#include "Serialization/Archive.h"

class FMemoryWriter : public FArchive
{
public:
	explicit FMemoryWriter(TArray<uint8>& InBytes) : Bytes(InBytes) { SetIsLoading(false); }

	int64 Tell() override { return Bytes.Num(); }
	int64 TotalSize() override { return Bytes.Num(); }
	void Serialize(void* Data, int64 Num) override;

	using FArchive::operator<<;

private:
	TArray<uint8>& Bytes;
};
