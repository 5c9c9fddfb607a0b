/*
 * Takes a client's join from making its net driver to handing that driver to the loaded world.
 * InitNetDriver prepares the connection and starts the handshake, directly or through a hook; the
 * welcome then only notes the map, and a later Tick loads it. bFinished marks the end, by success
 * or failure, and later events then find nothing to do.
 */
#include "Engine/PendingNetGame.h"

#include "Engine/Engine.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Net/NetDelegates.h"
#include "NetPackets.h"
#include "UObject/ClassBuilder.h"
#include "UObject/UObjectGlobals.h"

IMPLEMENT_VANDREL_CLASS(UPendingNetGame, Engine) {}

FOnPendingNetGameConnectionCreated FNetDelegates::OnPendingNetGameConnectionCreated;
TFunction<void(UPendingNetGame* Pending, TFunction<void()> OnComplete)>
    UPendingNetGame::PreBeginHandshakeHook;
TFunction<FString(UPendingNetGame* Pending)> UPendingNetGame::LoginOptionsHook;

UPendingNetGame::~UPendingNetGame()
{
	// After a successful join Tick has already cleared this pointer, so the driver is left alone.
	if (NetDriver != nullptr && NetDriver->PendingNetGame == this)
	{
		NetDriver->PendingNetGame = nullptr;
	}
}

bool UPendingNetGame::InitNetDriver()
{
	NetDriver = NewObject<UNetDriver>();
	NetDriver->PendingNetGame = this;
	FString Error;
	if (!NetDriver->InitConnect(URL.Host, URL.Port, Error))
	{
		ConnectionError = FText::FromString(Error);
		Fail(ENetworkFailure::PendingConnectionFailure, Error);
		return false;
	}
	FNetDelegates::OnPendingNetGameConnectionCreated.Broadcast(this);
	// A listener can refuse the join by setting ConnectionError; the handshake has not started
	// yet.
	if (!ConnectionError.IsEmpty())
	{
		Fail(ENetworkFailure::PendingConnectionFailure, ConnectionError.ToString());
		return false;
	}
	// The hook may keep Begin and call it later; the weak pointer makes that call do nothing once
	// this object is gone.
	TWeakObjectPtr<UPendingNetGame> WeakThis(this);
	auto Begin = [WeakThis]()
	{
		if (UPendingNetGame* Pending = WeakThis.Get())
		{
			Pending->BeginHandshake();
		}
	};
	if (PreBeginHandshakeHook)
	{
		PreBeginHandshakeHook(this, Begin);
	}
	else
	{
		Begin();
	}
	// Still true when the hook has put off the handshake; false if it has already failed.
	return !bFinished;
}

void UPendingNetGame::BeginHandshake()
{
	if (bFinished || NetDriver == nullptr || !ConnectionError.IsEmpty())
	{
		return;
	}
	FString Error;
	if (!NetDriver->ConnectToServer(Error))
	{
		ConnectionError = FText::FromString(Error);
		Fail(ENetworkFailure::PendingConnectionFailure, Error);
	}
}

FString UPendingNetGame::BuildLoginOptions() const
{
	FString Text = TEXT("?Name=");
	Text += URL.GetOption(TEXT("Name"), *FURL::UrlConfig.DefaultName);
	for (const FString& Option : URL.Op)
	{
		// The name is already written first. "NameTag=1" still passes, being neither "Name" nor
		// begun by "Name=".
		if (!Option.StartsWith(TEXT("Name="), ESearchCase::IgnoreCase) &&
		    !Option.Equals(TEXT("Name"), ESearchCase::IgnoreCase))
		{
			Text += TEXT("?");
			Text += Option;
		}
	}
	if (LoginOptionsHook)
	{
		FString Extra = LoginOptionsHook(const_cast<UPendingNetGame*>(this));
		while (Extra.StartsWith(TEXT("?")))
		{
			Extra.RightChopInline(1);
		}
		if (!Extra.IsEmpty())
		{
			Text += TEXT("?");
			Text += Extra;
		}
	}
	return Text;
}

void UPendingNetGame::HandleWelcome(const FString& MapName, const FString& GameModeClass)
{
	if (bFinished)
	{
		return;
	}
	WelcomedMap = MapName;
	bWelcomed = true;
}

void UPendingNetGame::Tick(FWorldContext* Context, float DeltaSeconds)
{
	if (bFinished || !bWelcomed)
	{
		return;
	}
	if (GEngine == nullptr || Context == nullptr)
	{
		// bWelcomed stays set, so the next Tick tries again.
		return;
	}
	FURL MapURL = URL;
	MapURL.Map = WelcomedMap;
	FString Error;
	if (!GEngine->LoadMap(*Context, MapURL, this, Error))
	{
		// Set here instead of through Fail, so this is reported as a travel failure, not a network
		// one.
		bFinished = true;
		if (Error.IsEmpty())
		{
			Error = FString::Printf(TEXT("The zone's map %s could not be loaded."), *WelcomedMap);
		}
		UE_LOG(LogNet, Warning, TEXT("net: the join ends: %s"), *Error);
		GEngine->BroadcastTravelFailure(Context->World(), ETravelFailure::LoadMapFailure, Error);
		return;
	}
	bSuccessfullyConnected = true;
	bFinished = true;
	// The driver must have the loaded world before JoinLoadedWorld, which works on it.
	NetDriver->PendingNetGame = nullptr;
	NetDriver->SetWorld(Context->World());
	NetDriver->JoinLoadedWorld();
}

void UPendingNetGame::HandleNetworkFailure(ENetworkFailure::Type Type, const FString& Text)
{
	Fail(Type, Text);
}

UWorld* UPendingNetGame::GetContextWorld() const
{
	if (GEngine == nullptr)
	{
		return nullptr;
	}
	FWorldContext* Context = GEngine->GetWorldContextFromPendingNetGame(this);
	return Context != nullptr ? Context->World() : nullptr;
}

void UPendingNetGame::Fail(ENetworkFailure::Type Type, const FString& Text)
{
	if (bFinished)
	{
		return;
	}
	// Set before the broadcast, so a handler that causes another failure does not report twice.
	bFinished = true;
	if (ConnectionError.IsEmpty())
	{
		ConnectionError = FText::FromString(Text);
	}
	UE::Net::BroadcastEngineNetworkFailure(GetContextWorld(), NetDriver, Type, Text);
}
