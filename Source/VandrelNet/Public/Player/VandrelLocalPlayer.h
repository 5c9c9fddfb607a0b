#pragma once

// The game's local player (the engine configuration names it as the class of
// local players, [/Script/Engine.Engine] LocalPlayerClassName). It carries the
// admission ticket the character client obtained to the next join, as the
// login option "ZoneTicket=<ticket>" and only when the join goes to one of the
// game's own realms; it forgets the ticket after the next map load or a failed
// join, keeps the text of the last failure for the main menu (and whether it
// ended a stay in a zone rather than a join), and begins no handshake for a
// join that has already failed.
//
// Thread: game thread. The ticket is never logged or written to disk.

#include "Engine/LocalPlayer.h"
#include "Misc/EngineFailureDelegates.h"
#include "Templates/Function.h"
#include "VandrelTicketHolder.h"

class UNetDriver;
class UPendingNetGame;
class UWorld;

class UVandrelLocalPlayer : public ULocalPlayer
{
	DECLARE_VANDREL_CLASS(UVandrelLocalPlayer, ULocalPlayer)

public:
	// Replaces any ticket held before.
	void HoldTicket(const FString& Ticket);
	bool HasTicket() const { return Holder.HasTicket(); }
	// Empties the held ticket (and releases its storage): the next join
	// carries no ZoneTicket until a new one is held.
	void ForgetAdmissionTicket() { Holder.ClearTicket(); }
	// The last join or travel failure's text, once; then empty.
	FString TakeLastJoinFailure() { return Holder.TakeLastJoinFailure(); }
	// Whether that failure ended a stay in a zone (the connection of a client
	// world went), rather than a join or a travel; asked before taking it.
	bool WasLastJoinFailureInZone() const { return Holder.WasLastFailureInZone(); }

	// "ZoneTicket=<ticket>" when a ticket is held and the zone-address rules let
	// it ride on the pending join of this player's world context (no join: a
	// local world); else empty. The ticket stays held either way.
	FString GetGameLoginOptions() const override;
	// The pre-handshake hook: calls OnComplete at once unless the join already
	// carries a connection error, in which case the handshake never begins.
	void PreBeginHandshake(UPendingNetGame* Join, TFunction<void()> OnComplete);

	// The engine's failure events and the after-map-load event.
	void HandleNetworkFailure(UWorld* World, UNetDriver* NetDriver, ENetworkFailure::Type FailureType,
	                          const FString& ErrorString);
	void HandleTravelFailure(UWorld* World, ETravelFailure::Type FailureType, const FString& ErrorString);
	void ClearTicket(UWorld* LoadedWorld);

	// The pending join of this player's world context, or null.
	UPendingNetGame* GetPendingJoin() const;

	// Binds the engine's events (not for the class default object) and fills
	// the pending join's hooks so that they ask the joining context's local player.
	void PostInitProperties() override;

protected:
	void BeginDestroy() override;

private:
	FVandrelTicketHolder Holder;
	FDelegateHandle NetworkFailureHandle;
	FDelegateHandle TravelFailureHandle;
	FDelegateHandle PostLoadMapHandle;
};
