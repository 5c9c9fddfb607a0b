#include "NetTransport.h"

#include "Misc/AssertionMacros.h"

#include <enet/enet.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace
{
double ThreadCpuSeconds()
{
	timespec Now{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
	return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}
} // namespace

FNetTransport::FNetTransport(ENetHost* InHost)
    : Host(InHost), Owner(std::this_thread::get_id()), Socket(InHost != nullptr ? InHost->socket : -1)
{
	check(Host != nullptr);
}

FNetTransport::~FNetTransport()
{
	TakeHost();
	if (Thread.joinable())
	{
		{
			const std::lock_guard<std::mutex> Lock(Mutex);
			bStopping = true;
		}
		Word();
		Thread.join();
	}
	if (WordFile >= 0)
	{
		close(WordFile);
	}
	for (const ENetEvent& Event : Received)
	{
		if (Event.type == ENET_EVENT_TYPE_RECEIVE)
		{
			enet_packet_destroy(Event.packet);
		}
	}
	enet_host_destroy(Host);
}

std::unique_lock<std::mutex> FNetTransport::WaitForThread()
{
	const auto Start = std::chrono::steady_clock::now();
	// The thread starts no slice of receiving once it sees this, so the
	// lock below waits for one slice at most (or for the flush).
	bWanted.store(true);
	std::unique_lock<std::mutex> Lock(Mutex, std::try_to_lock);
	const bool bFree = Lock.owns_lock();
	if (!bFree)
	{
		++Waits;
		Lock.lock();
	}
	if (bFlushPending || bLastSlicePending)
	{
		// The thread has not begun it (the machine schedules it late):
		// waited for as one in progress is, so that the game thread's
		// time does not take in the flush it handed over.
		if (bFree)
		{
			++Waits;
		}
		FlushDone.wait(Lock, [this] { return !bFlushPending && !bLastSlicePending; });
	}
	bWanted.store(false);
	WaitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
	return Lock;
}

void FNetTransport::TakeHost()
{
	// Every use of the host comes through here, so a second thread (a
	// parallel worker sending) is caught here rather than racing the host.
	checkf(std::this_thread::get_id() == Owner, "the transport is used off the thread that made it");
	if (bHandedOver)
	{
		std::unique_lock<std::mutex> Lock = WaitForThread();
		bThreadHasHost = false;
		bReceivedUpToTake = bLastSliceWhole;
		bLastSliceWhole = false;
		bReceivingEnded = false;
		Lock.unlock();
		bHandedOver = false;
	}
	++Uses;
}

ENetHost* FNetTransport::Get()
{
	TakeHost();
	SendsMadeByOwner += MakeSends(OwnerQueue);
	return Host;
}

ENetPeer* FNetTransport::Peer(FNetPeerHandle Handle)
{
	TakeHost();
	SendsMadeByOwner += MakeSends(OwnerQueue);
	return Handle.Peer;
}

FNetTransport::EQueued FNetTransport::JudgeQueued(ENetPeer* Target, int32 Size)
{
	if (bHandedOver)
	{
		// The thread holds the host: judged as the packet is made.
		return EQueued::Queued;
	}
	// Judged as the transport would judge the send now: no use of the host
	// comes between this and the packet's making without making it first.
	++Uses;
	if (Target->state == ENET_PEER_STATE_DISCONNECTED)
	{
		return EQueued::PeerGone;
	}
	if (Target->state != ENET_PEER_STATE_CONNECTED || static_cast<size_t>(Size) > Host->maximumPacketSize)
	{
		return EQueued::Refused;
	}
	return EQueued::Queued;
}

FNetTransport::EQueued FNetTransport::QueueSend(FNetPeerHandle Handle, uint8 Channel, uint32 Flags,
                                                const uint8* Data, int32 Size)
{
	checkf(std::this_thread::get_id() == Owner, "the transport is used off the thread that made it");
	ENetPeer* Target = Handle.Peer;
	if (const EQueued Judged = JudgeQueued(Target, Size); Judged != EQueued::Queued)
	{
		return Judged;
	}
	OwnerQueue.Bytes.insert(OwnerQueue.Bytes.end(), Data, Data + Size);
	OwnerQueue.Sends.push_back({Target, static_cast<int32>(OwnerQueue.Bytes.size()), Flags, Channel});
	return EQueued::Queued;
}

FNetTransport::EQueued FNetTransport::QueueSends(FNetPeerHandle Handle, uint8 Channel, uint32 Flags,
                                                 TArray<uint8>& Bytes, std::vector<int32>& Ends,
                                                 int32 LargestSize)
{
	checkf(std::this_thread::get_id() == Owner, "the transport is used off the thread that made it");
	ENetPeer* Target = Handle.Peer;
	// Judged as QueueSend judges each of them.
	if (const EQueued Judged = JudgeQueued(Target, LargestSize); Judged != EQueued::Queued)
	{
		return Judged;
	}
	if (OwnerQueue.RunsUsed == OwnerQueue.Runs.size())
	{
		OwnerQueue.Runs.emplace_back();
	}
	const int32 Run = static_cast<int32>(OwnerQueue.RunsUsed++);
	FQueuedRun& Taken = OwnerQueue.Runs[static_cast<size_t>(Run)];
	std::swap(Taken.Bytes, Bytes);
	Taken.Ends.swap(Ends);
	OwnerQueue.Sends.push_back({Target, static_cast<int32>(OwnerQueue.Bytes.size()), Flags, Channel, Run});
	return EQueued::Queued;
}

uint64 FNetTransport::MakeSends(FSendQueue& Queue)
{
	if (Queue.Sends.empty())
	{
		return 0;
	}
	++Uses;
	uint64 Made = 0;
	auto Make = [&](const FQueuedSend& Send, const uint8* Data, int32 Size)
	{
		switch (SendOnPeer(Send.Peer, Send.Channel, Send.Flags, Data, Size))
		{
		case EQueued::Queued:
			++Made;
			break;
		case EQueued::Refused:
			++SendsRefusedLate;
			break;
		case EQueued::PeerGone:
			break;
		}
	};
	int32 Start = 0;
	for (const FQueuedSend& Send : Queue.Sends)
	{
		if (Send.Run >= 0)
		{
			FQueuedRun& Run = Queue.Runs[static_cast<size_t>(Send.Run)];
			int32 RunStart = 0;
			for (const int32 RunEnd : Run.Ends)
			{
				Make(Send, Run.Bytes.GetData() + RunStart, RunEnd - RunStart);
				RunStart = RunEnd;
			}
			Run.Bytes.SetNum(0, false);
			Run.Ends.clear();
			continue;
		}
		Make(Send, Queue.Bytes.data() + Start, Send.End - Start);
		Start = Send.End;
	}
	Queue.Bytes.clear();
	Queue.Sends.clear();
	Queue.RunsUsed = 0;
	return Made;
}

FNetTransport::EQueued FNetTransport::Send(FNetPeerHandle Handle, uint8 Channel, uint32 Flags,
                                           const uint8* Data, int32 Size)
{
	return SendOnPeer(Peer(Handle), Channel, Flags, Data, Size);
}

FNetTransport::EQueued FNetTransport::SendOnPeer(ENetPeer* Peer, uint8 Channel, uint32 Flags,
                                                 const uint8* Data, int32 Size)
{
	// A peer the thread saw go: what was queued for it would be lost on the
	// wire as well, and its slot is given to nobody before the game has
	// handled its disconnect.
	if (Peer->state == ENET_PEER_STATE_DISCONNECTED)
	{
		return EQueued::PeerGone;
	}
	ENetPacket* Packet = enet_packet_create(Data, static_cast<size_t>(Size), Flags);
	if (Packet == nullptr || enet_peer_send(Peer, Channel, Packet) != 0)
	{
		if (Packet != nullptr)
		{
			enet_packet_destroy(Packet);
		}
		return EQueued::Refused;
	}
	return EQueued::Queued;
}

uint64 FNetTransport::TakeSendsRefusedLate()
{
	TakeHost();
	const uint64 Refused = SendsRefusedLate;
	SendsRefusedLate = 0;
	return Refused;
}

void FNetTransport::FlushHere()
{
	++Uses;
	enet_host_flush(Host);
	BytesSent += Host->totalSentData;
	Host->totalSentData = 0;
}

bool FNetTransport::ReceiveHere()
{
	++Uses;
	const enet_uint32 Before = Host->totalReceivedPackets;
	// The events are taken from the host as the game thread's receive takes
	// them (a connect taken at once lets the host accept the newcomer's first
	// packets, which may share its acknowledgement's datagram).
	ENetEvent Event;
	int Result = 0;
	while (!bReceivedHeld && (Result = enet_host_service(Host, &Event, 0)) > 0)
	{
		Keep(Event);
	}
	EndReceiving(Before);
	return Result >= 0;
}

void FNetTransport::Keep(const ENetEvent& Event)
{
	Received.push_back(Event);
	if (Event.type == ENET_EVENT_TYPE_DISCONNECT)
	{
		DisconnectsReceivedOnThread.fetch_add(1, std::memory_order_release);
	}
	bReceivedHeld = Event.type == ENET_EVENT_TYPE_DISCONNECT || Received.size() >= MaxReceivedEvents;
}

void FNetTransport::EndReceiving(uint32 DatagramsBefore)
{
	DatagramsReceivedOnThread.fetch_add(Host->totalReceivedPackets - DatagramsBefore,
	                                    std::memory_order_release);
	// What the receiving sent (acknowledgements, the queued packets) counts
	// as the flush's does.
	BytesSent += Host->totalSentData;
	Host->totalSentData = 0;
}

bool FNetTransport::ReceiveUpToNow(std::chrono::steady_clock::time_point Deadline)
{
	++Uses;
	const enet_uint32 Before = Host->totalReceivedPackets;
	ENetEvent Event;
	int Result = 0;
	while (!bReceivedHeld && (Result = enet_host_check_events(Host, &Event)) > 0)
	{
		Keep(Event);
	}
	// One pass of the host over the socket reads what it holds now; passes
	// after it would chase what arrives meanwhile, which is the next frame's.
	// Another is made only where the host stopped short: at its limit of
	// datagrams a pass, at a connect or a disconnect it gives at once, or at
	// an empty datagram (which it takes for the socket's end).
	bool bPass = Result >= 0;
	while (bPass && !bReceivedHeld)
	{
		const enet_uint32 PassBefore = Host->totalReceivedPackets;
		Result = enet_host_service(Host, &Event, 0);
		bool bStoppedShort = false;
		if (Result > 0)
		{
			bStoppedShort = Event.type != ENET_EVENT_TYPE_RECEIVE;
			Keep(Event);
		}
		while (Result >= 0 && !bReceivedHeld && (Result = enet_host_check_events(Host, &Event)) > 0)
		{
			Keep(Event);
		}
		if (Result < 0)
		{
			break;
		}
		bStoppedShort |= Host->totalReceivedPackets - PassBefore >= DatagramsAPass;
		bStoppedShort |= DropEmptyDatagrams();
		bPass = bStoppedShort && std::chrono::steady_clock::now() < Deadline;
	}
	EndReceiving(Before);
	return Result >= 0;
}

bool FNetTransport::DropEmptyDatagrams()
{
	bool bDropped = false;
	uint8 Byte = 0;
	// The length of the datagram next in the socket, without taking it.
	while (recv(Socket, &Byte, 1, MSG_PEEK | MSG_DONTWAIT | MSG_TRUNC) == 0)
	{
		[[maybe_unused]] const ssize_t Taken = recv(Socket, &Byte, 1, MSG_DONTWAIT);
		bDropped = true;
	}
	return bDropped;
}

std::vector<ENetEvent> FNetTransport::TakeReceived()
{
	TakeHost();
	std::vector<ENetEvent> Taken;
	Taken.swap(Received);
	bReceivedHeld = false;
	return Taken;
}

std::vector<ENetEvent> FNetTransport::TakeReceivedSoFar(double BudgetSeconds)
{
	checkf(std::this_thread::get_id() == Owner, "the transport is used off the thread that made it");
	bReceivedUpToTake = false;
	if (!bHandedOver)
	{
		return TakeReceived();
	}
	std::unique_lock<std::mutex> Lock = WaitForThread();
	std::vector<ENetEvent> Taken;
	Taken.swap(Received);
	if (bReceivedHeld || bReceiveFailed || !bSlicedSinceHandOver)
	{
		// A disconnect among them (its peer's slot is not the host's to give
		// before the game has let it go), or a thread that has not received
		// since its flush (the frames follow one another with no wait
		// between them, so the socket holds a frame's worth, which the
		// owner would only wait for): the owner receives the rest.
		bReceivedHeld = false;
		bThreadHasHost = false;
		Lock.unlock();
		bHandedOver = false;
		++Uses;
		return Taken;
	}
	// What was sent since the flush goes out with the last slice, as the
	// owner's own receiving would have sent it.
	std::swap(Handed, OwnerQueue);
	LastSliceBudget = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
	    std::chrono::duration<double>(std::max(BudgetSeconds, 0.0)));
	bLastSlicePending = true;
	Lock.unlock();
	Word();
	return Taken;
}

