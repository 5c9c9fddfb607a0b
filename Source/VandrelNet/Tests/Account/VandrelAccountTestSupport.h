#pragma once

// What the tests of the player's account clients share: one loopback fake
// standing for auth-service and character-service (each on its own listener,
// each route answering what the test set last, or held until the test lets
// it go), a game instance whose auth, character and appearance clients point
// at it, and a listener that records every broadcast in arrival order.
//
// The process's monotonic clock is the test clock for the host's life, so the
// token's lifetime moves only when a test advances it.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Engine/GameInstance.h"
#include "HttpTestFrame.h"
#include "LoopbackServiceFake.h"
#include "UObject/CoreUObject.h"
#include "VandrelAppearanceClient.h"
#include "VandrelAuthClient.h"
#include "VandrelCharacterClient.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Records "authenticated <audience>", "failed <operation> <failure> <status>",
// "options", "enrolled <id>", "signed in <account>", "registered <account>|<name>",
// "characters <State>", "ticket <granted>|<reason>", "catalogue <State>".
class UVandrelAccountListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelAccountListener, UObject)

public:
	TArray<FString> Events;
	TArray<FVandrelAuthError> Errors;
	TArray<FVandrelAuthGrant> Grants;
	TArray<FVandrelPlayerIdentity> Registered;
	TArray<FString> Options;
	TArray<FVandrelLookConfirmAnswer> Confirms;

	void Listen(UGameInstance* GameInstance);
	void HandleAuthenticated(const FVandrelAuthGrant& Grant);
	void HandleFailed(const FVandrelAuthError& Error);
	void HandleOptions(const FString& OptionsJson);
	void HandleEnrolled(const FString& CredentialId);
	void HandleSignedIn(const FVandrelPlayerIdentity& Identity);
	void HandleRegistered(const FVandrelPlayerIdentity& Identity);
	void HandleCharactersChanged(EVandrelCharacterListState State);
	void HandleTicket(bool bGranted, const FString& Reason);
	void HandleCatalogue(EVandrelAppearanceCatalogueState State);
	int32 Count(const FString& Event) const;
};

namespace VandrelAccountTest
{
// A player-session answer; an empty TokenType leaves "token_type" out.
std::string Session(const std::string& Token, int ExpiresIn, const std::string& Account,
                    const std::string& TokenType = "", const std::string& Refresh = "rt-1");

// One service of the fake: every scripted route answers what Set gave it last
// (404 before that); a held route keeps each request until Release. Its end
// stops the whole fake, so declare it after the fake it serves on.
class FScriptedService
{
public:
	FScriptedService(FLoopbackServiceFake& Fake, const std::string& Name);
	~FScriptedService();
	void Set(const std::string& Method, const std::string& Path, FFakeAnswer Answer);
	// Requests of Path wait (each on the fake's thread) until Release; bounded by a deadline.
	void Hold(const std::string& Path);
	void Release(const std::string& Path);
	std::vector<FFakeRequest> Requests(const std::string& Path = "") const;
	FString BaseUrl() const;
	FLoopbackService* Service = nullptr;

private:
	FFakeAnswer Answer(const std::string& Key);
	FLoopbackServiceFake* Owner = nullptr;
	mutable std::mutex Mutex;
	std::condition_variable Released;
	std::map<std::string, FFakeAnswer> Answers;
	std::map<std::string, bool> Held;
	bool bStopping = false;
};

// One at a time: it owns the process's engine object and test clock.
class FAccountHost
{
public:
	// The auth client at AuthUrl, the character client at CharacterUrl (empty:
	// none). bLocalPlayer: the game instance gets its local player.
	FAccountHost(const FString& AuthUrl, const FString& CharacterUrl, bool bLocalPlayer = true);
	~FAccountHost();

	// Signs in against a fake that answers Session and waits for the answer.
	bool SignIn(const FString& Email = TEXT("reed@vandrel.test"), const FString& Password = TEXT("pw"));
	// Advances the test clock and fires the renewal ticker as one tick would.
	void AdvanceAndTick(double Seconds);

	UGameInstance* GameInstance = nullptr;
	UVandrelAuthClient* Auth = nullptr;
	UVandrelCharacterClient* Characters = nullptr;
	UVandrelAppearanceClient* Appearance = nullptr;
	UVandrelAccountListener* Listener = nullptr;

private:
	TMap<FString, TPair<bool, FString>> Saved;
};

// Ticks until the listener holds at least Count events.
bool WaitForEvents(const UVandrelAccountListener& Listener, int32 Count);
} // namespace VandrelAccountTest
