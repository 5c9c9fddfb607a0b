#pragma once

// One link between a zone and a client, seen from either end: on the zone one
// per client (UNetDriver::ClientConnections), on a client the one to its zone
// (UNetDriver::ServerConnection). The driver owns its connections; Close ends
// one (the zone's side cleans up the player's controller; the client's side
// reports a network failure).
//
// Game thread only.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Engine/Player.h"
#include "Math/Vector.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class AActor;
class APlayerController;
class FNetSendBatch;
class UNetDriver;
struct FActorChannel;
struct _ENetPeer;

// A connection's peer of the transport, which only the driver's transport
// turns into the peer (after the flush it may have in flight), so that no
// use of the peer can overlap the flush.
class FNetPeerHandle
{
public:
	FNetPeerHandle() = default;
	FNetPeerHandle(std::nullptr_t) {}
	bool operator==(std::nullptr_t) const { return Peer == nullptr; }
	bool operator==(const FNetPeerHandle& Other) const = default;

private:
	friend class FNetTransport;
	explicit FNetPeerHandle(_ENetPeer* InPeer) : Peer(InPeer) {}
	_ENetPeer* Peer = nullptr;
};

enum EConnectionState : uint8
{
	USOCK_Invalid,
	// Closed: nothing more is sent or received.
	USOCK_Closed,
	// Joining: the handshake and the login are in progress.
	USOCK_Pending,
	// Joined: the player is in the zone and actors replicate.
	USOCK_Open,
};

class UNetConnection : public UPlayer
{
	DECLARE_VANDREL_CLASS(UNetConnection, UPlayer)

public:
	UNetConnection();
	~UNetConnection() override;

	// PlayerController (UPlayer's): on the zone the one the game mode's Login
	// made; on a client the zone's controller for this player, once it arrived.
	// The actor at the top of every owner chain this connection owns (its
	// player controller as an actor). Set through UNetDriver::SetOwningActor.
	AActor* OwningActor = nullptr;
	// The login options the client sent ("?Name=...?..."); on the zone only.
	FString RequestURL;
	// The bytes a second the zone's replication sends this client at most
	// (zone side; see UNetDriver::MaxClientRate).
	int32 CurrentNetSpeed = 0;

	UNetDriver* GetDriver() const { return Driver; }
	EConnectionState GetConnectionState() const { return State; }
	// "127.0.0.1" (with ":port" when asked).
	FString LowLevelGetRemoteAddress(bool bAppendPort = false) const;
	int32 GetRemotePort() const { return RemotePort; }

	// Ends the connection: a zone tells the client goodbye, a client its zone;
	// the driver reports and cleans up in its next frame. Closing twice does nothing.
	void Close();
	bool IsClosingOrClosed() const { return State == USOCK_Closed || bClosing; }

	// Zone side: whether the zone has sent this connection Actor and the
	// connection still has it (its actor channel is open). False for a null
	// actor, a connection without a driver and an actor that was never
	// replicated to it or has left it.
	bool HasActorChannel(const AActor* Actor) const;

private:
	friend class UNetDriver;
	friend class FNetReplication;
	friend class FNetPacketWriter;
	friend class FNetPacketReader;

