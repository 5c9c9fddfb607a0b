#include "Engine/PendingNetGame.h"

#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Net/NetDelegates.h"
#include "NetPackets.h"
#include "UObject/ClassBuilder.h"
#include "UObject/UObjectGlobals.h"

IMPLEMENT_VANDREL_CLASS(UPendingNetGame, Engine)
{
}

FOnPendingNetGameConnectionCreated FNetDelegates::OnPendingNetGameConnectionCreated;
TFunction<void(UPendingNetGame* Pending, TFunction<void()> OnComplete)> UPendingNetGame::PreBeginHandshakeHook;
TFunction<FString(UPendingNetGame* Pending)> UPendingNetGame::LoginOptionsHook;
TFunction<UWorld*(UPendingNetGame* Pending, const FString& MapName, FString& Error)> UPendingNetGame::LoadMapHook;

UPendingNetGame::~UPendingNetGame()
{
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
	if (!NetDriver->InitConnect(Host, Port, Error))
	{
		ConnectionError = FText::FromString(Error);
		Fail(ENetworkFailure::PendingConnectionFailure, Error);
		return false;
	}
	FNetDelegates::OnPendingNetGameConnectionCreated.Broadcast(this);
	if (!ConnectionError.IsEmpty())
	{
		Fail(ENetworkFailure::PendingConnectionFailure, ConnectionError.ToString());
		return false;
	}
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

FString UPendingNetGame::GetOption(const TCHAR* Key, const TCHAR* Default) const
{
	const FString Prefix = FString(Key) + TEXT("=");
	for (const FString& Option : Options)
	{
		if (Option.StartsWith(Prefix, ESearchCase::IgnoreCase))
		{
			return Option.RightChop(Prefix.Len());
		}
	}
	return FString(Default);
}

FString UPendingNetGame::BuildLoginOptions() const
{
	FString Text = TEXT("?Name=") + GetOption(TEXT("Name"), TEXT("Player"));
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

bool UPendingNetGame::HandleWelcome(const FString& MapName, const FString& GameModeClass, FString& Error)
{
	if (bFinished)
	{
		return false;
	}
	UWorld* World = LoadMapHook ? LoadMapHook(this, MapName, Error) : nullptr;
	if (World == nullptr)
	{
		if (Error.IsEmpty())
		{
			Error = FString::Printf(TEXT("The zone's map %s could not be loaded."), *MapName);
		}
		bFinished = true;
		UE::Net::BroadcastEngineTravelFailure(nullptr, ETravelFailure::LoadMapFailure, Error);
		NetDriver->ServerConnection->Close();
		return false;
	}
	LoadedWorld = World;
	NetDriver->SetWorld(World);
	bSuccessfullyConnected = true;
	bFinished = true;
	return true;
}

void UPendingNetGame::HandleNetworkFailure(ENetworkFailure::Type Type, const FString& Text)
{
	if (bSuccessfullyConnected)
	{
		UE::Net::BroadcastEngineNetworkFailure(LoadedWorld, NetDriver, Type, Text);
		return;
	}
	Fail(Type, Text);
}

void UPendingNetGame::Fail(ENetworkFailure::Type Type, const FString& Text)
{
	if (bFinished)
	{
		return;
	}
	bFinished = true;
	if (ConnectionError.IsEmpty())
	{
		ConnectionError = FText::FromString(Text);
	}
	UE::Net::BroadcastEngineNetworkFailure(nullptr, NetDriver, Type, Text);
}

namespace UE::Net
{
void BroadcastEngineNetworkFailure(UWorld* World, UNetDriver* Driver, ENetworkFailure::Type Type, const FString& Text)
{
	UE_LOG(LogNet, Warning, TEXT("net: network failure %s: %s"), ENetworkFailure::ToString(Type), *Text);
}

void BroadcastEngineTravelFailure(UWorld* World, ETravelFailure::Type Type, const FString& Text)
{
	UE_LOG(LogNet, Warning, TEXT("net: travel failure %s: %s"), ETravelFailure::ToString(Type), *Text);
}
} // namespace UE::Net
