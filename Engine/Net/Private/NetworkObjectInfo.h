#pragma once

// What the zone keeps of one replicating actor from frame to frame: when it is
// next looked at, whether it is dormant, where it stands for relevancy, its
// state as last written (once for every connection) and which parts of that
// state changed lately. A connection then asks only which parts changed since
// it was last brought up to date, instead of comparing the state itself.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Math/Vector.h"
#include "UObject/WeakObjectPtr.h"

#include <array>
#include <bit>
#include <memory>
#include <vector>

class AActor;
class FProperty;
class UNetConnection;
class UObject;

// The parts of an actor's state that changed: bit 0 the header (owner and
// roles), bit 1 the movement, bit 2 + i the i-th replicated property; the last
// bit stands for every property past the ones that have a bit of their own.
using FNetChangeMask = uint64;

namespace NetChange
{
constexpr FNetChangeMask Header = 1ull << 0;
constexpr FNetChangeMask Movement = 1ull << 1;
constexpr FNetChangeMask Everything = ~0ull;
constexpr int32 FirstPropertyBit = 2;
constexpr int32 LastBit = 63;

inline FNetChangeMask Property(int32 Index)
{
	const int32 Bit = Index + FirstPropertyBit;
	return 1ull << (Bit < LastBit ? Bit : LastBit);
}
} // namespace NetChange

// An actor's movement as written (location, rotation and velocity: nine
// doubles), kept in place, so that its comparison each frame reads no memory
// of its own; empty for an actor that does not replicate its movement.
struct FNetMovementBytes
{
	static constexpr int32 Size = 9 * 8;
	uint8 Bytes[Size];
	bool bSet = false;

	int32 Num() const { return bSet ? Size : 0; }
	bool IsEmpty() const { return !bSet; }
	const uint8* GetData() const { return Bytes; }
	void Reset() { bSet = false; }
};

// What the writing of an actor's state keeps of each replicated property as
// it last wrote the value out, to tell an unchanged value without writing it
// out again: a shadow of the value (FProperty::InitializeShadow), or for a
// single reference the object it named and the net id it was written as;
// nothing for any other property (written out every time). Made with the
// state's first writing; a copy of an entry starts without, and its next
// writing makes its own.
class FNetStateShadows
{
public:
	enum class EKind : uint8
	{
		None,
		Value,
		Reference,
	};
	struct FReference
	{
		const UObject* Object = nullptr;
		// Its index among the process's objects, and the id it was written as
		// (0: null for every connection, or no actor).
		int32 ObjectIndex = -1;
		uint32 NetId = 0;
	};

	FNetStateShadows() = default;
	FNetStateShadows(const FNetStateShadows&) {}
	FNetStateShadows& operator=(const FNetStateShadows& Other)
	{
		if (this != &Other)
		{
			Reset();
		}
		return *this;
	}
	~FNetStateShadows() { Reset(); }

	bool IsMade() const { return Memory != nullptr; }
	// One for each of InProperties, each value's a copy of Object's; each
	// reference's names nothing until set.
	void Make(const TArray<FProperty*>& InProperties, const UObject* Object);
	void Reset();
	EKind GetKind(int32 Index) const { return Entries()[Index].Kind; }
	void* GetValue(int32 Index) { return Base() + Entries()[Index].Offset; }
	FReference& GetReference(int32 Index) { return *static_cast<FReference*>(GetValue(Index)); }

private:
	// Each shadow's property (a class's, which outlives any entry, also the
	// thread's scratch copies), kind and place in the block.
	struct FEntry
	{
		const FProperty* Property = nullptr;
		int32 Offset = 0;
		EKind Kind = EKind::None;
	};
	// The entries, then the shadows, in one block.
	struct alignas(16) FBlock
	{
		uint8 Bytes[16];
	};
	// The block array seen as the bytes it is made of: indexing one block's
	// Bytes past its 16 would be out of bounds, though the memory is there.
	uint8* Base() const { return reinterpret_cast<uint8*>(Memory.get()); }
	FEntry* Entries() const { return reinterpret_cast<FEntry*>(Base()); }
	int32 Count = 0;
	std::unique_ptr<FBlock[]> Memory;
};

