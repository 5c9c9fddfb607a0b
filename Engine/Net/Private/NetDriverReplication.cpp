// The zone's replication of a frame. Every replicating actor of its world is
// looked at once: a dormant one costs nothing; an awake one that is due has
// its state written once for every connection (when a connection has it; its
// rate falls while the state stays the same), and only the channels of actors
// that changed are walked. Then each joined connection finds what is relevant
// to it through the grids of actors kept by cull distance, closes the channels
// of actors gone or out of its relevancy for the grace period, and is sent what
// it lacks, highest priority first (the actor's NetPriority, scaled by its
// distance and how long it has waited), as far as its rate allows; the rest
// waits for a later frame.

#include "ActorChannel.h"
#include "Async/ParallelFor.h"
#include "Components/SceneComponent.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/PlayerController.h"
#include "NetPackets.h"
#include "NetRelevancyGrid.h"
#include "NetSendBatch.h"
#include "NetworkObjectInfo.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
// The transport's and the network's bytes per datagram, counted against a
// connection's rate with what it carries: UDP and IP headers, the transport's
// header and its command.
constexpr int32 DatagramOverheadBytes = 44;
// Distance lowers priority smoothly: at this distance by half.
constexpr double PriorityHalfDistance = 4000.0;
// The longest owner chain followed.
constexpr int32 MaxOwnerDepth = 16;
// How often each channel that is not walked for other reasons is judged for
// relevancy, and the frames between a connection's looks into the grids.
constexpr double RelevancyCheckSeconds = 1.0;
constexpr uint64 GridLookFrames = 4;
// A connection that cannot have everything it lacks is walked every this many
// frames, sending from its walk's most wanted in between.
constexpr uint64 QueueFrames = 8;
constexpr size_t QueuedSends = 64;

const AActor* TopOfOwnerChain(const AActor* Actor)
{
	const AActor* Top = Actor;
	for (int32 Depth = 0; Top->GetOwner() != nullptr && Top->GetOwner() != Top && Depth < MaxOwnerDepth;
	     ++Depth)
	{
		Top = Top->GetOwner();
	}
	return Top;
}

bool IsOwnedBy(const AActor* Actor, const AActor* Owner)
{
	const AActor* Each = Actor;
	for (int32 Depth = 0; Each != nullptr && Depth <= MaxOwnerDepth; ++Depth)
	{
		if (Each == Owner)
		{
			return true;
		}
		const AActor* Next = Each->GetOwner();
		Each = Next != Each ? Next : nullptr;
	}
	return false;
}
// A replicating actor that is still in play is the gather's.
bool IsGathered(const AActor* Actor)
{
	return Actor != nullptr && Actor->GetIsReplicated() && !Actor->IsActorBeingDestroyed() && IsValid(Actor);
}

// Where a connection sees from, when it has a viewer to see from.
bool ViewLocationOf(const AActor* Viewer, FVector& OutLocation)
{
	if (Viewer == nullptr || !IsValid(Viewer))
	{
		return false;
	}
	OutLocation = Viewer->GetActorLocation();
	return true;
}
} // namespace

const AActor* UNetDriver::GetViewer(const UNetConnection* Connection) const
{
	if (Connection->PlayerController != nullptr)
	{
		if (const AActor* ViewTarget = Connection->PlayerController->GetViewTarget())
		{
			return ViewTarget;
		}
		return Connection->PlayerController;
	}
	return Connection->OwningActor;
}

bool UNetDriver::GetViewLocation(const UNetConnection* Connection, FVector& OutLocation) const
{
	return ViewLocationOf(Connection != nullptr ? GetViewer(Connection) : nullptr, OutLocation);
}

bool UNetDriver::IsRelevantTo(const AActor* Actor, const UNetConnection* Connection) const
{
	if (Actor == nullptr || Connection == nullptr)
	{
		return false;
	}
	if (Actor->bAlwaysRelevant)
	{
		return true;
	}
	// The connection's own controller at the top of the owner chain (the same
	// answer as GetNetConnection, without a search of every connection).
	if (Connection->OwningActor != nullptr && TopOfOwnerChain(Actor) == Connection->OwningActor)
	{
		return true;
	}
	const AActor* Viewer = GetViewer(Connection);
	if (Viewer != nullptr && IsOwnedBy(Actor, Viewer))
	{
		return true;
	}
	if (Actor->bOnlyRelevantToOwner)
	{
		return false;
	}
	// Something attached goes where what it is attached to goes.
	const AActor* Parent = Actor->GetAttachParentActor();
	if (Parent != nullptr && Parent != Actor)
	{
		return IsRelevantTo(Parent, Connection);
	}
	FVector ViewLocation;
	if (!GetViewLocation(Connection, ViewLocation))
	{
		return false;
	}
	return FVector::DistSquared(Actor->GetActorLocation(), ViewLocation) <= Actor->NetCullDistanceSquared;
}

bool UNetDriver::CouldBeRelevantTo(const AActor* Actor, const UNetConnection* Connection) const
{
	if (Actor == nullptr || !IsValid(Actor) || !Actor->GetIsReplicated() || Actor->IsActorBeingDestroyed() ||
	    Actor->GetWorld() != World)
	{
		return false;
	}
	// Another player's controller is never this connection's to have; anything
	// else may come near.
	return Actor->bAlwaysRelevant || !Actor->bOnlyRelevantToOwner || IsRelevantTo(Actor, Connection);
}

bool UNetDriver::IsOwnedByConnection(const FNetworkObjectInfo& Info, const UNetConnection* Connection,
                                     const AActor* Viewer) const
{
	// The connection's controller at the top of the owner chain counts even when
	// the controller no longer names the connection (a game keeping it a while).
	return Info.OwnerConnection == Connection ||
	       (Connection->OwningActor != nullptr && TopOfOwnerChain(Info.Actor) == Connection->OwningActor) ||
	       (Viewer != nullptr && IsOwnedBy(Info.Actor, Viewer));
}

