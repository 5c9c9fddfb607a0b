/*
 * Runs either end of a game connection over ENet: a zone that listens or a client that joins. Each
 * frame TickDispatch turns transport events into connects, messages and disconnects, and TickFlush
 * advances the driver's clock, replicates on a zone and hands queued data to the transport. A
 * connection that must end is only marked by Close; a sweep cleans it up, and a zone holds it in
 * ClosingConnections until its peer is gone. Seats, joining places and handshake deadlines bound
 * what a zone accepts. Handling an event may shut the driver down, so the transport is looked up
 * again afterwards.
 */
#include "Engine/NetDriver.h"

#include "ActorChannel.h"
#include "Async/ParallelFor.h"
#include "Containers/StringConv.h"
#include "Engine/EngineLoop.h"
#include "Engine/NetConnection.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/PlayerController.h"
#include "GameModeNetHost.h"
#include "Misc/ConfigCacheIni.h"
#include "Net/NetGameHost.h"
#include "NetPackets.h"
#include "NetPeerRoom.h"
#include "NetRelevancyGrid.h"
#include "NetSendBatch.h"
#include "NetTransport.h"
#include "NetworkObjectInfo.h"
#include "UObject/ClassBuilder.h"
#include "UObject/UObjectGlobals.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>

IMPLEMENT_VANDREL_CLASS(UNetDriver, Engine) {}

namespace
{
constexpr int32 ChannelCount = 2;
// The reason a zone gives the transport when it turns a client away for being full.
constexpr enet_uint32 ZoneFullReason = 1;
// ... and for having too many connections joining at once.
constexpr enet_uint32 ZoneBusyReason = 2;
// Every setting the constructor reads comes from this one section.
const TCHAR* const MaxClientsSection = TEXT("/Script/OnlineSubsystemUtils.IpNetDriver");
constexpr uint8 ReliableChannel = 0;
constexpr uint8 UnreliableChannel = 1;

// The transport's congestion throttle drops unreliable packets whenever round
// trips grow, and one busy frame is enough for that: a multicast cue would
// vanish on a healthy link. Unreliable messages are to be lost only where the
// network loses them. Set once the handshake has settled the peer's throttle.
void KeepUnreliableMessages(ENetPeer* Peer)
{
	// ENet drops unreliable packets once its counter passes packetThrottle. At full scale none are
	// dropped, and with no deceleration the value cannot fall again.
	Peer->packetThrottleAcceleration = ENET_PEER_PACKET_THROTTLE_SCALE;
	Peer->packetThrottleDeceleration = 0;
	Peer->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
}

// A function's static, so the list exists by the time the first driver adds itself, whatever the
// order of static initialisation.
std::vector<UNetDriver*>& LiveDrivers()
{
	static std::vector<UNetDriver*> Drivers;
	return Drivers;
}

// The connection each owning actor stands for, over every driver of the
// process. Replication asks for an actor's connection per connection and per
// update, so the answer is kept as connections gain and lose their owning
// actor rather than searched for among all of them.
std::unordered_map<const AActor*, UNetConnection*>& ConnectionsByOwner()
{
	// Never destroyed: connections may outlive static destruction.
	static auto* Connections = new std::unordered_map<const AActor*, UNetConnection*>();
	return *Connections;
}

// Counts the changes of ConnectionsByOwner (from 1).
uint64 OwningActorsChanges = 1;

// Runs once for the process. A failure is remembered too, so later calls return false without
// trying again.
bool InitializeTransport()
{
	static const bool bInitialized = enet_initialize() == 0;
	return bInitialized;
}

// The text doubles as the key for per-address limits, so addresses that cannot be printed all
// share the one entry "(unknown)".
FString AddressHost(const ENetAddress& Address)
{
	char Text[64] = {};
	if (enet_address_get_host_ip(&Address, Text, sizeof(Text)) != 0)
	{
		return FString(TEXT("(unknown)"));
	}
	return FString(UTF8_TO_TCHAR(Text));
}
} // namespace

// Takes the settings from the configuration where they are present. A value out of range is
// reported and the member keeps its default: MaxClients=0 logs a warning and changes nothing.
UNetDriver::UNetDriver()
{
	UE::Net::InstallRemoteCallRouting();
	LiveDrivers().push_back(this);
	int32 Configured = 0;
	if (GConfig != nullptr && GConfig->GetInt(MaxClientsSection, TEXT("MaxClients"), Configured, GEngineIni))
	{
		if (Configured >= 1 && Configured <= MaxClientsLimit)
		{
			MaxClients = Configured;
		}
		else
		{
			UE_LOG(LogNet, Warning, TEXT("net: [%s] MaxClients=%d is not from 1 to %d; the zone takes %d"),
			       MaxClientsSection, Configured, MaxClientsLimit, MaxClients);
		}
	}
	if (GConfig != nullptr &&
	    GConfig->GetInt(MaxClientsSection, TEXT("MaxPendingConnections"), Configured, GEngineIni))
	{
		if (Configured >= 1 && Configured <= MaxClientsLimit)
		{
			MaxPendingConnections = Configured;
		}
		else
		{
			UE_LOG(LogNet, Warning,
			       TEXT("net: [%s] MaxPendingConnections=%d is not from 1 to %d; it stays %d"),
			       MaxClientsSection, Configured, MaxClientsLimit, MaxPendingConnections);
		}
	}
	if (GConfig != nullptr &&
	    GConfig->GetInt(MaxClientsSection, TEXT("MaxPendingConnectionsPerAddress"), Configured, GEngineIni))
	{
		if (Configured >= 1 && Configured <= MaxClientsLimit)
		{
			MaxPendingConnectionsPerAddress = Configured;
		}
		else
		{
			UE_LOG(LogNet, Warning,
			       TEXT("net: [%s] MaxPendingConnectionsPerAddress=%d is not from 1 to %d; it stays %d"),
			       MaxClientsSection, Configured, MaxClientsLimit, MaxPendingConnectionsPerAddress);
		}
	}
	// Both timeouts must be above zero. They are compared with ElapsedSeconds, the sum of frame
	// deltas, and not with the machine's clock.
	float Seconds = 0.0f;
	if (GConfig != nullptr &&
	    GConfig->GetFloat(MaxClientsSection, TEXT("HandshakeTimeout"), Seconds, GEngineIni))
	{
		if (Seconds > 0.0f)
		{
			HandshakeTimeout = Seconds;
		}
		else
		{
			UE_LOG(LogNet, Warning, TEXT("net: [%s] HandshakeTimeout=%g is no time; it stays %g seconds"),
			       MaxClientsSection, Seconds, HandshakeTimeout);
		}
	}
	if (GConfig != nullptr && GConfig->GetFloat(MaxClientsSection, TEXT("LoginTimeout"), Seconds, GEngineIni))
	{
		if (Seconds > 0.0f)
		{
			LoginTimeout = Seconds;
		}
		else
		{
			UE_LOG(LogNet, Warning, TEXT("net: [%s] LoginTimeout=%g is no time; it stays %g seconds"),
			       MaxClientsSection, Seconds, LoginTimeout);
		}
	}
	if (GConfig != nullptr &&
	    GConfig->GetInt(MaxClientsSection, TEXT("ParallelReplication"), Configured, GEngineIni))
	{
		bParallelReplication = Configured != 0;
	}
	if (GConfig != nullptr &&
	    GConfig->GetInt(MaxClientsSection, TEXT("ParallelReplicationMinConnections"), Configured, GEngineIni))
	{
		// A negative count becomes 0 without a warning, unlike the settings above.
		ParallelReplicationMinConnections = std::max(Configured, 0);
	}
	if (GConfig != nullptr &&
	    GConfig->GetInt(MaxClientsSection, TEXT("MaxClientRate"), Configured, GEngineIni))
	{
		if (Configured >= MinNetSpeed)
		{
			MaxClientRate = Configured;
		}
		else
		{
			UE_LOG(LogNet, Warning,
			       TEXT("net: [%s] MaxClientRate=%d is below %d bytes a second; the zone sends up to %d"),
			       MaxClientsSection, Configured, MinNetSpeed, MaxClientRate);
		}
	}
	if (GConfig != nullptr)
	{
		// LocalAddress is taken as written; InitConnect is where a bad one is refused.
		GConfig->GetBool(MaxClientsSection, TEXT("bThreadedFlush"), bThreadedFlush, GEngineIni);
		GConfig->GetString(MaxClientsSection, TEXT("LocalAddress"), LocalAddress, GEngineIni);
	}
}