	UNetDriver* Driver = nullptr;
	FNetPeerHandle Peer;
	EConnectionState State = USOCK_Invalid;
	FString RemoteHost;
	int32 RemotePort = 0;
	bool bClosing = false;
	// The handshake as far as it went.
	bool bHelloDone = false;
	bool bLoginAnswered = false;
	bool bLoginPending = false;
	bool bWelcomed = false;
	// Zone side (see the driver's private ActorChannel.h): this client's
	// channels of the zone's actors, by value one after another (an entry not
	// in use is no channel), with the free entries; each actor slot's entry
	// in them (-1: none); the entries of the channels replication walks this
	// frame (an entry stays while listed); the slots of every one of them,
	// with when those not walked are next judged for relevancy.
	std::vector<FActorChannel> Channels;
	std::vector<int32> FreeChannels;
	// By slot: the entry's index, and when the slot's actor was last found
	// relevant (seconds after ConnectedAt), side by side so that a relevancy
	// look touches one place a slot.
	struct FChannelSlot
	{
		int32 Index = -1;
		float RelevantAt = 0.0f;
	};
	std::vector<FChannelSlot> ChannelSlots;
	std::vector<int32> ListedChannels;
	std::vector<int32> AllChannels;
	double NextRelevancyCheck = 0.0;
	// Its place in the driver's connections replicated this frame (-1: not
	// replicated), by which it finds the slots its player owns.
	int32 ReplicationIndex = -1;
	// The driver's AlwaysRelevantVersion this connection last looked through.
	uint64 AlwaysRelevantSeen = 0;
	// Spreads the connections' looks into the grids over frames.
	uint32 ReplicationOffset = 0;
	bool bLookedIntoGrids = false;
	// The most wanted sends of the last walk not sent yet, in order (the
	// actor's slot and net id), sent from until QueueUntilFrame.
	struct FQueuedSend
	{
		int32 Slot = -1;
		uint32 NetId = 0;
	};
	std::vector<FQueuedSend> SendQueue;
	size_t QueueNext = 0;
	uint64 QueueUntilFrame = 0;
	// The bytes replication may still send (negative: sent ahead of the rate).
	double SendBudget = 0.0;
	// The reliable messages of this frame not sent yet.
	std::unique_ptr<FNetSendBatch> Batch;
	// Replication's view of this frame (UNetDriver::GetViewer, and where it
	// stands when bHasView).
	const AActor* ReplicationViewer = nullptr;
	FVector ReplicationView = FVector::ZeroVector;
	bool bReplicationHasView = false;
	// What this connection's replication changed of the driver's lists of
	// actors while the connections replicated side by side, applied on the
	// game thread afterwards in the order of the connections
	// (UNetDriver::ApplySharedChanges).
	struct FSharedChange
	{
		int32 Slot = -1;
		uint8 Kind = 0;
	};
	std::vector<FSharedChange> SharedChanges;

	// Zone side: when the client connected, and when its handshake last went
	// a step further (its hello, its login, the game's approval; the driver's
	// clock).
	double ConnectedAt = 0.0;
	double ProgressAt = 0.0;
	// Zone side: the remote calls this client may still make on actors or
	// components it does not have (one it has just lost, in a call that
	// crossed the news), and on actors it does not own (one that changed
	// hands while the call was on its way), before it is taken for a hostile
	// sender; each regained one a second, from its Since. The calls on
	// actors it does not own, in all.
	struct FCallAllowance
	{
		int32 Left = 0;
		double Since = 0.0;
	};
	FCallAllowance UnknownTargetCalls;
	FCallAllowance NotOwnedCalls;
	int32 NotOwnedCallsDropped = 0;
	// Zone side: the names this client's call arguments may still add to the
	// name table (UNetDriver::NewNamesPerConnection at its connect).
	int32 NewNamesLeft = 0;

	// Zone side: whether the connection holds one of the zone's seats (it has
	// logged in, or is logging in, and is not closing).
	bool IsSeated() const
	{
		return !IsClosingOrClosed() && (State == USOCK_Open || bLoginPending || bLoginAnswered);
	}

	// Whether this connection has been sent the actor of NetId (zone side);
	// the same for an actor whose slot the caller knows. The inline ones are
	// the driver's own (defined with FActorChannel).
	bool HasActor(uint32 NetId) const;
	inline bool HasActorAt(int32 Slot, uint32 NetId) const;
	// This connection's channel of the actor in Slot, null when it has none.
	inline FActorChannel* FindChannel(int32 Slot);
	// Slot's entry among the channels, in use or not: null when it has none;
	// one made when it has none (which may move every entry); and the entry
	// given up when it holds nothing any more.
	inline FActorChannel* FindEntry(int32 Slot);
	inline FActorChannel& EntryAt(int32 Slot);
	FActorChannel& MakeEntry(int32 Slot);
	void ReleaseEntryIfEmpty(int32 Slot);
	// Makes Slot's entry a channel in use, or no channel (its index tells).
	inline void MarkChannelInUse(int32 Slot, bool bInUse);
	// When the actor of Slot (which has an entry) was last found relevant.
	inline void SetRelevantTime(int32 Slot, double Now);
	inline double GetRelevantTime(int32 Slot) const;
	// A serial for the login in progress, so that a late pre-login completion
	// for a connection that went away finds nothing.
	uint64 LoginSerial = 0;
};
