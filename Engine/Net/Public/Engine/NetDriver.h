#pragma once

// The network link of one world, over ENet (UDP): a zone listens and keeps a
// connection per client; a client keeps one connection to its zone. Everything
// runs on the game thread inside the frame loop: what arrived is dispatched in
// the NetReceive phase (handshake, replicated actors and properties with their
// notifies, remote calls), and what is due is sent in the NetSend phase.
//
// Channels: one reliable ordered channel (control messages, actor creation
// and destruction, properties, reliable calls) and one unreliable channel
// (unreliable calls). Every length that comes off the wire is bounded; a peer
// that sends something malformed or out of bounds is disconnected with a
// logged sentence.
//
// Game thread only (a zone's transport hands the frame's datagrams to the
// socket on a thread of its own, which then receives until the next frame's
// receive takes what it received, see bThreadedFlush; its replication runs its
// connections' work on the parallel workers inside its own call, see
// bParallelReplication).

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Engine/NetConnection.h"
#include "Math/Vector.h"
#include "Misc/EngineFailureDelegates.h"
#include "Net/RemoteCall.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class AActor;
class FArchive;
class FNetPeerRoom;
class FNetRelevancyGrid;
class FNetTransport;
class UClass;
struct FActorChannel;
struct FNetworkObjectInfo;

// The parts of an actor's state that changed (see the driver's private NetworkObjectInfo.h).
using FNetChangeMask = uint64;
class UActorComponent;
class FProperty;
class INetGameHost;
class UFunction;
class UNetConnection;
class UPendingNetGame;
class UWorld;
struct _ENetEvent;
struct _ENetHost;
struct _ENetPeer;

class UNetDriver : public UObject
{
	DECLARE_VANDREL_CLASS(UNetDriver, UObject)

public:
	// Bounds on what is read off the wire.
	static constexpr int32 MaxPacketBytes = 64 * 1024;
	static constexpr int32 MaxStringUnits = 4096;
	static constexpr int32 MaxArrayElements = 4096;
	// The remote calls a client may make on actors (or components) the zone
	// has not sent it, in a row, before its connection is closed; it regains
	// one a second. Such a call is dropped: it may have crossed the actor's
	// departure on the wire.
	static constexpr int32 UnknownTargetCallGrace = 16;
	// The same for server calls on actors the client does not own (a pawn
	// that changed hands while the call was on its way): such a call is
	// dropped and counted; past the grace the connection is closed.
	static constexpr int32 NotOwnedCallGrace = 16;
	// The names a client's remote-call arguments (ids of things the zone may
	// lack, which the game answers in its own words) may add to the zone's
	// name table over its connection; past them a name the zone does not know
	// reads as None. The call's own function and component names add none.
	static constexpr int32 NewNamesPerConnection = 64;

	// The clients a zone takes at once unless [/Script/OnlineSubsystemUtils.IpNetDriver]
	// MaxClients in the engine ini says otherwise, and the most the transport can hold.
	static constexpr int32 DefaultMaxClients = 64;
	static constexpr int32 MaxClientsLimit = 4094;

	UNetDriver();
	~UNetDriver() override;
	void BeginDestroy() override;

	// Zone: listens on Port of every local address (0 takes a free port; see
	// GetLocalPort) for World. False with Error when the port cannot be had.
	bool InitListen(UWorld* InWorld, int32 Port, FString& Error);
	// Client: prepares the connection to Host:Port (ServerConnection) without
	// sending anything, from LocalAddress when one is set; ConnectToServer
	// then starts the handshake.
	bool InitConnect(const FString& Host, int32 Port, FString& Error);
	bool ConnectToServer(FString& Error);
	// Closes every connection (each peer is told) and frees the socket.
	void Shutdown();

	bool IsServer() const { return bIsServer; }
	int32 GetLocalPort() const;
	UWorld* GetWorld() const override { return World; }
	// A client's driver moves to the world its join loaded; the world learns its driver.
	void SetWorld(UWorld* InWorld);

	// Client: the local address its socket is bound to ([/Script/OnlineSubsystemUtils.IpNetDriver]
	// LocalAddress, read when the driver is made; empty: any). Programs that
	// stand for many players' machines on one (the load bots) give each its
	// own loopback address.
	FString LocalAddress;

	UNetConnection* ServerConnection = nullptr;
	TArray<UNetConnection*> ClientConnections;

