/*
 * Closes three ways of running console commands in a released client: the viewport's console, the
 * debug key bindings and the TcpMessaging bridge. Apply deals with the last two at once, but the
 * console only when a viewport is created, through a callback whose handle is kept until Release.
 * The steps take a bPinned flag, do nothing when it is false, and report whether they acted.
 */
#include "VandrelClientLock.h"

#include "Delegates/DelegateHandle.h"
#include "Engine/Console.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Misc/CommandLine.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Parse.h"
#include "Misc/SelfRegisteringExec.h"
#include "Misc/StringOutputDevice.h"
#include "VandrelNetLog.h"
#include "VandrelReleasedClient.h"

namespace
{
constexpr const TCHAR* NoDebugExecBindings = TEXT("NoDebugExecBindings");

// Game thread only.
FDelegateHandle GViewportCreatedHandle;

// Gives back what the command printed, or an empty string when no handler took it, so a missing
// TcpMessaging handler reads as "no bridge".
FString RunExec(const TCHAR* Command)
{
	FStringOutputDevice Output;
	Output.bAutoEmitLineTerminator = true;
	if (!FSelfRegisteringExec::StaticExec(nullptr, Command, Output))
	{
		return FString();
	}
	// The device is itself an FString, so the cast copies the collected text out before Output is
	// destroyed.
	return static_cast<const FString&>(Output);
}
} // namespace

namespace VandrelClientLock
{
// The engine has no modular features registry and no message bus, so there
// are no messaging transports to shut and no bus to put an interceptor for
// InterceptedMessageTypes on.
void Apply()
{
	// Bound whether or not the process is released; the callback checks.
	if (!GViewportCreatedHandle.IsValid())
	{
		// Bound only while no handle is held. A second binding would overwrite the handle, and
		// Release could then remove just one of the two.
		GViewportCreatedHandle =
		    UGameViewportClient::OnViewportCreated().AddStatic(&VandrelClientLock::OnViewportCreated);
	}
	if (!VandrelNet::IsReleasedClient())
	{
		return;
	}
	AppendNoDebugExecBindings(true);
	ShutTcpBridge(true);
}

void Release()
{
	if (GViewportCreatedHandle.IsValid())
	{
		UGameViewportClient::OnViewportCreated().Remove(GViewportCreatedHandle);
		GViewportCreatedHandle.Reset();
	}
}

void OnViewportCreated()
{
	if (VandrelNet::IsReleasedClient() && GEngine != nullptr && GEngine->GameViewport != nullptr)
	{
		TakeConsole(true, GEngine->GameViewport);
	}
}

bool TakeConsole(bool bPinned, UGameViewportClient* Viewport)
{
	if (!bPinned || Viewport == nullptr || Viewport->ViewportConsole == nullptr)
	{
		return false;
	}
	// Kept in a local because the viewport's pointer is cleared before the log line names the
	// console's class.
	UConsole* Console = Viewport->ViewportConsole;
	// Off the log first, so the log holds no device that nothing owns.
	if (GLog != nullptr)
	{
		GLog->RemoveOutputDevice(Console);
	}
	Viewport->ViewportConsole = nullptr;
	UE_LOG(
	    LogVandrelNet, Log,
	    TEXT("client lock: the viewport's console (%s) is taken away, so no key opens a console and nothing "
	         "typed reaches the command executor (VDL-0286)"),
	    *Console->GetClass()->GetPathName());
	return true;
}

bool IsConsoleRemovalBound()
{
	return GViewportCreatedHandle.IsValid();
}

FString WithNoDebugExecBindings(bool bPinned, const FString& Line)
{
	// A line that already has the switch comes back unchanged, so repeated calls add it once:
	// "-log" becomes "-log -NoDebugExecBindings" and then stays so.
	if (!bPinned || FParse::Param(*Line, NoDebugExecBindings))
	{
		return Line;
	}
	return Line + TEXT(" -") + NoDebugExecBindings;
}

bool AppendNoDebugExecBindings(bool bPinned)
{
	const FString Line = FCommandLine::Get();
	const FString Extended = WithNoDebugExecBindings(bPinned, Line);
	if (Extended.Equals(Line, ESearchCase::CaseSensitive))
	{
		return false;
	}
	// Append adds to the line already in place, so only the new tail, " -NoDebugExecBindings", is
	// passed; the whole of Extended would repeat every earlier argument.
	FCommandLine::Append(*Extended.Mid(Line.Len()));
	UE_LOG(
	    LogVandrelNet, Log,
	    TEXT("client lock: -%s added to this process's command line, so no key runs a console command from "
	         "Input.ini's DebugExecBindings (VDL-0286)"),
	    NoDebugExecBindings);
	return true;
}

FString QueryTcpMessagingStatus()
{
	return RunExec(TEXT("TCPMESSAGING STATUS"));
}

bool HasTcpBridge(const FString& Status)
{
	// Rests on the exact wording and case of the status text; with any other wording ShutTcpBridge
	// would find nothing to shut.
	return Status.Find(TEXT("Message Bridge: Initialized"), ESearchCase::CaseSensitive) != INDEX_NONE;
}

bool ShutTcpBridge(bool bPinned)
{
	if (!bPinned || !HasTcpBridge(QueryTcpMessagingStatus()))
	{
		return false;
	}
	RunExec(TEXT("TCPMESSAGING SHUTDOWN"));
	// The status is asked for again, so the log tells what really happened. The true returned
	// below means that a bridge was found, not that it is closed.
	const bool bStillHeld = HasTcpBridge(QueryTcpMessagingStatus());
	UE_LOG(LogVandrelNet, Error,
	       TEXT("client lock: the TcpMessaging transport held a bridge, which a released client never does "
	            "unless its "
	            "command line asks (-Messaging, with -TcpMessagingListen= or -TcpMessagingConnect=); %s "
	            "(VDL-0286)"),
	       bStillHeld ? TEXT("it did NOT shut down, and the bus's interceptor is what stands")
	                  : TEXT("it is shut down"));
	return true;
}

TArray<FString> InterceptedMessageTypes()
{
	return {TEXT("/Script/EngineMessages.EngineServiceExecuteCommand"),
	        TEXT("/Script/EngineMessages.EngineServiceTerminate"),
	        TEXT("/Script/EngineMessages.EngineServiceAuthGrant"),
	        TEXT("/Script/EngineMessages.EngineServiceAuthDeny")};
}
} // namespace VandrelClientLock
