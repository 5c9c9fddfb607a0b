/*
 * Shows over TCP whether the game thread is alive: a background thread keeps a port open while
 * ticks are recent and closes it when they stop. NoteGameThreadTick stores the time of a tick, and
 * Run compares its age with StaleSeconds on each pass before it listens or accepts. A peer is sent
 * nothing; being able to connect is the whole answer. The threads share the tick time and the stop
 * flag through atomics, while the socket belongs to the beacon thread until Shutdown has waited
 * for it to end.
 */
#include "VandrelBeacon.h"

#include "Common/TcpSocketBuilder.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "HAL/RunnableThread.h"
#include "IPAddress.h"
#include "Misc/Timespan.h"
#include "SocketSubsystem.h"
#include "Sockets.h"
#include "VandrelServerLog.h"

namespace
{
int64 NowMs()
{
	return static_cast<int64>(FPlatformTime::Seconds() * 1000.0);
}
} // namespace

FVandrelBeacon::FVandrelBeacon(int32 InPort, double InStaleSeconds, const FIPv4Address& InAddress)
    : Port(InPort), StaleSeconds(InStaleSeconds), Address(InAddress)
{
	// Construction counts as a first tick, so the game thread has StaleSeconds from here before
	// the beacon calls it stale.
	LastGameThreadTickMs.store(NowMs());
}

FVandrelBeacon::~FVandrelBeacon()
{
	// The thread runs on this object, so it must have ended before the members go.
	Shutdown();
}

bool FVandrelBeacon::Start()
{
	if (Thread != nullptr)
	{
		return true;
	}
	// Cleared before the thread exists; a flag left over from an earlier Shutdown would otherwise
	// end Run at once.
	bStopRequested.store(0);
	Thread = FRunnableThread::Create(this, TEXT("VandrelBeacon"), 0, TPri_BelowNormal);
	if (Thread == nullptr)
	{
		UE_LOG(
		    LogVandrelServer, Error,
		    TEXT("beacon: could not start its thread, so nothing will answer on tcp/%d. The realm probe will "
		         "read this zone as not probeable, which is honest and is not what was wanted."),
		    GetPort());
		return false;
	}
	return true;
}

void FVandrelBeacon::NoteGameThreadTick()
{
	LastGameThreadTickMs.exchange(NowMs());
}

void FVandrelBeacon::Stop()
{
	// Only raises the flag. Run sees it at the top of its next pass, after its current sleep or
	// wait has ended.
	bStopRequested.exchange(1);
}

void FVandrelBeacon::Shutdown()
{
	bStopRequested.exchange(1);
	if (Thread != nullptr)
	{
		// The socket may be closed from here only once the thread has finished, since Run uses it
		// without a lock. A second Shutdown finds no thread and no socket and does nothing more.
		Thread->WaitForCompletion();
		delete Thread;
		Thread = nullptr;
	}
	CloseSocket();
}

double FVandrelBeacon::RetryDelaySeconds(int32 Failures)
{
	// Listen has already counted the failure when Run asks. Failures 1 and 2 wait 1 second, 3 to 5
	// wait 5, 6 to 20 wait 30, and later ones 60.
	if (Failures <= 2)
	{
		return 1.0;
	}
	if (Failures <= 5)
	{
		return 5.0;
	}
	return Failures <= 20 ? 30.0 : 60.0;
}

void FVandrelBeacon::CloseSocket()
{
	if (ListenSocket == nullptr)
	{
		return;
	}
	ListenSocket->Close();
	ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM)->DestroySocket(ListenSocket);
	// Null is what tells Run and Listen that the port has to be opened again.
	ListenSocket = nullptr;
	bListening.exchange(0);
}

