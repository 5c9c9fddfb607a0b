// The process-wide event holders. Each is constant-initialised, so handlers
// may bind during static initialisation.

#include "Misc/CoreDelegates.h"
#include "Misc/EngineFailureDelegates.h"
#include "Misc/WorldDelegates.h"
#include "UObject/CoreUObjectDelegates.h"

// One definition stands here for each static member, so code that binds a handler and code that
// broadcasts reach the same list whichever source file they are in.
FSimpleMulticastDelegate FCoreDelegates::OnPostEngineInit;
FSimpleMulticastDelegate FCoreDelegates::OnPreExit;
FPreLoadMapDelegate FCoreUObjectDelegates::PreLoadMap;
FPostLoadMapDelegate FCoreUObjectDelegates::PostLoadMapWithWorld;
FWorldEvent FWorldDelegates::OnWorldBeginTearDown;
FWorldEvent FWorldDelegates::OnPostWorldInitialization;
FWorldCleanupEvent FWorldDelegates::OnWorldCleanup;

// Gives the enumerator's own spelling as a string literal, so the pointer stays valid for the
// whole run and is not the caller's to free. An enumerator added without a case here is reported
// as "Unknown".
const TCHAR* ENetworkFailure::ToString(Type FailureType)
{
	switch (FailureType)
	{
	case NetDriverAlreadyExists:
		return TEXT("NetDriverAlreadyExists");
	case NetDriverCreateFailure:
		return TEXT("NetDriverCreateFailure");
	case NetDriverListenFailure:
		return TEXT("NetDriverListenFailure");
	case ConnectionLost:
		return TEXT("ConnectionLost");
	case ConnectionTimeout:
		return TEXT("ConnectionTimeout");
	case FailureReceived:
		return TEXT("FailureReceived");
	case OutdatedClient:
		return TEXT("OutdatedClient");
	case OutdatedServer:
		return TEXT("OutdatedServer");
	case PendingConnectionFailure:
		return TEXT("PendingConnectionFailure");
	case NetGuidMismatch:
		return TEXT("NetGuidMismatch");
	case NetChecksumMismatch:
		return TEXT("NetChecksumMismatch");
	}
	// Reached by a value that matches no case, such as one cast from a stray integer. The caller
	// still gets printable text and not a null pointer.
	return TEXT("Unknown");
}

// Works as the network version above does. TravelFailure is an ordinary value beside the others
// here, not a fallback for them; unmatched values take the final return.
const TCHAR* ETravelFailure::ToString(Type FailureType)
{
	switch (FailureType)
	{
	case NoLevel:
		return TEXT("NoLevel");
	case LoadMapFailure:
		return TEXT("LoadMapFailure");
	case InvalidURL:
		return TEXT("InvalidURL");
	case PackageMissing:
		return TEXT("PackageMissing");
	case PackageVersion:
		return TEXT("PackageVersion");
	case NoDownload:
		return TEXT("NoDownload");
	case TravelFailure:
		return TEXT("TravelFailure");
	case CheatCommands:
		return TEXT("CheatCommands");
	case PendingNetGameCreateFailure:
		return TEXT("PendingNetGameCreateFailure");
	case CloudSaveFailure:
		return TEXT("CloudSaveFailure");
	case ServerTravelFailure:
		return TEXT("ServerTravelFailure");
	case ClientTravelFailure:
		return TEXT("ClientTravelFailure");
	}
	return TEXT("Unknown");
}