void FNetTransport::Flush(bool bOnThread)
{
	TakeHost();
	if (!bOnThread)
	{
		const double CpuStart = ThreadCpuSeconds();
		SendsMadeByOwner += MakeSends(OwnerQueue);
		FlushHere();
		OwnerFlushCpuSeconds += ThreadCpuSeconds() - CpuStart;
		++OwnerFlushes;
		return;
	}
	if (!Thread.joinable())
	{
		WordFile = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
		checkf(WordFile >= 0, "the transport's thread cannot be woken (eventfd)");
		Thread = std::thread([this] { Run(); });
	}
	{
		const std::lock_guard<std::mutex> Lock(Mutex);
		bFlushPending = true;
		bThreadHasHost = true;
		bReceiveFailed = false;
		bReceivingEnded = false;
		bLastSliceWhole = false;
		bSlicedSinceHandOver = false;
		// The thread's queue was emptied by its last flush, which is done.
		std::swap(Handed, OwnerQueue);
	}
	bHandedOver = true;
	++FlushesHandedOver;
	Word();
}

void FNetTransport::Word()
{
	const uint64_t One = 1;
	// Cannot fail short of the counter's limit, which a read on every wake-up keeps far away.
	[[maybe_unused]] const ssize_t Written = write(WordFile, &One, sizeof(One));
}