	// Zone: the clients it takes at once when its game sets no ceiling of its
	// own (the ini's value when the driver was made, or what the code set
	// since). A client past the seats is refused at once: it hears "The zone
	// is full." as its join's failure.
	int32 MaxClients = DefaultMaxClients;
	// Zone: the clients seated at once (joined, or logging in): the game's
	// ceiling (INetGameHost::GetPlayerCeiling, the game session's MaxPlayers)
	// when it sets one, else MaxClients; never more than the transport was
	// made to hold at InitListen. The connections still joining are counted
	// apart (MaxPendingConnections).
	int32 GetSeats() const;

	// Zone: connections still in their handshake (connected, not logged in)
	// have places of their own apart from the seats: MaxPendingConnections at
	// once, MaxPendingConnectionsPerAddress of them from one address;
	// LoginTimeout seconds from their connect to their login (the ticket is
	// judged there) and HandshakeTimeout seconds to join (each read from
	// [/Script/OnlineSubsystemUtils.IpNetDriver] when the driver is made). A
	// connection refused a place is told "The zone is busy; try again in a
	// moment.", one past its login time "The zone did not hear the login in
	// time." and one past its join time "The zone did not hear the join in
	// time.". When every place is taken, a newcomer takes the place of the
	// connection that has gone longest without a step of its handshake, once
	// that is DisplaceAfterSeconds, at most once a second from one address;
	// and an address whose connection lost its place so (or was closed for
	// not logging in) may take none for 2 seconds, twice that after each
	// further such loss up to LostPlaceMostSeconds, until one of its
	// connections logs in. So a crowd that stops in the handshake cannot keep
	// a player out however many addresses it has: a place costs its holder
	// the standing of its address, and the zone no more than a handshake. A transport handshake that
	// is never answered is dropped after HalfOpenSeconds, and sooner when a
	// connect finds every transport slot taken (the oldest of those owed
	// nothing gives way, FNetPeerRoom): no source is judged by its address,
	// which such a sender may fake.
	static constexpr int32 DefaultMaxPendingConnections = 64;
	static constexpr int32 DefaultMaxPendingConnectionsPerAddress = 8;
	static constexpr double HalfOpenSeconds = 5.0;
	static constexpr double DisplaceAfterSeconds = 1.0;
	static constexpr double DisplacementSeconds = 1.0;
	static constexpr double LostPlaceMostSeconds = 64.0;
	// Transport slots beyond the seats and the places, for peers that never
	// answered or are leaving.
	static constexpr int32 TransientPeerSlots = 128;
	int32 MaxPendingConnections = DefaultMaxPendingConnections;
	int32 MaxPendingConnectionsPerAddress = DefaultMaxPendingConnectionsPerAddress;
	float LoginTimeout = 5.0f;
	float HandshakeTimeout = 20.0f;

	// Replication's rates, in bytes a second. A client asks for its
	// [/Script/Engine.Player] ConfiguredInternetSpeed as it joins; the zone
	// holds each connection to it within MinNetSpeed and MaxClientRate
	// ([/Script/OnlineSubsystemUtils.IpNetDriver] MaxClientRate, read when the
	// driver is made), as UNetConnection::CurrentNetSpeed. What replication
	// cannot send within a connection's rate waits for a later frame, the
	// most wanted first.
	static constexpr int32 DefaultNetSpeed = 100000;
	static constexpr int32 MinNetSpeed = 1800;
	int32 MaxClientRate = DefaultNetSpeed;
	// An actor that has not been relevant to a connection for this many
	// seconds leaves it (the client's copy is destroyed).
	float RelevantTimeout = 5.0f;
	// Zone: replication's work of each connection (what is relevant to it,
	// what it is sent) runs on the parallel workers beside the game thread
	// (ParallelFor; -onethread keeps it on the game thread) when there are at
	// least ParallelReplicationMinConnections joined connections, and on the
	// game thread alone when bParallelReplication is off
	// ([/Script/OnlineSubsystemUtils.IpNetDriver] ParallelReplication=0/1 and
	// ParallelReplicationMinConnections, read when the driver is made). Either
	// way each connection is sent the very same bytes.
	bool bParallelReplication = true;
	int32 ParallelReplicationMinConnections = 100;
	// Zone: the frame's look at every actor writes the states of those due
	// side by side too when replication runs so and the last frame's look
	// had at least this many to write (fewer cost less than the workers'
	// wake-up). The bytes are the same either way.
	int32 ParallelGatherMinWrites = 128;
	// Zone: the writing of an actor's state tells a value that did not change
	// by a copy of it as last written out (its shadow) and writes out only
	// the others; off (for comparisons), every value is written out each time
	// and compared by its bytes. The bytes sent are the same either way.
	bool bShadowState = true;
	// Zone, for comparisons of replication's forms: sees every datagram
	// replication hands the transport, connection by connection in their
	// order, as it goes (empty: nothing is called).
	std::function<void(const UNetConnection* Connection, const uint8* Data, int32 Size)>
	    OnReplicationDatagram;

