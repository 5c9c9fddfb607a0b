#pragma once

// A client's join to a zone in progress, made by the engine's travel to an
// address (FNetworkTravelHooks::BeginJoin) and ticked by it. In order it:
//  1. makes its net driver and the connection object (nothing is sent yet);
//  2. broadcasts FNetDelegates::OnPendingNetGameConnectionCreated: a handler
//     that writes ConnectionError ends the join with nothing sent;
//  3. offers the handshake to the local player's pre-handshake hook, which
//     lets it begin by calling the completion (or never, and nothing is sent);
//  4. says hello with this build's network version and, once the zone has
//     accepted it, logs in with the URL's options ("?Name=..." first) and the
//     local player's login options, asked for at that moment;
//  5. when the zone welcomes it, loads the zone's map through UEngine::LoadMap,
//     hands the driver to the new world and joins (bSuccessfullyConnected).
// A failure on the way is broadcast once as the engine's network failure
// (PendingConnectionFailure, FailureReceived, OutdatedClient, ...) with a text,
// or as a travel failure when the map does not load; the join then ends.
//
// Game thread only.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Engine/URL.h"
#include "Internationalization/Text.h"
#include "Misc/EngineFailureDelegates.h"
#include "Templates/Function.h"
#include "UObject/Object.h"

class UNetDriver;
class UWorld;
struct FWorldContext;

class UPendingNetGame : public UObject
{
	DECLARE_VANDREL_CLASS(UPendingNetGame, UObject)

public:
	FURL URL;
	// Written by a check that refuses the join; the join then ends with it.
	FText ConnectionError;
	UNetDriver* NetDriver = nullptr;
	// The zone welcomed the client and its map is loaded.
	bool bSuccessfullyConnected = false;

	~UPendingNetGame() override;

	void Initialize(const FURL& InURL) { URL = InURL; }
	// Steps 1 to 3 above. False when the join ended at once.
	bool InitNetDriver();
	// Step 4; the pre-handshake hook's completion calls it.
	void BeginHandshake();
	// Step 5 when the welcome has come; the engine's join tick calls it.
	void Tick(FWorldContext* Context, float DeltaSeconds);
	// Joined or failed: the engine forgets the join.
	bool IsFinished() const { return bFinished; }

	// The login text sent to the zone: "?Name=<name>", the URL's other
	// options, then the local player's login options.
	FString BuildLoginOptions() const;

	// Hooks the local player fills (or a test).
	// The pre-handshake hook; unset lets the handshake begin at once.
	static TFunction<void(UPendingNetGame* Pending, TFunction<void()> OnComplete)> PreBeginHandshakeHook;
	// The login options, without a leading '?'; unset gives none.
	static TFunction<FString(UPendingNetGame* Pending)> LoginOptionsHook;

	// Called by the driver.
	void HandleWelcome(const FString& MapName, const FString& GameModeClass);
	void HandleNetworkFailure(ENetworkFailure::Type Type, const FString& Text);

private:
	void Fail(ENetworkFailure::Type Type, const FString& Text);
	UWorld* GetContextWorld() const;

	FString WelcomedMap;
	bool bWelcomed = false;
	bool bFinished = false;
};

namespace UE::Net
{
// Tells the engine (when there is one) of a network failure; always logged.
void BroadcastEngineNetworkFailure(UWorld* World, UNetDriver* Driver, ENetworkFailure::Type Type,
                                   const FString& Text);
// Fills the engine's network travel hooks (joins, join ticks, listening,
// driver shut-down). Done when the engine has initialised; programs and tests
// that travel before that call it themselves. Calling it again changes nothing.
void InstallNetworkTravelHooks();
} // namespace UE::Net
