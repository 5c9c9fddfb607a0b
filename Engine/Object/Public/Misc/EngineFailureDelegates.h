#pragma once

// The kinds of network and travel failure, and the event types the engine
// object carries for them (GEngine->OnNetworkFailure(), OnTravelFailure()):
// the world layer's engine holds one of each and the network and travel code
// broadcast them.

#include "Containers/UnrealString.h"
#include "Delegates/MulticastDelegate.h"

class UWorld;
class UNetDriver;

namespace ENetworkFailure
{
enum Type
{
	NetDriverAlreadyExists,
	NetDriverCreateFailure,
	NetDriverListenFailure,
	ConnectionLost,
	ConnectionTimeout,
	FailureReceived,
	OutdatedClient,
	OutdatedServer,
	PendingConnectionFailure,
	NetGuidMismatch,
	NetChecksumMismatch,
};
// The kind's name, as "ConnectionLost".
const TCHAR* ToString(Type FailureType);
} // namespace ENetworkFailure

namespace ETravelFailure
{
enum Type
{
	NoLevel,
	LoadMapFailure,
	InvalidURL,
	PackageMissing,
	PackageVersion,
	NoDownload,
	TravelFailure,
	CheatCommands,
	PendingNetGameCreateFailure,
	CloudSaveFailure,
	ServerTravelFailure,
	ClientTravelFailure,
};
// The kind's name, as "InvalidURL".
const TCHAR* ToString(Type FailureType);
} // namespace ETravelFailure

DECLARE_MULTICAST_DELEGATE_FourParams(FNetworkFailureEvent, UWorld* /* World */, UNetDriver* /* NetDriver */,
                                      ENetworkFailure::Type /* FailureType */,
                                      const FString& /* ErrorString */);
DECLARE_MULTICAST_DELEGATE_ThreeParams(FTravelFailureEvent, UWorld* /* World */,
                                       ETravelFailure::Type /* FailureType */,
                                       const FString& /* ErrorString */);