void UNetDriver::ReplicateActors(float DeltaSeconds)
{
	if (World == nullptr)
	{
		return;
	}
	std::vector<UNetConnection*>& Connections = ReplicatingConnections;
	Connections.clear();
	for (UNetConnection* Connection : ClientConnections)
	{
		// What it owns is found anew by the look.
		Connection->ReplicationIndex = -1;
		if (Connection->State == USOCK_Open && !Connection->IsClosingOrClosed())
		{
			Connection->ReplicationIndex = static_cast<int32>(Connections.size());
			Connections.push_back(Connection);
		}
	}
	const int32 Count = static_cast<int32>(Connections.size());
	const bool bOneThread = !bParallelReplication || Count < ParallelReplicationMinConnections ||
	                        Vandrel::Async::GetParallelForWorkers() == 0;
	GatherActors(!bOneThread);
	const double Delta = std::max(static_cast<double>(DeltaSeconds), 0.0);
	// Each connection's work writes only what is its own (its budget and view,
	// its channels, its batch, its records of what it changed of the actors'
	// lists): run side by side or one after another, it comes to the same.
	// What it changed of the shared lists is applied after each part in the
	// connections' order (only those that noted something are visited), and
	// the actors first asked for in a part are written then. A connection
	// whose view cannot be read side by side has its first part after the
	// others', on the game thread.
	PartNotes.assign(static_cast<size_t>(Count), 0);
	auto NoteShared = [&](int32 Index)
	{
		if (!Connections[Index]->SharedChanges.empty())
		{
			PartNotes[static_cast<size_t>(Index)] |= PartShared;
		}
	};
	auto FindChannels = [&](int32 Index, bool bSideBySide)
	{
		UNetConnection* Connection = Connections[Index];
		if (!BeginConnectionFrame(Connection, Delta, bSideBySide))
		{
			PartNotes[static_cast<size_t>(Index)] = PartViewLeft;
			return;
		}
		FindConnectionChannels(Connection);
		NoteShared(Index);
	};
	bDeferSharedChanges = true;
	ParallelFor(
	    Count, [&](int32 Index) { FindChannels(Index, !bOneThread); }, bOneThread);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		if ((PartNotes[static_cast<size_t>(Index)] & PartViewLeft) != 0)
		{
			FindChannels(Index, false);
		}
	}
	bDeferSharedChanges = false;
	// A channel made for an actor no connection had: the actor is written
	// now if its look found it due (as when a connection has it at the look).
	SharedWrites.clear();
	ApplyNotedChanges(ChannelMade);
	if (bOneThread)
	{
		for (const int32 Slot : SharedWrites)
		{
			WriteIfDue(*Objects[Slot]);
		}
	}
	else
	{
		// A slot may come twice (two connections made its channel): it is
		// written once, as WriteIfDue would.
		StateWrites.clear();
		for (const int32 Slot : SharedWrites)
		{
			FNetworkObjectInfo& Info = *Objects[Slot];
			if (Info.bWriteDue && Info.WrittenFrame != ReplicationFrame)
			{
				Info.bWriteDue = false;
				StateWrites.push_back({Slot, 0});
			}
		}
		WriteStates(StateWrites, StateWrites.size() < static_cast<size_t>(ParallelGatherMinWrites));
	}
	PartNotes.assign(static_cast<size_t>(Count), 0);
	bDeferSharedChanges = true;
	ParallelFor(
	    Count,
	    [&](int32 Index)
	    {
		    ReplicateToConnection(Connections[Index], Delta);
		    NoteShared(Index);
	    },
	    bOneThread);
	bDeferSharedChanges = false;
	SharedWrites.clear();
	ApplyNotedChanges(OpenedFresh);
	for (const int32 Slot : SharedWrites)
	{
		FNetworkObjectInfo& Info = *Objects[Slot];
		if (Info.WrittenFrame != ReplicationFrame || !Info.bWritten)
		{
			WriteForOpen(Info);
		}
	}
	// The transport is the game thread's alone: the batches go to it now,
	// in the connections' order.
	const bool bQueueWhole = IsFlushThreaded();
	for (UNetConnection* Connection : Connections)
	{
		SendFinishedBatch(Connection, bQueueWhole);
	}
	FreeDeadActors();
}

void UNetDriver::NoteSharedChange(UNetConnection* Connection, int32 Slot, ESharedChange Kind)
{
	Connection->SharedChanges.push_back({Slot, static_cast<uint8>(Kind)});
}

void UNetDriver::NoteUnlisted(int32 Slot)
{
	// Read first: the connections that leave one actor's channels in a frame
	// write its flag once between them, not once each.
	std::atomic_ref<uint8> Flag(UnlistedBySlot[static_cast<size_t>(Slot)]);
	if (Flag.load(std::memory_order_relaxed) == 0)
	{
		Flag.store(1, std::memory_order_relaxed);
	}
}

void UNetDriver::ApplyNotedChanges(ESharedChange WriteKind)
{
	for (size_t Index = 0; Index < PartNotes.size(); ++Index)
	{
		if ((PartNotes[Index] & PartShared) != 0)
		{
			ApplySharedChanges(ReplicatingConnections[Index], WriteKind, SharedWrites);
		}
	}
}

void UNetDriver::ApplySharedChanges(UNetConnection* Connection, ESharedChange WriteKind,
                                    std::vector<int32>& OutWrites)
{
	for (const UNetConnection::FSharedChange& Change : Connection->SharedChanges)
	{
		FNetworkObjectInfo& Info = *Objects[Change.Slot];
		switch (Change.Kind)
		{
		case ChannelMade:
		{
			FActorChannel& Channel = Connection->EntryAt(Change.Slot);
			Channel.ActorIndex = static_cast<int32>(Info.Channels.size());
			Info.Channels.push_back(Connection);
			break;
		}
		case ChannelClosed:
			DetachChannel(Info, Change.Slot, Connection);
			Connection->ReleaseEntryIfEmpty(Change.Slot);
			break;
		default:
			break;
		}
		if (Change.Kind == WriteKind)
		{
			OutWrites.push_back(Change.Slot);
		}
	}
	Connection->SharedChanges.clear();
}

void UNetDriver::DetachChannel(FNetworkObjectInfo& Info, int32 Slot, UNetConnection* Connection)
{
	// At the place its entry notes, but for a channel closed and made again
	// at the slot in one part (its entry's place noted anew): that one is
	// found by a search. A connection is in the list once at most.
	std::vector<UNetConnection*>& OfActor = Info.Channels;
	const int32 Noted = Connection->EntryAt(Slot).ActorIndex;
	const auto Found =
	    Noted >= 0 && static_cast<size_t>(Noted) < OfActor.size() && OfActor[Noted] == Connection
	        ? OfActor.begin() + Noted
	        : std::find(OfActor.begin(), OfActor.end(), Connection);
	if (Found == OfActor.end())
	{
		return;
	}
	const int32 Index = static_cast<int32>(Found - OfActor.begin());
	*Found = OfActor.back();
	OfActor.pop_back();
	if (static_cast<size_t>(Index) < OfActor.size())
	{
		OfActor[Index]->EntryAt(Slot).ActorIndex = Index;
	}
	Connection->EntryAt(Slot).ActorIndex = -1;
}

