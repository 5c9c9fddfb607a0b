// A listening TCP socket as a liveness probe sees it: real client sockets of
// the system connect to it on loopback, the listener's waits end within their
// bound, a closed listener refuses, and a reusable one listens again on the
// same port at once.

#include "Common/TcpSocketBuilder.h"
#include "IPAddress.h"
#include "Interfaces/IPv4/IPv4Address.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace
{
// A client socket of the operating system, as an outside probe has one.
class FProbe
{
public:
	// Leaving the scope closes the probe's end, so the tests use blocks to decide when a client
	// goes away.
	~FProbe()
	{
		if (Descriptor >= 0)
		{
			::close(Descriptor);
		}
	}
	// Connects (blocking) to Address:Port; 0, or the errno of the failure.
	int Connect(const char* Address, int32 Port)
	{
		// Meant for one call per probe: the destructor closes only the descriptor stored last.
		Descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
		sockaddr_in Raw{};
		Raw.sin_family = AF_INET;
		Raw.sin_port = htons(static_cast<uint16_t>(Port));
		::inet_pton(AF_INET, Address, &Raw.sin_addr);
		// The system completes the handshake from the listener's backlog, so this returns before
		// anyone accepts. That lets a test connect and then accept on a single thread.
		return ::connect(Descriptor, reinterpret_cast<const sockaddr*>(&Raw), sizeof(Raw)) == 0 ? 0 : errno;
	}
	// "A.B.C.D:Port" of the probe's own end.
	std::string LocalEnd() const
	{
		sockaddr_in Raw{};
		socklen_t Length = sizeof(Raw);
		::getsockname(Descriptor, reinterpret_cast<sockaddr*>(&Raw), &Length);
		char Text[INET_ADDRSTRLEN] = {};
		::inet_ntop(AF_INET, &Raw.sin_addr, Text, sizeof(Text));
		return std::string(Text) + ":" + std::to_string(ntohs(Raw.sin_port));
	}
	// What a read gives once the peer has spoken or gone: the byte count (0 at
	// the end of the stream), or -1 when nothing came before a deadline that
	// only bounds a broken run.
	ssize_t ReadOnce()
	{
		pollfd Poll{Descriptor, POLLIN, 0};
		// Both a timeout (0) and a failed poll (negative) give -1, leaving 0 to mean the end of
		// the stream alone.
		if (::poll(&Poll, 1, 30000) <= 0)
		{
			return -1;
		}
		char Byte = 0;
		return ::recv(Descriptor, &Byte, 1, 0);
	}

private:
	int Descriptor = -1;
};

// Narrows each character to one char, which is right for the ASCII texts used here and not for
// others.
std::string Utf8(const FString& Text)
{
	std::string Out;
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		Out.push_back(static_cast<char>(Text[Index]));
	}
	return Out;
}

// With Port 0 the system picks a free port, so tests do not collide with whatever else runs on the
// host; GetPortNo then tells which.
FSocket* BuildListener(const FIPv4Address& Address, uint16 Port, bool bReusable = true)
{
	return FTcpSocketBuilder(TEXT("VandrelBeacon"))
	    .AsReusable(bReusable)
	    .AsBlocking()
	    .BoundToAddress(Address)
	    .BoundToPort(Port)
	    .Listening(8)
	    .Build();
}

// Waits for a pending connection (bounded) and accepts it.
FSocket* AcceptOne(FSocket& Listener, FInternetAddr& Peer)
{
	bool bPending = false;
	// A failed wait and a wait that found nothing both stop here. The listener is blocking, so
	// calling Accept without a pending connection could hang the test.
	if (!Listener.WaitForPendingConnection(bPending, FTimespan::FromSeconds(30)) || !bPending)
	{
		return nullptr;
	}
	return Listener.Accept(Peer, TEXT("VandrelBeaconPeer"));
}
} // namespace

TEST(TcpListener, AcceptsALoopbackProbeWhichReadsTheEndOfTheStream)
{
	ISocketSubsystem* Sockets = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
	FSocket* Listener = BuildListener(FIPv4Address::InternalLoopback, 0);
	ASSERT_NE(Listener, nullptr) << Utf8(Sockets->GetSocketError(Sockets->GetLastErrorCode()));
	EXPECT_EQ(Listener->GetDescription(), TEXT("VandrelBeacon"));
	EXPECT_EQ(Listener->GetSocketType(), ESocketType::SOCKTYPE_Streaming);
	const int32 Port = Listener->GetPortNo();
	ASSERT_GT(Port, 0) << "port 0 lets the system choose one";

	// Several rounds show that the listener goes on serving after an earlier peer has been closed.
	for (int Round = 0; Round < 3; ++Round)
	{
		FProbe Probe;
		ASSERT_EQ(Probe.Connect("127.0.0.1", Port), 0);
		TSharedRef<FInternetAddr> Peer = Sockets->CreateInternetAddr();
		FSocket* Accepted = AcceptOne(*Listener, *Peer);
		ASSERT_NE(Accepted, nullptr);
		EXPECT_EQ(Accepted->GetDescription(), TEXT("VandrelBeaconPeer"));
		// The two sides are asked independently: the listener's view comes from accept, the
		// probe's from getsockname on its own socket.
		EXPECT_EQ(Utf8(Peer->ToString(true)), Probe.LocalEnd()) << "the peer's address with its port";
		EXPECT_EQ(Utf8(Peer->ToString(false)), "127.0.0.1");
		// Closing first and destroying after is allowed: the destructor's own Close finds the
		// descriptor gone and does nothing.
		Accepted->Close();
		Sockets->DestroySocket(Accepted);
		EXPECT_EQ(Probe.ReadOnce(), 0) << "no byte, then the end of the stream";
	}
	Sockets->DestroySocket(Listener);
}

