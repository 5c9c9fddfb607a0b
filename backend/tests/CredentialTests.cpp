// Every route asks for the credential its surface needs: each zone route turns
// away a request without the service's own token, and each player route one
// without a live player token, before it looks at anything else.

#include "BackendProcess.h"

#include <gtest/gtest.h>

namespace VandrelBackendTests
{
namespace
{
// The route's path with each {placeholder} filled in.
std::string Filled(std::string Path)
{
	for (size_t Open = Path.find('{'); Open != std::string::npos; Open = Path.find('{'))
	{
		Path.replace(Open, Path.find('}', Open) - Open + 1, Ysolde);
	}
	return Path;
}
} // namespace

TEST(Credentials, EveryZoneRouteNeedsItsServicesTokenAndEveryPlayerRouteALivePlayer)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	const std::string Player = Backend.SignIn();
	const FReply Routes = Backend.Get("/test/routes");
	ASSERT_EQ(Routes.Status, 200);
	int Zone = 0;
	int PlayerRoutes = 0;
	std::vector<std::pair<std::string, std::string>> PlayerCalls;
	for (const FJson& Route : Routes.Json["routes"])
	{
		const std::string Access = Route["access"];
		const std::string Method = Route["method"];
		const std::string Path = Filled(Route["path"]);
		SCOPED_TRACE(Method + " " + Path);
		if (Access == "service")
		{
			const std::string Service = Path.substr(5, Path.find('/', 5) - 5);
			const std::string Foreign = Service == "economy" ? "social" : "economy";
			for (const FHeaders& Headers :
			     {FHeaders{}, FHeaders{{"Authorization", "Bearer " + Backend.ServiceToken(Foreign)}},
			      FHeaders{{"Authorization", "Basic " + Backend.ServiceToken(Service)}}})
			{
				const FReply Refused = Backend.Call(Method, Path, "{}", Headers);
				EXPECT_EQ(Refused.Status, 401) << Refused.Body;
				EXPECT_EQ(Refused.Header("WWW-Authenticate"), "Bearer");
			}
			EXPECT_EQ(Backend.Call(Method, Path, "{}", {{"Authorization", Player}}).Status, 403);
			++Zone;
		}
		else if (Access == "player")
		{
			EXPECT_EQ(Backend.Call(Method, Path, "{}").Status, 401);
			EXPECT_EQ(Backend
			              .Call(Method, Path, "{}",
			                    {{"Authorization", "Bearer " + Backend.ServiceToken("character")}})
			              .Status,
			          403);
			PlayerCalls.emplace_back(Method, Path);
			++PlayerRoutes;
		}
	}
	EXPECT_EQ(Zone, 32);
	EXPECT_EQ(PlayerRoutes, 6);
	Backend.MoveClock(900);
	for (const auto& [Method, Path] : PlayerCalls)
	{
		const FReply Expired = Backend.Call(Method, Path, "{}", {{"Authorization", Player}});
		EXPECT_EQ(Expired.Status, 401) << Method << " " << Path;
		EXPECT_EQ(Expired.Reason(), "token_expired");
	}
	EXPECT_EQ(Backend.Stop(), 0);
}
} // namespace VandrelBackendTests
