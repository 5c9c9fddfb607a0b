// The network module's start-up and shut-down: the ring on the engine log.

#include "VandrelNetModule.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Modules/ModuleManager.h"
#include "VandrelLogRing.h"
#include "VandrelNetLog.h"
#include "VandrelTransportGuard.h"

#include <gtest/gtest.h>

namespace
{
// The module manager is shared by the whole process, so this test needs the module unloaded on
// entry and unloads it again before it ends.
TEST(VandrelNetModule, StartUpAttachesTheRingAndShutDownDetachesIt)
{
	FModuleManager& Modules = FModuleManager::Get();
	const FName Name(TEXT("VandrelNet"));
	ASSERT_FALSE(Modules.IsModuleLoaded(Name));
	EXPECT_EQ(FVandrelNetModule::GetLogTail(), FString());
	EXPECT_FALSE(Modules.IsModuleLoaded(Name)) << "asking for the tail loads nothing";

	auto* Module = static_cast<FVandrelNetModule*>(Modules.LoadModule(Name));
	ASSERT_NE(Module, nullptr);
	EXPECT_FALSE(Module->IsGameModule());
	ASSERT_NE(Module->GetLogRing(), nullptr);
	EXPECT_EQ(Module->GetLogRing()->GetCapacity(), 65536);
	EXPECT_FALSE(VandrelServiceUrl::IsTransportGuarded());

	// The address goes in raw. The tail is expected to hold the marker in its place with the words
	// around it intact, so redaction replaces the address and not the line.
	UE_LOG(LogVandrelNet, Warning, TEXT("bug report for jane@mail.example"));
	const FString Tail = FVandrelNetModule::GetLogTail();
	// The ring's own announcement must be the oldest line, which holds only while less than 65536
	// bytes have been logged since the load.
	EXPECT_TRUE(Tail.StartsWith(
	    TEXT("LogVandrelNet: log ring: keeping the last 65536 bytes of this session's log for "
	         "bug reports, redacted at write\n"),
	    ESearchCase::CaseSensitive))
	    << Tail.ToUtf8();
	EXPECT_NE(Tail.Find(TEXT("LogVandrelNet: Warning: bug report for [redacted-email]\n")), INDEX_NONE)
	    << Tail.ToUtf8();

	// Module must not be used past this call.
	EXPECT_TRUE(Modules.UnloadModule(Name));
	EXPECT_EQ(FVandrelNetModule::GetLogTail(), FString());
	// Logging after the ring is gone reaches no destroyed device.
	UE_LOG(LogVandrelNet, Log, TEXT("after shut-down"));
}
} // namespace
