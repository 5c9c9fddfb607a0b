#pragma once

// The table of live objects. Every object made by NewObject takes a slot; the
// slot's index is the object's unique id (never 0) and stays the same for the
// object's life. A slot freed by a destroyed object is reused only after every
// other free slot, and each use of a slot gets a new serial number, so an
// (index, serial) pair never names a later object. Game thread only.

#include "CoreTypes.h"

#include <vector>

class UObject;

class FUObjectArray
{
public:
	// Gives Object a slot and returns its index.
	int32 AllocateIndex(UObject* Object);
	// Frees the slot; references to it by (index, serial) go stale at once.
	void FreeIndex(int32 Index);

	// The serial of the slot's current use, or 0 when the slot is free.
	int32 GetSerialNumber(int32 Index) const;
	// The object in the slot when its serial is still Serial, else null.
	UObject* GetObject(int32 Index, int32 Serial) const;
	// The object in the slot, or null when the slot is free or out of range.
	UObject* GetObjectByIndex(int32 Index) const;

	// One past the highest index in use so far.
	int32 GetObjectArrayNum() const { return static_cast<int32>(Items.size()); }
	// Objects currently in the table.
	int32 GetObjectArrayNumLive() const { return NumLive; }

private:
	struct FItem
	{
		UObject* Object = nullptr;
		int32 SerialNumber = 0;
	};

	std::vector<FItem> Items{FItem{}};
	std::vector<int32> FreeIndices;
	size_t FreeHead = 0;
	int32 NextSerial = 0;
	int32 NumLive = 0;
};

// The process's one table; made on first use, so it is safe at static initialisation.
FUObjectArray& GetUObjectArray();
