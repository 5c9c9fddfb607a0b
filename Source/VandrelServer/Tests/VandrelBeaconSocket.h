#pragma once

// A prober's side of the zone's beacon, through the system's own sockets on
// loopback: a free port to give the beacon, a connect, and what a connected
// probe reads.

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace VandrelBeaconProbe
{
// A port nothing listens on now, as the system picks one.
inline int FreePort()
{
	const int Descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in Raw{};
	Raw.sin_family = AF_INET;
	Raw.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	Raw.sin_port = 0;
	::bind(Descriptor, reinterpret_cast<const sockaddr*>(&Raw), sizeof(Raw));
	socklen_t Size = sizeof(Raw);
	::getsockname(Descriptor, reinterpret_cast<sockaddr*>(&Raw), &Size);
	::close(Descriptor);
	return ntohs(Raw.sin_port);
}

enum class EProbe
{
	AnsweredEmpty, // connected and read the end of the stream with no byte
	AnsweredWithData,
	Refused,
};

// One probe of 127.0.0.1:Port.
inline EProbe Probe(int Port)
{
	const int Descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in Raw{};
	Raw.sin_family = AF_INET;
	Raw.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	Raw.sin_port = htons(static_cast<uint16_t>(Port));
	if (::connect(Descriptor, reinterpret_cast<const sockaddr*>(&Raw), sizeof(Raw)) != 0)
	{
		::close(Descriptor);
		return EProbe::Refused;
	}
	timeval Limit{10, 0};
	::setsockopt(Descriptor, SOL_SOCKET, SO_RCVTIMEO, &Limit, sizeof(Limit));
	char Byte = 0;
	const ssize_t Read = ::recv(Descriptor, &Byte, 1, 0);
	::close(Descriptor);
	return Read == 0 ? EProbe::AnsweredEmpty : EProbe::AnsweredWithData;
}

// Probes until one gives Wanted or Seconds of real time passed; true when it came.
inline bool WaitForProbe(int Port, EProbe Wanted, double Seconds)
{
	const auto End = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
	while (std::chrono::steady_clock::now() < End)
	{
		if (Probe(Port) == Wanted)
		{
			return true;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	return false;
}
} // namespace VandrelBeaconProbe