TEST(TcpListener, AWaitEndsWithinItsBoundAndFailsOnAClosedSocket)
{
	FSocket* Listener = BuildListener(FIPv4Address::InternalLoopback, 0);
	ASSERT_NE(Listener, nullptr);
	using FClock = std::chrono::steady_clock;
	// 0.0 covers the wait that only looks and returns at once.
	for (const double Seconds : {0.0, 0.05, 0.2})
	{
		// Starts as true so that the false expected below must have been written by the call.
		bool bPending = true;
		const FClock::time_point Start = FClock::now();
		ASSERT_TRUE(Listener->WaitForPendingConnection(bPending, FTimespan::FromSeconds(Seconds)));
		const double Waited = std::chrono::duration<double>(FClock::now() - Start).count();
		EXPECT_FALSE(bPending) << Seconds;
		// The tenth of slack allows for timer rounding: a 0.2 s wait must last at least 0.18 s.
		EXPECT_GE(Waited, Seconds * 0.9) << "it waits out its time when nothing comes";
		EXPECT_LT(Waited, Seconds + 10.0) << "and not longer than its bound (generously)";
	}
	// Closed but not yet destroyed, so the object can still be asked how it behaves without a
	// descriptor.
	Listener->Close();
	bool bPending = true;
	EXPECT_FALSE(Listener->WaitForPendingConnection(bPending, FTimespan::FromSeconds(0.05)))
	    << "the wait itself fails on a closed socket";
	EXPECT_FALSE(bPending);
	FInternetAddr Peer;
	EXPECT_EQ(Listener->Accept(Peer, TEXT("Peer")), nullptr);
	EXPECT_FALSE(Listener->Close()) << "closed once";
	ISocketSubsystem::Get()->DestroySocket(Listener);
}

TEST(TcpListener, AClosedListenerRefusesAndAReusableOneListensAgainOnTheSamePort)
{
	ISocketSubsystem* Sockets = ISocketSubsystem::Get();
	FSocket* First = BuildListener(FIPv4Address::InternalLoopback, 0);
	ASSERT_NE(First, nullptr);
	// The port the system chose is kept, because the rest of the test must bind this very number
	// again.
	const uint16 Port = static_cast<uint16>(First->GetPortNo());

	// The port is held: a second listener cannot have it, reusable or not.
	EXPECT_EQ(BuildListener(FIPv4Address::InternalLoopback, Port), nullptr);
	// Also shows that the error of the failed bind outlives the builder's clean-up of its socket.
	EXPECT_EQ(Sockets->GetLastErrorCode(), SE_EADDRINUSE);
	EXPECT_EQ(FString(Sockets->GetSocketError(SE_EADDRINUSE)), TEXT("SE_EADDRINUSE"));

	// Answer one probe so the port has a connection lingering after the close.
	{
		FProbe Probe;
		ASSERT_EQ(Probe.Connect("127.0.0.1", Port), 0);
		FInternetAddr Peer;
		FSocket* Accepted = AcceptOne(*First, Peer);
		ASSERT_NE(Accepted, nullptr);
		// The listener's side must close before the probe does: the end that closes first is the
		// one left in TIME_WAIT, and that is what holds the port in the checks below.
		Sockets->DestroySocket(Accepted);
		// Reading the end of the stream confirms that the close has reached the probe before its
		// own end goes away.
		EXPECT_EQ(Probe.ReadOnce(), 0);
	}
	Sockets->DestroySocket(First);
	{
		FProbe Refused;
		EXPECT_EQ(Refused.Connect("127.0.0.1", Port), ECONNREFUSED) << "after the close nothing answers";
	}
	EXPECT_EQ(BuildListener(FIPv4Address::InternalLoopback, Port, false), nullptr)
	    << "the answered connection still lingers on the port, so only a reusable socket may take it";
	EXPECT_EQ(Sockets->GetLastErrorCode(), SE_EADDRINUSE);

	// Every round again closes the accepted side first, so the next one has to bind over a fresh
	// lingering connection.
	for (int Round = 0; Round < 3; ++Round)
	{
		FSocket* Again = BuildListener(FIPv4Address::InternalLoopback, Port);
		ASSERT_NE(Again, nullptr) << "round " << Round << ": "
		                          << Utf8(Sockets->GetSocketError(Sockets->GetLastErrorCode()));
		EXPECT_EQ(Again->GetPortNo(), Port);
		FProbe Probe;
		ASSERT_EQ(Probe.Connect("127.0.0.1", Port), 0);
		FInternetAddr Peer;
		FSocket* Accepted = AcceptOne(*Again, Peer);
		ASSERT_NE(Accepted, nullptr);
		Sockets->DestroySocket(Accepted);
		EXPECT_EQ(Probe.ReadOnce(), 0);
		Sockets->DestroySocket(Again);
	}
}

