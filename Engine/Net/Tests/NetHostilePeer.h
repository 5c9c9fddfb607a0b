#pragma once

// A sender that is no game client: a bare transport peer on its own socket
// that speaks the join handshake by hand and then says what it likes, and a
// plain UDP socket for datagrams that are not the transport's at all. The
// tests' zone is to keep serving its players whatever these send.

#include "Containers/Array.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Misc/NetworkVersion.h"
#include "Serialization/MemoryWriter.h"

#include <enet/enet.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class FNetHostilePeer
{
public:
	// The messages the zone sent, by type, batches opened.
	std::vector<uint8> Received;
	bool bConnected = false;
	bool bDisconnected = false;

	// From LocalAddress ("127.0.0.2": another machine, as the zone sees it) when given.
	explicit FNetHostilePeer(int32 ZonePort, const char* LocalAddress = nullptr)
	{
		ENetAddress Local;
		if (LocalAddress != nullptr)
		{
			enet_address_set_host(&Local, LocalAddress);
			Local.port = 0;
		}
		Host = enet_host_create(LocalAddress != nullptr ? &Local : nullptr, 1, 2, 0, 0);
		if (Host == nullptr)
		{
			return;
		}
		ENetAddress Address;
		enet_address_set_host(&Address, "127.0.0.1");
		Address.port = static_cast<enet_uint16>(ZonePort);
		Link = enet_host_connect(Host, &Address, 2, 0);
		// The request goes now, whether or not this peer is ever pumped again.
		enet_host_flush(Host);
	}
	~FNetHostilePeer()
	{
		if (Host != nullptr)
		{
			enet_host_destroy(Host);
		}
	}
	FNetHostilePeer(const FNetHostilePeer&) = delete;
	FNetHostilePeer& operator=(const FNetHostilePeer&) = delete;

	int32 GetLocalPort() const
	{
		ENetAddress Address;
		return Host != nullptr && enet_socket_get_address(Host->socket, &Address) == 0 ? Address.port : 0;
	}

	// The zone's side of this peer, once it has one.
	UNetConnection* ZoneSide(const UNetDriver* Zone) const
	{
		for (UNetConnection* Connection : Zone->ClientConnections)
		{
			if (Connection->GetRemotePort() == GetLocalPort())
			{
				return Connection;
			}
		}
		return nullptr;
	}

	void Pump()
	{
		ENetEvent Event;
		while (Host != nullptr && enet_host_service(Host, &Event, 0) > 0)
		{
			bConnected |= Event.type == ENET_EVENT_TYPE_CONNECT;
			bDisconnected |= Event.type == ENET_EVENT_TYPE_DISCONNECT;
			if (Event.type == ENET_EVENT_TYPE_RECEIVE)
			{
				Note(Event.packet->data, Event.packet->dataLength);
				enet_packet_destroy(Event.packet);
			}
		}
	}

	bool HasReceived(uint8 Type) const
	{
		for (uint8 Each : Received)
		{
			if (Each == Type)
			{
				return true;
			}
		}
		return false;
	}

	// Says goodbye as a client that leaves does.
	void Leave()
	{
		if (Link != nullptr && !bDisconnected)
		{
			enet_peer_disconnect(Link, 0);
			enet_host_flush(Host);
		}
	}

	void Send(const TArray<uint8>& Bytes)
	{
		enet_peer_send(
		    Link, 0,
		    enet_packet_create(Bytes.GetData(), static_cast<size_t>(Bytes.Num()), ENET_PACKET_FLAG_RELIABLE));
		enet_host_flush(Host);
	}

	// A message: its type, then the values as the network writes them.
	template <typename... ValueTypes> static TArray<uint8> Message(uint8 Type, ValueTypes... Values)
	{
		TArray<uint8> Bytes;
		Bytes.Add(Type);
		if constexpr (sizeof...(Values) > 0)
		{
			FMemoryWriter Writer(Bytes);
			(Writer << ... << Values);
		}
		return Bytes;
	}

	// Message types, as the network numbers them.
	static constexpr uint8 Hello = 1;
	static constexpr uint8 HelloAck = 2;
	static constexpr uint8 Login = 4;
	static constexpr uint8 Welcome = 6;
	static constexpr uint8 Join = 7;
	static constexpr uint8 RemoteCall = 11;
	static constexpr uint8 ComponentRemoteCall = 12;

private:
	ENetHost* Host = nullptr;
	ENetPeer* Link = nullptr;

	void Note(const uint8* Data, size_t Size)
	{
		if (Size == 0)
		{
			return;
		}
		constexpr uint8 Batch = 13;
		if (Data[0] != Batch)
		{
			Received.push_back(Data[0]);
			return;
		}
		size_t Offset = 3;
		while (Offset + 4 < Size)
		{
			const uint32 Length = Data[Offset] | (Data[Offset + 1] << 8) | (Data[Offset + 2] << 16) |
			                      (static_cast<uint32>(Data[Offset + 3]) << 24);
			Offset += 4;
			if (Length == 0 || Offset + Length > Size)
			{
				return;
			}
			Received.push_back(Data[Offset]);
			Offset += Length;
		}
	}
};

// A sender that connects from its address, says hello and then nothing, as
// one holding a joining place would; opened again as soon as the zone lets
// it go.
class FNetStalledJoiner
{
public:
	FNetStalledJoiner(int32 InPort, std::string InFrom) : From(std::move(InFrom)), Port(InPort) { Open(); }

	void Pump()
	{
		Peer->Pump();
		if (Peer->bDisconnected)
		{
			++Closed;
			Open();
			return;
		}
		if (Peer->bConnected && !bHelloSent)
		{
			bHelloSent = true;
			Peer->Send(
			    FNetHostilePeer::Message(FNetHostilePeer::Hello, FNetworkVersion::GetLocalNetworkVersion()));
		}
	}

	const std::string From;
	// How often the zone let it go.
	int32 Closed = 0;

private:
	void Open()
	{
		Peer = std::make_unique<FNetHostilePeer>(Port, From.c_str());
		bHelloSent = false;
	}

	int32 Port;
	std::unique_ptr<FNetHostilePeer> Peer;
	bool bHelloSent = false;
};

// A plain UDP socket that sends datagrams to the zone's port.
class FNetDatagramSender
{
public:
	explicit FNetDatagramSender(int32 ZonePort)
	{
		Socket = socket(AF_INET, SOCK_DGRAM, 0);
		Target.sin_family = AF_INET;
		Target.sin_port = htons(static_cast<uint16_t>(ZonePort));
		Target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	}
	~FNetDatagramSender()
	{
		if (Socket >= 0)
		{
			close(Socket);
		}
	}
	FNetDatagramSender(const FNetDatagramSender&) = delete;
	FNetDatagramSender& operator=(const FNetDatagramSender&) = delete;

	bool IsOpen() const { return Socket >= 0; }

	void Send(const std::vector<uint8>& Bytes)
	{
		sendto(Socket, Bytes.data(), Bytes.size(), 0, reinterpret_cast<const sockaddr*>(&Target),
		       sizeof(Target));
	}

private:
	int Socket = -1;
	sockaddr_in Target{};
};
