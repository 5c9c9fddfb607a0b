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
// Game thread only.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Engine/NetConnection.h"
#include "Misc/EngineFailureDelegates.h"
#include "Net/RemoteCall.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class AActor;
class FArchive;
class UActorComponent;
class FProperty;
class INetGameHost;
class UFunction;
class UNetConnection;
class UPendingNetGame;
class UWorld;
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
	// sending anything; ConnectToServer then starts the handshake.
	bool InitConnect(const FString& Host, int32 Port, FString& Error);
	bool ConnectToServer(FString& Error);
	// Closes every connection (each peer is told) and frees the socket.
	void Shutdown();

	bool IsServer() const { return bIsServer; }
	int32 GetLocalPort() const;
	UWorld* GetWorld() const override { return World; }
	// A client's driver moves to the world its join loaded; the world learns its driver.
	void SetWorld(UWorld* InWorld);

	UNetConnection* ServerConnection = nullptr;
	TArray<UNetConnection*> ClientConnections;

	// Zone: the clients it takes at once, read at InitListen (the ini's value
	// when the driver was made, or what the code set since). A client past it
	// is refused at once: it hears "The zone is full." as its join's failure.
	int32 MaxClients = DefaultMaxClients;

	// Bytes this driver has handed to its socket (the transport's own headers,
	// acknowledgements and resends included).
	uint64 GetBytesSent() const;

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

	// Relevancy by connection: whether Connection is to have Actor. An actor
	// only relevant to its owner (a player controller) goes to the connection its
	// owner chain ends at and to no other; everything else goes to everyone.
	bool IsRelevantTo(const AActor* Actor, const UNetConnection* Connection) const;

	// The live drivers of the process.
	static const std::vector<UNetDriver*>& GetAllDrivers();
	// The connection Actor (the top of an owner chain) stands for, on any driver.
	static UNetConnection* FindConnectionOfOwner(const AActor* Actor);

private:
	friend class UNetConnection;
	friend class UPendingNetGame;
	friend class FNetPacketWriter;
	friend class FNetPacketReader;

	struct FReplicatedActor
	{
		TWeakObjectPtr<AActor> Actor;
		double NextUpdateTime = 0.0;
	};

	// A replicating actor as one frame's replication found it: what is the same
	// for every connection is written once and then compared by each of them
	// against what it last sent, instead of being written again per connection.
	struct FActorFrameState
	{
		AActor* Actor = nullptr;
		uint32 NetId = 0;
		bool bDue = false;
		// The rest is filled when a connection first needs it.
		bool bPrepared = false;
		UNetConnection* OwnerConnection = nullptr;
		AActor* Owner = nullptr;
		uint32 OwnerNetId = 0;
		TArray<FProperty*> Properties;
		TArray<uint8> Movement;
		// By property: its bytes, and whether they hold an object reference
		// (those are written for each connection, which may lack the object).
		std::vector<TArray<uint8>> Values;
		std::vector<uint8> HasReference;
	};

	// Makes Actor the one Connection stands for (null: none), so that
	// FindConnectionOfOwner answers without a search; and forgets that when
	// the connection leaves its driver.
	static void SetOwningActor(UNetConnection* Connection, AActor* Actor);
	static void ForgetOwningActor(UNetConnection* Connection);

	// Transport.
	void HandleConnect(_ENetPeer* Peer);
	void HandleReceive(_ENetPeer* Peer, const uint8* Data, int64 Size, uint8 Channel);
	void HandleDisconnect(_ENetPeer* Peer, uint32 Reason);
	void Send(UNetConnection* Connection, TArray<uint8> Bytes, bool bReliable = true);
	void SendNow(UNetConnection* Connection, const TArray<uint8>& Bytes, bool bReliable);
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

	// Replication (NetDriverReplication.cpp).
	void ReplicateActors();
	// Sends what replication wrote to BatchConnection, in packets of several
	// messages each: one transport packet per actor and connection would make
	// the transport's queue and acknowledgements grow with actors × connections.
	void FlushBatch();
	// Frame: the actor's state of this frame's replication, null outside it.
	void SendSpawn(UNetConnection* Connection, AActor* Actor, uint32 NetId, int32 Depth,
	               FActorFrameState* Frame = nullptr);
	void PrepareFrameState(FActorFrameState& Frame);
	bool WriteActorState(UNetConnection* Connection, UNetConnection::FActorChannel& Channel,
	                     FActorFrameState& Frame, bool bInitial, TArray<uint8>& Out);
	void ReceiveSpawn(UNetConnection* Connection, FArchive& Ar, const uint8* Data, int64 Size);
	void ReceiveUpdate(UNetConnection* Connection, FArchive& Ar, const uint8* Data, int64 Size);
	void ReceiveDestroy(UNetConnection* Connection, FArchive& Ar);
	bool ReadActorState(UNetConnection* Connection, AActor* Actor, FArchive& Ar, const uint8* Data,
	                    int64 Size, TArray<FName>& OutNotifies);
	void RemoveLocalCopiesOfReplicatedActors();
	uint32 AssignNetId(AActor* Actor);

	// Remote calls (NetDriverRemoteCalls.cpp).
	void RouteRemoteCall(AActor* Actor, UActorComponent* Component, UFunction* Function,
	                     FRemoteCallHooks::FWriteArguments WriteArguments);
	void SendRemoteCall(UNetConnection* Connection, AActor* Actor, UActorComponent* Component,
	                    UFunction* Function, FRemoteCallHooks::FWriteArguments WriteArguments);
	void ReceiveRemoteCall(UNetConnection* Connection, FArchive& Ar, bool bOfComponent);

	UWorld* World = nullptr;
	_ENetHost* Host = nullptr;
	bool bIsServer = false;
	bool bFailureReported = false;
	INetGameHost* GameHost = nullptr;
	int32 ReceiveHookId = 0;
	int32 SendHookId = 0;
	double ElapsedSeconds = 0.0;
	uint64 BytesSentBefore = 0;
	uint32 NextNetId = 1;
	std::map<uint32, FReplicatedActor> ActorsById;
	std::unordered_map<const AActor*, uint32> IdsByActor;
	// While ReplicateActors writes to one connection: its reliable messages so far.
	UNetConnection* BatchConnection = nullptr;
	std::vector<TArray<uint8>> Batch;
	// ReplicateActors' actors of the frame (the first LiveCount; the storage is
	// kept from frame to frame), by net id while it runs, and the scratch
	// buffers WriteActorState reuses.
	std::vector<FActorFrameState> FrameStates;
	std::unordered_map<uint32, size_t> FrameStateIndex;
	TArray<uint8> HeaderScratch;
	TArray<uint8> PropertyScratch;
	TArray<uint8> ValueScratch;
	// Closed connections whose peer has not said goodbye yet.
	std::vector<UNetConnection*> ClosingConnections;
	mutable std::unique_ptr<INetGameHost> DefaultGameHost;
};
