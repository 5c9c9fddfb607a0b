#pragma once

// What every service client of a zone shares: it exists only in a dedicated
// zone server (a game client, a listen host and a zone hosted inside a client
// have none), and each request it starts waits RequestTimeoutSeconds for its
// answer. The engine's game instance owns it; callers fetch it from the game
// instance at each use and never keep it.
//
// Thread: game thread.

#include "Subsystems/GameInstanceSubsystem.h"

class UVandrelSheetClient;

class UVandrelZoneClient : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelZoneClient, UGameInstanceSubsystem)

public:
	// True only when the process runs as a dedicated server.
	bool ShouldCreateSubsystem(UObject* Outer) const override;

	// The whole-request time limit of every request the client starts. Not
	// judged: it is the zone host's own configuration.
	float GetRequestTimeoutSeconds() const { return RequestTimeoutSeconds; }

protected:
	// The game instance's sheet client, which lends character-service's bearer;
	// null without a game instance or without a sheet client.
	UVandrelSheetClient* FindSheetClient() const;

	// A configuration key of the classes that register it; the equip client's
	// stays at this fixed value.
	float RequestTimeoutSeconds = 5.0f;
};