void UNetDriver::GatherActors(bool bParallel)
{
	++ReplicationFrame;
	// The last frame's count of writings tells whether this frame's are
	// worth the workers' wake-up.
	const bool bDeferred = bParallel && LastGatherWrites >= static_cast<size_t>(ParallelGatherMinWrites);
	const TArray<AActor*>& Actors = World->GetActors();
	if (bDeferred)
	{
		// The actors known already are found side by side (each touches its
		// own entry and its own root's cached rotation); one without an id
		// (ids go in the world's order), without its class's lists, or
		// attached (its place is made from its parent's) is left for the
		// loop below, which visits no other actor.
		SeenActors.resize(static_cast<size_t>(Actors.Num()));
		SeenFrameBySlot.resize(Objects.size(), 0);
		ClassListsBySlot.resize(Objects.size(), 0);
		ParallelFor(Actors.Num(),
		            [&](int32 Index)
		            {
			            AActor* Actor = Actors[Index];
			            uint8& Seen = SeenActors[static_cast<size_t>(Index)];
			            if (!IsGathered(Actor))
			            {
				            Seen = GatherIgnored;
				            return;
			            }
			            const int32 Slot = FindKnownSlot(Actor);
			            const USceneComponent* Root = Actor->GetRootComponent();
			            if (Slot < 0 || ClassListsBySlot[static_cast<size_t>(Slot)] == 0 ||
			                (Root != nullptr && Root->GetAttachParent() != nullptr))
			            {
				            Seen = GatherOnGameThread;
				            return;
			            }
			            SeenFrameBySlot[static_cast<size_t>(Slot)] = ReplicationFrame;
			            Actor->GetActorLocation();
			            Actor->GetActorRotation();
			            Seen = GatherFound;
		            });
	}
	for (int32 Index = 0; Index < Actors.Num(); ++Index)
	{
		if (bDeferred && SeenActors[static_cast<size_t>(Index)] != GatherOnGameThread)
		{
			continue;
		}
		AActor* Actor = Actors[Index];
		if (!IsGathered(Actor))
		{
			continue;
		}
		int32 Slot = FindKnownSlot(Actor);
		if (Slot < 0)
		{
			Slot = FindSlot(AssignNetId(Actor));
		}
		FNetworkObjectInfo& Info = *Objects[Slot];
		Info.SeenFrame = ReplicationFrame;
		// What the connections' work reads of the class is had here, on the
		// game thread, once.
		if (Info.ClassPathBytes == nullptr)
		{
			Info.Properties = &GetNetProperties(Actor->GetClass());
			Info.ClassPathBytes = &GetClassPathBytes(Actor->GetClass());
			if (ClassListsBySlot.size() <= static_cast<size_t>(Slot))
			{
				ClassListsBySlot.resize(static_cast<size_t>(Slot) + 1, 0);
			}
			ClassListsBySlot[static_cast<size_t>(Slot)] = 1;
		}
		// Its place and rotation are kept ready to read (the components make
		// them on the first ask after a move), so that the connections' work
		// only reads the actor.
		Actor->GetActorLocation();
		Actor->GetActorRotation();
	}
	DeadSlots.clear();
	OwnedNotes.clear();
	if (bDeferred)
	{
		GatherDeferred();
		return;
	}
	size_t Writes = 0;
	for (size_t Index = 0; Index < Objects.size(); ++Index)
	{
		FNetworkObjectInfo& Info = *Objects[Index];
		const int32 Slot = static_cast<int32>(Index);
		if (!Info.bInUse)
		{
			continue;
		}
		// Seen this frame is found in the world as this slot's actor (by its
		// weak pointer, or by the mark of its index that holds one), so alive.
		if (Info.SeenFrame != ReplicationFrame)
		{
			// Destroyed, no longer replicating, or out of the world.
			DeadSlots.push_back(Slot);
			RemoveFromRelevancy(Slot, Info);
			continue;
		}
		Writes += FinishLook(Slot, Info, ReadForLook(Info), false) ? 1 : 0;
		NoteOwnedAndAttached(Slot, ReplicationIndexOf(Info.OwnerConnection),
		                     Info.AttachParentSlot >= 0 && Objects[Info.AttachParentSlot]->bInUse
		                         ? Info.AttachParentSlot
		                         : -1);
	}
	LastGatherWrites = Writes;
	SortOwnedSlots();
}

void UNetDriver::GatherDeferred()
{
	// What a look reads of the actors is read side by side (each writes only
	// its entry, its place in its grid cell and its actor's flags of the
	// frame), with what the loop in order needs of the entry; that loop (the
	// grids' changes, the lists of connections and what names other entries)
	// then visits only the entries with something to do.
	Looks.resize(Objects.size());
	ParallelFor(static_cast<int32>(Objects.size()),
	            [&](int32 Index)
	            {
		            FNetworkObjectInfo& Info = *Objects[static_cast<size_t>(Index)];
		            FGatherLook& Found = Looks[static_cast<size_t>(Index)];
		            if (!Info.bInUse)
		            {
			            Found = {-1, -1, LookFree};
			            return;
		            }
		            if (static_cast<size_t>(Index) < SeenFrameBySlot.size() &&
		                SeenFrameBySlot[static_cast<size_t>(Index)] == ReplicationFrame)
		            {
			            Info.SeenFrame = ReplicationFrame;
		            }
		            if (Info.SeenFrame != ReplicationFrame)
		            {
			            Found = {-1, -1, LookGone};
			            return;
		            }
		            uint8 Look = ReadForLook(Info);
		            // Its writing touches only its entry too (see WriteStates).
		            if ((Look & LookWrite) != 0)
		            {
			            Info.bWriteDue = false;
			            if (WriteDueState(Info) != 0)
			            {
				            Look |= LookChanged;
			            }
		            }
		            if (Look != LookSkipped && PlaceWithinCell(Index, Info))
		            {
			            Look |= LookPlaced;
		            }
		            Found.OwnerIndex = ReplicationIndexOf(Info.OwnerConnection);
		            Found.ParentSlot = Info.AttachParentSlot >= 0 && Objects[Info.AttachParentSlot]->bInUse
		                                   ? Info.AttachParentSlot
		                                   : -1;
		            Found.Look = Look;
	            });
	size_t Writes = 0;
	for (size_t Index = 0; Index < Looks.size(); ++Index)
	{
		const FGatherLook& Found = Looks[Index];
		const int32 Slot = static_cast<int32>(Index);
		const uint8 Look = Found.Look;
		if ((Look & LookFree) != 0)
		{
			continue;
		}
		if ((Look & LookGone) != 0)
		{
			DeadSlots.push_back(Slot);
			RemoveFromRelevancy(Slot, *Objects[Index]);
			continue;
		}
		// Placed already, and changed with every channel listed (an actor
		// that keeps changing keeps its channels listed): nothing to finish.
		const bool bFinished = (Look & (LookWoken | LookPlaced)) == LookPlaced &&
		                       ((Look & LookChanged) == 0 || UnlistedBySlot[Index] == 0);
		if (Look != LookSkipped && !bFinished)
		{
			FinishLook(Slot, *Objects[Index], Look, true);
		}
		Writes += (Look & LookWrite) != 0 ? 1 : 0;
		NoteOwnedAndAttached(Slot, Found.OwnerIndex, Found.ParentSlot);
	}
	LastGatherWrites = Writes;
	SortOwnedSlots();
}

