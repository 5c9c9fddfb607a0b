#pragma once

// What the game's local player does with the admission ticket: holds it until
// the next join, adds it to that join's login options only when the join goes
// to a trusted realm, and forgets it after the next map load or a failed join,
// so a ticket is offered to one join at most. It also keeps the last failure
// text for the main menu, and whether it ended a stay in a zone rather than a
// join (the menu words the two differently). The local player class binds the engine's events and
// hooks to these operations.
//
// Thread: game thread. The ticket is never logged or written to disk.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"

class FVandrelTicketHolder
{
public:
	// Replaces any ticket held before.
	void HoldTicket(const FString& Ticket);
	bool HasTicket() const { return !Ticket.IsEmpty(); }

	// The login options of a join to Host:Port: "ZoneTicket=<ticket>" when a
	// ticket is held and the zone-address rules let it ride, else empty. The
	// ticket stays held either way. bHasJoin false: a local world.
	FString LoginOptions(bool bPinned, bool bHasJoin, const FString& Host, int32 Port,
	                     const TArray<FString>& Trusted) const;

	// False (and a line naming the error) for a join that already carries a
	// connection error: its handshake must not begin.
	bool ShouldBeginHandshake(const FString& ConnectionError) const;

	// Keeps a non-empty error text for the menu, warns, forgets the ticket.
	// FailureType is the engine's text form of the failure ("ConnectionLost").
	// bInZone: the failure ended a stay in a zone the player was in, not a join.
	void HandleNetworkFailure(const FString& FailureType, const FString& Error, bool bInZone = false);
	void HandleTravelFailure(const FString& FailureType, const FString& Error);
	// After any map load.
	void ClearTicket() { Ticket = FString(); }

	// Whether the kept failure text ended a stay in a zone (until it is taken).
	bool WasLastFailureInZone() const { return bLastFailureInZone; }
	// The kept failure text, once; then empty.
	FString TakeLastJoinFailure();

private:
	FString Ticket;
	FString LastJoinFailure;
	bool bLastFailureInZone = false;
};