UNetDriver::~UNetDriver()
{
	// BeginDestroy has shut the driver down while its connections were alive.
	std::erase(LiveDrivers(), this);
}

// The connections are still usable objects here, which Shutdown needs to flush and clean them up;
// the destructor would be too late for that.
void UNetDriver::BeginDestroy()
{
	Shutdown();
	if (ServerConnection != nullptr)
	{
		ForgetOwningActor(ServerConnection);
	}
	ServerConnection = nullptr;
	Super::BeginDestroy();
}

const std::vector<UNetDriver*>& UNetDriver::GetAllDrivers()
{
	return LiveDrivers();
}

// Null for an actor that stands for no connection. Only the actor itself is looked up, not its
// owners.
UNetConnection* UNetDriver::FindConnectionOfOwner(const AActor* Actor)
{
	if (Actor == nullptr)
	{
		return nullptr;
	}
	const auto Found = ConnectionsByOwner().find(Actor);
	return Found != ConnectionsByOwner().end() ? Found->second : nullptr;
}

// The old actor's entry goes first, or it would still lead to this connection. An actor already
// mapped to another connection is taken over by this one.
void UNetDriver::SetOwningActor(UNetConnection* Connection, AActor* Actor)
{
	ForgetOwningActor(Connection);
	Connection->OwningActor = Actor;
	if (Actor != nullptr)
	{
		ConnectionsByOwner()[Actor] = Connection;
	}
	++OwningActorsChanges;
}

// Answers drawn from the owner map stay valid while this number is unchanged. One SetOwningActor
// may raise it by two, say from 7 to 9, so compare only for equality.
uint64 UNetDriver::GetOwningActorsVersion()
{
	return OwningActorsChanges;
}

void UNetDriver::ForgetOwningActor(UNetConnection* Connection)
{
	// The actor stays the connection's own; it just no longer stands for a
	// connection of a driver (the connection left its driver's lists).
	const auto Found = ConnectionsByOwner().find(Connection->OwningActor);
	// Another connection may have taken the actor over since; its entry must survive this one's
	// departure.
	if (Found != ConnectionsByOwner().end() && Found->second == Connection)
	{
		ConnectionsByOwner().erase(Found);
		++OwningActorsChanges;
	}
}

// Opens the zone's socket and hooks the driver into the frame. Every check comes before the host
// is created, so a failure leaves the driver unused and InitListen can be called again. Port 0 is
// accepted and lets the system choose; GetLocalPort then tells which it was.
bool UNetDriver::InitListen(UWorld* InWorld, int32 Port, FString& Error)
{
	if (Transport != nullptr)
	{
		Error = TEXT("the net driver is already in use");
		return false;
	}
	if (!InitializeTransport())
	{
		Error = TEXT("the network transport could not start");
		return false;
	}
	if (Port < 0 || Port > 65535)
	{
		Error = FString::Printf(TEXT("port %d is not a port"), Port);
		return false;
	}
	if (MaxClients < 1 || MaxClients > MaxClientsLimit)
	{
		Error = FString::Printf(TEXT("a zone cannot take %d clients (1 to %d)"), MaxClients, MaxClientsLimit);
		return false;
	}
	ENetAddress Address;
	Address.host = ENET_HOST_ANY;
	Address.port = static_cast<enet_uint16>(Port);
	// The game's ceiling is known by now (its game mode read its options
	// before the map listens): the seats follow it.
	const int32 Ceiling = GameHost != nullptr  ? GameHost->GetPlayerCeiling()
	                      : InWorld != nullptr ? FGameModeNetHost(InWorld).GetPlayerCeiling()
	                                           : 0;
	// Fixed for as long as the host lives, since ENet cannot add peers later. With MaxClients 64
	// and a ceiling of 40 the transport has 64 seats, so the game may still raise its ceiling to
	// 64 while running.
	TransportSeats = std::clamp(std::max(MaxClients, Ceiling), 1, MaxClientsLimit);
	// The seats, the places for handshakes, room for peers that never
	// answered or are leaving, and one slot past them, so that a client past
	// them is told rather than left to wait for the transport to give up
	// (within the most peers the transport numbers).
	const size_t Slots =
	    std::min<size_t>(static_cast<size_t>(TransportSeats) + MaxPendingConnections + TransientPeerSlots + 1,
	                     ENET_PROTOCOL_MAXIMUM_PEER_ID);
	ENetHost* Host = enet_host_create(&Address, Slots, ChannelCount, 0, 0);
	if (Host == nullptr)
	{
		Error = FString::Printf(TEXT("cannot listen on UDP port %d (is it taken?)"), Port);
		return false;
	}
	// ENet itself then refuses larger packets, before HandleReceive checks the size again.
	Host->maximumPacketSize = MaxPacketBytes;
	PeerRoom = std::make_unique<FNetPeerRoom>(Host);
	Transport = std::make_unique<FNetTransport>(Host);
	bIsServer = true;
	SetWorld(InWorld);
	// Receiving and sending are separate phases of the frame: the game acts on what arrived, and
	// its answers leave with the flush. Both hooks capture this, so Shutdown has to remove them
	// before the driver goes.
	ReceiveHookId = FEngineLoop::Get().AddFrameHook(EFramePhase::NetReceive,
	                                                [this](float Delta) { TickDispatch(Delta); });
	SendHookId =
	    FEngineLoop::Get().AddFrameHook(EFramePhase::NetSend, [this](float Delta) { TickFlush(Delta); });
	UE_LOG(LogNet, Log, TEXT("net: listening on UDP port %d"), GetLocalPort());
	UE_LOG(LogNet, Log, TEXT("net: %d seats (%s), and %d places for connections still joining"), GetSeats(),
	       Ceiling > 0 ? TEXT("the game's ceiling") : TEXT("MaxClients"), MaxPendingConnections);
	return true;
}