bool FNetTransport::WaitForSocketOrWord(bool bSocket, const timespec* Timeout)
{
	pollfd Files[2] = {{WordFile, POLLIN, 0}, {Socket, POLLIN, 0}};
	if (ppoll(Files, bSocket ? 2 : 1, Timeout, nullptr) <= 0)
	{
		return false;
	}
	if ((Files[0].revents & POLLIN) != 0)
	{
		uint64_t Count = 0;
		[[maybe_unused]] const ssize_t Read = read(WordFile, &Count, sizeof(Count));
	}
	return bSocket && Files[1].revents != 0;
}

void FNetTransport::Run()
{
	pthread_setname_np(pthread_self(), "VandrelNetFlush");
	// Between two slices of receiving: a slice costs the host's walk over
	// every peer whatever it reads, so it comes at most this often and takes
	// what arrived meanwhile (the game sees none of it before its next
	// receive anyway).
	const timespec Pause{0, ReceivePauseNanoseconds};
	bool bReadable = false;
	bool bJustReceived = false;
	std::unique_lock<std::mutex> Lock(Mutex);
	for (;;)
	{
		if (bStopping)
		{
			return;
		}
		bJustReceived = false;
		if (bFlushPending)
		{
			const double CpuStart = ThreadCpuSeconds();
			SendsMadeOnThread += MakeSends(Handed);
			FlushHere();
			ThreadFlushCpuSeconds += ThreadCpuSeconds() - CpuStart;
			bFlushPending = false;
			FlushDone.notify_all();
		}
		else if (bLastSlicePending)
		{
			// Whatever the socket holds now, and the peers' timeouts: the
			// owner's frame then needs no walk of the host of its own.
			SendsMadeOnThread += MakeSends(Handed);
			if (!bReceivedHeld && !bReceiveFailed)
			{
				bReceiveFailed = !ReceiveUpToNow(std::chrono::steady_clock::now() + LastSliceBudget);
				bLastSliceWhole = !bReceiveFailed && !bReceivedHeld;
			}
			bLastSlicePending = false;
			bReceivingEnded = true;
			FlushDone.notify_all();
		}
		else if (bReadable && bThreadHasHost && !bReceivedHeld && !bReceivingEnded && !bWanted.load())
		{
			// A socket in error would wake the wait at once, again and again.
			bReceiveFailed = !ReceiveHere();
			bJustReceived = true;
			bSlicedSinceHandOver = true;
		}
		// Once the owner is taking the host back, the thread waits for its
		// word only, so that the lock is free for it.
		const bool bListen =
		    bThreadHasHost && !bReceiveFailed && !bReceivedHeld && !bReceivingEnded && !bWanted.load();
		Lock.unlock();
		if (bListen && bJustReceived && ReceivePauseNanoseconds > 0)
		{
			WaitForSocketOrWord(false, &Pause);
			bReadable = false;
		}
		else
		{
			bReadable = WaitForSocketOrWord(bListen, nullptr);
		}
		Lock.lock();
	}
}

double FNetTransport::GetThreadCpuSeconds() const
{
	clockid_t Clock{};
	timespec Spent{};
	if (!Thread.joinable() ||
	    pthread_getcpuclockid(const_cast<std::thread&>(Thread).native_handle(), &Clock) != 0 ||
	    clock_gettime(Clock, &Spent) != 0)
	{
		return 0.0;
	}
	return static_cast<double>(Spent.tv_sec) + static_cast<double>(Spent.tv_nsec) * 1e-9;
}

uint64 FNetTransport::GetBytesSent()
{
	checkf(std::this_thread::get_id() == Owner, "the transport is used off the thread that made it");
	if (bHandedOver)
	{
		// Once the flush is done the thread's count holds it: the host stays
		// with the thread, which goes on receiving.
		const std::unique_lock<std::mutex> Lock = WaitForThread();
		return BytesSent;
	}
	++Uses;
	return BytesSent + Host->totalSentData;
}

uint64 FNetTransport::GetBytesReceived()
{
	TakeHost();
	// Emptied into ours: the transport's own count is 32 bits wide.
	BytesReceived += Host->totalReceivedData;
	Host->totalReceivedData = 0;
	return BytesReceived;
}
