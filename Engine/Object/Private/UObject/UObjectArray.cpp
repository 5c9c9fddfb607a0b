#include "UObject/UObjectArray.h"

#include "UObject/Object.h"

namespace UE::Object::Private
{
// Zero-initialised before any code runs, so a look-up at static
// initialisation, before the table exists, finds nothing.
constinit FObjectItems GObjectItems;
} // namespace UE::Object::Private

void FUObjectArray::Publish()
{
	if (this == &GetUObjectArray())
	{
		UE::Object::Private::GObjectItems = {Items.data(), static_cast<uint32>(Items.size())};
	}
}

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
		HolderPositions.push_back(-1);
		Publish();
	}
	if (++NextSerial <= 0)
	{
		NextSerial = 1;
	}
	uint32 Flags = 0;
	if (Object != nullptr)
	{
		Flags |= Object->IsGarbage() ? UE::Object::Private::ItemGarbage : 0u;
		Flags |= Object->HasAnyFlags(RF_BeginDestroyed) ? UE::Object::Private::ItemBeginDestroyed : 0u;
	}
	Items[static_cast<size_t>(Index)] = FItem{Object, NextSerial, Flags};
	++NumLive;
	if (Object != nullptr && Object->GetClass() != nullptr &&
	    !Object->GetClass()->GetClearedReferences().empty())
	{
		AddHolder(Index);
	}
	return Index;
}

void FUObjectArray::AddHolder(int32 Index)
{
	HolderPositions[static_cast<size_t>(Index)] = static_cast<int32>(Holders.size());
	Holders.push_back(Items[static_cast<size_t>(Index)].Object);
}

void FUObjectArray::NoteReferenceHolders(const UClass* Class)
{
	for (size_t Index = 1; Index < Items.size(); ++Index)
	{
		UObject* Object = Items[Index].Object;
		if (Object != nullptr && HolderPositions[Index] < 0 && Object->IsA(Class))
		{
			AddHolder(static_cast<int32>(Index));
		}
	}
}

void FUObjectArray::FreeIndex(int32 Index)
{
	if (Index <= 0 || Index >= GetObjectArrayNum() || Items[static_cast<size_t>(Index)].Object == nullptr)
	{
		return;
	}
	Items[static_cast<size_t>(Index)] = FItem{};
	if (const int32 Position = HolderPositions[static_cast<size_t>(Index)]; Position >= 0)
	{
		// The last holder takes the freed place.
		UObject* Moved = Holders.back();
		Holders[static_cast<size_t>(Position)] = Moved;
		Holders.pop_back();
		if (Moved != nullptr && Moved->GetInternalIndex() > 0)
		{
			HolderPositions[static_cast<size_t>(Moved->GetInternalIndex())] = Position;
		}
		HolderPositions[static_cast<size_t>(Index)] = -1;
	}
	FreeIndices.push_back(Index);
	--NumLive;
}

void FUObjectArray::SetGarbage(int32 Index, bool bGarbage)
{
	if (Index <= 0 || Index >= GetObjectArrayNum())
	{
		return;
	}
	// The start of destruction is read again from the object as well, so that
	// a cleared RF_BeginDestroyed reaches the slot too.
	FItem& Item = Items[static_cast<size_t>(Index)];
	const bool bBeginDestroyed = Item.Object != nullptr && Item.Object->HasAnyFlags(RF_BeginDestroyed);
	Item.Flags = (bGarbage ? UE::Object::Private::ItemGarbage : 0u) |
	             (bBeginDestroyed ? UE::Object::Private::ItemBeginDestroyed : 0u);
}

void FUObjectArray::SetBeginDestroyed(int32 Index)
{
	if (Index <= 0 || Index >= GetObjectArrayNum())
	{
		return;
	}
	Items[static_cast<size_t>(Index)].Flags |= UE::Object::Private::ItemBeginDestroyed;
}

int32 FUObjectArray::GetSerialNumber(int32 Index) const
{
	if (Index <= 0 || Index >= GetObjectArrayNum())
	{
		return 0;
	}
	return Items[static_cast<size_t>(Index)].SerialNumber;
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