// The ceiling is asked for at each call, so a game may change it while running, but never beyond
// what the transport was opened with. With 64 transport seats a ceiling of 100 gives 64, and a
// ceiling of 0 gives MaxClients.
int32 UNetDriver::GetSeats() const
{
	const INetGameHost* Game = GetGameHost();
	const int32 Ceiling = Game != nullptr ? Game->GetPlayerCeiling() : 0;
	const int32 Seats = Ceiling > 0 ? Ceiling : MaxClients;
	return TransportSeats > 0 ? std::min(Seats, TransportSeats) : Seats;
}

// Prepares the client's host and its pending connection without contacting anyone; ConnectToServer
// does that. Unlike InitListen it refuses port 0, which names no destination.
bool UNetDriver::InitConnect(const FString& HostName, int32 Port, FString& Error)
{
	if (Transport != nullptr)
	{
		Error = TEXT("the net driver is already in use");
		return false;
	}
	if (!InitializeTransport())
	{
		Error = TEXT("the network transport could not start");
		return false;
	}
	if (Port <= 0 || Port > 65535 || HostName.IsEmpty())
	{
		Error = FString::Printf(TEXT("%s:%d is no address to join"), *HostName, Port);
		return false;
	}
	ENetAddress Local;
	Local.host = ENET_HOST_ANY;
	Local.port = 0;
	if (!LocalAddress.IsEmpty() && enet_address_set_host_ip(&Local, TCHAR_TO_UTF8(*LocalAddress)) != 0)
	{
		Error = FString::Printf(TEXT("%s is no local address to join from"), *LocalAddress);
		return false;
	}
	// One peer is enough for a client. Without a local address the socket is left unbound and the
	// system picks the interface and port.
	ENetHost* Host = enet_host_create(LocalAddress.IsEmpty() ? nullptr : &Local, 1, ChannelCount, 0, 0);
	if (Host == nullptr)
	{
		Error = LocalAddress.IsEmpty()
		            ? FString(TEXT("cannot open a UDP socket"))
		            : FString::Printf(TEXT("cannot open a UDP socket on %s"), *LocalAddress);
		return false;
	}
	Host->maximumPacketSize = MaxPacketBytes;
	Transport = std::make_unique<FNetTransport>(Host);
	bIsServer = false;
	ServerConnection = NewObject<UNetConnection>(this);
	ServerConnection->Driver = this;
	ServerConnection->State = USOCK_Pending;
	ServerConnection->RemoteHost = HostName;
	ServerConnection->RemotePort = Port;
	ReceiveHookId = FEngineLoop::Get().AddFrameHook(EFramePhase::NetReceive,
	                                                [this](float Delta) { TickDispatch(Delta); });
	SendHookId =
	    FEngineLoop::Get().AddFrameHook(EFramePhase::NetSend, [this](float Delta) { TickFlush(Delta); });
	return true;
}

// Needs InitConnect first, and works once per connection because a peer already set is refused.
// Success means only that the attempt has begun: the result arrives later as a connect or
// disconnect event. Resolving a host name may block the calling thread.
bool UNetDriver::ConnectToServer(FString& Error)
{
	if (Transport == nullptr || ServerConnection == nullptr || ServerConnection->Peer != nullptr)
	{
		Error = TEXT("the net driver has no connection to start");
		return false;
	}
	ENetAddress Address;
	const FString& HostName = ServerConnection->RemoteHost;
	if (enet_address_set_host(&Address, TCHAR_TO_UTF8(*HostName)) != 0)
	{
		Error = FString::Printf(TEXT("the host %s is not known"), *HostName);
		return false;
	}
	Address.port = static_cast<enet_uint16>(ServerConnection->RemotePort);
	ENetPeer* Peer = enet_host_connect(Transport->Get(), &Address, ChannelCount, 0);
	if (Peer == nullptr)
	{
		Error = TEXT("no connection could be started");
		return false;
	}
	// Events find their connection through the peer's data, while HandleConnect compares the
	// handle, so both are set before any event can be dispatched.
	Peer->data = ServerConnection;
	ServerConnection->Peer = FNetTransport::HandleOf(Peer);
	UE_LOG(LogNet, Log, TEXT("net: connecting to %s"), *ServerConnection->LowLevelGetRemoteAddress(true));
	return true;
}

// Safe to repeat, as each part checks whether it still has work. The order matters: hooks first so
// no tick follows, then the last messages, the goodbyes, the cleanup of connections, and the
// transport last.
void UNetDriver::Shutdown()
{
	if (ReceiveHookId != 0)
	{
		FEngineLoop::Get().RemoveFrameHook(ReceiveHookId);
		FEngineLoop::Get().RemoveFrameHook(SendHookId);
		ReceiveHookId = 0;
		SendHookId = 0;
	}
	if (Transport != nullptr)
	{
		for (UNetConnection* Connection : ClientConnections)
		{
			// Must come while the peers still exist; messages left in the batch would be discarded
			// by CleanUpConnection.
			FlushBatch(Connection);
		}
		ENetHost* Host = Transport->Get();
		// Taken back from the transport's thread: nothing intercepts now.
		PeerRoom.reset();
		enet_host_flush(Host);
		for (size_t Index = 0; Index < Host->peerCount; ++Index)
		{
			ENetPeer* Peer = &Host->peers[Index];
			if (Peer->state != ENET_PEER_STATE_DISCONNECTED)
			{
				// Sends the goodbye and resets the peer at once without raising an event, so
				// HandleDisconnect never runs for these peers and the loops below do its work.
				enet_peer_disconnect_now(Peer, 0);
			}
			Peer->data = nullptr;
		}
	}
	for (UNetConnection* Connection : ClientConnections)
	{
		// The peers belong to the host that is about to be destroyed, so no connection may keep a
		// handle to one.
		Connection->Peer = nullptr;
		CleanUpConnection(Connection);
		ForgetOwningActor(Connection);
	}
	// Emptied only after the cleanup, which walks this list. Connections in ClosingConnections
	// were cleaned up when the sweep moved them there.
	ClientConnections.Empty();
	for (UNetConnection* Connection : ClosingConnections)
	{
		Connection->Peer = nullptr;
	}
	ClosingConnections.clear();
	if (ServerConnection != nullptr)
	{
		ServerConnection->Peer = nullptr;
		ServerConnection->State = USOCK_Closed;
	}
	if (Transport != nullptr)
	{
		// What the flushes cost, for comparing the two ways (a zone's own).
		if (Transport->GetFlushesHandedOver() > 0 || (bIsServer && Transport->GetOwnerFlushes() > 0))
		{
			const double FlushCpu = Transport->GetThreadFlushCpuSeconds();
			UE_LOG(LogNet, Log,
			       TEXT("net: %llu flushes on the transport's thread (%.1f ms of its CPU), the game thread "
			            "waiting for %llu of them (%.1f ms); %llu on the game thread (%.1f ms of its CPU); "
			            "%llu datagrams received on the transport's thread (%.1f ms of its CPU besides "
			            "the flushes), %llu on the game thread; %llu messages made packets on the "
			            "transport's thread, %llu on the game thread"),
			       static_cast<unsigned long long>(Transport->GetFlushesHandedOver()), FlushCpu * 1000.0,
			       static_cast<unsigned long long>(Transport->GetWaits()),
			       Transport->GetWaitSeconds() * 1000.0,
			       static_cast<unsigned long long>(Transport->GetOwnerFlushes()),
			       Transport->GetOwnerFlushCpuSeconds() * 1000.0,
			       static_cast<unsigned long long>(Transport->GetDatagramsReceivedOnThread()),
			       (Transport->GetThreadCpuSeconds() - FlushCpu) * 1000.0,
			       static_cast<unsigned long long>(DatagramsReceivedOnGameThread),
			       static_cast<unsigned long long>(Transport->GetSendsMadeOnThread()),
			       static_cast<unsigned long long>(Transport->GetSendsMadeByOwner()));
		}
		// The transport's counters end with it. Folding them in here keeps the getters' totals
		// from dropping when the driver shuts down.
		FlushWaitSecondsBefore += Transport->GetWaitSeconds();
		BytesSentBefore += Transport->GetBytesSent();
		BytesReceivedBefore += Transport->GetBytesReceived();
		Transport.reset();
	}
	// The world may have been given another driver meanwhile, and that one is left in place.
	if (World != nullptr && World->GetNetDriver() == this)
	{
		World->SetNetDriver(nullptr);
	}
}

