// The local player's ticket: one join at most, and only to a trusted realm.

#include "VandrelTicketHolder.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelZoneAddress.h"

#include <gtest/gtest.h>

namespace
{
const FName Category(TEXT("LogVandrelNet"));

// The compiled realm is one host:port string, while LoginOptions takes the two apart; this keeps
// what stands before the first colon.
FString RealmHost()
{
	const FString& Realm = VandrelZoneAddress::CompiledRealm();
	return Realm.Left(Realm.Find(TEXT(":")));
}

TEST(VandrelTicketHolder, TheTicketRidesOnlyToATrustedRealm)
{
	const TArray<FString> Trusted = {VandrelZoneAddress::CompiledRealm()};
	FOutputDeviceCapture Capture;
	FVandrelTicketHolder Holder;
	// With no ticket held the options are empty even for a trusted realm.
	EXPECT_EQ(Holder.LoginOptions(true, true, RealmHost(), 7777, Trusted), FString());

	Holder.HoldTicket(TEXT("tk-secret-1"));
	EXPECT_TRUE(Holder.HasTicket());
	EXPECT_EQ(Holder.LoginOptions(true, true, RealmHost(), 7777, Trusted),
	          FString(TEXT("ZoneTicket=tk-secret-1")));
	// Same ticket, but an address that is not in the list: the join gets no ticket, and one error
	// names the address.
	EXPECT_EQ(Holder.LoginOptions(true, true, TEXT("127.0.0.1"), 17777, Trusted), FString());
	EXPECT_EQ(Capture.CountMessage(
	              Category, ELogVerbosity::Error,
	              TEXT("admission ticket withheld: the join to 127.0.0.1:17777 is not a realm this "
	                   "client was told about by the realm list, its build or its command line")),
	          1);
	EXPECT_TRUE(Holder.HasTicket()) << "a withheld ticket stays held";
	// With the first argument false the list is not applied, and the same loopback address now
	// gets the ticket.
	EXPECT_EQ(Holder.LoginOptions(false, true, TEXT("127.0.0.1"), 17777, Trusted),
	          FString(TEXT("ZoneTicket=tk-secret-1")));
	// Counted after both a withheld and a granted join, so neither path may write the ticket to
	// the log.
	EXPECT_EQ(Capture.CountContaining(TEXT("tk-secret-1")), 0) << "the ticket is never logged";

	Holder.ClearTicket();
	EXPECT_FALSE(Holder.HasTicket());
	EXPECT_EQ(Holder.LoginOptions(true, true, RealmHost(), 7777, Trusted), FString());
}

TEST(VandrelTicketHolder, FailuresForgetTheTicketAndKeepTheirText)
{
	FOutputDeviceCapture Capture;
	FVandrelTicketHolder Holder;
	Holder.HoldTicket(TEXT("t1"));
	Holder.HandleNetworkFailure(TEXT("FailureReceived"), TEXT("The realm is full."));
	EXPECT_FALSE(Holder.HasTicket());
	Holder.HoldTicket(TEXT("t2"));
	// An empty text still drops the ticket and logs a placeholder, but does not overwrite the
	// stored sentence, so "The realm is full." is what gets taken below.
	Holder.HandleNetworkFailure(TEXT("ConnectionLost"), TEXT(""));
	EXPECT_FALSE(Holder.HasTicket());
	EXPECT_TRUE(Capture.HasLine(
	    TEXT("LogVandrelNet: Warning: join failed (ConnectionLost): <the server sent no reason>")));
	EXPECT_FALSE(Holder.WasLastFailureInZone());
	EXPECT_EQ(Holder.TakeLastJoinFailure(), FString(TEXT("The realm is full.")));
	// Taking the text also empties it, so one failure is shown once.
	EXPECT_EQ(Holder.TakeLastJoinFailure(), FString());

	// A failure that ended a stay in a zone says so until it is taken; an
	// empty text after it keeps both.
	Holder.HandleNetworkFailure(TEXT("ConnectionLost"), TEXT("The connection to the zone was lost."), true);
	Holder.HandleNetworkFailure(TEXT("ConnectionLost"), TEXT(""), false);
	EXPECT_TRUE(Holder.WasLastFailureInZone());
	EXPECT_EQ(Holder.TakeLastJoinFailure(), FString(TEXT("The connection to the zone was lost.")));
	// Taking the text resets the in-zone flag too, so a caller that needs the flag must read it
	// first.
	EXPECT_FALSE(Holder.WasLastFailureInZone());
	Holder.HandleNetworkFailure(TEXT("ConnectionLost"), TEXT("gone"), true);
	// A travel failure with a text replaces both the sentence and the flag; "gone" is never handed
	// out.
	Holder.HandleTravelFailure(TEXT("LoadMapFailure"), TEXT("No such map."));
	EXPECT_FALSE(Holder.WasLastFailureInZone()) << "a later travel failure is a failed entry";
	EXPECT_EQ(Holder.TakeLastJoinFailure(), FString(TEXT("No such map.")));

	Holder.HoldTicket(TEXT("t3"));
	Holder.HandleTravelFailure(TEXT("InvalidURL"), TEXT(""));
	EXPECT_FALSE(Holder.HasTicket());
	EXPECT_TRUE(
	    Capture.HasLine(TEXT("LogVandrelNet: Warning: travel failed (InvalidURL): <no reason was given>")));

	// The choke point's sentence is what the menu shows, and no handshake begins.
	const FVandrelJoinVerdict Refused = VandrelZoneAddress::RefuseJoinTo(
	    true, TEXT("127.0.0.1"), 17777, {VandrelZoneAddress::CompiledRealm()});
	// An empty connection error means that the join is still good. Any text in it stops the
	// handshake and is quoted in the log.
	EXPECT_TRUE(Holder.ShouldBeginHandshake(FString()));
	EXPECT_FALSE(Holder.ShouldBeginHandshake(Refused.ConnectionError));
	EXPECT_TRUE(Capture.HasLine(
	    TEXT("LogVandrelNet: local player: no handshake for a join that has already failed "
	         "(This client joins only Vandrel's own realms, and 127.0.0.1:17777 is not one of "
	         "them.)")));
	// The refusal comes back through the travel failure and must reach the menu word for word.
	Holder.HandleTravelFailure(TEXT("PendingNetGameCreateFailure"), Refused.ConnectionError);
	EXPECT_EQ(Holder.TakeLastJoinFailure(), Refused.ConnectionError);
}
} // namespace
