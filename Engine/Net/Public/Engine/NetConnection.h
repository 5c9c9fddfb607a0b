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
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class AActor;
class APlayerController;
class UNetDriver;
struct _ENetPeer;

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

	UNetDriver* GetDriver() const { return Driver; }
	EConnectionState GetConnectionState() const { return State; }
	// "127.0.0.1" (with ":port" when asked).
	FString LowLevelGetRemoteAddress(bool bAppendPort = false) const;
	int32 GetRemotePort() const { return RemotePort; }

	// Ends the connection: a zone tells the client goodbye, a client its zone;
	// the driver reports and cleans up in its next frame. Closing twice does nothing.
	void Close();
	bool IsClosingOrClosed() const { return State == USOCK_Closed || bClosing; }

	// Zone side: whether the zone has sent this connection Actor (it holds an
	// actor channel for it). False for a null actor, a connection without a
	// driver and an actor that was never replicated to it.
	bool HasActorChannel(const AActor* Actor) const;

private:
	friend class UNetDriver;
	friend class FNetReplication;
	friend class FNetPacketWriter;
	friend class FNetPacketReader;

	// What the zone has sent this connection of one actor.
	struct FActorChannel
	{
		// The bytes of each replicated property as last sent, by the class's
		// property order; empty for never sent.
		std::vector<std::vector<uint8>> LastSent;
		bool bHasLastSent = false;
		// A reference to an actor this connection did not have yet went out as
		// null: send again once it has.
		bool bRetry = false;
		// The owner, role and controller mark, and the movement, as last sent.
		std::vector<uint8> LastHeader;
		std::vector<uint8> LastMovement;
	};

	UNetDriver* Driver = nullptr;
	_ENetPeer* Peer = nullptr;
	EConnectionState State = USOCK_Invalid;
	FString RemoteHost;
	int32 RemotePort = 0;
	bool bClosing = false;
	// The handshake as far as it went.
	bool bHelloDone = false;
	bool bLoginAnswered = false;
	bool bLoginPending = false;
	bool bWelcomed = false;
	// The zone's channels to this client, by net id (zone side).
	std::unordered_map<uint32, FActorChannel> Channels;
	// A serial for the login in progress, so that a late pre-login completion
	// for a connection that went away finds nothing.
	uint64 LoginSerial = 0;
};