uint64 UNetDriver::GetBytesSent() const
{
	return BytesSentBefore + (Transport != nullptr ? Transport->GetBytesSent() : 0);
}

uint64 UNetDriver::GetBytesReceived() const
{
	return BytesReceivedBefore + (Transport != nullptr ? Transport->GetBytesReceived() : 0);
}

bool UNetDriver::IsFlushInFlight() const
{
	return Transport != nullptr && Transport->IsFlushInFlight();
}

// Starts again from zero with each transport, unlike the byte totals, which are carried over.
uint64 UNetDriver::GetDatagramsReceivedOffGameThread() const
{
	return Transport != nullptr ? Transport->GetDatagramsReceivedOnThread() : 0;
}

uint64 UNetDriver::GetDatagramsReceivedOnGameThread() const
{
	return DatagramsReceivedOnGameThread;
}

uint64 UNetDriver::GetDisconnectsReceivedOffGameThread() const
{
	return Transport != nullptr ? Transport->GetDisconnectsReceivedOnThread() : 0;
}

double UNetDriver::GetFlushWaitSeconds() const
{
	return FlushWaitSecondsBefore + (Transport != nullptr ? Transport->GetWaitSeconds() : 0.0);
}

// The transport's Get ends a receiving that still runs on its thread, so the host may be used by
// the caller. Null once the driver is shut down.
ENetHost* UNetDriver::LiveHost() const
{
	return Transport != nullptr ? Transport->Get() : nullptr;
}

int32 UNetDriver::GetLocalPort() const
{
	ENetHost* Host = LiveHost();
	if (Host == nullptr)
	{
		return 0;
	}
	// Asked of the socket and not of the host's address, which would still say 0 when the system
	// chose the port. Returns 0 when there is no socket to ask.
	ENetAddress Address;
	if (enet_socket_get_address(Host->socket, &Address) != 0)
	{
		return 0;
	}
	return Address.port;
}

// Keeps the two links in step: the old world forgets this driver, if it still has it, before the
// new one is told. Null detaches the driver.
void UNetDriver::SetWorld(UWorld* InWorld)
{
	if (World != nullptr && World->GetNetDriver() == this)
	{
		World->SetNetDriver(nullptr);
	}
	World = InWorld;
	if (World != nullptr)
	{
		World->SetNetDriver(this);
	}
}

// Returns early when a datagram arrives. Zero or a negative time only polls. Nothing is read here;
// TickDispatch does that.
void UNetDriver::WaitForPackets(int32 Milliseconds)
{
	ENetHost* Host = LiveHost();
	if (Host == nullptr)
	{
		return;
	}
	enet_uint32 Condition = ENET_SOCKET_WAIT_RECEIVE;
	enet_socket_wait(Host->socket, &Condition, static_cast<enet_uint32>(std::max(0, Milliseconds)));
}

// Receives everything the frame is to handle: first what the transport's thread has read, then,
// unless that reached up to now, what the socket still holds. Deadlines and the sweep follow, so
// that connections closed by these messages leave in the same frame.
void UNetDriver::TickDispatch(float DeltaSeconds)
{
	if (Transport == nullptr)
	{
		return;
	}
	// The transport stops reading at an empty datagram, and reads a few
	// hundred at most, as if nothing more had come: a sender of empty or
	// foreign datagrams would fill the socket's buffer, and the kernel would
	// drop the players' packets with the junk. So the socket is drained for
	// as long as it holds anything, within the frame's budget: a flood costs
	// the zone time, not its players' packets. The budget is the machine's
	// time, whatever clock the game runs on.
	const auto Deadline =
	    std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
	                                           std::chrono::duration<double>(ReceiveBudgetSeconds));
	// What the transport's thread received since the last frame comes first,
	// in the transport's order, as if read now; while the game handles it the
	// thread reads what came since, up to now, which follows. What is handled
	// may shut the driver down (and so end its transport): what is left is
	// then dropped.
	HandleReceived(Transport->TakeReceivedSoFar(ReceiveBudgetSeconds));
	if (Transport != nullptr)
	{
		HandleReceived(Transport->TakeReceived());
	}
	// The thread received up to the frame: what arrives from now on waits
	// for the next (its receiving after the flush), as it would have waited
	// had it come a moment later.
	const bool bReceivedUpToNow = Transport != nullptr && Transport->ReceivedUpToTake();
	if (!bReceivedUpToNow && LiveHost() != nullptr)
	{
		const enet_uint32 DatagramsBefore = LiveHost()->totalReceivedPackets;
		ENetEvent Event;
		while (LiveHost() != nullptr)
		{
			// The host is fetched again after each event, because handling one may have destroyed
			// it.
			for (ENetHost* Host = LiveHost(); Host != nullptr && enet_host_service(Host, &Event, 0) > 0;
			     Host = LiveHost())
			{
				HandleEvent(Event);
			}
			ENetHost* Host = LiveHost();
			// Checked between rounds and not between events, so one round of servicing is always
			// finished. At least one takes place even if the thread's events used up the whole
			// budget.
			if (Host == nullptr || std::chrono::steady_clock::now() >= Deadline)
			{
				break;
			}
			enet_uint32 Condition = ENET_SOCKET_WAIT_RECEIVE;
			// A socket with nothing left ends the loop. One that still holds data is serviced
			// again, because ENet may have stopped at an empty datagram.
			if (enet_socket_wait(Host->socket, &Condition, 0) != 0 ||
			    (Condition & ENET_SOCKET_WAIT_RECEIVE) == 0)
			{
				break;
			}
		}
		if (ENetHost* Host = LiveHost())
		{
			// Both counts are 32-bit and unsigned, so the difference survives a wrap: from
			// 4294967290 to 5 gives 11.
			DatagramsReceivedOnGameThread += Host->totalReceivedPackets - DatagramsBefore;
		}
	}
	if (Transport != nullptr)
	{
		// Taken in every frame: the transport's own count is 32 bits wide.
		Transport->GetBytesReceived();
		if (const uint64 Refused = Transport->TakeSendsRefusedLate())
		{
			UE_LOG(LogNet, Warning, TEXT("net: %llu messages could not be queued on their peers (leaving)"),
			       static_cast<unsigned long long>(Refused));
		}
	}
	if (bIsServer && Transport != nullptr)
	{
		EnforceHandshakeRoom();
	}
	SweepClosedConnections();
}

