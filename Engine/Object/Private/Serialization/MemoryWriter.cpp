#include "Serialization/MemoryWriter.h"

void FMemoryWriter::Serialize(void* Data, int64 Num)
{
	const uint8* Source = static_cast<const uint8*>(Data);
	for (int64 Index = 0; Index < Num; ++Index)
	{
		Bytes.Add(Source[Index]);
	}
}
