// The stores anyone may write to without a credential (failed sign-ins, new
// accounts, the launchers' reports) grow only as fast as their budgets allow:
// each address so many writes in a window, every address together ten times
// that, and the launchers' reports to the newest 16 MiB.

#include "BackendProcess.h"

#include <gtest/gtest.h>

#include <functional>

namespace VandrelBackendTests
{
namespace
{
// A POST of a JSON body from another loopback address than the test's own.
FReply PostFrom(const FBackendProcess& Backend, const std::string& From, const std::string& Path,
                const std::string& Body)
{
	FRawConnection Client(Backend.GetPort(), From);
	Client.Send("POST " + Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
	            "Content-Length: " + std::to_string(Body.size()) + "\r\n\r\n" + Body);
	return Client.ReadAnswer();
}

std::string LauncherReport(int Index, size_t PadBytes = 0)
{
	return FJson{{"install", "0f8e2b1c-3d4a-4b5c-9d6e-7f8091a2b3c4"},
	             {"update", FJson{{"result", "updated"}, {"run", Index}}},
	             {"crashes", FJson::array()},
	             {"pad", std::string(PadBytes, 'x')}}
	    .dump();
}
} // namespace

TEST(AnonymousStores, EachAddressAndEveryoneTogetherWriteWithinTheirBudgets)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	struct FStore
	{
		const char* Name;
		const char* Path;
		int PerAddress;
		double WindowSeconds;
		int Accepted;
		std::function<std::string(int)> Body;
	};
	const FStore Stores[] = {
	    {"failed sign-ins", "/api/auth/player/login", 100, 300, 401,
	     [](int Index)
	     {
		     return FJson{{"email", "nobody" + std::to_string(Index) + "@vandrel.test"},
		                  {"password", "wrong"}}
		         .dump();
	     }},
	    {"registrations", "/api/auth/player/register", 30, 3600, 201,
	     [](int Index)
	     {
		     return FJson{{"email", "newcomer" + std::to_string(Index) + "@vandrel.test"},
		                  {"password", "a long password"},
		                  {"display_name", "Newcomer"},
		                  {"birth_date", "2001-02-28"}}
		         .dump();
	     }},
	    {"launcher reports", "/api/telemetry/launcher/reports", 30, 3600, 202,
	     [](int Index) { return LauncherReport(Index); }},
	};
	int Sent = 0;
	for (const FStore& Store : Stores)
	{
		SCOPED_TRACE(Store.Name);
		for (int Index = 0; Index < Store.PerAddress; ++Index)
		{
			ASSERT_EQ(Backend.Call("POST", Store.Path, Store.Body(++Sent)).Status, Store.Accepted) << Index;
		}
		const FReply Spent = Backend.Call("POST", Store.Path, Store.Body(++Sent));
		EXPECT_EQ(Spent.Status, 429) << Spent.Body;
		EXPECT_EQ(Spent.Reason(), "rate_limited");
		EXPECT_EQ(Spent.Header("Retry-After"), std::to_string(static_cast<int>(Store.WindowSeconds)));
		EXPECT_EQ(Spent.Json["detail"]["retry_after"], static_cast<int>(Store.WindowSeconds));
		EXPECT_EQ(PostFrom(Backend, "127.0.0.2", Store.Path, Store.Body(++Sent)).Status, Store.Accepted)
		    << "another address has a budget of its own";
		Backend.MoveClock(Store.WindowSeconds);
		EXPECT_EQ(Backend.Call("POST", Store.Path, Store.Body(++Sent)).Status, Store.Accepted)
		    << "the window has passed";
	}
	const FJson Counts = Backend.Get("/test/records").Json;
	EXPECT_EQ(Counts["launcher_reports"], 32);
	// The failures of the first window have gone with it: only the one after it is kept.
	EXPECT_EQ(Counts["login_failures"], 1);

	// Everyone together: ten addresses' worth, and the eleventh is turned away.
	Backend.MoveClock(3600);
	for (int Address = 1; Address <= 10; ++Address)
	{
		const std::string From = "127.0.1." + std::to_string(Address);
		for (int Index = 0; Index < 30; ++Index)
		{
			ASSERT_EQ(
			    PostFrom(Backend, From, "/api/telemetry/launcher/reports", LauncherReport(++Sent)).Status,
			    202)
			    << From << " " << Index;
		}
	}
	const FReply Crowded =
	    PostFrom(Backend, "127.0.1.11", "/api/telemetry/launcher/reports", LauncherReport(0));
	EXPECT_EQ(Crowded.Status, 429) << Crowded.Body;
	EXPECT_EQ(Crowded.Reason(), "rate_limited");
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(AnonymousStores, TheLaunchersReportsKeptAreTheNewest16MiB)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	// Reports of exactly 60,000 bytes: 279 of them fill 16 MiB, the 280th does not fit.
	const size_t Pad = 60000 - LauncherReport(0).size();
	int Sent = 0;
	for (int Window = 0; Window < 10; ++Window)
	{
		for (int Index = 0; Index < 30; ++Index)
		{
			ASSERT_EQ(Backend.Call("POST", "/api/telemetry/launcher/reports", LauncherReport(Sent % 10, Pad))
			              .Status,
			          202);
			++Sent;
		}
		Backend.MoveClock(3600);
	}
	EXPECT_EQ(Backend.Get("/test/records").Json["launcher_reports"], 16 * 1024 * 1024 / 60000);
	EXPECT_EQ(Backend.Stop(), 0);
}
} // namespace VandrelBackendTests