// Takes charge of the packets in the events: each is destroyed once handled, or here if the
// transport went away in the middle. Received messages skip the call to Get, so handling them does
// not wait for the thread.
void UNetDriver::HandleReceived(const std::vector<ENetEvent>& Events)
{
	for (const ENetEvent& Event : Events)
	{
		if (Transport == nullptr)
		{
			if (Event.type == ENET_EVENT_TYPE_RECEIVE)
			{
				// The packet was already handed out by ENet, so destroying the host did not free
				// it.
				enet_packet_destroy(Event.packet);
			}
			continue;
		}
		if (Event.type != ENET_EVENT_TYPE_RECEIVE)
		{
			// A connect's or a disconnect's peer is the host's: the thread's
			// last receiving, if it still runs, ends first.
			Transport->Get();
		}
		HandleEvent(Event);
	}
}

void UNetDriver::HandleEvent(const ENetEvent& Event)
{
	switch (Event.type)
	{
	case ENET_EVENT_TYPE_CONNECT:
		HandleConnect(Event.peer);
		break;
	case ENET_EVENT_TYPE_RECEIVE:
		// The data is borrowed from the packet, which is destroyed on the next line; nothing may
		// keep a pointer into it.
		HandleReceive(Event.peer, Event.packet->data, static_cast<int64>(Event.packet->dataLength),
		              Event.channelID);
		enet_packet_destroy(Event.packet);
		break;
	case ENET_EVENT_TYPE_DISCONNECT:
		HandleDisconnect(Event.peer, Event.data);
		break;
	default:
		break;
	}
}

// Until a login is pending or answered the shorter of the two timeouts applies, afterwards the
// handshake's. Both count from the connect: with 5 and 30 seconds, a client connected at 100 must
// log in by 105 and join by 130.
double UNetDriver::HandshakeDeadline(const UNetConnection* Connection) const
{
	const bool bLoggedIn = Connection->bLoginPending || Connection->bLoginAnswered;
	return Connection->ConnectedAt +
	       (bLoggedIn ? HandshakeTimeout : std::min(LoginTimeout, HandshakeTimeout));
}

// Frees places held by those who do not finish joining, in three stages: connections past their
// deadline, closing connections whose peer slot was reused, and transport handshakes left
// unanswered. Needs a live transport and PeerRoom, so it is called only on a listening zone.
void UNetDriver::EnforceHandshakeRoom()
{
	// No connection in its handshake is past its time before the earliest
	// deadline of them: only then are they walked.
	if (ElapsedSeconds > NextHandshakeDeadline)
	{
		// Rebuilt from the connections still waiting. A login moves its connection's deadline
		// later without touching this value, so the walk may find nobody late and simply set a
		// later time. With nobody waiting it stays infinite until HandleConnect lowers it.
		NextHandshakeDeadline = std::numeric_limits<double>::infinity();
		for (UNetConnection* Connection : ClientConnections)
		{
			if (Connection->State != USOCK_Pending || Connection->IsClosingOrClosed())
			{
				continue;
			}
			const double Deadline = HandshakeDeadline(Connection);
			if (ElapsedSeconds <= Deadline)
			{
				NextHandshakeDeadline = std::min(NextHandshakeDeadline, Deadline);
				continue;
			}
			if (Connection->bLoginPending || Connection->bLoginAnswered)
			{
				LogRefusal(
				    ERefusal::Late,
				    FString::Printf(TEXT("net: closing the connection to %s, which did not join within %g "
				                         "seconds"),
				                    *Connection->LowLevelGetRemoteAddress(true), HandshakeTimeout),
				    FString::Printf(TEXT("they did not join within %g seconds"), HandshakeTimeout));
				SendFailure(Connection, TEXT("The zone did not hear the join in time."));
			}
			else
			{
				const double Seconds = std::min(LoginTimeout, HandshakeTimeout);
				LogRefusal(
				    ERefusal::LoginLate,
				    FString::Printf(TEXT("net: closing the connection to %s, which did not log in within "
				                         "%g seconds"),
				                    *Connection->LowLevelGetRemoteAddress(true), Seconds),
				    FString::Printf(TEXT("they did not log in within %g seconds"), Seconds));
				// Only a missing login counts against the address here; a client that logged in
				// but joined late is not held to have lost its place.
				NoteJoiningPlace(Connection->RemoteHost, true);
				SendFailure(Connection, TEXT("The zone did not hear the login in time."));
			}
			// Close only marks the connection, so ClientConnections does not change under this
			// loop; the sweep removes it later.
			Connection->Close();
		}
	}
	ENetHost* Host = LiveHost();
	// A closing connection whose peer gave its slot to a newcomer (its
	// goodbye was never acknowledged) has nothing more to wait for.
	for (size_t Index = 0; Index < ClosingConnections.size();)
	{
		UNetConnection* Connection = ClosingConnections[Index];
		ENetPeer* Peer = Transport->Peer(Connection->Peer);
		if (Peer != nullptr && Peer->data == Connection)
		{
			++Index;
			continue;
		}
		// The last entry fills the gap and the index stays, so the moved entry is examined next.
		// The order of this list has no meaning.
		ClosingConnections[Index] = ClosingConnections.back();
		ClosingConnections.pop_back();
		// The slot belongs to someone else now, so no disconnect event will release this
		// connection.
		Connection->Peer = nullptr;
		ReleaseConnection(Connection);
	}
	uint64 WithConnection = 0;
	if (const uint64 LetGo = PeerRoom->TakeLetGo(WithConnection))
	{
		LogRefusal(
		    ERefusal::LetGo,
		    FString::Printf(TEXT("net: %llu transport slots held by peers that never answered or never "
		                         "acknowledged a goodbye (%llu of them closed connections) were let go "
		                         "for newcomers"),
		                    static_cast<unsigned long long>(LetGo),
		                    static_cast<unsigned long long>(WithConnection)),
		    TEXT("their transport slots were let go for newcomers"), static_cast<int32>(LetGo));
	}
	PeerRoom->NoteStates();
	// The transport holds a handshake it answered until it gives up on it
	// (half a minute): one that is never answered goes sooner.
	HalfOpenSince.resize(Host->peerCount, -1.0);
	for (size_t Index = 0; Index < Host->peerCount; ++Index)
	{
		ENetPeer* Peer = &Host->peers[Index];
		const bool bHalfOpen = Peer->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
		                       Peer->state == ENET_PEER_STATE_CONNECTION_PENDING ||
		                       Peer->state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
		if (!bHalfOpen)
		{
			// Cleared as soon as the handshake ends, so that the next newcomer in this slot gets
			// its full time.
			HalfOpenSince[Index] = -1.0;
			continue;
		}
		if (HalfOpenSince[Index] < 0.0)
		{
			HalfOpenSince[Index] = ElapsedSeconds;
		}
		if (ElapsedSeconds - HalfOpenSince[Index] > HalfOpenSeconds)
		{
			LogRefusal(ERefusal::HalfOpen,
			           FString::Printf(TEXT("net: dropped a connection from %s:%u that did not answer the "
			                                "transport's handshake"),
			                           *AddressHost(Peer->address), Peer->address.port),
			           TEXT("they did not answer the transport's handshake"));
			Peer->data = nullptr;
			// Frees the slot at once, sending nothing and raising no event. No connection object
			// exists for it yet, as HandleConnect makes one only after the handshake.
			enet_peer_reset(Peer);
			HalfOpenSince[Index] = -1.0;
		}
	}
}