struct FNetworkObjectInfo
{
	// The changes whose masks are kept in order: a connection that many behind
	// or fewer ORs them; one further behind asks each part when it last changed.
	static constexpr uint32 HistorySize = 16;
	static constexpr int32 PartCount = NetChange::LastBit + 1;
	TWeakObjectPtr<AActor> WeakActor;
	AActor* Actor = nullptr;
	uint32 NetId = 0;
	int32 Slot = -1;
	// The actor's index among the process's objects when it was given its id.
	int32 ObjectIndex = -1;
	bool bInUse = false;
	// The replication frame that last found the actor in its world.
	uint64 SeenFrame = 0;

	// Schedule: the adaptive rate falls towards the actor's minimum while its
	// state stays the same and is back at its NetUpdateFrequency on a change.
	double NextUpdateTime = 0.0;
	float UpdateFrequency = 0.0f;
	bool bDormant = false;
	// Due to be written anew; done when a connection first asks for it in the
	// frame, so that an actor no connection has costs no writing. Its owner
	// changed since the last writing.
	bool bWriteDue = false;
	bool bOwnerChanged = false;

	// Relevancy: where it stood when last looked at, and its place in the
	// driver's lists (a grid by cull distance, or the always-relevant list).
	FVector Location = FVector::ZeroVector;
	int32 Grid = -1;
	int32 AlwaysIndex = -1;
	// An actor attached to another replicating actor goes where that one goes:
	// the parent's slot, and (for a parent) the slots attached to it in the
	// frame AttachedFrame.
	int32 AttachParentSlot = -1;
	uint64 AttachedFrame = 0;
	std::vector<int32> AttachedSlots;

	// The connections that have a channel of it (each at this actor's slot in
	// the connection's channels; whether replication walks each of them is
	// the driver's UnlistedBySlot).
	std::vector<UNetConnection*> Channels;
	// The actor's relevancy settings as last looked at, kept here so that
	// walking a connection's channels need not read every actor.
	bool bAlwaysRelevant = false;
	bool bOnlyRelevantToOwner = false;
	float NetPriority = 1.0f;
	float CullDistanceSquared = 0.0f;

	// Ownership as last looked at (and UNetDriver::GetOwningActorsVersion then).
	uint64 OwningActorsVersion = 0;
	AActor* Owner = nullptr;
	uint32 OwnerNetId = 0;
	int32 OwnerSlot = -1;
	UNetConnection* OwnerConnection = nullptr;

	// The state as last written, the same for every connection; a value that
	// holds an object reference is written again per connection (each may
	// lack the object it names).
	bool bWritten = false;
	uint64 WrittenFrame = 0;
	const TArray<FProperty*>* Properties = nullptr;
	// Its class path as its spawn message writes it.
	const TArray<uint8>* ClassPathBytes = nullptr;
	FNetMovementBytes Movement;
	// The replicated properties' values one after another (ValueEnds[i] ends
	// the i-th), so that a writing that changed nothing is found by one
	// comparison, and whether each named an object.
	TArray<uint8> ValueBytes;
	std::vector<int32> ValueEnds;
	std::vector<uint8> HasReference;
	// For a value that names actors: the slots and net ids it names
	// (NamedEnds[i] ends the i-th value's), and whether it wrote one as null
	// (an actor without an id). A connection that has every actor a value
	// names, none null, is sent these very bytes.
	std::vector<int32> NamedSlots;
	std::vector<uint32> NamedIds;
	std::vector<int32> NamedEnds;
	std::vector<uint8> NamedNulled;
	FNetStateShadows Shadows;

