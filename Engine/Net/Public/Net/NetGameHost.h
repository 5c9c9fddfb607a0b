#pragma once

// How a zone's game takes a client in. The net driver asks its host, in order:
// PreLoginAsync when the client's login arrives (the connection waits for the
// completion, which may come frames later; a completion for a connection that
// has gone is ignored), Login and PostLogin when the client has loaded the map,
// and OnConnectionClosed when a connection ends.
//
// The driver's default host is the world's game mode (Net/GameModeNetHost.h).

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/Function.h"

class AActor;
class UNetConnection;

class INetGameHost
{
public:
	virtual ~INetGameHost() = default;

	// What a welcomed client loads: the zone's map and its game mode class path.
	virtual FString GetMapName() const = 0;
	virtual FString GetGameModeClassName() const = 0;
	// The most players the game seats at once (its game session's ceiling);
	// 0 or less: the game sets none, and the driver's MaxClients holds.
	virtual int32 GetPlayerCeiling() const { return 0; }

	// OnComplete takes the refusal text, empty for approval; call it exactly once.
	virtual void PreLoginAsync(const FString& Options, const FString& Address, const FString& UniqueId,
	                           TFunction<void(const FString& ErrorMessage)> OnComplete) = 0;
	// The connection's player controller, or null with ErrorMessage set. The
	// host sets up its side of the link (the controller's connection).
	virtual AActor* Login(UNetConnection* Connection, const FString& Options, const FString& UniqueId,
	                      FString& ErrorMessage) = 0;
	virtual void PostLogin(AActor* Controller) = 0;
	// The connection ended; Controller is what Login made (null when the client
	// never got that far).
	virtual void OnConnectionClosed(UNetConnection* Connection, AActor* Controller) = 0;
};
