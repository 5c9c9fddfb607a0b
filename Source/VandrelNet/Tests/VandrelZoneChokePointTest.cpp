// The choke point's bindings follow the module's start-up and shut-down; in an
// unreleased process the post-init check leaves the engine's default host.

#include "VandrelZoneChokePoint.h"
#include "Engine/PendingNetGame.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/CoreDelegates.h"
#include "Misc/OutputDeviceCapture.h"
#include "Net/NetDelegates.h"
#include "VandrelNetModule.h"
#include "VandrelZoneAddress.h"

#include <gtest/gtest.h>

namespace
{
TEST(VandrelZoneChokePoint, BoundOnceBetweenStartUpAndShutDown)
{
	EXPECT_FALSE(VandrelZoneAddress::IsChokePointBound());
	FVandrelNetModule Module;
	Module.StartupModule();
	EXPECT_TRUE(VandrelZoneAddress::IsChokePointBound());
	VandrelZoneAddress::BindChokePoint();

	GConfig->SetString(TEXT("URL"), TEXT("Host"), TEXT("127.0.0.1"), GEngineIni);
	FOutputDeviceCapture Capture;
	FCoreDelegates::OnPostEngineInit.Broadcast();
	FString Host;
	EXPECT_TRUE(GConfig->GetString(TEXT("URL"), TEXT("Host"), Host, GEngineIni));
	EXPECT_EQ(Host, FString(TEXT("127.0.0.1"))) << "unpinned, the configuration is taken as written";
	EXPECT_EQ(Capture.CountContaining(TEXT("[URL] Host")), 0);
	GConfig->RemoveKey(TEXT("URL"), TEXT("Host"), GEngineIni);

	// The join hook is on the engine's event; unpinned it lets every join through.
	EXPECT_TRUE(FNetDelegates::OnPendingNetGameConnectionCreated.IsBound());
	UPendingNetGame* Join = NewObject<UPendingNetGame>();
	Join->URL.Host = TEXT("127.0.0.1");
	Join->URL.Port = 1;
	FNetDelegates::OnPendingNetGameConnectionCreated.Broadcast(Join);
	EXPECT_FALSE(VandrelZoneAddress::HasConnectionError(Join));
	EXPECT_EQ(Capture.CountContaining(TEXT("zone connection refused")), 0);
	Join->ConditionalBeginDestroy();

	Module.ShutdownModule();
	EXPECT_FALSE(VandrelZoneAddress::IsChokePointBound());
	// (The network layer keeps its own post-init binding, so that event stays bound.)
	EXPECT_FALSE(FNetDelegates::OnPendingNetGameConnectionCreated.IsBound());
}

TEST(VandrelZoneChokePoint, ARefusedJoinCarriesTheSentenceAsItsConnectionError)
{
	const TArray<FString> Trusted = {VandrelZoneAddress::CompiledRealm()};
	const FString& Realm = VandrelZoneAddress::CompiledRealm();
	UPendingNetGame* Join = NewObject<UPendingNetGame>();
	Join->URL.Host = Realm.Left(Realm.Find(TEXT(":"))).ToUpper();
	Join->URL.Port = 7777;
	FOutputDeviceCapture Capture;
	EXPECT_FALSE(VandrelZoneAddress::RefuseJoin(true, Join, Trusted));
	EXPECT_FALSE(VandrelZoneAddress::HasConnectionError(Join));
	EXPECT_TRUE(VandrelZoneAddress::MayCarryTicket(true, Join, Trusted));
	EXPECT_EQ(Capture.Num(), 0);

	Join->URL.Host = TEXT("127.0.0.1");
	Join->URL.Port = 17777;
	EXPECT_FALSE(VandrelZoneAddress::RefuseJoin(false, Join, Trusted));
	EXPECT_TRUE(VandrelZoneAddress::MayCarryTicket(false, Join, Trusted));
	EXPECT_EQ(Capture.Num(), 0) << "unpinned, nothing is refused or logged";
	EXPECT_FALSE(VandrelZoneAddress::MayCarryTicket(true, Join, Trusted));
	EXPECT_FALSE(VandrelZoneAddress::HasConnectionError(Join)) << "before the choke point, no error";
	EXPECT_TRUE(VandrelZoneAddress::RefuseJoin(true, Join, Trusted));
	EXPECT_TRUE(VandrelZoneAddress::HasConnectionError(Join));
	EXPECT_EQ(Join->ConnectionError.ToString(),
	          FString(TEXT(
	              "This client joins only Vandrel's own realms, and 127.0.0.1:17777 is not one of them.")));
	EXPECT_EQ(Capture.CountVerbosity(FName(TEXT("LogVandrelNet")), ELogVerbosity::Error), 2)
	    << "one for the withheld ticket, one for the refused join";
	Join->ConditionalBeginDestroy();

	// A local world has no join: nothing to refuse, and the ticket question answers yes.
	EXPECT_FALSE(VandrelZoneAddress::RefuseJoin(true, nullptr, Trusted));
	EXPECT_TRUE(VandrelZoneAddress::MayCarryTicket(true, nullptr, Trusted));
	EXPECT_FALSE(VandrelZoneAddress::HasConnectionError(nullptr));
}
} // namespace
