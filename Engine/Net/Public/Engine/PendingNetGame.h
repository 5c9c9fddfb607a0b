#pragma once

// A client's join to a zone in progress. Made by the engine's travel to an
// address; in order it:
//  1. makes its net driver and the connection object (nothing is sent yet);
//  2. broadcasts FNetDelegates::OnPendingNetGameConnectionCreated: a handler
//     that writes ConnectionError ends the join with nothing sent;
//  3. offers the handshake to the local player's pre-handshake hook, which
//     lets it begin by calling the completion (or never, and nothing is sent);
//  4. says hello with this build's network version, and after the zone's
//     answer logs in with "?Name=..." and the local player's login options,
//     read at that moment;
//  5. when the zone welcomes it, loads the zone's map, hands the driver to the
//     new world and joins (bSuccessfullyConnected).
// A failure on the way is reported once as the engine's network (or travel)
// failure, with the engine's type and a text.
//
// Game thread only.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "Misc/EngineFailureDelegates.h"
#include "Templates/Function.h"
#include "UObject/Object.h"

class UNetDriver;
class UWorld;

class UPendingNetGame : public UObject
{
	DECLARE_VANDREL_CLASS(UPendingNetGame, UObject)

public:
	// Where the join goes and its options ("Name=Aria", ...).
	FString Host;
	int32 Port = 7777;
	TArray<FString> Options;
	// Written by a check that refuses the join; the join then ends with it.
	FText ConnectionError;
	UNetDriver* NetDriver = nullptr;
	// The zone welcomed the client and its map is loaded.
	bool bSuccessfullyConnected = false;
	// The join ended (joined, failed or refused).
	bool bFinished = false;

	~UPendingNetGame() override;

	// Steps 1 to 3 above. False when the join ended at once (ConnectionError
	// says why when a check refused it).
	bool InitNetDriver();
	// Step 4; the pre-handshake hook's completion calls it.
	void BeginHandshake();

	// The login text sent to the zone: "?Name=<name>" then the login options.
	FString BuildLoginOptions() const;
	FString GetOption(const TCHAR* Key, const TCHAR* Default) const;

	// Hooks the engine's glue (or a test) fills.
	// The local player's pre-handshake hook; unset lets the handshake begin at once.
	static TFunction<void(UPendingNetGame* Pending, TFunction<void()> OnComplete)> PreBeginHandshakeHook;
	// The local player's login options, without a leading '?'; unset gives none.
	static TFunction<FString(UPendingNetGame* Pending)> LoginOptionsHook;
	// Loads the zone's map for the join; null with Error when it cannot.
	static TFunction<UWorld*(UPendingNetGame* Pending, const FString& MapName, FString& Error)> LoadMapHook;

	// Called by the driver.
	bool HandleWelcome(const FString& MapName, const FString& GameModeClass, FString& Error);
	void HandleNetworkFailure(ENetworkFailure::Type Type, const FString& Text);

	UWorld* GetWorld() const override { return LoadedWorld; }

private:
	void Fail(ENetworkFailure::Type Type, const FString& Text);
	UWorld* LoadedWorld = nullptr;
};

namespace UE::Net
{
// Tells the engine (when there is one) of a network failure; always logged.
void BroadcastEngineNetworkFailure(UWorld* World, UNetDriver* Driver, ENetworkFailure::Type Type,
                                   const FString& Text);
void BroadcastEngineTravelFailure(UWorld* World, ETravelFailure::Type Type, const FString& Text);
} // namespace UE::Net