int32 UNetDriver::ReplicationIndexOf(const UNetConnection* Owner) const
{
	// Another driver's connection, or one that has left the list since it
	// was last replicated (which keeps its index a while), is none of these.
	if (Owner == nullptr)
	{
		return -1;
	}
	const int32 Index = Owner->ReplicationIndex;
	return Index >= 0 && static_cast<size_t>(Index) < ReplicatingConnections.size() &&
	               ReplicatingConnections[static_cast<size_t>(Index)] == Owner
	           ? Index
	           : -1;
}

void UNetDriver::SortOwnedSlots()
{
	// A counting sort, which keeps each connection's slots in slot order.
	OwnedStarts.assign(ReplicatingConnections.size() + 1, 0);
	for (const FOwnedNote& Note : OwnedNotes)
	{
		++OwnedStarts[static_cast<size_t>(Note.OwnerIndex) + 1];
	}
	for (size_t Index = 1; Index < OwnedStarts.size(); ++Index)
	{
		OwnedStarts[Index] += OwnedStarts[Index - 1];
	}
	OwnedCursors.assign(OwnedStarts.begin(), OwnedStarts.end() - 1);
	OwnedSlots.resize(OwnedNotes.size());
	for (const FOwnedNote& Note : OwnedNotes)
	{
		OwnedSlots[static_cast<size_t>(OwnedCursors[static_cast<size_t>(Note.OwnerIndex)]++)] = Note.Slot;
	}
}

void UNetDriver::NoteOwnedAndAttached(int32 Slot, int32 OwnerIndex, int32 ParentSlot)
{
	if (OwnerIndex >= 0)
	{
		OwnedNotes.push_back({OwnerIndex, Slot});
	}
	if (ParentSlot < 0)
	{
		return;
	}
	FNetworkObjectInfo& Parent = *Objects[ParentSlot];
	if (Parent.AttachedFrame != ReplicationFrame)
	{
		Parent.AttachedFrame = ReplicationFrame;
		Parent.AttachedSlots.clear();
		if (AttachedFrameBySlot.size() <= static_cast<size_t>(ParentSlot))
		{
			AttachedFrameBySlot.resize(static_cast<size_t>(ParentSlot) + 1, 0);
		}
		AttachedFrameBySlot[static_cast<size_t>(ParentSlot)] = ReplicationFrame;
	}
	Parent.AttachedSlots.push_back(Slot);
}

uint8 UNetDriver::ReadForLook(FNetworkObjectInfo& Info)
{
	AActor* Actor = Info.Actor;
	const bool bFlush = Actor->ConsumeNetDormancyFlush();
	const bool bForced = Actor->ConsumeForceNetUpdate();
	const bool bWantsDormant = Actor->NetDormancy != DORM_Awake;
	uint8 Look = LookAwake;
	if (Info.bDormant)
	{
		if (bWantsDormant && !bFlush && !bForced)
		{
			return LookSkipped;
		}
		Look |= LookWoken;
	}
	ReadRelevancy(Info);
	Info.bOwnerChanged |= RefreshOwner(Info);
	// An actor going dormant has its state as it is now written a last time.
	if (bForced || bFlush || Info.bOwnerChanged || bWantsDormant || !Info.bWritten ||
	    ElapsedSeconds >= Info.NextUpdateTime)
	{
		// Written in the look when a connection has it (its channels are
		// walked if it changed), else when one first asks.
		Info.bWriteDue = true;
		if (!Info.Channels.empty() && Info.WrittenFrame != ReplicationFrame)
		{
			Look |= LookWrite;
		}
	}
	Info.bDormant = bWantsDormant;
	return Look;
}

bool UNetDriver::FinishLook(int32 Slot, FNetworkObjectInfo& Info, uint8 Look, bool bDeferred)
{
	if (Look == LookSkipped)
	{
		return false;
	}
	const bool bWoken = (Look & LookWoken) != 0;
	const bool bWrite = (Look & LookWrite) != 0;
	if (bWoken)
	{
		ListChannelsOf(Info, true);
	}
	if ((Look & LookPlaced) == 0)
	{
		PlaceInGrids(Slot, Info);
	}
	if (!bDeferred)
	{
		if (bWrite)
		{
			WriteIfDue(Info);
		}
	}
	else if ((Look & LookChanged) != 0)
	{
		ListChannelsOf(Info);
	}
	return bWrite;
}

void UNetDriver::WriteStates(std::vector<FStateWrite>& Writes, bool bOneThread)
{
	// Each writing touches only its actor's entry and this thread's scratch,
	// and reads the actors (their place and rotation made ready by the look),
	// the net ids and the classes' lists made in the look; what reaches the
	// connections (their lists of channels to walk) is done below, on this
	// thread, in the writings' order.
	ParallelFor(
	    static_cast<int32>(Writes.size()),
	    [&](int32 Index)
	    {
		    FStateWrite& Write = Writes[static_cast<size_t>(Index)];
		    Write.Changed = WriteDueState(*Objects[static_cast<size_t>(Write.Slot)]);
	    },
	    bOneThread);
	for (const FStateWrite& Write : Writes)
	{
		if (Write.Changed != 0)
		{
			ListChannelsOf(*Objects[static_cast<size_t>(Write.Slot)]);
		}
	}
}

