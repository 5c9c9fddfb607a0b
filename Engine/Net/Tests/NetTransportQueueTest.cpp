// The transport's queue of a zone's messages, on a bare pair of hosts on
// loopback: messages queued one by one and runs of them taken whole (a
// connection's batch of the frame) reach the peer in the order they were
// queued, frame after frame, whichever thread makes their packets, and the
// buffers a run is given back are empty whatever the run before held. A run
// the peer could not take whole is left with its owner, untouched.

#include "NetTransport.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32 Frames = 8;

// A zone's host with one client joined, the zone's host inside a transport.
struct FQueuePair
{
	std::unique_ptr<FNetTransport> Transport;
	ENetHost* Client = nullptr;
	ENetPeer* ZoneSide = nullptr;
	std::vector<std::string> Received;

	FQueuePair()
	{
		if (enet_initialize() != 0)
		{
			return;
		}
		ENetAddress Address;
		enet_address_set_host(&Address, "127.0.0.1");
		Address.port = 0;
		ENetHost* Zone = enet_host_create(&Address, 2, 2, 0, 0);
		Client = enet_host_create(nullptr, 1, 2, 0, 0);
		if (Zone == nullptr || Client == nullptr)
		{
			return;
		}
		ENetAddress Bound;
		enet_socket_get_address(Zone->socket, &Bound);
		enet_address_set_host(&Address, "127.0.0.1");
		Address.port = Bound.port;
		ENetPeer* ClientSide = enet_host_connect(Client, &Address, 2, 0);
		bool bClientConnected = false;
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
		while ((ZoneSide == nullptr || !bClientConnected) && std::chrono::steady_clock::now() < Deadline)
		{
			ENetEvent Event;
			while (enet_host_service(Zone, &Event, 1) > 0)
			{
				ZoneSide = Event.type == ENET_EVENT_TYPE_CONNECT ? Event.peer : ZoneSide;
			}
			while (enet_host_service(Client, &Event, 1) > 0)
			{
				bClientConnected |= Event.type == ENET_EVENT_TYPE_CONNECT && Event.peer == ClientSide;
			}
		}
		Transport = std::make_unique<FNetTransport>(Zone);
		if (!bClientConnected)
		{
			ZoneSide = nullptr;
		}
	}
	~FQueuePair()
	{
		Transport.reset();
		if (Client != nullptr)
		{
			enet_host_destroy(Client);
		}
	}

	FNetPeerHandle Handle() const { return FNetTransport::HandleOf(ZoneSide); }

	// The client's host read until it has Count messages, or the deadline;
	// the zone's host reads the acknowledgements (its window of reliable
	// messages in flight moves on), as a zone's receive would.
	void ReceiveUntil(size_t Count)
	{
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
		while (Received.size() < Count && std::chrono::steady_clock::now() < Deadline)
		{
			ENetEvent Event;
			while (enet_host_service(Client, &Event, 1) > 0)
			{
				if (Event.type == ENET_EVENT_TYPE_RECEIVE)
				{
					Received.push_back(
					    Label(reinterpret_cast<const char*>(Event.packet->data), Event.packet->dataLength));
					enet_packet_destroy(Event.packet);
				}
			}
			while (enet_host_service(Transport->Get(), &Event, 0) > 0)
			{
			}
		}
	}

	// A message as the test names it: its words and its length (the padding
	// that makes some large is left out of what a failure prints).
	static std::string Label(const char* Data, size_t Size)
	{
		const std::string Text(Data, Size);
		return Text.substr(0, Text.find_last_of(' ') + 1) + "(" + std::to_string(Size) + " bytes)";
	}
};

void AppendMessage(TArray<uint8>& Bytes, std::vector<int32>& Ends, int32& Largest, const std::string& Message)
{
	Bytes.Append(reinterpret_cast<const uint8*>(Message.data()), static_cast<int32>(Message.size()));
	Ends.push_back(Bytes.Num());
	Largest = std::max(Largest, static_cast<int32>(Message.size()));
}
} // namespace

