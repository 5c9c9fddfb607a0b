#include "NetTransport.h"

#include "Misc/AssertionMacros.h"

#include <enet/enet.h>
#include <pthread.h>
#include <time.h>

#include <chrono>

namespace
{
double ThreadCpuSeconds()
{
	timespec Now{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
	return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}
} // namespace

FNetTransport::FNetTransport(ENetHost* InHost) : Host(InHost), Owner(std::this_thread::get_id())
{
	check(Host != nullptr);
}

FNetTransport::~FNetTransport()
{
	WaitForFlush();
	if (Thread.joinable())
	{
		{
			const std::lock_guard<std::mutex> Lock(Mutex);
			bStopping = true;
		}
		Wake.notify_one();
		Thread.join();
	}
	enet_host_destroy(Host);
}

void FNetTransport::WaitForFlush()
{
	// Every use of the host comes through here, so a second thread (a
	// parallel worker sending) is caught here rather than racing the host.
	checkf(std::this_thread::get_id() == Owner, "the transport is used off the thread that made it");
	if (bInFlight.load(std::memory_order_acquire))
	{
		const auto Start = std::chrono::steady_clock::now();
		std::unique_lock<std::mutex> Lock(Mutex);
		Done.wait(Lock, [this] { return !bInFlight.load(std::memory_order_acquire); });
		WaitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
		++Waits;
	}
	bHandedOver = false;
	++Uses;
}

ENetHost* FNetTransport::Get()
{
	WaitForFlush();
	return Host;
}

ENetPeer* FNetTransport::Peer(FNetPeerHandle Handle)
{
	WaitForFlush();
	return Handle.Peer;
}

void FNetTransport::FlushHere()
{
	++Uses;
	enet_host_flush(Host);
	BytesSent += Host->totalSentData;
	Host->totalSentData = 0;
}

void FNetTransport::Flush(bool bOnThread)
{
	WaitForFlush();
	if (!bOnThread)
	{
		const double CpuStart = ThreadCpuSeconds();
		FlushHere();
		OwnerFlushCpuSeconds += ThreadCpuSeconds() - CpuStart;
		++OwnerFlushes;
		return;
	}
	if (!Thread.joinable())
	{
		Thread = std::thread([this] { Run(); });
	}
	{
		const std::lock_guard<std::mutex> Lock(Mutex);
		bInFlight.store(true, std::memory_order_release);
	}
	bHandedOver = true;
	++FlushesHandedOver;
	Wake.notify_one();
}

void FNetTransport::Run()
{
	pthread_setname_np(pthread_self(), "VandrelNetFlush");
	std::unique_lock<std::mutex> Lock(Mutex);
	for (;;)
	{
		Wake.wait(Lock, [this] { return bStopping || bInFlight.load(std::memory_order_relaxed); });
		if (bStopping)
		{
			return;
		}
		// The owner waits for bInFlight before it touches the host again.
		Lock.unlock();
		const double CpuStart = ThreadCpuSeconds();
		FlushHere();
		ThreadFlushCpuSeconds += ThreadCpuSeconds() - CpuStart;
		Lock.lock();
		bInFlight.store(false, std::memory_order_release);
		Done.notify_all();
	}
}

uint64 FNetTransport::GetBytesSent()
{
	WaitForFlush();
	return BytesSent + Host->totalSentData;
}

uint64 FNetTransport::GetBytesReceived()
{
	WaitForFlush();
	// Emptied into ours: the transport's own count is 32 bits wide.
	BytesReceived += Host->totalReceivedData;
	Host->totalReceivedData = 0;
	return BytesReceived;
}