bool FVandrelBeacon::Listen()
{
	if (ListenSocket != nullptr)
	{
		return true;
	}
	ListenSocket = FTcpSocketBuilder(TEXT("VandrelBeacon"))
	                   .AsBlocking()
	                   .AsReusable()
	                   .BoundToAddress(Address)
	                   .BoundToPort(static_cast<uint16>(GetPort()))
	                   .Listening(8)
	                   .Build();
	if (ListenSocket != nullptr && GetPort() == 0)
	{
		// The system's choice stays the beacon's port, so a prober told it once
		// finds it again after a stale spell.
		Port.store(ListenSocket->GetPortNo());
	}
	// Read after the port may have been replaced, so the log names the real port and not 0.
	const int32 Listening = GetPort();
	if (ListenSocket == nullptr)
	{
		// Only the first failure of a row is a warning, and its time is kept for the message on
		// success; repeats are logged as Verbose so that a long outage does not fill the log.
		if (ListenFailures == 0)
		{
			FirstListenFailureSeconds = FPlatformTime::Seconds();
			UE_LOG(
			    LogVandrelServer, Warning,
			    TEXT("beacon: could not listen on tcp/%d. Another process may hold it, or the port may be "
			         "privileged. Nothing else in this zone is affected; retries back off and the next line "
			         "about this will be the one that succeeds."),
			    Listening);
		}
		else
		{
			UE_LOG(LogVandrelServer, Verbose, TEXT("beacon: tcp/%d still refused (attempt %d)"), Listening,
			       ListenFailures + 1);
		}
		++ListenFailures;
		return false;
	}
	bListening.exchange(1);
	if (ListenFailures > 0)
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("beacon: tcp/%d opened after %d failed attempt(s) over %.0f seconds"), Listening,
		       ListenFailures, FPlatformTime::Seconds() - FirstListenFailureSeconds);
	}
	ListenFailures = 0;
	UE_LOG(
	    LogVandrelServer, Log,
	    TEXT(
	        "beacon: listening on tcp/%d. A connection here means this zone's game thread ticked within %.0f "
	        "seconds."),
	    Listening, StaleSeconds);
	return true;
}

uint32 FVandrelBeacon::Run()
{
	while (bStopRequested.load() == 0)
	{
		// Both sides use the same platform clock; the stored milliseconds are turned back into
		// seconds. With a last tick at 100, StaleSeconds at 10 and the time now 111, the age is 11
		// and the port closes.
		const double Age =
		    FPlatformTime::Seconds() - static_cast<double>(LastGameThreadTickMs.load()) * 0.001;
		if (Age > StaleSeconds)
		{
			if (ListenSocket != nullptr)
			{
				UE_LOG(LogVandrelServer, Error,
				       TEXT("beacon: the game thread has not ticked for more than %.0f seconds, so tcp/%d is "
				            "closing. This zone will read as unreachable until it recovers, which is the "
				            "intended "
				            "answer rather than a fault in the beacon."),
				       StaleSeconds, GetPort());
				CloseSocket();
			}
			FPlatformProcess::Sleep(1.0f);
			// Going back to the age test keeps the port shut until a fresh tick is seen.
			continue;
		}
		if (ListenSocket == nullptr && !Listen())
		{
			FPlatformProcess::Sleep(static_cast<float>(RetryDelaySeconds(ListenFailures)));
			continue;
		}
		bool bPending = false;
		// The wait is limited to one second so that the stop flag and the tick age are looked at
		// again even when nobody connects. False means the socket itself failed, unlike a quiet
		// second, which leaves bPending false.
		if (!ListenSocket->WaitForPendingConnection(bPending, FTimespan::FromSeconds(1.0)))
		{
			UE_LOG(LogVandrelServer, Warning, TEXT("beacon: tcp/%d stopped answering and is being rebuilt"),
			       GetPort());
			CloseSocket();
			continue;
		}
		if (!bPending)
		{
			continue;
		}
		TSharedRef<FInternetAddr> Peer =
		    ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM)->CreateInternetAddr();
		if (FSocket* Accepted = ListenSocket->Accept(*Peer, TEXT("VandrelBeaconPeer")))
		{
			UE_LOG(LogVandrelServer, Verbose, TEXT("beacon: answered %s"), *Peer->ToString(true));
			// Closed straight away, so a peer cannot hold the loop up.
			Accepted->Close();
			ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM)->DestroySocket(Accepted);
		}
	}
	// Closed on the thread that used it; the CloseSocket in Shutdown then finds nothing left to
	// do.
	CloseSocket();
	return 0;
}