void UNetDriver::WriteIfDue(FNetworkObjectInfo& Info)
{
	if (!Info.bWriteDue || Info.WrittenFrame == ReplicationFrame)
	{
		return;
	}
	Info.bWriteDue = false;
	if (WriteDueState(Info) != 0)
	{
		ListChannelsOf(Info);
	}
}

FNetChangeMask UNetDriver::WriteDueState(FNetworkObjectInfo& Info)
{
	const FNetChangeMask Changed = WriteSharedState(Info) | (Info.bOwnerChanged ? NetChange::Header : 0);
	Info.bOwnerChanged = false;
	AActor* Actor = Info.Actor;
	const float Fastest = std::max(Actor->GetNetUpdateFrequency(), 0.01f);
	const float Slowest = std::clamp(Actor->GetMinNetUpdateFrequency(), 0.01f, Fastest);
	if (Changed != 0)
	{
		Info.RecordChange(Changed);
		Info.UpdateFrequency = Fastest;
	}
	else
	{
		// Nothing changed: looked at half as often, down to the slowest rate.
		Info.UpdateFrequency = std::clamp(Info.UpdateFrequency * 0.5f, Slowest, Fastest);
	}
	Info.NextUpdateTime = ElapsedSeconds + 1.0 / Info.UpdateFrequency;
	return Changed;
}

void UNetDriver::ReadRelevancy(FNetworkObjectInfo& Info) const
{
	const AActor* Actor = Info.Actor;
	Info.Location = Actor->GetActorLocation();
	Info.bAlwaysRelevant = Actor->bAlwaysRelevant;
	Info.bOnlyRelevantToOwner = Actor->bOnlyRelevantToOwner;
	Info.NetPriority = std::max(Actor->NetPriority, 0.0f);
	Info.CullDistanceSquared = Actor->NetCullDistanceSquared;
	const AActor* Parent = Actor->GetAttachParentActor();
	const uint32 ParentId = Parent != nullptr && Parent != Actor ? GetNetId(Parent) : 0;
	Info.AttachParentSlot = ParentId != 0 ? FindSlot(ParentId) : -1;
}

void UNetDriver::PlaceInGrids(int32 Slot, FNetworkObjectInfo& Info)
{
	if (Info.bAlwaysRelevant)
	{
		if (Info.AlwaysIndex < 0)
		{
			RemoveFromRelevancy(Slot, Info);
			Info.AlwaysIndex = static_cast<int32>(AlwaysRelevantSlots.size());
			AlwaysRelevantSlots.push_back(Slot);
			++AlwaysRelevantVersion;
		}
		return;
	}
	if (Info.bOnlyRelevantToOwner || Info.AttachParentSlot >= 0 || !(Info.CullDistanceSquared > 0.0f))
	{
		// Found through its owner, the view target or its parent alone.
		RemoveFromRelevancy(Slot, Info);
		return;
	}
	int32 Grid = 0;
	while (Grid < static_cast<int32>(Grids.size()) &&
	       Grids[Grid]->GetCullDistanceSquared() != static_cast<double>(Info.CullDistanceSquared))
	{
		++Grid;
	}
	if (Grid == static_cast<int32>(Grids.size()))
	{
		Grids.push_back(std::make_unique<FNetRelevancyGrid>(Info.CullDistanceSquared));
	}
	if (Info.Grid != Grid || Info.AlwaysIndex >= 0)
	{
		RemoveFromRelevancy(Slot, Info);
	}
	Info.Grid = Grid;
	Grids[Grid]->Place(Slot, Info.Location);
}

bool UNetDriver::PlaceWithinCell(int32 Slot, FNetworkObjectInfo& Info)
{
	// PlaceInGrids' cases that leave the grids' cells and the always-relevant
	// list as they are.
	if (Info.bAlwaysRelevant)
	{
		return Info.AlwaysIndex >= 0;
	}
	if (Info.bOnlyRelevantToOwner || Info.AttachParentSlot >= 0 || !(Info.CullDistanceSquared > 0.0f))
	{
		return Info.Grid < 0 && Info.AlwaysIndex < 0;
	}
	if (Info.Grid < 0 || Info.AlwaysIndex >= 0)
	{
		return false;
	}
	// Each grid has a distance of its own: this one is the actor's when the
	// distances are the same.
	FNetRelevancyGrid& Grid = *Grids[static_cast<size_t>(Info.Grid)];
	return Grid.GetCullDistanceSquared() == static_cast<double>(Info.CullDistanceSquared) &&
	       Grid.PlaceWithinCell(Slot, Info.Location);
}

void UNetDriver::RemoveFromRelevancy(int32 Slot, FNetworkObjectInfo& Info)
{
	if (Info.Grid >= 0)
	{
		Grids[Info.Grid]->Remove(Slot);
		Info.Grid = -1;
	}
	if (Info.AlwaysIndex >= 0)
	{
		const int32 Last = AlwaysRelevantSlots.back();
		AlwaysRelevantSlots[Info.AlwaysIndex] = Last;
		Objects[Last]->AlwaysIndex = Info.AlwaysIndex;
		AlwaysRelevantSlots.pop_back();
		Info.AlwaysIndex = -1;
		++AlwaysRelevantVersion;
	}
}

FActorChannel& UNetDriver::MakeChannel(UNetConnection* Connection, int32 Slot)
{
	FNetworkObjectInfo& Info = *Objects[Slot];
	Connection->MakeEntry(Slot).Begin(Slot, Info.NetId, ElapsedSeconds);
	Connection->MarkChannelInUse(Slot, true);
	Connection->SetRelevantTime(Slot, ElapsedSeconds);
	FActorChannel& Channel = Connection->EntryAt(Slot);
	if (bDeferSharedChanges)
	{
		// Kept (not released) until it has joined the actor's list.
		Channel.ActorIndex = -2;
		NoteSharedChange(Connection, Slot, ChannelMade);
	}
	else
	{
		Channel.ActorIndex = static_cast<int32>(Info.Channels.size());
		Info.Channels.push_back(Connection);
	}
	Channel.ConnectionIndex = static_cast<int32>(Connection->AllChannels.size());
	Connection->AllChannels.push_back(Slot);
	// A slot whose earlier channel closed while listed is listed already.
	if (!Channel.bListed)
	{
		Channel.bListed = true;
		Connection->ListedChannels.push_back(static_cast<int32>(&Channel - Connection->Channels.data()));
	}
	return Channel;
}