	// The most a frame spends reading what arrived while more keeps coming
	// (a flood of junk costs the zone this much of each frame, and no more).
	double ReceiveBudgetSeconds = 0.004;
	// Zone: the frame's sends go to the socket on a thread of the transport's
	// own, while the game thread goes on to its wait for the next tick; that
	// thread then receives what arrives (into the transport's queue, which the
	// next receive delivers on the game thread as ever) until the next use of
	// the transport, which takes it back ([/Script/OnlineSubsystemUtils.IpNetDriver]
	// bThreadedFlush, read when the driver is made). Off, or with -onethread,
	// the game thread sends and receives everything itself. The datagrams and
	// the events are the same either way.
	bool bThreadedFlush = true;
	// Whether the last frame's sends were handed to that thread and nothing
	// has used the transport since (every use takes it back).
	bool IsFlushInFlight() const;
	// Seconds the game thread has waited to take the transport back (a frame
	// longer than its tick finds the last flush still running); 0 without it.
	double GetFlushWaitSeconds() const;
	// Datagrams received on that thread since the driver started listening
	// (the last transport's); readable at any time.
	uint64 GetDatagramsReceivedOffGameThread() const;
	// Datagrams the game thread read itself (its receive, when that thread did not receive up to
	// its frame, or without that thread).
	uint64 GetDatagramsReceivedOnGameThread() const;
	// The peers' disconnects that thread received (the game handles them in its next receive); the same.
	uint64 GetDisconnectsReceivedOffGameThread() const;

	// Bytes this driver has handed to its socket (the transport's own headers,
	// acknowledgements and resends included).
	uint64 GetBytesSent() const;
	// Bytes this driver's socket received, the same way.
	uint64 GetBytesReceived() const;

	// The zone's game (default: the world's game mode). Not owned.
	void SetGameHost(INetGameHost* InHost) { GameHost = InHost; }
	INetGameHost* GetGameHost() const;

	// The client's join this driver serves until the zone's map is loaded.
	UPendingNetGame* PendingNetGame = nullptr;

	// Client: the world of the zone's map is loaded (SetWorld): the map's own
	// copies of replicating actors go (the zone sends its own) and the join is sent.
	void JoinLoadedWorld();

	// The frame's work (the frame loop's hooks call these).
	void TickDispatch(float DeltaSeconds);
	void TickFlush(float DeltaSeconds);
	// Waits up to Milliseconds for something to arrive (a process's idle wait).
	void WaitForPackets(int32 Milliseconds);

	// Network ids: the same number on the zone and every client for one actor.
	uint32 GetNetId(const AActor* Actor) const;
	AActor* FindActor(uint32 NetId) const;

	// Routes a remote call made in this driver's world.
	void ProcessRemoteCall(AActor* Actor, UFunction* Function,
	                       FRemoteCallHooks::FWriteArguments WriteArguments);
	// The same for a call of a component; it travels with the component's actor.
	void ProcessRemoteCall(UActorComponent* Component, UFunction* Function,
	                       FRemoteCallHooks::FWriteArguments WriteArguments);

	// Relevancy by connection: whether Connection is to have Actor now, by the
	// actor's rules (AActor::bAlwaysRelevant and the rest) seen from the
	// connection's view target.
	bool IsRelevantTo(const AActor* Actor, const UNetConnection* Connection) const;
	// Where Connection sees the zone from: its controller's view target (its
	// pawn), else the controller; false when it has neither.
	bool GetViewLocation(const UNetConnection* Connection, FVector& OutLocation) const;

	// The live drivers of the process.
	static const std::vector<UNetDriver*>& GetAllDrivers();
	// The connection Actor (the top of an owner chain) stands for, on any driver.
	static UNetConnection* FindConnectionOfOwner(const AActor* Actor);

private:
	friend class UNetConnection;
	friend class UPendingNetGame;
	friend class FNetPacketWriter;
	friend class FNetPacketReader;

