#pragma once

// The messages between a zone and a client, and the archives that carry them.
// Each message is a type byte, then its fields; the zone sends its reliable
// messages of a frame several to a datagram (Batch). Public for the network
// fuzz harness (Fuzz/NetFuzzHarness.h), which the game's fuzz targets share;
// the game's own code speaks through the driver and never reads these.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Logging/LogMacros.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"

#include <memory>
#include <vector>

class AActor;
class UNetConnection;
class UNetDriver;

DECLARE_LOG_CATEGORY_EXTERN(LogNet, Log, All);

namespace UE::Net
{
// Fills the world's remote call and connection hooks; the first driver does.
void InstallRemoteCallRouting();
} // namespace UE::Net

enum class ENetMessage : uint8
{
	// Client → zone: the client's network version (uint32).
	Hello = 1,
	// Zone → client: the zone's version (uint32); the client's was accepted.
	HelloAck,
	// Zone → client: the zone's version (uint32); the client's was refused.
	Upgrade,
	// Client → zone: the login options (string).
	Login,
	// Zone → client: why the zone refused or dropped the client (string).
	Failure,
	// Zone → client: the map to load and the zone's game mode class (strings).
	Welcome,
	// Client → zone: the map is loaded.
	Join,
	// Zone → client: an actor (net id, class path, state).
	ActorSpawn,
	// Zone → client: what changed of an actor (net id, state).
	ActorUpdate,
	// Zone → client: an actor is gone (net id).
	ActorDestroy,
	// Either way: a remote call (net id, function name, arguments).
	RemoteCall,
	// Either way: a remote call of an actor's component (net id, component
	// name, function name, arguments).
	ComponentRemoteCall,
	// Zone → client: several of the messages above, each as if it had come on
	// its own, in order (uint16 count, then each as uint32 length and bytes).
	Batch,
	// Client → zone, after the join: the bytes a second this client takes
	// (uint32); the zone holds it within its own bounds.
	NetSpeed,
};

// Writes a message; an actor reference becomes its net id (0 for none or for
// one the receiving connection has not been sent, which is then remembered,
// unless the actor is not relevant to that connection and never will be sent).
class FNetPacketWriter final : public FMemoryWriter
{
public:
	FNetPacketWriter(TArray<uint8>& Bytes, UNetDriver* InDriver, UNetConnection* InConnection);
	~FNetPacketWriter() override;
	FNetPacketWriter(const FNetPacketWriter&) = delete;
	FNetPacketWriter& operator=(const FNetPacketWriter&) = delete;
	using FMemoryWriter::operator<<;
	FArchive& operator<<(UObject*& Value) override;
	// The same for an actor whose net id (and, on the zone, slot, or -1) the
	// caller has looked up already.
	void WriteActor(AActor* Actor, uint32 NetId, int32 Slot);

	bool HasUnmappedReference() const { return bUnmapped; }
	// Whether any object reference was written, null ones too: only then can
	// the bytes differ from one connection to another.
	bool HasWrittenReference() const { return bWroteReference; }
	// The same, and forgets it: for one writer of several values in turn.
	bool TakeWrittenReference()
	{
		const bool bWrote = bWroteReference;
		bWroteReference = false;
		return bWrote;
	}
	// The actors written as null because the receiver lacked them.
	const TArray<AActor*>& GetUnmappedActors() const { return Lists->UnmappedActors; }
	// The net ids of the replicating actors named, whether the receiver has
	// them (written as their id) or not (written as null): the value reads
	// differently for it once one of them comes or goes.
	const TArray<uint32>& GetReferencedIds() const { return Lists->ReferencedIds; }
	// Their slots in the zone's list of actors, in the same order.
	const TArray<int32>& GetReferencedSlots() const { return Lists->ReferencedSlots; }
	// Whether an actor was written as null for the receiver (lacked, or never
	// to be sent): only otherwise do the bytes name exactly the referenced ids.
	bool HasNulledActor() const { return bNulledActor; }
	// Moves the referenced slots and ids out (and forgets them and the nulled
	// mark, which it returns): for one writer of several values in turn.
	bool TakeReferences(std::vector<int32>& OutSlots, std::vector<uint32>& OutIds);

	// A client writes what an actor holds only to compare it with what
	// arrived; a reference there may still name an actor the zone destroyed
	// and the collector has freed since. Set, a reference is written as the
	// id its address stands for and the object is never read.
	bool bByAddressOnly = false;

private:
	UNetDriver* Driver;
	UNetConnection* Connection;
	bool bUnmapped = false;
	bool bWroteReference = false;
	bool bNulledActor = false;
	// What a writing names, kept by the thread for its next writer (a writer
	// made while another is alive on the thread has lists of its own), so
	// that the frame's writings of references allocate nothing.
	struct FLists
	{
		TArray<AActor*> UnmappedActors;
		TArray<uint32> ReferencedIds;
		TArray<int32> ReferencedSlots;
		bool bLent = false;
	};
	static FLists& ThreadLists();
	FLists* Lists = nullptr;
	std::unique_ptr<FLists> OwnLists;
};

// Reads a message within the wire's bounds; a net id becomes the actor this
// end has for it, null where it has none (on the zone, only actors the sending
// connection was sent resolve).
class FNetPacketReader final : public FMemoryReader
{
public:
	FNetPacketReader(const uint8* Data, int64 Size, UNetDriver* InDriver, UNetConnection* InConnection);
	using FMemoryReader::operator<<;
	FArchive& operator<<(UObject*& Value) override;

private:
	UNetDriver* Driver;
	UNetConnection* Connection;
};
