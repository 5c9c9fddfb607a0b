/*
 * Appends the given bytes to an array, and nothing once an error is set.
 */
#include "Serialization/MemoryWriter.h"

void FMemoryWriter::Serialize(void* Data, int64 Num)
{
	if (Num > 0 && !IsError())
	{
		Bytes.Append(static_cast<const uint8*>(Data), static_cast<int32>(Num));
	}
}