	// Makes Actor the one Connection stands for (null: none), so that
	// FindConnectionOfOwner answers without a search; and forgets that when
	// the connection leaves its driver.
	static void SetOwningActor(UNetConnection* Connection, AActor* Actor);
	static void ForgetOwningActor(UNetConnection* Connection);
	// Changes whenever an actor starts or stops standing for a connection.
	static uint64 GetOwningActorsVersion();

	// Transport.
	void HandleConnect(_ENetPeer* Peer);
	void HandleReceive(_ENetPeer* Peer, const uint8* Data, int64 Size, uint8 Channel);
	void HandleDisconnect(_ENetPeer* Peer, uint32 Reason);
	void HandleEvent(const _ENetEvent& Event);
	// Events the transport's thread received, in order (a received packet
	// may be handled while that thread still receives).
	void HandleReceived(const std::vector<_ENetEvent>& Events);
	// A zone's reliable messages wait in the connection's batch until the
	// frame's end (or the next unreliable one, or a close).
	void Send(UNetConnection* Connection, TArray<uint8> Bytes, bool bReliable = true);
	void SendNow(UNetConnection* Connection, const uint8* Data, int32 Size, bool bReliable);
	// A zone whose flush (and the making of its messages' packets) goes to the transport's thread.
	bool IsFlushThreaded() const;
	// A client: the messages of a batch, each dispatched as a packet of its own.
	void ReceiveBatch(UNetConnection* Connection, const uint8* Data, int64 Size);
	// Ends a connection for a fault of the peer, with the sentence logged.
	void CloseForFault(UNetConnection* Connection, const FString& Why);
	void SweepClosedConnections();
	void CleanUpConnection(UNetConnection* Connection);

	// Handshake (NetDriverHandshake.cpp).
	void ReceiveOnZone(UNetConnection* Connection, uint8 Type, FArchive& Ar, const uint8* Data, int64 Size);
	void ReceiveOnClient(UNetConnection* Connection, uint8 Type, FArchive& Ar, const uint8* Data, int64 Size);
	void SendHello(UNetConnection* Connection);
	void SendLogin(UNetConnection* Connection);
	void SendFailure(UNetConnection* Connection, const FString& Text);
	void CompletePreLogin(UNetConnection* Connection, uint64 Serial, const FString& ErrorMessage);
	void ReceiveJoin(UNetConnection* Connection);
	void ReportClientFailure(ENetworkFailure::Type Type, const FString& Text);

