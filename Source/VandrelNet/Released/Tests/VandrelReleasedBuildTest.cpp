// A program built as the game client is released with or without the switch.

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/URL.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/CoreDelegates.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelClientLock.h"
#include "VandrelReleasedClient.h"
#include "VandrelZoneChokePoint.h"

#include <gtest/gtest.h>

namespace
{
TEST(VandrelReleasedBuild, EveryClientIsReleased)
{
	EXPECT_TRUE(VandrelNet::IsBuiltAsReleasedClient());
	FCommandLine::Set(TEXT("-log"));
	EXPECT_TRUE(VandrelNet::IsReleasedClient());
	EXPECT_TRUE(VandrelNet::IsReleasedFor(VandrelNet::IsBuiltAsReleasedClient(), TEXT("")));
	EXPECT_TRUE(VandrelNet::IsReleasedFor(VandrelNet::IsBuiltAsReleasedClient(), TEXT("-VandrelAsReleased")));
}
} // namespace

namespace
{
// The engine has read [URL] Host into its default join host; a released client
// empties it once the engine is up, so no map it opens becomes a join.
TEST(VandrelReleasedBuild, TheEnginesDefaultJoinHostIsEmptiedAfterStartUp)
{
	GConfig->SetString(TEXT("URL"), TEXT("Host"), TEXT("zone.elsewhere.example"), GEngineIni);
	FURL::StaticInit();
	ASSERT_EQ(FURL::UrlConfig.DefaultHost, FString(TEXT("zone.elsewhere.example")));
	ASSERT_FALSE(FURL(nullptr, TEXT("Menu"), TRAVEL_Absolute).IsLocalInternal());

	FOutputDeviceCapture Capture;
	VandrelZoneAddress::BindChokePoint();
	FCoreDelegates::OnPostEngineInit.Broadcast();
	FCoreDelegates::OnPostEngineInit.Broadcast();
	VandrelZoneAddress::UnbindChokePoint();

	EXPECT_TRUE(FURL::UrlConfig.DefaultHost.IsEmpty());
	EXPECT_TRUE(FURL(nullptr, TEXT("Menu"), TRAVEL_Absolute).IsLocalInternal());
	EXPECT_EQ(Capture.CountContaining(TEXT("[URL] Host in Engine.ini names 'zone.elsewhere.example'")), 1);
	GConfig->RemoveKey(TEXT("URL"), TEXT("Host"), GEngineIni);
	FURL::UrlConfig.Reset();
}
} // namespace

namespace
{
// Every game viewport the engine makes in a released client loses its console
// the moment it is announced.
TEST(VandrelReleasedBuild, TheEnginesViewportComesWithoutAConsole)
{
	GEngine = NewObject<UEngine>();
	VandrelClientLock::Apply();
	FOutputDeviceCapture Capture;
	UGameViewportClient* Viewport = UGameViewportClient::CreateGameViewport(GEngine, nullptr);
	EXPECT_EQ(Viewport->ViewportConsole, nullptr);
	EXPECT_EQ(Capture.CountContaining(
	              TEXT("client lock: the viewport's console (/Script/Engine.Console) is taken away")),
	          1);
	VandrelClientLock::Release();
	GEngine->ConditionalBeginDestroy();
	GEngine = nullptr;
}
} // namespace
