// Linked into every test program that makes the game's clients (the CMake
// object library VandrelShippedHostsClosed). The shipped configuration names the
// game's own hosts (services, release bucket, web links), which a test never
// reaches: a client whose address no test pointed at a fake would look the name
// up, wait for the resolver and reach outside. Before each test the HTTP
// manager's loopback seam sends every connection to one of those hosts to
// 127.0.0.1:9, where nothing listens: the request is refused at once and fails
// as any unreachable service does, while its URL (and every word a client says
// about it) stays the shipped one. A test that routes a host to its own fake
// clears the seam first (FHttpManager::ClearTestTransport), as its tear-down
// does; the next test gets the closed routes again.

#include "HttpManager.h"
#include "HttpModule.h"
#include "VandrelNetBuild.h"
#include "VandrelServiceUrl.h"

#include <gtest/gtest.h>

namespace
{
// The discard port: nothing listens on it on a test machine.
constexpr int32 ClosedPort = 9;

// The closed routes, in place of any a test left.
void CloseShippedHosts()
{
	FHttpManager& Manager = FHttpModule::Get().GetHttpManager();
	Manager.ClearTestTransport();
	TArray<FString> Hosts{VandrelNetBuild::ServiceHost()};
	for (const FVandrelPinnedKey& Key : VandrelNetBuild::PinnedKeys())
	{
		Hosts.AddUnique(VandrelServiceUrl::HostOf(Key.Default));
	}
	for (const FString& Host : Hosts)
	{
		if (!Host.IsEmpty())
		{
			Manager.AddLoopbackRouteForTests(Host, 443, ClosedPort);
			Manager.AddLoopbackRouteForTests(Host, 80, ClosedPort);
		}
	}
}

// Before every test. A death test's child process hears no test events, but
// sets up the environment, so both close the hosts.
class FShippedHostsClosed : public testing::EmptyTestEventListener
{
	void OnTestStart(const testing::TestInfo&) override { CloseShippedHosts(); }
};

class FShippedHostsClosedFromTheStart : public testing::Environment
{
	void SetUp() override { CloseShippedHosts(); }
};

const bool bListening = []
{
	testing::UnitTest::GetInstance()->listeners().Append(new FShippedHostsClosed);
	testing::AddGlobalTestEnvironment(new FShippedHostsClosedFromTheStart);
	return true;
}();
} // namespace