	// Replication on the zone (NetDriverReplication.cpp): each frame every
	// awake actor that is due is written once, then each connection is sent
	// what changed of the actors relevant to it, highest priority first, as
	// far as its budget goes.
	void ReplicateActors(float DeltaSeconds);
	// bParallel: the states due may be written side by side (see
	// ParallelGatherMinWrites).
	void GatherActors(bool bParallel);
	// The looks of the gather side by side, then what of them goes in order.
	void GatherDeferred();
	// Slot's actor is owned by the player of the connection replicated at
	// OwnerIndex (-1: none) and attached to ParentSlot's (-1: none), as of
	// this frame; the index of Owner (null, or not replicated: -1).
	void NoteOwnedAndAttached(int32 Slot, int32 OwnerIndex, int32 ParentSlot);
	int32 ReplicationIndexOf(const UNetConnection* Owner) const;
	// Sorts the frame's notes of owned actors by their connections.
	void SortOwnedSlots();
	// A look at Info's actor in two halves. The first reads it (its dormancy,
	// place, relevancy settings and owner, whether its state is due) into
	// Info alone, so that looks (and the writings they find due) may run
	// side by side; what it found (a combination of ELook). The second lists
	// its woken channels and places it in the grids (unless LookPlaced), then
	// writes its state when due, or with bDeferred (written already) lists its
	// channels if it changed; true when its state is written. Side by side,
	// the look also says whether the entry is free or its actor gone, and
	// whether it moved within its grid cell (placed already).
	enum ELook : uint8
	{
		LookSkipped = 0,
		LookAwake = 1 << 0,
		LookWoken = 1 << 1,
		LookWrite = 1 << 2,
		LookChanged = 1 << 3,
		LookPlaced = 1 << 4,
		LookFree = 1 << 5,
		LookGone = 1 << 6,
	};
	uint8 ReadForLook(FNetworkObjectInfo& Info);
	bool FinishLook(int32 Slot, FNetworkObjectInfo& Info, uint8 Look, bool bDeferred);
	// Writes Info's state when its look found it due and it has not been
	// written this frame; records what changed and sets its next look.
	void WriteIfDue(FNetworkObjectInfo& Info);
	// The same without listing the channels (which lists other connections'
	// channels): what it touches is Info's own. The parts that changed.
	FNetChangeMask WriteDueState(FNetworkObjectInfo& Info);
	// A deferred writing of one actor's state, and what changed once written.
	struct FStateWrite
	{
		int32 Slot = -1;
		FNetChangeMask Changed = 0;
	};
	// Writes the states of Writes side by side (on the game thread alone with
	// bOneThread), then lists the channels of those that changed in Writes'
	// order, as the writings one after another would have.
	void WriteStates(std::vector<FStateWrite>& Writes, bool bOneThread);
	// A connection's frame of replication in three steps: its budget and view,
	// then what is relevant to it (the two in one part), then its sends; the
	// parts run for every connection side by side (bDeferSharedChanges),
	// writing only what is the connection's own, and what they change of the
	// actors' lists is applied after each (ApplySharedChanges). With
	// bSideBySide, false (and nothing done) when the connection's view cannot
	// be read beside the other connections' work.
	bool BeginConnectionFrame(UNetConnection* Connection, double Delta, bool bSideBySide);
	void FindConnectionChannels(UNetConnection* Connection);
	void ReplicateToConnection(UNetConnection* Connection, double Delta);
	// The kinds of FSharedChange: a channel joined or left its actor's list of
	// connections, and the channel was opened with its actor's state written
	// anew for it alone (the actor's own writing is done afterwards).
	enum ESharedChange : uint8
	{
		ChannelMade,
		ChannelClosed,
		OpenedFresh,
	};
	void NoteSharedChange(UNetConnection* Connection, int32 Slot, ESharedChange Kind);
	// A walk left one of Slot's channels unlisted; safe from several threads
	// at once (the connections' walks side by side).
	void NoteUnlisted(int32 Slot);
	// Applies Connection's shared changes; the slots of those of WriteKind go
	// to OutWrites.
	void ApplySharedChanges(UNetConnection* Connection, ESharedChange WriteKind,
	                        std::vector<int32>& OutWrites);
	// The same for each connection a part noted (PartShared), in their
	// order, into SharedWrites.
	void ApplyNotedChanges(ESharedChange WriteKind);
	void DetachChannel(FNetworkObjectInfo& Info, int32 Slot, UNetConnection* Connection);
	// Writes Info's state as OpenChannel does for an actor not written this
	// frame (its due writing, else a writing of its state as it is now).
	void WriteForOpen(FNetworkObjectInfo& Info);
	void FindRelevantActors(UNetConnection* Connection, const FVector& ViewLocation, const AActor* Viewer);
	// Walks Connection's listed channels: closes those out of relevancy,
	// leaves those up to date, and weighs the rest into Candidates.
	void WalkListedChannels(UNetConnection* Connection, const AActor* Viewer, const FVector& ViewLocation,
	                        bool bHasView, double Delta);
	// Sends Candidates: all in the order the actors were made when they fit,
	// else the most wanted within the budget (queueing the next ones).
	void SendCandidates(UNetConnection* Connection);
	void SendQueued(UNetConnection* Connection);
	void SendCandidate(UNetConnection* Connection, int32 Slot);
	void FreeDeadActors();
	// The owner chain's top is Connection's controller, or the actor is the
	// viewer or owned by it.
	bool IsOwnedByConnection(const FNetworkObjectInfo& Info, const UNetConnection* Connection,
	                         const AActor* Viewer) const;
	// Whether Actor could ever be relevant to Connection: references to one
	// that could not stay null instead of waiting for it.
	bool CouldBeRelevantTo(const AActor* Actor, const UNetConnection* Connection) const;
	const AActor* GetViewer(const UNetConnection* Connection) const;
	// Reads what relevancy asks of Info's actor (its place, settings and
	// parent) into Info; then moves it to the grid of its cull distance (or
	// the always-relevant list) at that place.
	void ReadRelevancy(FNetworkObjectInfo& Info) const;
	void PlaceInGrids(int32 Slot, FNetworkObjectInfo& Info);
	// PlaceInGrids' answer when it changes nothing but the place within the
	// actor's grid cell (or nothing at all): done, true; safe side by side,
	// each slot's place being its own. False: PlaceInGrids is to do it.
	bool PlaceWithinCell(int32 Slot, FNetworkObjectInfo& Info);
	void RemoveFromRelevancy(int32 Slot, FNetworkObjectInfo& Info);
	// Reads the actor's owner, its net id and its connection again; true when
	// any of them changed.
	bool RefreshOwner(FNetworkObjectInfo& Info);
	// Writes Info's state anew; the parts that changed since the last writing.
	FNetChangeMask WriteSharedState(FNetworkObjectInfo& Info);
	// Whether Info's actor's Index-th value is as it was last written out
	// (false when that cannot be told without writing it).
	bool IsAsLastWritten(FNetworkObjectInfo& Info, int32 Index) const;
	// Writes the Changed values (in order) out again, the others' bytes kept;
	// the parts whose bytes changed (every one when the state had no values).
	FNetChangeMask WriteChangedValues(FNetworkObjectInfo& Info, const std::vector<int32>& Changed, bool bHad);
	// A channel of Slot's actor on Connection (which must have none). The
	// connection's channels may move: the reference holds until the next
	// channel is made or reference noted.
	FActorChannel& MakeChannel(UNetConnection* Connection, int32 Slot);
	// Slot's channel wrote a value naming NamedSlot's actor; when that actor
	// opens or closes on Connection, what names it is written again. May move
	// the connection's channels.
	void NoteReference(UNetConnection* Connection, int32 NamedSlot, int32 Slot);
	void RetryReferencesTo(UNetConnection* Connection, int32 Slot);
	void CloseChannel(UNetConnection* Connection, int32 Slot);
	// Puts Info's channels among those replication walks this frame (a dormant
	// actor's woken channels with their relevancy judged from now).
	void ListChannelsOf(FNetworkObjectInfo& Info, bool bWoken = false);
	void ListChannel(UNetConnection* Connection, FActorChannel& Channel);
	// Records a change of Info's state; its channels are walked this frame.
	void RecordChange(FNetworkObjectInfo& Info, FNetChangeMask Mask);
	// The creation of Slot's actor for Connection (its owner first, where the
	// connection is to have it), into the connection's batch. SendSpawn is the
	// way in from outside the frame's replication (a remote call's actor).
	void SendSpawn(UNetConnection* Connection, AActor* Actor, uint32 NetId, int32 Depth);
	void OpenChannel(UNetConnection* Connection, int32 Slot, int32 Depth);
	// An update of Slot's channel with what changed; nothing when nothing did.
	void UpdateChannel(UNetConnection* Connection, int32 Slot);
	// Appends [parts][header][movement][count][(index, length, value)...] for
	// the parts of Mask (every part when bInitial); false when nothing is new.
	bool WriteActorState(UNetConnection* Connection, int32 Slot, FNetworkObjectInfo& Info, bool bInitial,
	                     FNetChangeMask Mask, TArray<uint8>& Out);
	// Sends what replication wrote to Connection's batch.
	void FlushBatch(UNetConnection* Connection);
	// The same in two halves: ends the batch's datagrams (held, and counted
	// against the budget), and hands them to the transport on the game thread.
	void FinishBatch(UNetConnection* Connection);
	void SendFinishedBatch(UNetConnection* Connection, bool bQueueWhole);
	// Queues Connection's held batch on the transport at once (a threaded
	// flush's); false when its datagrams are to go one by one instead.
	bool QueueHeldWhole(UNetConnection* Connection);
	// Client side: the zone's actors as they arrive.
	void ReceiveSpawn(UNetConnection* Connection, FArchive& Ar, const uint8* Data, int64 Size);
	void ReceiveUpdate(UNetConnection* Connection, FArchive& Ar, const uint8* Data, int64 Size);
	void ReceiveDestroy(UNetConnection* Connection, FArchive& Ar);
	bool ReadActorState(UNetConnection* Connection, AActor* Actor, FArchive& Ar, const uint8* Data,
	                    int64 Size, TArray<FName>& OutNotifies);
	void RemoveLocalCopiesOfReplicatedActors();
	uint32 AssignNetId(AActor* Actor);
	int32 FindSlot(uint32 NetId) const;
	// The class's replicated properties, base class first, in registration order.
	const TArray<FProperty*>& GetNetProperties(const UClass* Class);
	// The class's path as a spawn names it, kept like its properties.
	FString& GetClassPath(const UClass* Class);
	// The same as a spawn message writes it, written once per class.
	const TArray<uint8>& GetClassPathBytes(const UClass* Class);