void UNetDriver::ListChannel(UNetConnection* Connection, FActorChannel& Channel)
{
	if (!Channel.bListed)
	{
		Channel.bListed = true;
		Connection->ListedChannels.push_back(static_cast<int32>(&Channel - Connection->Channels.data()));
	}
}

void UNetDriver::CloseChannel(UNetConnection* Connection, int32 Slot)
{
	FActorChannel* Found = Connection->FindChannel(Slot);
	if (Found == nullptr)
	{
		return;
	}
	if (Found->bOpen)
	{
		Found->bOpen = false;
		const uint32 Id = Found->NetId;
		RetryReferencesTo(Connection, Slot);
		TArray<uint8>& Bytes = Connection->Batch->BeginMessage();
		const int32 Start = Bytes.Num();
		Bytes.Add(static_cast<uint8>(ENetMessage::ActorDestroy));
		FMemoryWriter Writer(Bytes);
		uint32 WrittenId = Id;
		Writer << WrittenId;
		Connection->SendBudget -= Bytes.Num() - Start + 4;
		Connection->Batch->EndMessage();
	}
	FActorChannel& Channel = Connection->EntryAt(Slot);
	FNetworkObjectInfo& Info = *Objects[Slot];
	// Out of the actor's list of connections (an actor gone keeps none: its
	// entry goes with it) and the connection's of channels.
	if (Info.SeenFrame != ReplicationFrame)
	{
		Channel.ActorIndex = -1;
	}
	else if (bDeferSharedChanges)
	{
		NoteSharedChange(Connection, Slot, ChannelClosed);
	}
	else
	{
		DetachChannel(Info, Slot, Connection);
	}
	std::vector<int32>& OfConnection = Connection->AllChannels;
	OfConnection[Channel.ConnectionIndex] = OfConnection.back();
	Connection->EntryAt(OfConnection[Channel.ConnectionIndex]).ConnectionIndex = Channel.ConnectionIndex;
	OfConnection.pop_back();
	// The entry stays listed until replication's walk drops it; what names
	// the actor stays noted.
	Channel.ReferenceValues.clear();
	Connection->MarkChannelInUse(Slot, false);
	Connection->ReleaseEntryIfEmpty(Slot);
}

void UNetDriver::ListChannelsOf(FNetworkObjectInfo& Info, bool bWoken)
{
	uint8& bMayHaveUnlisted = UnlistedBySlot[static_cast<size_t>(Info.Slot)];
	if (bMayHaveUnlisted == 0)
	{
		return;
	}
	for (UNetConnection* Connection : Info.Channels)
	{
		FActorChannel& Channel = Connection->EntryAt(Info.Slot);
		if (bWoken && !Channel.bListed)
		{
			// It was kept while dormant: relevancy judges it again from now.
			Connection->SetRelevantTime(Info.Slot, ElapsedSeconds);
		}
		ListChannel(Connection, Channel);
	}
	bMayHaveUnlisted = 0;
}

void UNetDriver::RecordChange(FNetworkObjectInfo& Info, FNetChangeMask Mask)
{
	Info.RecordChange(Mask);
	ListChannelsOf(Info);
}

void UNetDriver::FindRelevantActors(UNetConnection* Connection, const FVector& ViewLocation,
                                    const AActor* Viewer)
{
	const double Now = ElapsedSeconds;
	// What is attached to a relevant actor goes with it.
	auto Touch = [&](int32 Slot)
	{
		auto TouchWithAttached = [&](auto& Self, int32 Each, int32 Depth) -> void
		{
			if (Connection->FindChannel(Each) != nullptr)
			{
				Connection->SetRelevantTime(Each, Now);
			}
			else
			{
				MakeChannel(Connection, Each);
			}
			if (static_cast<size_t>(Each) >= AttachedFrameBySlot.size() ||
			    AttachedFrameBySlot[Each] != ReplicationFrame || Depth >= MaxOwnerDepth)
			{
				return;
			}
			const FNetworkObjectInfo& Info = *Objects[Each];
			for (const int32 Attached : Info.AttachedSlots)
			{
				Self(Self, Attached, Depth + 1);
			}
		};
		TouchWithAttached(TouchWithAttached, Slot, 0);
	};
	// What is always relevant is looked for when that list changed; its
	// channels never leave for want of being looked for.
	if (Connection->AlwaysRelevantSeen != AlwaysRelevantVersion)
	{
		Connection->AlwaysRelevantSeen = AlwaysRelevantVersion;
		for (const int32 Slot : AlwaysRelevantSlots)
		{
			Touch(Slot);
		}
	}
	const size_t Owner = static_cast<size_t>(Connection->ReplicationIndex);
	for (int32 At = OwnedStarts[Owner]; At < OwnedStarts[Owner + 1]; ++At)
	{
		Touch(OwnedSlots[static_cast<size_t>(At)]);
	}
	if (Viewer == nullptr)
	{
		return;
	}
	// The grids are looked into every few frames (and in a connection's first).
	if ((ReplicationFrame + Connection->ReplicationOffset) % GridLookFrames != 0 &&
	    Connection->bLookedIntoGrids)
	{
		return;
	}
	Connection->bLookedIntoGrids = true;
	if (const uint32 ViewerId = GetNetId(Viewer))
	{
		const int32 Slot = FindSlot(ViewerId);
		if (Slot >= 0 && Objects[Slot]->bInUse && Objects[Slot]->SeenFrame == ReplicationFrame)
		{
			Touch(Slot);
		}
	}
	for (const std::unique_ptr<FNetRelevancyGrid>& Grid : Grids)
	{
		const double Reach = Grid->GetCullDistanceSquared();
		Grid->ForEachNear(ViewLocation,
		                  [&](int32 Slot, const FVector& Where)
		                  {
			                  if (FVector::DistSquared(Where, ViewLocation) <= Reach)
			                  {
				                  Touch(Slot);
			                  }
		                  });
	}
}

