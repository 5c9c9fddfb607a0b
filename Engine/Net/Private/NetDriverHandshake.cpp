// The join handshake on both ends: hello with the network versions, login with
// the options and the zone's asynchronous pre-login, welcome with the map,
// join with the game mode's login.

#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/PendingNetGame.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameModeNetHost.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/NetworkVersion.h"
#include "Net/NetGameHost.h"
#include "NetPackets.h"

#include <algorithm>

namespace
{
// Each end keeps its place in the join as flags on the connection, and a message that doesn't fit
// the current flags closes it through CloseForFault. On the zone a connection moves from
// bHelloDone to bLoginPending, bLoginAnswered, bWelcomed and then USOCK_Open; remote calls and net
// speeds count only from there. ReceiveOnZone drives these steps, with CompletePreLogin picking up
// when the game answers and ReceiveJoin finishing. On the client ReceiveOnClient answers each step
// with the next message, and JoinLoadedWorld sends the last ones. Refusals are logged through a
// limiter kept per kind.
TArray<uint8> MakeMessage(ENetMessage Type)
{
	TArray<uint8> Bytes;
	Bytes.Add(static_cast<uint8>(Type));
	return Bytes;
}

// Values are taken by copy because the archive's << needs something it can modify, while callers
// pass constants and temporaries. They go out in argument order, which the receiving case must
// read back in the same order.
template <typename... ValueTypes> TArray<uint8> MakeMessage(ENetMessage Type, ValueTypes... Values)
{
	TArray<uint8> Bytes = MakeMessage(Type);
	FMemoryWriter Writer(Bytes);
	(Writer << ... << Values);
	return Bytes;
}

// Bytes left over count as malformed too: a hello with one byte after its four-byte version fails
// here although the version itself read well.
bool ReadFinished(FArchive& Ar)
{
	return !Ar.IsError() && Ar.AtEnd();
}
} // namespace

// A host set on the driver wins. Otherwise a default one is made on first use and owned by the
// driver; until there is a World the result is null and nothing is cached, so a later call can
// still make it.
INetGameHost* UNetDriver::GetGameHost() const
{
	if (GameHost != nullptr)
	{
		return GameHost;
	}
	if (DefaultGameHost == nullptr && World != nullptr)
	{
		DefaultGameHost = std::make_unique<FGameModeNetHost>(World);
	}
	return DefaultGameHost.get();
}

void UNetDriver::LogRefusal(ERefusal Kind, const FString& Line, const FString& Reason, int32 Count)
{
	// A sender that connects and is refused over and over would otherwise fill
	// the zone's log: the first refusal of a kind is written, the rest of its
	// second only counted, and the count written when the second is over.
	FRefusalLog& Kept = Refusals[static_cast<size_t>(Kind)];
	// With a first refusal at 10.0 s, QuietUntil is 11.0; two more at 10.2 and 10.5 only raise
	// Unwritten to 2, and WriteRefusalCounts reports them once the time reaches 11.0. Only the
	// latest reason is kept for that line.
	if (ElapsedSeconds < Kept.QuietUntil)
	{
		Kept.Unwritten += Count;
		Kept.Reason = Reason;
		return;
	}
	if (Kind == ERefusal::NotOwned)
	{
		UE_LOG(LogNet, Warning, TEXT("%s"), *Line);
	}
	else
	{
		UE_LOG(LogNet, Log, TEXT("%s"), *Line);
	}
	Kept.QuietUntil = ElapsedSeconds + 1.0;
}

void UNetDriver::WriteRefusalCounts()
{
	for (FRefusalLog& Kept : Refusals)
	{
		if (Kept.Unwritten > 0 && ElapsedSeconds >= Kept.QuietUntil)
		{
			// The entry doesn't hold its kind, so its address in the array tells it. This kind
			// counts dropped calls rather than refused connections, hence the other wording and
			// the same Warning level as in LogRefusal.
			if (&Kept == &Refusals[static_cast<size_t>(ERefusal::NotOwned)])
			{
				UE_LOG(LogNet, Warning, TEXT("net: %d more %s were dropped in the last second"),
				       Kept.Unwritten, *Kept.Reason);
			}
			else
			{
				UE_LOG(LogNet, Log, TEXT("net: %d more connections refused in the last second: %s"),
				       Kept.Unwritten, *Kept.Reason);
			}
			Kept.Unwritten = 0;
			// The next refusal is written again only after another quiet second.
			Kept.QuietUntil = ElapsedSeconds + 1.0;
		}
	}
}

void UNetDriver::SendHello(UNetConnection* Connection)
{
	Send(Connection, MakeMessage(ENetMessage::Hello, FNetworkVersion::GetLocalNetworkVersion()));
}

// This leaves the connection open; the callers here close it right after.
void UNetDriver::SendFailure(UNetConnection* Connection, const FString& Text)
{
	Send(Connection, MakeMessage(ENetMessage::Failure, Text));
}

