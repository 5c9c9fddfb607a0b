/*
 * Copies bytes out of a memory block. A read past the end copies nothing, zeroes the output and
 * sets the error.
 */
#include "Serialization/MemoryReader.h"

#include <cstring>

void FMemoryReader::Serialize(void* Out, int64 Num)
{
	if (Num <= 0)
	{
		return;
	}
	if (IsError() || Num > Size - Offset)
	{
		SetError();
		std::memset(Out, 0, static_cast<size_t>(Num));
		return;
	}
	std::memcpy(Out, Data + Offset, static_cast<size_t>(Num));
	Offset += Num;
}