	// Remote calls (NetDriverRemoteCalls.cpp).
	void RouteRemoteCall(AActor* Actor, UActorComponent* Component, UFunction* Function,
	                     FRemoteCallHooks::FWriteArguments WriteArguments);
	void SendRemoteCall(UNetConnection* Connection, AActor* Actor, UActorComponent* Component,
	                    UFunction* Function, FRemoteCallHooks::FWriteArguments WriteArguments);
	void ReceiveRemoteCall(UNetConnection* Connection, FArchive& Ar, bool bOfComponent);
	// A zone's client called on an actor or component it does not have, or
	// on an actor it does not own: the call is dropped, and past the grace
	// (of that kind) the connection is closed.
	enum class EMisdirectedCall : uint8
	{
		UnknownTarget,
		NotOwned,
	};
	void DropMisdirectedCall(UNetConnection* Connection, EMisdirectedCall Kind);

	UWorld* World = nullptr;
	// The transport's host, handed out only once its flush is done (null:
	// the driver is not listening or connecting).
	std::unique_ptr<FNetTransport> Transport;
	double FlushWaitSecondsBefore = 0.0;
	uint64 DatagramsReceivedOnGameThread = 0;
	_ENetHost* LiveHost() const;
	bool bIsServer = false;
	bool bFailureReported = false;
	INetGameHost* GameHost = nullptr;
	int32 ReceiveHookId = 0;
	int32 SendHookId = 0;
	double ElapsedSeconds = 0.0;
	uint64 BytesSentBefore = 0;
	uint64 BytesReceivedBefore = 0;
	uint32 NextNetId = 1;
	struct FNetIdEntry
	{
		TWeakObjectPtr<AActor> Actor;
		// The actor's place in Objects on the zone; none on a client.
		int32 Slot = -1;
	};
	std::unordered_map<uint32, FNetIdEntry> ActorsById;
	std::unordered_map<const AActor*, uint32> IdsByActor;
	// On the zone, by a live actor's index among the process's objects, its
	// slot while it has one (the weak pointer tells a later object of that
	// index from it): the frame's look at every actor of the world needs no
	// search. The hash maps above stay the answer for any other pointer.
	struct FSlotOfObject
	{
		TWeakObjectPtr<AActor> Actor;
		int32 Slot = -1;
	};
	std::vector<FSlotOfObject> SlotsByObjectIndex;
	// The slot of Actor, a live actor of the zone's world, else -1 (it has
	// no net id yet, or it is not known by its index).
	int32 FindKnownSlot(const AActor* Actor) const;
	std::unordered_map<const UClass*, TArray<FProperty*>> NetPropertiesByClass;
	std::unordered_map<const UClass*, FString> ClassPathsByClass;
	std::unordered_map<const UClass*, TArray<uint8>> ClassPathBytesByClass;