TEST(NetTransportQueue, RunsAndSingleMessagesArriveInTheOrderQueuedOnEitherThread)
{
	FQueuePair Pair;
	ASSERT_NE(Pair.ZoneSide, nullptr) << "the client did not connect";
	std::vector<std::string> Expected;
	auto Single = [&](const std::string& Message)
	{
		EXPECT_EQ(Pair.Transport->QueueSend(Pair.Handle(), 0, ENET_PACKET_FLAG_RELIABLE,
		                                    reinterpret_cast<const uint8*>(Message.data()),
		                                    static_cast<int32>(Message.size())),
		          FNetTransport::EQueued::Queued);
		Expected.push_back(FQueuePair::Label(Message.data(), Message.size()));
	};
	// A run's buffers as a batch keeps them: given back by the transport and
	// filled again next frame.
	TArray<uint8> Bytes;
	std::vector<int32> Ends;
	int32 Largest = 0;
	for (int32 Frame = 0; Frame < Frames; ++Frame)
	{
		Single("single " + std::to_string(Frame) + " ");
		// Runs of one to three messages, some far larger than the run before,
		// some smaller.
		for (int32 Run = 0; Run < 2; ++Run)
		{
			for (int32 Index = 0; Index <= (Frame + Run) % 3; ++Index)
			{
				const size_t Size = (Frame * 7 + Run * 3 + Index) % 4 == 0 ? 3000 : 10;
				std::string Message = "run " + std::to_string(Frame) + "." + std::to_string(Run) + "." +
				                      std::to_string(Index) + " ";
				Message.resize(Size, static_cast<char>('a' + Index));
				AppendMessage(Bytes, Ends, Largest, Message);
				Expected.push_back(FQueuePair::Label(Message.data(), Message.size()));
			}
			EXPECT_EQ(
			    Pair.Transport->QueueSends(Pair.Handle(), 0, ENET_PACKET_FLAG_RELIABLE, Bytes, Ends, Largest),
			    FNetTransport::EQueued::Queued);
			Largest = 0;
			EXPECT_TRUE(Bytes.IsEmpty()) << "frame " << Frame;
			EXPECT_TRUE(Ends.empty()) << "frame " << Frame;
		}
		Single("after " + std::to_string(Frame) + " ");
		// Every other frame the packets are made on the transport's thread
		// (its flush), and a send made meanwhile goes with its last slice.
		const bool bOnThread = Frame % 2 == 0;
		Pair.Transport->Flush(bOnThread);
		if (bOnThread)
		{
			Single("while handed over " + std::to_string(Frame) + " ");
			Pair.Transport->TakeReceivedSoFar(0.001);
			Pair.Transport->TakeReceived();
		}
		Pair.ReceiveUntil(Expected.size());
	}
	Pair.Transport->Get();
	Pair.Transport->Flush(false);
	Pair.ReceiveUntil(Expected.size());
	EXPECT_EQ(Pair.Received, Expected);
	EXPECT_EQ(Pair.Transport->TakeSendsRefusedLate(), 0u);
}

TEST(NetTransportQueue, ARunWithAMessageTooLargeIsLeftWithItsOwner)
{
	FQueuePair Pair;
	ASSERT_NE(Pair.ZoneSide, nullptr) << "the client did not connect";
	Pair.Transport->Get()->maximumPacketSize = 1000;
	TArray<uint8> Bytes;
	std::vector<int32> Ends;
	int32 Largest = 0;
	AppendMessage(Bytes, Ends, Largest, "small");
	AppendMessage(Bytes, Ends, Largest, std::string(1001, 'x'));
	EXPECT_EQ(Pair.Transport->QueueSends(Pair.Handle(), 0, ENET_PACKET_FLAG_RELIABLE, Bytes, Ends, Largest),
	          FNetTransport::EQueued::Refused);
	EXPECT_EQ(Bytes.Num(), 1006);
	EXPECT_EQ(Ends, (std::vector<int32>{5, 1006}));
	// Nothing of it was queued: what is queued next comes first.
	const std::string Next = "next ";
	Pair.Transport->QueueSend(Pair.Handle(), 0, ENET_PACKET_FLAG_RELIABLE,
	                          reinterpret_cast<const uint8*>(Next.data()), static_cast<int32>(Next.size()));
	Pair.Transport->Flush(false);
	Pair.ReceiveUntil(1);
	EXPECT_EQ(Pair.Received, std::vector<std::string>{FQueuePair::Label(Next.data(), Next.size())});
}