// Sent once the zone's version has been accepted. Without a pending join the login still goes out,
// with empty options.
void UNetDriver::SendLogin(UNetConnection* Connection)
{
	// The options are asked for now, once the join has passed its checks.
	const FString Options = PendingNetGame != nullptr ? PendingNetGame->BuildLoginOptions() : FString();
	Send(Connection, MakeMessage(ENetMessage::Login, Options));
}

void UNetDriver::ReceiveOnZone(UNetConnection* Connection, uint8 Type, FArchive& Ar, const uint8* Data,
                               int64 Size)
{
	switch (static_cast<ENetMessage>(Type))
	{
	case ENetMessage::Hello:
	{
		uint32 RemoteVersion = 0;
		Ar << RemoteVersion;
		if (!ReadFinished(Ar) || Connection->bHelloDone)
		{
			CloseForFault(Connection, TEXT("a malformed or repeated hello"));
			return;
		}
		const uint32 LocalVersion = FNetworkVersion::GetLocalNetworkVersion();
		if (!FNetworkVersion::IsNetworkCompatible(LocalVersion, RemoteVersion))
		{
			LogRefusal(
			    ERefusal::Version,
			    FString::Printf(TEXT("net: %s joins with network version 0x%08X, which does not go "
			                         "with ours (0x%08X); refused"),
			                    *Connection->LowLevelGetRemoteAddress(true), RemoteVersion, LocalVersion),
			    FString::Printf(TEXT("their network version did not go with ours (0x%08X)"), LocalVersion));
			// The zone's own version goes along so that the client can log both numbers.
			Send(Connection, MakeMessage(ENetMessage::Upgrade, LocalVersion));
			Connection->Close();
			return;
		}
		Connection->bHelloDone = true;
		Connection->ProgressAt = ElapsedSeconds;
		Send(Connection, MakeMessage(ENetMessage::HelloAck, LocalVersion));
		return;
	}
	case ENetMessage::Login:
	{
		FString Options;
		Ar << Options;
		// Two flags are needed to hold a connection to one login: bLoginPending covers the wait
		// for the game's answer, bLoginAnswered the time after it was let in.
		if (!ReadFinished(Ar) || !Connection->bHelloDone || Connection->bLoginPending ||
		    Connection->bLoginAnswered)
		{
			CloseForFault(Connection, TEXT("a login out of turn or malformed"));
			return;
		}
		INetGameHost* Game = GetGameHost();
		if (Game == nullptr)
		{
			SendFailure(Connection, TEXT("This zone takes no players."));
			Connection->Close();
			return;
		}
		// Seats are taken at login; those joining meanwhile may have filled them.
		int32 Seated = 0;
		for (const UNetConnection* Each : ClientConnections)
		{
			Seated += Each->IsSeated() ? 1 : 0;
		}
		const int32 Seats = GetSeats();
		// With 16 seats, 15 seated connections let this one through and 16 refuse it.
		if (Seated >= Seats)
		{
			LogRefusal(ERefusal::Full,
			           FString::Printf(TEXT("net: refused %s: the zone is full (%d clients)"),
			                           *Connection->LowLevelGetRemoteAddress(true), Seats),
			           FString::Printf(TEXT("the zone is full (%d clients)"), Seats));
			SendFailure(Connection, TEXT("The zone is full."));
			Connection->Close();
			return;
		}
		Connection->RequestURL = Options;
		// The pending flag and the serial must be set before PreLoginAsync: a host that answers at
		// once, inside the call, would otherwise have its answer ignored by CompletePreLogin.
		Connection->bLoginPending = true;
		Connection->ProgressAt = ElapsedSeconds;
		const uint64 Serial = ++Connection->LoginSerial;
		TWeakObjectPtr<UNetConnection> WeakConnection(Connection);
		TWeakObjectPtr<UNetDriver> WeakDriver(this);
		Game->PreLoginAsync(Options, Connection->LowLevelGetRemoteAddress(), FString(),
		                    [WeakConnection, WeakDriver, Serial](const FString& ErrorMessage)
		                    {
			                    // The answer may come after the driver or the connection is gone,
			                    // so the callback holds both weakly and does nothing if either has
			                    // ended.
			                    UNetDriver* Driver = WeakDriver.Get();
			                    UNetConnection* Pending = WeakConnection.Get();
			                    if (Driver == nullptr || Pending == nullptr)
			                    {
				                    return;
			                    }
			                    Driver->CompletePreLogin(Pending, Serial, ErrorMessage);
		                    });
		return;
	}
	case ENetMessage::Join:
		// On the zone bWelcomed means that a join was received, not that the welcome was sent;
		// bLoginAnswered stands for the latter. This lets a connection join once only.
		if (!ReadFinished(Ar) || !Connection->bLoginAnswered || Connection->bWelcomed)
		{
			CloseForFault(Connection, TEXT("a join out of turn"));
			return;
		}
		ReceiveJoin(Connection);
		return;
	case ENetMessage::NetSpeed:
	{
		uint32 Speed = 0;
		Ar << Speed;
		if (!ReadFinished(Ar) || Connection->State != USOCK_Open)
		{
			CloseForFault(Connection, TEXT("a malformed net speed or one before it joined"));
			return;
		}
		// The clamp works on the unsigned value before the cast, so 4000000000 comes down to
		// MaxClientRate instead of turning negative. MaxClientRate must not be below MinNetSpeed.
		Connection->CurrentNetSpeed =
		    static_cast<int32>(std::clamp<uint32>(Speed, MinNetSpeed, static_cast<uint32>(MaxClientRate)));
		return;
	}
	case ENetMessage::RemoteCall:
	case ENetMessage::ComponentRemoteCall:
		if (Connection->State != USOCK_Open)
		{
			CloseForFault(Connection, TEXT("a remote call before it joined"));
			return;
		}
		ReceiveRemoteCall(Connection, Ar, static_cast<ENetMessage>(Type) == ENetMessage::ComponentRemoteCall);
		return;
	// Messages meant only for clients, such as a welcome, end up here as well.
	default:
		CloseForFault(Connection, FString::Printf(TEXT("a message of unknown type %u"), Type));
		return;
	}
}