TEST(TcpListener, ListensOnTheAddressItIsGiven)
{
	FIPv4Address Second;
	ASSERT_TRUE(FIPv4Address::Parse(TEXT("127.0.0.2"), Second));
	FSocket* Listener = BuildListener(Second, 0);
	ASSERT_NE(Listener, nullptr);
	const int32 Port = Listener->GetPortNo();
	FInternetAddr Bound;
	Listener->GetAddress(Bound);
	EXPECT_EQ(Bound.ToString(true), FString::Printf(TEXT("127.0.0.2:%d"), Port));
	{
		FProbe Elsewhere;
		// Had the listener bound every address instead of the given one, this connection would
		// succeed.
		EXPECT_EQ(Elsewhere.Connect("127.0.0.1", Port), ECONNREFUSED) << "another address of the host";
	}
	FProbe Probe;
	ASSERT_EQ(Probe.Connect("127.0.0.2", Port), 0);
	FInternetAddr Peer;
	FSocket* Accepted = AcceptOne(*Listener, Peer);
	ASSERT_NE(Accepted, nullptr);
	ISocketSubsystem::Get()->DestroySocket(Accepted);
	ISocketSubsystem::Get()->DestroySocket(Listener);

	// An address that is not this host's cannot be listened on.
	FIPv4Address Foreign;
	ASSERT_TRUE(FIPv4Address::Parse(TEXT("192.0.2.1"), Foreign));
	EXPECT_EQ(BuildListener(Foreign, 0), nullptr);
	EXPECT_EQ(ISocketSubsystem::Get()->GetLastErrorCode(), SE_EADDRNOTAVAIL);
}

TEST(TcpListener, AddressesReadOnlyFourDecimalOctets)
{
	struct FCase
	{
		const TCHAR* Text;
		bool bValid;
		uint32 Value;
	};
	const FCase Cases[] = {
	    {TEXT("127.0.0.1"), true, 0x7f000001u},
	    {TEXT("0.0.0.0"), true, 0u},
	    {TEXT("255.255.255.255"), true, 0xffffffffu},
	    {TEXT("10.020.3.4"), true, 0x0a140304u},
	    {TEXT("256.0.0.1"), false, 0},
	    {TEXT("1.2.3"), false, 0},
	    {TEXT("1.2.3.4.5"), false, 0},
	    {TEXT("1.2.3.4 "), false, 0},
	    {TEXT(" 1.2.3.4"), false, 0},
	    {TEXT("1..3.4"), false, 0},
	    {TEXT("+1.2.3.4"), false, 0},
	    {TEXT("1.2.3.0004"), false, 0},
	    {TEXT("localhost"), false, 0},
	    {TEXT(""), false, 0},
	};
	for (const FCase& Case : Cases)
	{
		// A value that no row expects: finding it afterwards proves that a refused text left the
		// output alone.
		FIPv4Address Parsed(0xdeadbeefu);
		EXPECT_EQ(FIPv4Address::Parse(Case.Text, Parsed), Case.bValid) << Utf8(Case.Text);
		EXPECT_EQ(Parsed.Value, Case.bValid ? Case.Value : 0xdeadbeefu) << Utf8(Case.Text);
		if (Case.bValid)
		{
			EXPECT_EQ(FIPv4Address::Parse(Parsed.ToString(), Parsed), true);
		}
	}
	EXPECT_EQ(FIPv4Address::InternalLoopback.ToString(), TEXT("127.0.0.1"));
	EXPECT_TRUE(FIPv4Address::InternalLoopback.IsLoopbackAddress());
	EXPECT_EQ(FIPv4Endpoint(FIPv4Address::Any, 7777).ToString(), TEXT("0.0.0.0:7777"));
	bool bValid = true;
	FInternetAddr Addr;
	// The flag starts true, so the refusal has to clear it, and the next call has to set it again.
	Addr.SetIp(TEXT("not an address"), bValid);
	EXPECT_FALSE(bValid);
	Addr.SetIp(TEXT("192.168.1.20"), bValid);
	Addr.SetPort(4242);
	EXPECT_TRUE(bValid);
	EXPECT_EQ(Addr.ToString(true), TEXT("192.168.1.20:4242"));
	// Goes through the endpoint's conversion, so address and port must both survive the change of
	// type.
	EXPECT_EQ(FIPv4Endpoint(Addr).ToString(), TEXT("192.168.1.20:4242"));
}
