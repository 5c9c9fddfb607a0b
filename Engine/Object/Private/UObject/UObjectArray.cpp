#include "UObject/UObjectArray.h"

int32 FUObjectArray::AllocateIndex(UObject* Object)
{
	int32 Index;
	if (FreeHead < FreeIndices.size())
	{
		// Oldest freed slot first, so a slot comes back as late as possible.
		Index = FreeIndices[FreeHead++];
		if (FreeHead == FreeIndices.size())
		{
			FreeIndices.clear();
			FreeHead = 0;
		}
	}
	else
	{
		Index = static_cast<int32>(Items.size());
		Items.push_back(FItem{});
	}
	if (++NextSerial <= 0)
	{
		NextSerial = 1;
	}
	Items[static_cast<size_t>(Index)] = FItem{Object, NextSerial};
	++NumLive;
	return Index;
}

void FUObjectArray::FreeIndex(int32 Index)
{
	if (Index <= 0 || Index >= GetObjectArrayNum() || Items[static_cast<size_t>(Index)].Object == nullptr)
	{
		return;
	}
	Items[static_cast<size_t>(Index)] = FItem{};
	FreeIndices.push_back(Index);
	--NumLive;
}

int32 FUObjectArray::GetSerialNumber(int32 Index) const
{
	if (Index <= 0 || Index >= GetObjectArrayNum())
	{
		return 0;
	}
	return Items[static_cast<size_t>(Index)].SerialNumber;
}

UObject* FUObjectArray::GetObject(int32 Index, int32 Serial) const
{
	if (Index <= 0 || Index >= GetObjectArrayNum() || Serial == 0)
	{
		return nullptr;
	}
	const FItem& Item = Items[static_cast<size_t>(Index)];
	return Item.SerialNumber == Serial ? Item.Object : nullptr;
}

UObject* FUObjectArray::GetObjectByIndex(int32 Index) const
{
	if (Index <= 0 || Index >= GetObjectArrayNum())
	{
		return nullptr;
	}
	return Items[static_cast<size_t>(Index)].Object;
}

FUObjectArray& GetUObjectArray()
{
	// Never destroyed: objects still alive at exit may be reached from other
	// static destructors, and must stay reachable from here until then.
	static FUObjectArray* Array = new FUObjectArray;
	return *Array;
}
