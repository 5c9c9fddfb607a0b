#include "NetPeerRoom.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

namespace
{
// The rooms by host: the intercept is a plain function of the host.
std::mutex& RoomsMutex()
{
	static std::mutex Mutex;
	return Mutex;
}

std::vector<std::pair<ENetHost*, FNetPeerRoom*>>& Rooms()
{
	static std::vector<std::pair<ENetHost*, FNetPeerRoom*>> Each;
	return Each;
}

int InterceptConnects(ENetHost* Host, ENetEvent* /*Event*/)
{
	if (!FNetPeerRoom::IsConnectRequest(Host->receivedData, Host->receivedDataLength))
	{
		// The transport handles the datagram as ever.
		return 0;
	}
	FNetPeerRoom* Room = nullptr;
	{
		std::lock_guard Lock(RoomsMutex());
		for (const auto& [EachHost, EachRoom] : Rooms())
		{
			if (EachHost == Host)
			{
				Room = EachRoom;
				break;
			}
		}
	}
	if (Room != nullptr)
	{
		Room->MakeRoomForConnect();
	}
	return 0;
}
} // namespace

FNetPeerRoom::FNetPeerRoom(ENetHost* InHost) : Host(InHost)
{
	{
		std::lock_guard Lock(RoomsMutex());
		Rooms().emplace_back(Host, this);
	}
	Host->intercept = &InterceptConnects;
}

FNetPeerRoom::~FNetPeerRoom()
{
	Host->intercept = nullptr;
	std::lock_guard Lock(RoomsMutex());
	std::erase(Rooms(), std::pair<ENetHost*, FNetPeerRoom*>(Host, this));
}

bool FNetPeerRoom::IsOwedNothing(const ENetPeer& Peer)
{
	switch (Peer.state)
	{
	// The transport answered a connect and heard nothing back.
	case ENET_PEER_STATE_ACKNOWLEDGING_CONNECT:
	// Leaving: the goodbye waits for what is queued, or for its acknowledgement.
	case ENET_PEER_STATE_DISCONNECT_LATER:
	case ENET_PEER_STATE_DISCONNECTING:
	case ENET_PEER_STATE_ACKNOWLEDGING_DISCONNECT:
		return true;
	default:
		return false;
	}
}

bool FNetPeerRoom::IsConnectRequest(const uint8* Data, size_t Size)
{
	if (Data == nullptr || Size < 2)
	{
		return false;
	}
	uint16 Field = 0;
	std::memcpy(&Field, Data, sizeof(Field));
	Field = ENET_NET_TO_HOST_16(Field);
	// A connect names no peer of ours yet, and this host compresses nothing.
	if ((Field & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0 ||
	    (Field & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK)) !=
	        ENET_PROTOCOL_MAXIMUM_PEER_ID)
	{
		return false;
	}
	const size_t HeaderSize =
	    (Field & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? sizeof(ENetProtocolHeader) : 2;
	return Size >= HeaderSize + sizeof(ENetProtocolConnect) &&
	       (Data[HeaderSize] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_CONNECT;
}

void FNetPeerRoom::NoteStates()
{
	Since.resize(Host->peerCount, 0);
	for (size_t Index = 0; Index < Host->peerCount; ++Index)
	{
		if (!IsOwedNothing(Host->peers[Index]))
		{
			Since[Index] = 0;
		}
		else if (Since[Index] == 0)
		{
			Since[Index] = ++Serial;
		}
	}
}

uint64 FNetPeerRoom::TakeLetGo(uint64& OutWithConnection)
{
	OutWithConnection = std::exchange(LetGoWithConnection, 0);
	return std::exchange(LetGo, 0);
}

void FNetPeerRoom::MakeRoomForConnect()
{
	// The transport gives a connect the first free slot; only when there is
	// none does the oldest peer owed nothing give up its own. A connect that
	// repeats one in progress (the same address and port, unanswered) is the
	// transport's to ignore.
	Since.resize(Host->peerCount, 0);
	const ENetAddress& From = Host->receivedAddress;
	size_t Oldest = Host->peerCount;
	uint64 OldestSince = std::numeric_limits<uint64>::max();
	for (size_t Index = 0; Index < Host->peerCount; ++Index)
	{
		const ENetPeer& Peer = Host->peers[Index];
		if (Peer.state == ENET_PEER_STATE_DISCONNECTED)
		{
			return;
		}
		if (!IsOwedNothing(Peer))
		{
			Since[Index] = 0;
			continue;
		}
		if (Peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT && Peer.address.host == From.host &&
		    Peer.address.port == From.port)
		{
			return;
		}
		if (Since[Index] == 0)
		{
			Since[Index] = ++Serial;
		}
		if (Since[Index] < OldestSince)
		{
			OldestSince = Since[Index];
			Oldest = Index;
		}
	}
	if (Oldest == Host->peerCount)
	{
		return;
	}
	ENetPeer& Peer = Host->peers[Oldest];
	// A closing connection that still names the peer finds it gone (its driver
	// looks at its closing connections every frame).
	LetGoWithConnection += Peer.data != nullptr ? 1 : 0;
	++LetGo;
	Peer.data = nullptr;
	enet_peer_reset(&Peer);
	Since[Oldest] = 0;
}