void UNetDriver::CompletePreLogin(UNetConnection* Connection, uint64 Serial, const FString& ErrorMessage)
{
	// An answer counts only for the login that asked for it: the connection must still be live and
	// waiting, and the serial captured at the request must still be the current one.
	if (Connection->IsClosingOrClosed() || !Connection->bLoginPending || Serial != Connection->LoginSerial)
	{
		UE_LOG(LogNet, Verbose,
		       TEXT("net: a pre-login answer for %s came after the connection ended; ignored"),
		       *Connection->LowLevelGetRemoteAddress(true));
		return;
	}
	Connection->bLoginPending = false;
	if (!ErrorMessage.IsEmpty())
	{
		UE_LOG(LogNet, Log, TEXT("net: the login of %s was refused: %s"),
		       *Connection->LowLevelGetRemoteAddress(true), *ErrorMessage);
		SendFailure(Connection, ErrorMessage);
		Connection->Close();
		return;
	}
	// Set before the welcome goes out, since the client's join is accepted only with this flag.
	Connection->bLoginAnswered = true;
	Connection->ProgressAt = ElapsedSeconds;
	// The game let it in (a ticket it redeemed): its address is in good standing again.
	NoteJoiningPlace(Connection->RemoteHost, false);
	INetGameHost* Game = GetGameHost();
	Send(Connection, MakeMessage(ENetMessage::Welcome, Game->GetMapName(), Game->GetGameModeClassName()));
}

void UNetDriver::ReceiveJoin(UNetConnection* Connection)
{
	// Marked before the game is asked, so a second join is out of turn whatever the outcome of
	// this one.
	Connection->bWelcomed = true;
	INetGameHost* Game = GetGameHost();
	FString Error;
	// The options are those kept from the login message; the join itself carries none.
	AActor* Controller =
	    Game != nullptr ? Game->Login(Connection, Connection->RequestURL, FString(), Error) : nullptr;
	if (Controller == nullptr)
	{
		if (Error.IsEmpty())
		{
			Error = TEXT("The zone could not make a player for this connection.");
		}
		UE_LOG(LogNet, Log, TEXT("net: the join of %s failed: %s"),
		       *Connection->LowLevelGetRemoteAddress(true), *Error);
		SendFailure(Connection, Error);
		Connection->Close();
		return;
	}
	SetOwningActor(Connection, Controller);
	// The owner and the open state come before PostLogin, so that remote calls the game makes
	// there can reach this client: multicasts go only to open connections.
	Connection->State = USOCK_Open;
	UE_LOG(LogNet, Log, TEXT("net: %s joined as %s"), *Connection->LowLevelGetRemoteAddress(true),
	       *Controller->GetName());
	Game->PostLogin(Controller);
}