// Ends the frame's network work. The clock moves only here, so all events of one TickDispatch
// share the same ElapsedSeconds. The batches are flushed after replication, so they also carry
// what replication queued reliably.
void UNetDriver::TickFlush(float DeltaSeconds)
{
	if (Transport == nullptr)
	{
		return;
	}
	ElapsedSeconds += DeltaSeconds;
	WriteRefusalCounts();
	if (bIsServer)
	{
		ReplicateActors(DeltaSeconds);
		// What the frame's game said to each client (the handshake, remote calls).
		for (UNetConnection* Connection : ClientConnections)
		{
			FlushBatch(Connection);
		}
	}
	SweepClosedConnections();
	// Checked again because what runs above, such as the game's handling of a closed connection,
	// may shut the driver down.
	if (Transport != nullptr)
	{
		// The game thread has nothing more to say this frame: a zone's
		// datagrams may go out while it waits for the next tick. A client's
		// are few.
		Transport->Flush(IsFlushThreaded());
	}
}

// On a client this starts the hello. On a zone it decides whether the newcomer gets a connection:
// first the limits on joining places, then the seats.
void UNetDriver::HandleConnect(ENetPeer* Peer)
{
	if (!bIsServer)
	{
		// The handle is compared so that only the peer ConnectToServer started is greeted.
		if (ServerConnection != nullptr && FNetTransport::HandleOf(Peer) == ServerConnection->Peer)
		{
			KeepUnreliableMessages(Peer);
			SendHello(ServerConnection);
		}
		return;
	}
	const FString RemoteHost = AddressHost(Peer->address);
	int32 Seated = 0;
	int32 Pending = 0;
	int32 PendingHere = 0;
	// Closing connections stay in the list until the sweep but count as neither seated nor pending
	// here unless they still report a seat.
	for (const UNetConnection* Each : ClientConnections)
	{
		if (Each->IsSeated())
		{
			++Seated;
		}
		else if (!Each->IsClosingOrClosed())
		{
			++Pending;
			PendingHere += Each->RemoteHost == RemoteHost ? 1 : 0;
		}
	}
	const FString Newcomer = FString::Printf(TEXT("%s:%u"), *RemoteHost, Peer->address.port);
	// The address's own limit comes first and cannot be got round by displacement.
	// DisplaceStalledJoin closes somebody else's connection, so it must run only when all places
	// are taken.
	if (PendingHere >= MaxPendingConnectionsPerAddress ||
	    (Pending >= MaxPendingConnections && !DisplaceStalledJoin(RemoteHost, Newcomer)))
	{
		LogRefusal(
		    ERefusal::Busy,
		    FString::Printf(TEXT("net: refused %s:%u: too many connections are joining (%d, %d from its "
		                         "address)"),
		                    *RemoteHost, Peer->address.port, Pending, PendingHere),
		    TEXT("too many connections were joining"));
		// No connection object was made. With null data, later events of this peer are ignored by
		// the handlers.
		Peer->data = nullptr;
		enet_peer_disconnect_now(Peer, ZoneBusyReason);
		return;
	}
	const int32 Seats = GetSeats();
	if (Seated >= Seats)
	{
		LogRefusal(ERefusal::Full,
		           FString::Printf(TEXT("net: refused %s:%u: the zone is full (%d clients)"),
		                           *AddressHost(Peer->address), Peer->address.port, Seats),
		           FString::Printf(TEXT("the zone is full (%d clients)"), Seats));
		Peer->data = nullptr;
		// Unlike the refusal above this keeps the slot until the goodbye is acknowledged or times
		// out, so the client reliably learns the reason.
		enet_peer_disconnect(Peer, ZoneFullReason);
		return;
	}
	KeepUnreliableMessages(Peer);
	UNetConnection* Connection = NewObject<UNetConnection>(this);
	Connection->Driver = this;
	Connection->Peer = FNetTransport::HandleOf(Peer);
	Connection->CurrentNetSpeed = MaxClientRate;
	// The allowances for misdirected calls start full and are dated from now.
	Connection->UnknownTargetCalls = {UnknownTargetCallGrace, ElapsedSeconds};
	Connection->NotOwnedCalls = {NotOwnedCallGrace, ElapsedSeconds};
	Connection->NewNamesLeft = NewNamesPerConnection;
	Connection->ConnectedAt = ElapsedSeconds;
	Connection->ProgressAt = ElapsedSeconds;
	// The new deadline may be earlier than all others; without this the next walk could come too
	// late for it.
	NextHandshakeDeadline = std::min(NextHandshakeDeadline, HandshakeDeadline(Connection));
	Connection->ReplicationOffset = NextReplicationOffset++;
	// Spreads the relevancy checks over a second in steps of 1/32: offset 5 is first checked after
	// about 0.16 seconds, and offset 37 shares its moment.
	Connection->NextRelevancyCheck = ElapsedSeconds + (Connection->ReplicationOffset % 32) / 32.0;
	// The batch belongs to the connection, so the captured connection outlives the callback. It
	// goes to SendNow and not Send, which would put the data back into the batch.
	Connection->Batch->SetSender([this, Connection](const uint8* Data, int32 Size)
	                             { SendNow(Connection, Data, Size, true); });
	Connection->State = USOCK_Pending;
	Connection->RemoteHost = AddressHost(Peer->address);
	Connection->RemotePort = Peer->address.port;
	Peer->data = Connection;
	ClientConnections.Add(Connection);
	UE_LOG(LogNet, Log, TEXT("net: connection from %s"), *Connection->LowLevelGetRemoteAddress(true));
}

// Lets an address serve as a key of StandingByAddress.
size_t UNetDriver::FHostHash::operator()(const FString& Host) const
{
	return GetTypeHash(Host);
}

// Makes room when every joining place is taken, by closing the unseated connection that has gone
// longest without progress. False means the newcomer must be refused: its address displaced
// someone or lost a place too recently, or nobody has stalled for DisplaceAfterSeconds.
bool UNetDriver::DisplaceStalledJoin(const FString& From, const FString& Newcomer)
{
	const auto Found = StandingByAddress.find(From);
	if (Found != StandingByAddress.end() && ElapsedSeconds < Found->second.NextDisplacementAt)
	{
		return false;
	}
	UNetConnection* Stalled = nullptr;
	for (UNetConnection* Each : ClientConnections)
	{
		if (Each->IsSeated() || Each->IsClosingOrClosed() ||
		    ElapsedSeconds - Each->ProgressAt < DisplaceAfterSeconds)
		{
			continue;
		}
		// The strict comparison lets the earlier one in the list go when two stalled at the same
		// moment.
		if (Stalled == nullptr || Each->ProgressAt < Stalled->ProgressAt)
		{
			Stalled = Each;
		}
	}
	if (Stalled == nullptr)
	{
		return false;
	}
	// Addresses in good standing again are forgotten.
	if (StandingByAddress.size() > static_cast<size_t>(4 * MaxPendingConnections))
	{
		// Erasing may invalidate the iterator found above, so the entry is looked up again below.
		// With 50 places this happens only past 200 addresses, and those with losses or a running
		// wait stay.
		std::erase_if(
		    StandingByAddress, [this](const auto& Entry)
		    { return Entry.second.Losses == 0 && Entry.second.NextDisplacementAt <= ElapsedSeconds; });
	}
	FAddressStanding& Standing = StandingByAddress[From];
	// The later time wins, so displacing never shortens a wait imposed for lost places.
	Standing.NextDisplacementAt = std::max(Standing.NextDisplacementAt, ElapsedSeconds + DisplacementSeconds);
	LogRefusal(ERefusal::Displaced,
	           FString::Printf(
	               TEXT("net: every joining place is taken: %s takes the place of %s, which made no "
	                    "step of its handshake for %.1f seconds"),
	               *Newcomer, *Stalled->LowLevelGetRemoteAddress(true), ElapsedSeconds - Stalled->ProgressAt),
	           TEXT("their joining places were taken by newcomers after they made no step of the handshake"));
	// The stalled connection's address pays as well: it loses a place and must wait before it may
	// displace others.
	NoteJoiningPlace(Stalled->RemoteHost, true);
	SendFailure(Stalled, TEXT("The zone is busy; try again in a moment."));
	// From here on it no longer counts as pending, although it stays in the list until the sweep.
	Stalled->Close();
	return true;
}

