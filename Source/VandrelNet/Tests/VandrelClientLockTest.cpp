// The lock-down's debug-binding switch and the TCP messaging bridge, through
// the engine's command line and exec handlers.

#include "VandrelClientLock.h"
#include "Engine/Console.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Misc/CommandLine.h"
#include "Misc/OutputDevice.h"
#include "Misc/OutputDeviceCapture.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Parse.h"
#include "Misc/SelfRegisteringExec.h"
#include "VandrelNetLog.h"

#include <gtest/gtest.h>

namespace
{
const FName Category(TEXT("LogVandrelNet"));

// First the pure function on a given line, then the same rule on the process's real command line.
// Passing a line that already has the switch returns it unchanged, and with false nothing is
// added.
TEST(VandrelClientLock, TheDebugBindingSwitchIsAppendedOnceWhenPinned)
{
	const FString Line = TEXT("\"/work/Vandrel/Vandrel.uproject\" -log -windowed");
	const FString Extended = VandrelClientLock::WithNoDebugExecBindings(true, Line);
	EXPECT_EQ(Extended, Line + TEXT(" -NoDebugExecBindings"));
	EXPECT_FALSE(FParse::Param(*Line, TEXT("NoDebugExecBindings")));
	EXPECT_TRUE(FParse::Param(*Extended, TEXT("NoDebugExecBindings")));
	EXPECT_EQ(VandrelClientLock::WithNoDebugExecBindings(true, Extended), Extended);
	EXPECT_EQ(VandrelClientLock::WithNoDebugExecBindings(false, Line), Line);

	// The command line belongs to the whole process, so it is put back at the end; otherwise later
	// tests would run with "-log". It is copied into an FString because the engine returns a
	// pointer into the buffer that `Set` overwrites.
	const FString Before = FCommandLine::Get();
	FOutputDeviceCapture Capture;
	EXPECT_FALSE(VandrelClientLock::AppendNoDebugExecBindings(false));
	EXPECT_EQ(FString(FCommandLine::Get()), Before);
	VandrelClientLock::Apply();
	EXPECT_EQ(FString(FCommandLine::Get()), Before) << "an unreleased process is not locked";
	EXPECT_EQ(Capture.Num(), 0);

	// Starts from a line without the switch, so that the first call has something to append and
	// returns true. The second finds it there and returns false, so the result tells whether the
	// line was changed.
	FCommandLine::Set(TEXT("-log"));
	EXPECT_TRUE(VandrelClientLock::AppendNoDebugExecBindings(true));
	EXPECT_TRUE(FParse::Param(FCommandLine::Get(), TEXT("NoDebugExecBindings")));
	EXPECT_TRUE(
	    Capture.HasLine(TEXT("LogVandrelNet: client lock: -NoDebugExecBindings added to this process's "
	                         "command line, so no key runs a console command from Input.ini's "
	                         "DebugExecBindings (VDL-0286)")));
	EXPECT_FALSE(VandrelClientLock::AppendNoDebugExecBindings(true));
	FCommandLine::Set(*Before);
}

// A stand-in for the TCP messaging plugin's command family.
class FTcpMessagingExec : public FSelfRegisteringExec
{
public:
	bool bBridge = true;
	// Set to false, the handler accepts the shutdown command but keeps its bridge, the case in
	// which the lock has to report a failure.
	bool bShutsDown = true;
	int32 Shutdowns = 0;

