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

namespace VandrelZoneClients
{
// Where an operator's line sends the reader for a zone's service addresses and
// token files: the guide and its section.
inline constexpr const TCHAR* ServicesGuide = TEXT("Source/VandrelNet/VandrelNet.md");
inline constexpr const TCHAR* ServicesGuideSection = TEXT("A zone's services");
} // namespace VandrelZoneClients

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
	// The Error line of a client whose BaseUrl is empty: Area ("settlements:"),
	// the setting that names Service's address, and Consequence.
	FString DescribeNoBaseUrl(const TCHAR* Area, const TCHAR* Service, const TCHAR* Consequence) const;

	// A configuration key of the classes that register it; the equip client's
	// stays at this fixed value.
	float RequestTimeoutSeconds = 5.0f;
};