void UNetDriver::ReceiveOnClient(UNetConnection* Connection, uint8 Type, FArchive& Ar, const uint8* Data,
                                 int64 Size)
{
	switch (static_cast<ENetMessage>(Type))
	{
	case ENetMessage::HelloAck:
	case ENetMessage::Upgrade:
	{
		uint32 ZoneVersion = 0;
		Ar << ZoneVersion;
		if (!ReadFinished(Ar) || Connection->bHelloDone)
		{
			CloseForFault(Connection, TEXT("a malformed or repeated answer to hello"));
			return;
		}
		Connection->bHelloDone = true;
		const uint32 LocalVersion = FNetworkVersion::GetLocalNetworkVersion();
		if (static_cast<ENetMessage>(Type) == ENetMessage::Upgrade)
		{
			UE_LOG(LogNet, Warning,
			       TEXT("net: the zone (network version 0x%08X) refused this client (0x%08X)"), ZoneVersion,
			       LocalVersion);
			// The failure type tells which end found the mismatch, not which version is newer:
			// OutdatedClient when the zone refused us, OutdatedServer when our own check below
			// fails. It is reported before closing, so that this reason is the one kept.
			ReportClientFailure(ENetworkFailure::OutdatedClient,
			                    TEXT("The zone runs a different version of the game."));
			Connection->Close();
			return;
		}
		if (!FNetworkVersion::IsNetworkCompatible(LocalVersion, ZoneVersion))
		{
			UE_LOG(LogNet, Warning,
			       TEXT("net: the zone's network version 0x%08X does not go with ours (0x%08X)"), ZoneVersion,
			       LocalVersion);
			ReportClientFailure(ENetworkFailure::OutdatedServer,
			                    TEXT("The zone runs a different version of the game."));
			Connection->Close();
			return;
		}
		SendLogin(Connection);
		return;
	}
	case ENetMessage::Failure:
	{
		FString Text;
		Ar << Text;
		// A failure is taken at any stage, and one whose text can't be read still ends the
		// connection, with an empty text.
		if (Ar.IsError())
		{
			Text.Empty();
		}
		UE_LOG(LogNet, Warning, TEXT("net: the zone sent a failure: %s"), *Text);
		ReportClientFailure(ENetworkFailure::FailureReceived, Text);
		Connection->Close();
		return;
	}
	case ENetMessage::Welcome:
	{
		FString MapName;
		FString GameModeClass;
		Ar << MapName << GameModeClass;
		// The client keeps no flag for the login it sent, so a welcome is accepted once, at any
		// time after the hello was answered.
		if (!ReadFinished(Ar) || !Connection->bHelloDone || Connection->bWelcomed)
		{
			CloseForFault(Connection, TEXT("a welcome out of turn or malformed"));
			return;
		}
		Connection->bWelcomed = true;
		if (PendingNetGame != nullptr)
		{
			// The join's tick loads the map, then joins.
			PendingNetGame->HandleWelcome(MapName, GameModeClass);
			return;
		}
		JoinLoadedWorld();
		return;
	}
	case ENetMessage::ActorSpawn:
		ReceiveSpawn(Connection, Ar, Data, Size);
		return;
	case ENetMessage::ActorUpdate:
		ReceiveUpdate(Connection, Ar, Data, Size);
		return;
	case ENetMessage::ActorDestroy:
		ReceiveDestroy(Connection, Ar);
		return;
	case ENetMessage::RemoteCall:
	case ENetMessage::ComponentRemoteCall:
		ReceiveRemoteCall(Connection, Ar, static_cast<ENetMessage>(Type) == ENetMessage::ComponentRemoteCall);
		return;
	default:
		CloseForFault(Connection, FString::Printf(TEXT("a message of unknown type %u"), Type));
		return;
	}
}

void UNetDriver::JoinLoadedWorld()
{
	// Loading the map takes time, and the connection may have ended meanwhile.
	if (bIsServer || ServerConnection == nullptr || ServerConnection->IsClosingOrClosed())
	{
		return;
	}
	RemoveLocalCopiesOfReplicatedActors();
	// The client counts itself as joined without waiting for an answer; if the zone can't seat it,
	// a failure message follows.
	ServerConnection->State = USOCK_Open;
	// The join must go ahead of the net speed, because the zone closes a connection that sends a
	// speed before it is open.
	Send(ServerConnection, MakeMessage(ENetMessage::Join));
	int32 Speed = DefaultNetSpeed;
	if (GConfig != nullptr)
	{
		GConfig->GetInt(TEXT("/Script/Engine.Player"), TEXT("ConfiguredInternetSpeed"), Speed, GEngineIni);
	}
	// A negative setting would wrap to a huge unsigned number, -1 to 4294967295, and the zone
	// would grant its maximum. Sent as 0 it is raised to MinNetSpeed there.
	Send(ServerConnection, MakeMessage(ENetMessage::NetSpeed, static_cast<uint32>(std::max(Speed, 0))));
}

void UNetDriver::ReportClientFailure(ENetworkFailure::Type Type, const FString& Text)
{
	if (bFailureReported)
	{
		return;
	}
	// Set before the failure is handed on, so one raised while it is being handled is dropped and
	// only the first reaches the game.
	bFailureReported = true;
	if (PendingNetGame != nullptr)
	{
		PendingNetGame->HandleNetworkFailure(Type, Text);
		return;
	}
	UE::Net::BroadcastEngineNetworkFailure(World, this, Type, Text);
}