bool UNetDriver::BeginConnectionFrame(UNetConnection* Connection, double Delta, bool bSideBySide)
{
	const AActor* Viewer = GetViewer(Connection);
	if (bSideBySide && Viewer != nullptr && IsValid(Viewer))
	{
		// An actor's place is a plain read, but for one attached to another
		// (made on the first ask after a move, into its components' caches):
		// the look made it ready for every actor it found.
		const USceneComponent* Root = Viewer->GetRootComponent();
		if (Root != nullptr && Root->GetAttachParent() != nullptr)
		{
			const int32 Slot = FindKnownSlot(Viewer);
			if (Slot < 0 || Objects[static_cast<size_t>(Slot)]->SeenFrame != ReplicationFrame)
			{
				return false;
			}
		}
	}
	const double Rate = Connection->CurrentNetSpeed > 0 ? Connection->CurrentNetSpeed : MaxClientRate;
	// What was not spent carries over, up to two frames' worth.
	Connection->SendBudget = std::min(Connection->SendBudget + Rate * Delta, Rate * Delta * 2.0);
	// GetViewLocation's answer, from the viewer found above.
	Connection->ReplicationViewer = Viewer;
	Connection->ReplicationView = FVector::ZeroVector;
	Connection->bReplicationHasView = ViewLocationOf(Viewer, Connection->ReplicationView);
	Connection->SharedChanges.clear();
	Connection->Batch->SetHeld(true);
	return true;
}

void UNetDriver::FindConnectionChannels(UNetConnection* Connection)
{
	const double Now = ElapsedSeconds;
	for (const int32 Slot : DeadSlots)
	{
		CloseChannel(Connection, Slot);
	}
	FindRelevantActors(Connection, Connection->ReplicationView,
	                   Connection->bReplicationHasView ? Connection->ReplicationViewer : nullptr);
	// Now and then every channel is walked, so that one whose actor stopped
	// being relevant leaves after the grace period (a dormant actor's stays).
	if (Now >= Connection->NextRelevancyCheck)
	{
		Connection->NextRelevancyCheck = Now + RelevancyCheckSeconds;
		for (const int32 Slot : Connection->AllChannels)
		{
			if (!Objects[Slot]->bDormant)
			{
				ListChannel(Connection, Connection->EntryAt(Slot));
			}
		}
	}
}

void UNetDriver::ReplicateToConnection(UNetConnection* Connection, double Delta)
{
	const AActor* Viewer = Connection->ReplicationViewer;
	const FVector ViewLocation = Connection->ReplicationView;
	const bool bHasView = Connection->bReplicationHasView;
	// A connection that cannot have everything it lacks is not walked every
	// frame: the last walk's most wanted are sent in order for a few frames.
	if (ReplicationFrame < Connection->QueueUntilFrame &&
	    Connection->QueueNext < Connection->SendQueue.size())
	{
		SendQueued(Connection);
	}
	else
	{
		WalkListedChannels(Connection, Viewer, ViewLocation, bHasView, Delta);
		SendCandidates(Connection);
	}
	FinishBatch(Connection);
}

void UNetDriver::WalkListedChannels(UNetConnection* Connection, const AActor* Viewer,
                                    const FVector& ViewLocation, bool bHasView, double Delta)
{
	const double Now = ElapsedSeconds;
	std::vector<FNetSendCandidate>& Candidates = GetNetWriteScratch().Candidates;
	Candidates.clear();
	std::vector<int32>& Listed = Connection->ListedChannels;
	for (size_t Index = 0; Index < Listed.size();)
	{
		// Nothing in this walk makes a channel or notes a reference: the entry
		// stays where it is until the sends below.
		FActorChannel& Channel = Connection->Channels[static_cast<size_t>(Listed[Index])];
		const int32 Slot = Channel.Slot;
		auto Unlist = [&]
		{
			Channel.bListed = false;
			if (Channel.bInUse)
			{
				NoteUnlisted(Slot);
			}
			else
			{
				Connection->ReleaseEntryIfEmpty(Slot);
			}
			Listed[Index] = Listed.back();
			Listed.pop_back();
		};
		if (!Channel.bInUse)
		{
			// Closed since it was listed.
			Unlist();
			continue;
		}
		FNetworkObjectInfo& Info = *Objects[Slot];
		// An actor only its owner is to have leaves another connection at once
		// (it changed hands); anything else after the grace period. What is
		// always relevant, or the connection's own, is not looked for every
		// frame: it is relevant whenever the grace period would end.
		bool bLeaves = Info.bOnlyRelevantToOwner && !Info.bAlwaysRelevant &&
		               !IsOwnedByConnection(Info, Connection, Viewer);
		if (!bLeaves && Now - Connection->GetRelevantTime(Slot) > RelevantTimeout)
		{
			if (Info.bAlwaysRelevant || IsOwnedByConnection(Info, Connection, Viewer))
			{
				Connection->SetRelevantTime(Slot, Now);
			}
			else
			{
				bLeaves = true;
			}
		}
		if (bLeaves)
		{
			CloseChannel(Connection, Slot);
			Unlist();
			continue;
		}
		// Its state is written this frame if it was due (since the frame's
		// look, or since the channel was made).
		const bool bWanted = !Channel.bOpen || Channel.SentSerial != Info.StateSerial || Channel.bRetry;
		if (!bWanted)
		{
			// Up to date: left alone until the actor is due again (a dormant
			// one, until it wakes).
			Unlist();
			continue;
		}
		double Scale = 1.0;
		if (bHasView && !Info.bAlwaysRelevant && Info.OwnerConnection != Connection)
		{
			Scale = 1.0 / (1.0 + FVector::DistSquared(Info.Location, ViewLocation) /
			                         (PriorityHalfDistance * PriorityHalfDistance));
		}
		const double Waited = Now - Channel.LastSendTime + Delta;
		Candidates.push_back(
		    {Slot, Channel.NetId, Channel.bOpen, static_cast<float>(Info.NetPriority * Waited * Scale)});
		++Index;
	}
}

void UNetDriver::SendCandidate(UNetConnection* Connection, int32 Slot)
{
	const FActorChannel* Channel = Connection->FindChannel(Slot);
	if (Channel == nullptr)
	{
		return;
	}
	if (!Channel->bOpen)
	{
		OpenChannel(Connection, Slot, 0);
	}
	else
	{
		UpdateChannel(Connection, Slot);
	}
}