// Records whether an address used or lost a joining place. A good outcome clears its losses but
// leaves a wait that is already running.
void UNetDriver::NoteJoiningPlace(const FString& Host, bool bLost)
{
	if (!bLost)
	{
		if (const auto Found = StandingByAddress.find(Host); Found != StandingByAddress.end())
		{
			Found->second.Losses = 0;
		}
		return;
	}
	FAddressStanding& Standing = StandingByAddress[Host];
	Standing.Losses = std::min(Standing.Losses + 1, 16);
	// The wait doubles with each loss, up to LostPlaceMostSeconds: 2 seconds after the first, 4
	// after the second, 8 after the third. Capping the losses at 16 keeps the power small.
	const double Wait = std::min(LostPlaceMostSeconds, 2.0 * std::pow(2.0, Standing.Losses - 1));
	Standing.NextDisplacementAt = std::max(Standing.NextDisplacementAt, ElapsedSeconds + Wait);
}

// Entry point for each packet. Packets for a closing connection are dropped, so messages already
// in flight after a fault have no effect. The size check guarantees the type byte that is read
// below.
void UNetDriver::HandleReceive(ENetPeer* Peer, const uint8* Data, int64 Size, uint8 Channel)
{
	UNetConnection* Connection = static_cast<UNetConnection*>(Peer->data);
	if (Connection == nullptr || Connection->IsClosingOrClosed())
	{
		return;
	}
	if (Size < 1 || Size > MaxPacketBytes)
	{
		CloseForFault(Connection,
		              FString::Printf(TEXT("a packet of %lld bytes"), static_cast<long long>(Size)));
		return;
	}
	// Only a client unpacks batches here; on a zone the type goes to ReceiveOnZone like any other.
	if (!bIsServer && Data[0] == static_cast<uint8>(ENetMessage::Batch))
	{
		ReceiveBatch(Connection, Data, Size);
		return;
	}
	FNetPacketReader Reader(Data, Size, this, Connection);
	uint8 Type = 0;
	Reader << Type;
	if (bIsServer)
	{
		ReceiveOnZone(Connection, Type, Reader, Data, Size);
	}
	else
	{
		ReceiveOnClient(Connection, Type, Reader, Data, Size);
	}
}

// Handles each message of a batch in order, as if it had come alone. The layout is the type byte,
// a 16-bit count, then for each message a 32-bit length and its bytes. Messages before a malformed
// one have already taken effect.
void UNetDriver::ReceiveBatch(UNetConnection* Connection, const uint8* Data, int64 Size)
{
	FMemoryReader Header(Data + 1, Size - 1);
	uint16 Count = 0;
	Header << Count;
	int64 Offset = 1 + Header.Tell();
	// A message may close the connection, and the rest of the batch is then skipped.
	for (uint16 Index = 0; Index < Count && !Header.IsError() && !Connection->IsClosingOrClosed(); ++Index)
	{
		FMemoryReader LengthReader(Data + Offset, Size - Offset);
		uint32 Length = 0;
		LengthReader << Length;
		Offset += LengthReader.Tell();
		// The checks run left to right: Data[Offset] is read only once the length is known to be
		// at least 1 and within the packet. A batch inside a batch is refused, so nesting cannot
		// occur.
		if (LengthReader.IsError() || Length < 1 || static_cast<int64>(Length) > Size - Offset ||
		    Data[Offset] == static_cast<uint8>(ENetMessage::Batch))
		{
			CloseForFault(Connection, TEXT("a malformed batch"));
			return;
		}
		const uint8* Message = Data + Offset;
		Offset += Length;
		FNetPacketReader Reader(Message, Length, this, Connection);
		uint8 Type = 0;
		Reader << Type;
		ReceiveOnClient(Connection, Type, Reader, Message, Length);
	}
	// Bytes left over after the counted messages are a fault, unless the connection closed early
	// and left them unread on purpose.
	if (Header.IsError() || (Offset != Size && !Connection->IsClosingOrClosed()))
	{
		CloseForFault(Connection, TEXT("a malformed batch"));
	}
}

// The peer is gone, whether it left, timed out or acknowledged a goodbye. Its data is cleared
// first because ENet reuses the slot.
void UNetDriver::HandleDisconnect(ENetPeer* Peer, uint32 Reason)
{
	UNetConnection* Connection = static_cast<UNetConnection*>(Peer->data);
	Peer->data = nullptr;
	if (Connection == nullptr)
	{
		return;
	}
	Connection->Peer = nullptr;
	std::erase(ClosingConnections, Connection);
	if (bIsServer)
	{
		if (!Connection->IsClosingOrClosed())
		{
			UE_LOG(LogNet, Log, TEXT("net: %s left"), *Connection->LowLevelGetRemoteAddress(true));
		}
		ClientConnections.Remove(Connection);
		// Does nothing for a connection the sweep already cleaned up; only the release is then
		// left to do.
		CleanUpConnection(Connection);
		ForgetOwningActor(Connection);
		ReleaseConnection(Connection);
		return;
	}
	// Read before the state changes: whether the client had joined decides between a lost
	// connection and a failed attempt. A client that closed by itself reports no failure.
	const bool bWasOpen = Connection->State == USOCK_Open;
	const bool bWasClosing = Connection->IsClosingOrClosed();
	Connection->State = USOCK_Closed;
	if (!bWasClosing)
	{
		const TCHAR* Text = bWasOpen                   ? TEXT("The connection to the zone was lost.")
		                    : Reason == ZoneFullReason ? TEXT("The zone is full.")
		                    : Reason == ZoneBusyReason ? TEXT("The zone is busy; try again in a moment.")
		                                               : TEXT("The zone could not be reached.");
		ReportClientFailure(
		    bWasOpen ? ENetworkFailure::ConnectionLost : ENetworkFailure::PendingConnectionFailure, Text);
	}
}

