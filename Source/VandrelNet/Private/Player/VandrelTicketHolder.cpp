/*
 * Keeps one admission ticket and the reason of the last failed join. The ticket is added to the
 * login options only if VandrelZoneAddress allows the destination, and a network or travel failure
 * drops it. The failure reason outlives the ticket until it is taken.
 */
#include "VandrelTicketHolder.h"

#include "VandrelNetLog.h"
#include "VandrelZoneAddress.h"

void FVandrelTicketHolder::HoldTicket(const FString& NewTicket)
{
	// A new ticket replaces the one held; the log line leaves its text out.
	Ticket = NewTicket;
	UE_LOG(LogVandrelNet, Log, TEXT("local player: holding an admission ticket for the next join"));
}

FString FVandrelTicketHolder::LoginOptions(bool bPinned, bool bHasJoin, const FString& Host, int32 Port,
                                           const TArray<FString>& Trusted) const
{
	if (Ticket.IsEmpty())
	{
		return FString();
	}
	if (!VandrelZoneAddress::MayCarryTicketTo(bPinned, bHasJoin, Host, Port, Trusted))
	{
		return FString();
	}
	return FString(TEXT("ZoneTicket=")) + Ticket;
}

bool FVandrelTicketHolder::ShouldBeginHandshake(const FString& ConnectionError) const
{
	if (ConnectionError.IsEmpty())
	{
		return true;
	}
	UE_LOG(LogVandrelNet, Log, TEXT("local player: no handshake for a join that has already failed (%s)"),
	       *ConnectionError);
	return false;
}

void FVandrelTicketHolder::HandleNetworkFailure(const FString& FailureType, const FString& Error,
                                                bool bInZone)
{
	// A failure without a reason keeps the earlier reason and its zone flag, so a bare second
	// report does not wipe out the useful first one.
	if (!Error.IsEmpty())
	{
		LastJoinFailure = Error;
		bLastFailureInZone = bInZone;
	}
	UE_LOG(LogVandrelNet, Warning, TEXT("join failed (%s): %s"), *FailureType,
	       Error.IsEmpty() ? TEXT("<the server sent no reason>") : *Error);
	Ticket = FString();
}

void FVandrelTicketHolder::HandleTravelFailure(const FString& FailureType, const FString& Error)
{
	if (!Error.IsEmpty())
	{
		LastJoinFailure = Error;
		// A travel failure is never counted as one inside a zone.
		bLastFailureInZone = false;
	}
	UE_LOG(LogVandrelNet, Warning, TEXT("travel failed (%s): %s"), *FailureType,
	       Error.IsEmpty() ? TEXT("<no reason was given>") : *Error);
	Ticket = FString();
}

// Reading clears the reason, so a second call returns an empty string until another failure brings
// one.
FString FVandrelTicketHolder::TakeLastJoinFailure()
{
	FString Taken = LastJoinFailure;
	LastJoinFailure = FString();
	bLastFailureInZone = false;
	return Taken;
}