	// Being a self-registering exec, the object answers the engine's commands only while it lives,
	// which is why the test below opens a scope for it. Returning false leaves a command to other
	// handlers.
	bool Exec(UWorld*, const TCHAR* Cmd, FOutputDevice& Ar) override
	{
		const FString Command = Cmd;
		if (Command == TEXT("TCPMESSAGING STATUS"))
		{
			Ar.Log(TEXT("Protocol Version: 3"));
			Ar.Log(bBridge ? TEXT("Message Bridge: Initialized and enabled")
			               : TEXT("Message Bridge: Not initialized."));
			return true;
		}
		if (Command == TEXT("TCPMESSAGING SHUTDOWN"))
		{
			++Shutdowns;
			// A bridge that is down stays down. One that is up goes down only if bShutsDown is
			// set: true and true give false, true and false leave it true.
			bBridge = bBridge && !bShutsDown;
			return true;
		}
		return false;
	}
};

TEST(VandrelClientLock, TheViewportsConsoleIsTakenOnlyWhenPinned)
{
	UEngine* Engine = NewObject<UEngine>();
	UGameViewportClient* Viewport = UGameViewportClient::CreateGameViewport(nullptr, nullptr);
	UConsole* Console = Viewport->ViewportConsole;
	ASSERT_NE(Console, nullptr) << "the engine's viewport comes with a console";
	ASSERT_TRUE(GLog->IsRedirectingTo(Console));
	FOutputDeviceCapture Capture;

	EXPECT_FALSE(VandrelClientLock::TakeConsole(false, Viewport));
	EXPECT_EQ(Viewport->ViewportConsole, Console);
	EXPECT_TRUE(GLog->IsRedirectingTo(Console));
	EXPECT_EQ(Capture.Num(), 0);

	// Taking the console means two things besides the true result: the viewport lets go of it, and
	// the log stops writing to it. Without the second, the detached console would go on receiving
	// lines.
	EXPECT_TRUE(VandrelClientLock::TakeConsole(true, Viewport));
	EXPECT_EQ(Viewport->ViewportConsole, nullptr);
	EXPECT_FALSE(GLog->IsRedirectingTo(Console));
	EXPECT_EQ(
	    Capture.GetLines(),
	    TArray<FString>{TEXT("LogVandrelNet: client lock: the viewport's console (/Script/Engine.Console) is "
	                         "taken away, so no key opens a console and nothing typed reaches the command "
	                         "executor (VDL-0286)")});
	// Taken off the log: it sees no more lines.
	const int32 Shown = Console->GetScrollback().Num();
	// The local pointer is what still reaches the console, as the viewport no longer refers to it.
	// An unchanged scrollback proves the removal by effect and not just by the log's own list.
	UE_LOG(LogVandrelNet, Log, TEXT("a line after the console was taken"));
	EXPECT_EQ(Console->GetScrollback().Num(), Shown);

	EXPECT_FALSE(VandrelClientLock::TakeConsole(true, Viewport)) << "nothing left to take";
	EXPECT_FALSE(VandrelClientLock::TakeConsole(true, nullptr)) << "no viewport is no fault";
	Viewport->ConditionalBeginDestroy();
	Engine->ConditionalBeginDestroy();
}

// `Apply` runs twice and a single `Release` must undo it, so the second call may not leave another
// binding behind. Being bound is not enough to take a console: in this unreleased process a new
// viewport keeps its own.
TEST(VandrelClientLock, TheConsoleRemovalIsBoundFromApplyToRelease)
{
	VandrelClientLock::Apply();
	EXPECT_TRUE(VandrelClientLock::IsConsoleRemovalBound());
	VandrelClientLock::Apply();
	// Unreleased, a new viewport keeps its console.
	UGameViewportClient* Viewport = UGameViewportClient::CreateGameViewport(nullptr, nullptr);
	EXPECT_NE(Viewport->ViewportConsole, nullptr);
	Viewport->ConditionalBeginDestroy();
	VandrelClientLock::Release();
	EXPECT_FALSE(VandrelClientLock::IsConsoleRemovalBound());
}

TEST(VandrelClientLock, TheTcpBridgeIsShutWhenPinned)
{
	// A bridge that is initialized but disabled still counts as one. "Not initialized." and an
	// empty status, which is also what comes back when no handler is registered, count as none.
	EXPECT_TRUE(VandrelClientLock::HasTcpBridge(
	    TEXT("Protocol Version: 3\nMessage Bridge: Initialized and enabled")));
	EXPECT_TRUE(VandrelClientLock::HasTcpBridge(TEXT("Message Bridge: Initialized, but disabled")));
	EXPECT_FALSE(VandrelClientLock::HasTcpBridge(TEXT("Message Bridge: Not initialized.")));
	EXPECT_FALSE(VandrelClientLock::HasTcpBridge(TEXT("")));
	EXPECT_EQ(VandrelClientLock::QueryTcpMessagingStatus(), FString()) << "no handler, no answer";
	EXPECT_FALSE(VandrelClientLock::ShutTcpBridge(true));

	FOutputDeviceCapture Capture;
	{
		FTcpMessagingExec Tcp;
		EXPECT_TRUE(VandrelClientLock::HasTcpBridge(VandrelClientLock::QueryTcpMessagingStatus()));
		EXPECT_FALSE(VandrelClientLock::ShutTcpBridge(false));
		EXPECT_EQ(Tcp.Shutdowns, 0);
		// The result says that a bridge was found, not that it is gone. It is true here, where the
		// shutdown works, and true again below, where the handler keeps its bridge.
		EXPECT_TRUE(VandrelClientLock::ShutTcpBridge(true));
		EXPECT_EQ(Tcp.Shutdowns, 1);
		EXPECT_FALSE(VandrelClientLock::HasTcpBridge(VandrelClientLock::QueryTcpMessagingStatus()));
		EXPECT_EQ(Capture.CountContaining(
		              TEXT("client lock: the TcpMessaging transport held a bridge, which a "
		                   "released client never does unless its command line asks (-Messaging, "
		                   "with -TcpMessagingListen= or -TcpMessagingConnect=); it is shut down "
		                   "(VDL-0286)")),
		          1);
		EXPECT_FALSE(VandrelClientLock::ShutTcpBridge(true)) << "nothing left to shut";

		Tcp.bBridge = true;
		Tcp.bShutsDown = false;
		EXPECT_TRUE(VandrelClientLock::ShutTcpBridge(true));
		EXPECT_EQ(
		    Capture.CountContaining(TEXT("it did NOT shut down, and the bus's interceptor is what stands")),
		    1);
		// One error for each call that found a bridge: the successful shutdown is logged at this
		// level as well, since a bridge should not have been there at all.
		EXPECT_EQ(Capture.CountVerbosity(Category, ELogVerbosity::Error), 2);
	}
}

// The order of the list is part of the expectation, as each type is checked by index. Only the
// ends of the names are compared, so the prefix may vary. Ping and Pong must stay out, which
// leaves them to pass.
TEST(VandrelClientLock, FourActingMessageTypesAreIntercepted)
{
	const TArray<FString> Types = VandrelClientLock::InterceptedMessageTypes();
	ASSERT_EQ(Types.Num(), 4);
	EXPECT_TRUE(Types[0].EndsWith(TEXT("EngineServiceExecuteCommand")));
	EXPECT_TRUE(Types[1].EndsWith(TEXT("EngineServiceTerminate")));
	EXPECT_TRUE(Types[2].EndsWith(TEXT("EngineServiceAuthGrant")));
	EXPECT_TRUE(Types[3].EndsWith(TEXT("EngineServiceAuthDeny")));
	for (const FString& Type : Types)
	{
		EXPECT_EQ(Type.Find(TEXT("Ping")), INDEX_NONE);
		EXPECT_EQ(Type.Find(TEXT("Pong")), INDEX_NONE);
	}
}
} // namespace
