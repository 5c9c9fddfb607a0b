/*
 * Locks down a released client's process in two steps: it adds a switch to the command line and
 * closes a TCP messaging bridge if one is up. Apply does nothing in other builds; the steps take
 * the released answer as bPinned, so each can also be called with a chosen value. The bridge is
 * found and closed purely through console commands and their text output.
 */
#include "VandrelClientLock.h"

#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Misc/SelfRegisteringExec.h"
#include "Misc/StringOutputDevice.h"
#include "VandrelNetLog.h"
#include "VandrelReleasedClient.h"

namespace
{
constexpr const TCHAR* NoDebugExecBindings = TEXT("NoDebugExecBindings");

FString RunExec(const TCHAR* Command)
{
	FStringOutputDevice Output;
	Output.bAutoEmitLineTerminator = true;
	// A command that no handler takes gives an empty string, which HasTcpBridge reads as no
	// bridge.
	if (!FSelfRegisteringExec::StaticExec(nullptr, Command, Output))
	{
		return FString();
	}
	return static_cast<const FString&>(Output);
}
} // namespace

namespace VandrelClientLock
{
// TODO: take the viewport's console on the engine's viewport-created event,
// shut the network messaging transports and put an interceptor for
// InterceptedMessageTypes on the default message bus, once the engine has a
// game viewport, modular features and a message bus.
void Apply()
{
	if (!VandrelNet::IsReleasedClient())
	{
		return;
	}
	AppendNoDebugExecBindings(true);
	ShutTcpBridge(true);
}

void Release() {}

// Pure text step: "-log" becomes "-log -NoDebugExecBindings", and a line that already has the
// switch comes back unchanged, so repeating it adds nothing.
FString WithNoDebugExecBindings(bool bPinned, const FString& Line)
{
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
	// WithNoDebugExecBindings only ever adds at the end, so cutting off the old length leaves just
	// the new switch to append. If it changed the start of the line, this cut would be wrong.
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
	return Status.Find(TEXT("Message Bridge: Initialized"), ESearchCase::CaseSensitive) != INDEX_NONE;
}

// True means that a bridge was found, not that it closed; the second status query decides which of
// the two outcomes the log reports.
bool ShutTcpBridge(bool bPinned)
{
	if (!bPinned || !HasTcpBridge(QueryTcpMessagingStatus()))
	{
		return false;
	}
	RunExec(TEXT("TCPMESSAGING SHUTDOWN"));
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