void UNetDriver::SendCandidates(UNetConnection* Connection)
{
	std::vector<FNetSendCandidate>& Candidates = GetNetWriteScratch().Candidates;
	Connection->SendQueue.clear();
	Connection->QueueNext = 0;
	// When everything fits, it goes in the order the actors were made (an
	// owner before what it owns, a player state before the pawn naming it);
	// otherwise the most wanted first, as far as the budget goes.
	double Estimate = 0.0;
	bool bFits = true;
	for (const FNetSendCandidate& Candidate : Candidates)
	{
		const FNetworkObjectInfo& Info = *Objects[Candidate.Slot];
		const FActorChannel& Channel = Connection->EntryAt(Candidate.Slot);
		Estimate += Candidate.bOpen ? Info.EstimateBytes(Info.ChangesSince(Channel.SentSerial))
		                            : Info.EstimateBytes(NetChange::Everything) + 48;
		if (Estimate > Connection->SendBudget)
		{
			bFits = false;
			break;
		}
	}
	if (bFits)
	{
		std::sort(Candidates.begin(), Candidates.end(),
		          [](const FNetSendCandidate& A, const FNetSendCandidate& B)
		          {
			          if (A.bOpen != B.bOpen)
			          {
				          return !A.bOpen;
			          }
			          return A.NetId < B.NetId;
		          });
		// A send may make channels (an owner first) and move the connection's
		// entries: each is found by its slot when its turn comes.
		for (const FNetSendCandidate& Candidate : Candidates)
		{
			SendCandidate(Connection, Candidate.Slot);
		}
	}
	else
	{
		auto Lower = [](const FNetSendCandidate& A, const FNetSendCandidate& B)
		{ return A.Priority < B.Priority; };
		std::make_heap(Candidates.begin(), Candidates.end(), Lower);
		while (!Candidates.empty() && Connection->SendBudget > 0.0)
		{
			std::pop_heap(Candidates.begin(), Candidates.end(), Lower);
			const int32 Slot = Candidates.back().Slot;
			Candidates.pop_back();
			SendCandidate(Connection, Slot);
		}
		// The next most wanted wait their turn in that order.
		while (!Candidates.empty() && Connection->SendQueue.size() < QueuedSends)
		{
			std::pop_heap(Candidates.begin(), Candidates.end(), Lower);
			const FNetSendCandidate Next = Candidates.back();
			Candidates.pop_back();
			Connection->SendQueue.push_back({Next.Slot, Next.NetId});
		}
		// Connections take their walks in turn (by their offsets), so that a
		// crowd's walks are spread over the frames rather than all in one.
		const uint64 Turn = (ReplicationFrame + Connection->ReplicationOffset) % QueueFrames;
		Connection->QueueUntilFrame = ReplicationFrame + QueueFrames - Turn;
	}
}

void UNetDriver::SendQueued(UNetConnection* Connection)
{
	std::vector<UNetConnection::FQueuedSend>& Queue = Connection->SendQueue;
	while (Connection->SendBudget > 0.0 && Connection->QueueNext < Queue.size())
	{
		const UNetConnection::FQueuedSend Next = Queue[Connection->QueueNext++];
		const FActorChannel* Channel = Connection->FindChannel(Next.Slot);
		// Gone meanwhile, or sent since: nothing to do.
		if (Channel == nullptr || Channel->NetId != Next.NetId)
		{
			continue;
		}
		const FNetworkObjectInfo& Info = *Objects[Next.Slot];
		if (!Channel->bOpen || Channel->SentSerial != Info.StateSerial || Channel->bRetry)
		{
			SendCandidate(Connection, Next.Slot);
		}
	}
}

void UNetDriver::FlushBatch(UNetConnection* Connection)
{
	if (Connection == nullptr || Connection->Batch == nullptr)
	{
		return;
	}
	if (Connection->Peer == nullptr || Connection->State == USOCK_Closed)
	{
		Connection->Batch->Discard();
		return;
	}
	Connection->SendBudget -= static_cast<double>(Connection->Batch->Flush()) * DatagramOverheadBytes;
}

void UNetDriver::FinishBatch(UNetConnection* Connection)
{
	if (Connection->Peer == nullptr || Connection->State == USOCK_Closed)
	{
		Connection->Batch->Discard();
		return;
	}
	// Held: they go on the game thread (SendFinishedBatch).
	Connection->SendBudget -= static_cast<double>(Connection->Batch->Flush()) * DatagramOverheadBytes;
}

void UNetDriver::SendFinishedBatch(UNetConnection* Connection, bool bQueueWhole)
{
	FNetSendBatch& Batch = *Connection->Batch;
	if (OnReplicationDatagram)
	{
		Batch.VisitHeld([&](const uint8* Data, int32 Size)
		                { OnReplicationDatagram(Connection, Data, Size); });
	}
	Batch.SetHeld(false);
	// A zone whose flush is threaded only queues them here: the transport's
	// thread makes their packets with the flush, after whatever was said to
	// the connection before them.
	if (!bQueueWhole || !QueueHeldWhole(Connection))
	{
		Batch.SendHeld();
	}
}

void UNetDriver::FreeDeadActors()
{
	for (const int32 Slot : DeadSlots)
	{
		FNetworkObjectInfo& Info = *Objects[Slot];
		const auto Id = IdsByActor.find(Info.Actor);
		if (Id != IdsByActor.end() && Id->second == Info.NetId)
		{
			IdsByActor.erase(Id);
		}
		ActorsById.erase(Info.NetId);
		// Its index may hold a later object by now: only this slot's mark goes.
		if (Info.ObjectIndex >= 0 && static_cast<size_t>(Info.ObjectIndex) < SlotsByObjectIndex.size() &&
		    SlotsByObjectIndex[static_cast<size_t>(Info.ObjectIndex)].Slot == Slot)
		{
			SlotsByObjectIndex[static_cast<size_t>(Info.ObjectIndex)] = {};
		}
		for (UNetConnection* Connection : ClientConnections)
		{
			// Closed already on every joined connection; one that is leaving
			// drops its channel without a word.
			if (FActorChannel* Channel = Connection->FindChannel(Slot))
			{
				Channel->bOpen = false;
				CloseChannel(Connection, Slot);
			}
			// What named the actor names nothing a later actor of the slot is.
			if (FActorChannel* Entry = Connection->FindEntry(Slot))
			{
				Entry->Referencers.clear();
				Connection->ReleaseEntryIfEmpty(Slot);
			}
		}
		Objects[Slot] = std::make_unique<FNetworkObjectInfo>();
		UnlistedBySlot[static_cast<size_t>(Slot)] = 0;
		if (static_cast<size_t>(Slot) < ClassListsBySlot.size())
		{
			ClassListsBySlot[static_cast<size_t>(Slot)] = 0;
		}
		FreeSlots.push_back(Slot);
	}
	DeadSlots.clear();
}
