#pragma once

// The table of live objects. Every object made by NewObject takes a slot; the
// slot's index is the object's unique id (never 0) and stays the same for the
// object's life. A slot freed by a destroyed object is reused only after every
// other free slot, and each use of a slot gets a new serial number, so an
// (index, serial) pair never names a later object. Game thread only.
//
// Each slot also notes whether its object is marked as garbage or being
// destroyed, so a weak pointer resolves from the slot alone, without a visit
// to the object (whose memory is usually elsewhere and cold).

#include "CoreTypes.h"

#include <vector>

class UObject;
class UClass;

namespace UE::Object::Private
{
struct FObjectItem
{
	UObject* Object = nullptr;
	int32 SerialNumber = 0;
	uint32 Flags = 0;
};

enum EObjectItemFlags : uint32
{
	ItemGarbage = 1u << 0,
	ItemBeginDestroyed = 1u << 1,
};

// Where the table's slots are, for the inline look-ups below; the table keeps
// it current as it grows. Plain data, zero before any object is made.
struct FObjectItems
{
	const FObjectItem* Data = nullptr;
	uint32 Num = 0;
};
extern FObjectItems GObjectItems;

// The slot when its serial is still Serial (never for a free slot, whose
// serial is 0, nor for slot 0), else null.
inline const FObjectItem* FindObjectItem(int32 Index, int32 Serial)
{
	const FObjectItems Items = GObjectItems;
	if (static_cast<uint32>(Index) >= Items.Num || Serial == 0)
	{
		return nullptr;
	}
	const FObjectItem* Item = Items.Data + Index;
	return Item->SerialNumber == Serial ? Item : nullptr;
}
} // namespace UE::Object::Private

class FUObjectArray
{
public:
	// Gives Object a slot and returns its index.
	int32 AllocateIndex(UObject* Object);
	// Frees the slot; references to it by (index, serial) go stale at once.
	void FreeIndex(int32 Index);
	// Notes on the slot that its object is marked as garbage (or no longer).
	void SetGarbage(int32 Index, bool bGarbage);
	// Notes on the slot that its object's destruction has begun.
	void SetBeginDestroyed(int32 Index);

	// The serial of the slot's current use, or 0 when the slot is free.
	int32 GetSerialNumber(int32 Index) const;
	// The object in the slot when its serial is still Serial, else null.
	UObject* GetObject(int32 Index, int32 Serial) const
	{
		const UE::Object::Private::FObjectItem* Item = UE::Object::Private::FindObjectItem(Index, Serial);
		return Item != nullptr ? Item->Object : nullptr;
	}
	// The object in the slot, or null when the slot is free or out of range.
	UObject* GetObjectByIndex(int32 Index) const;

	// One past the highest index in use so far.
	int32 GetObjectArrayNum() const { return static_cast<int32>(Items.size()); }
	// Objects currently in the table.
	int32 GetObjectArrayNumLive() const { return NumLive; }

	// The objects in the table whose class has references the collector clears
	// (UClass::GetClearedReferences), in no particular order: what its sweep
	// walks, so that objects without such references are never visited.
	const std::vector<UObject*>& GetReferenceHolders() const { return Holders; }
	// Adds the objects of Class and its subclasses that are not listed yet;
	// for a class that gains a cleared reference after its objects were made.
	void NoteReferenceHolders(const UClass* Class);

private:
	using FItem = UE::Object::Private::FObjectItem;

	void Publish();
	void AddHolder(int32 Index);

	std::vector<FItem> Items{FItem{}};
	std::vector<int32> FreeIndices;
	size_t FreeHead = 0;
	int32 NextSerial = 0;
	int32 NumLive = 0;
	std::vector<UObject*> Holders;
	// Per slot: where its object is in Holders, or -1. Beside the slots rather
	// than in them, so that weak pointers read slots no larger than before.
	std::vector<int32> HolderPositions{-1};
};

// The process's one table; made on first use, so it is safe at static initialisation.
FUObjectArray& GetUObjectArray();