	int32 NumValues() const { return static_cast<int32>(ValueEnds.size()); }
	int32 ValueStart(int32 Index) const { return Index > 0 ? ValueEnds[static_cast<size_t>(Index) - 1] : 0; }
	int32 ValueSize(int32 Index) const { return ValueEnds[static_cast<size_t>(Index)] - ValueStart(Index); }
	const uint8* ValueData(int32 Index) const { return ValueBytes.GetData() + ValueStart(Index); }

	// Changes: StateSerial counts them; Changes[Serial % HistorySize] is the
	// mask of the change that made Serial; ChangedAt[Bit] is the serial of the
	// last change of that part (of those in EverChanged).
	uint32 StateSerial = 0;
	std::array<FNetChangeMask, HistorySize> Changes{};
	std::array<uint32, PartCount> ChangedAt{};
	FNetChangeMask EverChanged = 0;

	void RecordChange(FNetChangeMask Mask)
	{
		++StateSerial;
		Changes[StateSerial % HistorySize] = Mask;
		EverChanged |= Mask;
		for (FNetChangeMask Rest = Mask; Rest != 0; Rest &= Rest - 1)
		{
			ChangedAt[static_cast<size_t>(std::countr_zero(Rest))] = StateSerial;
		}
	}

	// What changed after the state a connection last had (Serial): exactly the
	// parts that did, however far behind it is, so that a connection held back
	// by its rate is sent what moved, not every part again.
	FNetChangeMask ChangesSince(uint32 Serial) const
	{
		const uint32 Behind = StateSerial - Serial;
		if (Behind == 0)
		{
			return 0;
		}
		FNetChangeMask Mask = 0;
		if (Behind <= HistorySize)
		{
			for (uint32 Each = Serial + 1; Each != StateSerial + 1; ++Each)
			{
				Mask |= Changes[Each % HistorySize];
			}
			return Mask;
		}
		for (FNetChangeMask Rest = EverChanged; Rest != 0; Rest &= Rest - 1)
		{
			const int32 Bit = std::countr_zero(Rest);
			// Changed after Serial: fewer changes ago than the connection is behind.
			if (StateSerial - ChangedAt[static_cast<size_t>(Bit)] < Behind)
			{
				Mask |= 1ull << Bit;
			}
		}
		return Mask;
	}

	// A rough size of the state's parts in Mask, for judging whether a frame's
	// sends fit a connection's budget before they are written.
	int32 EstimateBytes(FNetChangeMask Mask) const
	{
		int32 Bytes = 16;
		if ((Mask & NetChange::Movement) != 0)
		{
			Bytes += Movement.Num();
		}
		for (int32 Index = 0; Index < NumValues(); ++Index)
		{
			if ((Mask & NetChange::Property(Index)) != 0)
			{
				Bytes += 6 + ValueSize(Index);
			}
		}
		return Bytes;
	}
};

// A connection's sends of the frame as replication weighs them.
struct FNetSendCandidate
{
	int32 Slot = -1;
	uint32 NetId = 0;
	bool bOpen = false;
	float Priority = 0.0f;
};

// The scratch of the zone's writing of states, one per thread (connections
// are replicated on several at once); nothing in it outlasts one use.
struct FNetWriteScratch
{
	static constexpr int32 MaxOpenDepth = 17;
	TArray<uint8> Property;
	TArray<uint8> Value;
	std::vector<int32> ValueEnds;
	// A shared state's writing: the values that changed, and what it names.
	std::vector<int32> Changed;
	std::vector<uint8> HasReference;
	std::vector<int32> NamedSlots;
	std::vector<uint32> NamedIds;
	std::vector<int32> NamedEnds;
	std::vector<uint8> NamedNulled;
	std::vector<int32> Note;
	std::vector<int32> Named;
	// The placement of an actor that does not replicate movement, for its first state.
	FNetMovementBytes Placement;
	std::vector<FNetSendCandidate> Candidates;
	// Copies of actors' entries written anew for one connection's opening
	// (UNetDriver::OpenChannel), one per depth of the owner chain opened.
	std::array<FNetworkObjectInfo, MaxOpenDepth> Fresh;
};
FNetWriteScratch& GetNetWriteScratch();
