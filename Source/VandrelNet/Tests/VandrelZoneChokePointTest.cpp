// The choke point's bindings follow the module's start-up and shut-down; in an
// unreleased process the post-init check leaves the engine's default host.

#include "VandrelZoneChokePoint.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/CoreDelegates.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelNetModule.h"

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

	Module.ShutdownModule();
	EXPECT_FALSE(VandrelZoneAddress::IsChokePointBound());
	EXPECT_FALSE(FCoreDelegates::OnPostEngineInit.IsBound());
}
} // namespace