	// The zone's replicating actors by slot (a freed slot is used again), the
	// replication frames run, the slots of actors gone this frame, the grids by
	// cull distance and the actors every connection is to have.
	std::vector<std::unique_ptr<FNetworkObjectInfo>> Objects;
	std::vector<int32> FreeSlots;
	// By slot, whether replication may not be walking some of the actor's
	// channels: set (from any thread, NoteUnlisted) when a walk leaves one,
	// cleared once every one is listed again, so that an actor whose channels
	// are all walked anyway costs no visit of them. Beside the entries, which
	// a part copies whole.
	std::vector<uint8> UnlistedBySlot;
	uint64 ReplicationFrame = 0;
	uint32 NextReplicationOffset = 0;
	std::vector<int32> DeadSlots;
	// By slot, the frame in which something was last found attached to the
	// slot's actor: a relevancy look asks here before it visits the actor.
	std::vector<uint64> AttachedFrameBySlot;
	std::vector<std::unique_ptr<FNetRelevancyGrid>> Grids;
	std::vector<int32> AlwaysRelevantSlots;
	// Counts the changes of AlwaysRelevantSlots (from 1), so that a connection
	// looks through it only when it changed.
	uint64 AlwaysRelevantVersion = 1;
	// The connections replicated this frame, in order; whether their work is
	// in its side-by-side part; the slots written after a part.
	std::vector<UNetConnection*> ReplicatingConnections;
	// By those connections, what a part noted of it (EPartNote).
	enum EPartNote : uint8
	{
		// The first part left it for the game thread (BeginConnectionFrame).
		PartViewLeft = 1 << 0,
		// It has shared changes to apply.
		PartShared = 1 << 1,
	};
	std::vector<uint8> PartNotes;
	bool bDeferSharedChanges = false;
	std::vector<int32> SharedWrites;
	// The deferred writings after a part, and how many the last frame's look had.
	std::vector<FStateWrite> StateWrites;
	size_t LastGatherWrites = 0;
	// By the world's actors in order, what the look's side-by-side part made
	// of the actor (EGatherSeen); by slot, what the side-by-side reading of
	// the looks found, with what the loop in order after it needs of the
	// entry, so that it visits only the entries that have something to do.
	enum EGatherSeen : uint8
	{
		GatherIgnored,
		GatherFound,
		GatherOnGameThread,
	};
	std::vector<uint8> SeenActors;
	// By slot, the frame its actor was last found in the world by that part,
	// and whether its entry has its class's lists: read and written there
	// without touching the entries (the looks after it copy the first into
	// the entry, which they read anyway).
	std::vector<uint64> SeenFrameBySlot;
	std::vector<uint8> ClassListsBySlot;
	struct FGatherLook
	{
		// The replicated connection that owns the actor, if any (its index).
		int32 OwnerIndex = -1;
		// The replicating actor it is attached to, if any.
		int32 ParentSlot = -1;
		uint8 Look = LookSkipped;
	};
	std::vector<FGatherLook> Looks;
	// The slots each replicated connection's player owns, as of this frame's
	// look, in slot order: a connection's are OwnedSlots from
	// OwnedStarts[Index] up to OwnedStarts[Index + 1]. Noted in one list in
	// the look's loop in order and sorted by connection after it, so that the
	// loop writes nothing of the connections.
	struct FOwnedNote
	{
		int32 OwnerIndex = -1;
		int32 Slot = -1;
	};
	std::vector<FOwnedNote> OwnedNotes;
	std::vector<int32> OwnedSlots;
	std::vector<int32> OwnedStarts;
	std::vector<int32> OwnedCursors;
	// Scratch buffers a client's reading reuses (the zone's writing has its
	// own per thread, GetNetWriteScratch).
	TArray<uint8> PropertyScratch;
	TArray<uint8> ValueScratch;
	// Refusals of a connection by kind, written at most once a second each
	// with the count of those not written (see LogRefusal).
	enum class ERefusal : uint8
	{
		Version,
		Full,
		Busy,
		Displaced,
		LoginLate,
		Late,
		HalfOpen,
		LetGo,
		NotOwned,
		Count,
	};
	struct FRefusalLog
	{
		double QuietUntil = 0.0;
		int32 Unwritten = 0;
		FString Reason;
	};
	FRefusalLog Refusals[static_cast<size_t>(ERefusal::Count)];
	// Count: how many refusals Line tells of.
	void LogRefusal(ERefusal Kind, const FString& Line, const FString& Reason, int32 Count = 1);
	// Closes handshakes past their time and drops transport handshakes never
	// answered; each frame.
	void EnforceHandshakeRoom();
	// The time by which Connection, in its handshake, is to have logged in
	// (not logged in yet) or joined.
	double HandshakeDeadline(const UNetConnection* Connection) const;
	// When every joining place is taken: makes room for a newcomer from
	// the address From by closing the
	// connection that has gone longest without a step of its handshake (at
	// least DisplaceAfterSeconds), within the address's displacements; false
	// when there is none to close or the address has used its displacements.
	bool DisplaceStalledJoin(const FString& From, const FString& Newcomer);
	// A connection from Host lost its place without logging in (true), or logged in (false).
	void NoteJoiningPlace(const FString& Host, bool bLost);
	// By address, when it may next take a stalled place, and how many places
	// its connections lost in a row.
	struct FAddressStanding
	{
		double NextDisplacementAt = 0.0;
		int32 Losses = 0;
	};
	struct FHostHash
	{
		size_t operator()(const FString& Host) const;
	};
	std::unordered_map<FString, FAddressStanding, FHostHash> StandingByAddress;
	// By transport peer, when it was first seen half-open (negative: it is not).
	std::vector<double> HalfOpenSince;
	// The earliest time a connection still in its handshake is to have logged
	// in or joined by (none: infinity), so that the connections are walked
	// for their time only when one may be past it.
	double NextHandshakeDeadline = std::numeric_limits<double>::infinity();
	// The transport slots' peers owed nothing (their order, and those let go for newcomers).
	std::unique_ptr<FNetPeerRoom> PeerRoom;
	// The seats the transport was made to hold (InitListen).
	int32 TransportSeats = 0;
	void WriteRefusalCounts();
	// Closed connections whose peer has not said goodbye yet; each is released
	// (ReleaseConnection) once it has left every list of the driver.
	void ReleaseConnection(UNetConnection* Connection);
	std::vector<UNetConnection*> ClosingConnections;
	mutable std::unique_ptr<INetGameHost> DefaultGameHost;
};
