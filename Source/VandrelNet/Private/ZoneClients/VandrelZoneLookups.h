#pragma once

// How the zone's service clients find one another: every character-service
// client sends to the admission client's address, and the loot client borrows
// the settlement client's address and token. The lender is looked up at each
// use; nothing is copied at start. None of these creates, sends or logs
// anything, and each answers empty or null in every process but a dedicated
// zone server, where the clients do not exist.
//
// Thread: game thread.

#include "Containers/UnrealString.h"

class UGameInstance;
class UObject;
class UVandrelSettlementClient;

namespace VandrelNet
{
// The game instance Object belongs to: Object itself, the nearest game
// instance among its outers, or its world's; null when there is none.
UGameInstance* FindGameInstance(const UObject* Object);

// The character-service address of the zone's clients: a copy of the
// admission client's BaseUrl as held (trimmed at its start); empty without a
// game instance or without an admission client.
FString GetCharacterServiceUrl(const UObject* WorldContextObject);

// The settlement client of Object's game instance; null without a game
// instance or without a settlement client.
UVandrelSettlementClient* FindSettlementClient(const UObject* Object);
} // namespace VandrelNet
