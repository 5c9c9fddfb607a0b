/*
 * Counts the UDP datagrams that reach a loopback port chosen by the system. The constructor binds
 * the socket and learns the port, Count drains what has queued up into a running total, and
 * WaitForAny repeats Count until something came or time ran out.
 */
#include "DatagramCounter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

FDatagramCounter::FDatagramCounter()
{
	Socket = socket(AF_INET, SOCK_DGRAM, 0);
	sockaddr_in Address{};
	Address.sin_family = AF_INET;
	Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	Address.sin_port = 0;
	bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address));
	socklen_t Length = sizeof(Address);
	getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length);
	Port = ntohs(Address.sin_port);
}

FDatagramCounter::~FDatagramCounter()
{
	close(Socket);
}

int FDatagramCounter::Count()
{
	char Buffer[2048];
	// An empty datagram reads as 0 bytes and still counts; only a negative result ends the loop.
	while (recv(Socket, Buffer, sizeof(Buffer), MSG_DONTWAIT) >= 0)
	{
		++Received;
	}
	return Received;
}

bool FDatagramCounter::WaitForAny(std::chrono::milliseconds Within)
{
	const auto End = std::chrono::steady_clock::now() + Within;
	while (Count() == 0 && std::chrono::steady_clock::now() < End)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	// Looks once more, for a datagram that came during the last sleep.
	return Count() > 0;
}