// Reliable messages on a zone wait in the batch until it is flushed; everything else goes to the
// transport now. Messages to a connection without a peer, or one that is closing, are dropped
// silently.
void UNetDriver::Send(UNetConnection* Connection, TArray<uint8> Bytes, bool bReliable)
{
	if (Connection == nullptr || Connection->Peer == nullptr || Connection->IsClosingOrClosed())
	{
		return;
	}
	if (bIsServer)
	{
		// Charged for reliable and unreliable messages alike, and allowed to go below zero: 100
		// bytes cost 104.
		Connection->SendBudget -= Bytes.Num() + 4;
		if (bReliable)
		{
			Connection->Batch->Add(Bytes);
			return;
		}
		// What was said reliably before goes first.
		FlushBatch(Connection);
	}
	SendNow(Connection, Bytes.GetData(), Bytes.Num(), bReliable);
}

// Does not check whether the connection is closing, so the batch can still be flushed for a last
// message. A refused message is logged and lost, not retried.
void UNetDriver::SendNow(UNetConnection* Connection, const uint8* Data, int32 Size, bool bReliable)
{
	if (Transport == nullptr)
	{
		return;
	}
	const uint8 Channel = bReliable ? ReliableChannel : UnreliableChannel;
	const enet_uint32 Flags = bReliable ? ENET_PACKET_FLAG_RELIABLE : 0;
	// Threaded, the packet is made on the transport's thread with the flush
	// (or before the host's next use), after what was sent before it.
	const FNetTransport::EQueued Queued =
	    IsFlushThreaded() ? Transport->QueueSend(Connection->Peer, Channel, Flags, Data, Size)
	                      : Transport->Send(Connection->Peer, Channel, Flags, Data, Size);
	if (Queued == FNetTransport::EQueued::Refused)
	{
		UE_LOG(LogNet, Warning, TEXT("net: a message of %d bytes to %s could not be queued"), Size,
		       *Connection->LowLevelGetRemoteAddress(true));
	}
}

// True means the held messages now belong to the transport. False means there was nothing to do or
// it refused them; they then stay in the batch for the caller to send singly.
bool UNetDriver::QueueHeldWhole(UNetConnection* Connection)
{
	FNetSendBatch& Batch = *Connection->Batch;
	if (Transport == nullptr || !Batch.HasHeld())
	{
		return false;
	}
	// Handed over without the game thread reading the bytes (a worker wrote
	// them; the transport's thread reads them anyway). Refused, they go one
	// by one, each judged and reported as SendNow does.
	if (Transport->QueueSends(Connection->Peer, ReliableChannel, ENET_PACKET_FLAG_RELIABLE,
	                          Batch.GetHeldBytes(), Batch.GetHeldEnds(),
	                          Batch.GetLargestHeld()) == FNetTransport::EQueued::Refused)
	{
		return false;
	}
	Batch.ClearHeld();
	return true;
}

// Without worker threads the flush runs on the game thread, even when the setting asks otherwise.
bool UNetDriver::IsFlushThreaded() const
{
	return bIsServer && bThreadedFlush && Vandrel::Async::GetParallelForWorkers() > 0;
}

// The check makes it act once per connection, so several faults in one packet give one warning and
// one report. The connection is only marked, so callers must stop reading the message themselves.
void UNetDriver::CloseForFault(UNetConnection* Connection, const FString& Why)
{
	if (Connection == nullptr || Connection->IsClosingOrClosed())
	{
		return;
	}
	UE_LOG(LogNet, Warning, TEXT("net: closing the connection to %s, which sent %s"),
	       *Connection->LowLevelGetRemoteAddress(true), *Why);
	if (!bIsServer)
	{
		ReportClientFailure(ENetworkFailure::ConnectionLost,
		                    FString::Printf(TEXT("The zone sent %s."), *Why));
	}
	Connection->Close();
}

// Finishes what Close began. Called outside the handling of messages, so no connection is taken
// off the lists while its own message is being read.
void UNetDriver::SweepClosedConnections()
{
	if (bIsServer)
	{
		// Walked backwards, so removing an entry does not shift those still to come.
		for (int32 Index = ClientConnections.Num() - 1; Index >= 0; --Index)
		{
			UNetConnection* Connection = ClientConnections[Index];
			if (Connection->bClosing)
			{
				ClientConnections.RemoveAt(Index);
				CleanUpConnection(Connection);
				ForgetOwningActor(Connection);
				if (Connection->Peer != nullptr)
				{
					// Released when its peer has said goodbye (or timed out).
					ClosingConnections.push_back(Connection);
				}
				else
				{
					ReleaseConnection(Connection);
				}
			}
		}
	}
	else if (ServerConnection != nullptr && ServerConnection->bClosing)
	{
		ServerConnection->State = USOCK_Closed;
	}
}

// Ends the connection's part in the game: the host is told, the links to its controller are cut
// and its channels leave their actors' lists. The closed state makes a second call do nothing,
// which matters as both the sweep and a later disconnect event call it.
void UNetDriver::CleanUpConnection(UNetConnection* Connection)
{
	if (Connection->State == USOCK_Closed)
	{
		return;
	}
	Connection->State = USOCK_Closed;
	AActor* Controller = Connection->OwningActor;
	if (INetGameHost* Game = GetGameHost())
	{
		if (Connection->LoginSerial != 0 || Controller != nullptr)
		{
			// Told before the links are cut, so the game still finds the connection on the
			// controller. A connection with neither a login nor an actor was never known to the
			// game.
			Game->OnConnectionClosed(Connection, Controller);
		}
	}
	SetOwningActor(Connection, nullptr);
	// A controller the game kept must not reach the connection once it is freed.
	if (APlayerController* Kept = Connection->PlayerController)
	{
		if (Kept->NetConnection == Connection)
		{
			Kept->NetConnection = nullptr;
		}
		if (Kept->Player == Connection)
		{
			Kept->Player = nullptr;
		}
	}
	Connection->PlayerController = nullptr;
	// Out of their actors' lists of connections.
	for (const int32 Slot : Connection->AllChannels)
	{
		const FActorChannel& Channel = Connection->EntryAt(Slot);
		FNetworkObjectInfo& Info = *Objects[Slot];
		std::vector<UNetConnection*>& OfActor = Info.Channels;
		// The last connection takes the vacated place and its own entry is told the new index. In
		// a list A, B, C, removing A leaves C, B, with C's ActorIndex now 0. The order changes,
		// but nothing has to be shifted.
		OfActor[Channel.ActorIndex] = OfActor.back();
		OfActor[Channel.ActorIndex]->EntryAt(Slot).ActorIndex = Channel.ActorIndex;
		OfActor.pop_back();
	}
	// These go together: slots index into Channels, and the lists hold slots, so clearing only
	// some would leave indices to entries that no longer exist.
	Connection->AllChannels.clear();
	Connection->ListedChannels.clear();
	Connection->Channels.clear();
	Connection->FreeChannels.clear();
	Connection->ChannelSlots.clear();
	Connection->ReplicationIndex = -1;
	Connection->AlwaysRelevantSeen = 0;
	Connection->Batch->Discard();
}

// Called once the connection is off both lists and its peer is gone, since a later event for that
// peer would reach a freed object.
void UNetDriver::ReleaseConnection(UNetConnection* Connection)
{
	// A zone that is left and joined for weeks keeps nothing of those who went
	// (the login options among it); the object goes at the frame's end.
	Connection->Driver = nullptr;
	Connection->RequestURL.Empty();
	Connection->MarkAsGarbage();
}
