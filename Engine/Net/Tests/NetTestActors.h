#pragma once

// Actors and a zone game for the network tests: a controller that a login
// makes, an actor with one replicated property per condition and remote calls
// of every kind, and a game host whose pre-login answer a test decides.

#include "Components/ActorComponent.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "GameFramework/Actor.h"
#include "Net/NetGameHost.h"
#include "UObject/Enum.h"
#include "UObject/WeakObjectPtr.h"

class UNetConnection;
class UWorld;

VANDREL_ENUM(ENetTestLeaveKind, uint8, Quit, Linger);

class ANetTestController : public AActor
{
	DECLARE_VANDREL_CLASS(ANetTestController, AActor)

public:
	ANetTestController();

	int32 Score = 0;
	int32 CleanUps = 0;
	TArray<FString> ClientMessages;

	void ClientTold(const FString& Message);
	void ClientTold_Implementation(const FString& Message) { ClientMessages.Add(Message); }
};

// A component with remote calls of its own, as a pawn's cue component has.
class UNetTestCueComponent : public UActorComponent
{
	DECLARE_VANDREL_CLASS(UNetTestCueComponent, UActorComponent)

public:
	struct FCue
	{
		int32 Amount = 0;
		AActor* Other = nullptr;
	};
	TArray<FCue> CuesRun;
	TArray<FString> NotesRun;

	void MulticastCue(int32 Amount, AActor* Other);
	void MulticastCue_Implementation(int32 Amount, AActor* Other) { CuesRun.Add({Amount, Other}); }
	void ClientNote(const FString& Text);
	void ClientNote_Implementation(const FString& Text) { NotesRun.Add(Text); }
};

class ANetTestActor : public AActor
{
	DECLARE_VANDREL_CLASS(ANetTestActor, AActor)

public:
	ANetTestActor();

	// "Cue" replicates; "Quiet" does not, so its calls stay where they are made.
	UNetTestCueComponent* Cue = nullptr;
	UNetTestCueComponent* Quiet = nullptr;

	int32 Health = 100;
	int32 OwnerSecret = 0;
	int32 ForOthers = 0;
	int32 FirstValue = 0;
	FString Label;
	AActor* Target = nullptr;
	TArray<int32> Numbers;

	int32 HealthNotifies = 0;
	int32 HealthNotifiesBeforeBeginPlay = 0;
	int32 LabelNotifies = 0;
	TArray<int32> ActsRun;
	TArray<ENetTestLeaveKind> LeavesRun;
	TArray<int32> BoomsRun;
	TArray<FString> ToldOwner;
	TArray<AActor*> PointedAt;
	TArray<AActor*> ShownToOwner;
	TArray<FName> AskedFor;

	void OnRep_Health();
	void OnRep_Label() { ++LabelNotifies; }

	// Server calls.
	void ServerAct(int32 Amount);
	void ServerAct_Implementation(int32 Amount) { ActsRun.Add(Amount); }
	bool ServerAct_Validate(int32 Amount) { return Amount >= 0; }
	void ServerLeave(ENetTestLeaveKind Kind);
	void ServerLeave_Implementation(ENetTestLeaveKind Kind) { LeavesRun.Add(Kind); }
	bool ServerLeave_Validate(ENetTestLeaveKind Kind) { return static_cast<uint8>(Kind) <= 1; }
	void ServerPoint(AActor* At);
	void ServerPoint_Implementation(AActor* At) { PointedAt.Add(At); }
	// An id of something the zone may lack, as a recipe or a quest is.
	void ServerAsk(FName Id);
	void ServerAsk_Implementation(FName Id) { AskedFor.Add(Id); }
	// Client call and multicast.
	void ClientTellOwner(const FString& Text);
	void ClientTellOwner_Implementation(const FString& Text) { ToldOwner.Add(Text); }
	void ClientShow(AActor* What);
	void ClientShow_Implementation(AActor* What) { ShownToOwner.Add(What); }
	void MulticastBoom(int32 Strength);
	void MulticastBoom_Implementation(int32 Strength) { BoomsRun.Add(Strength); }
};

// The zone's game for tests: approves or refuses the pre-login at once, or
// holds it for the test to answer; a login spawns an ANetTestController.
class FNetTestGameHost : public INetGameHost
{
public:
	explicit FNetTestGameHost(UWorld* InWorld) : World(InWorld) {}

	FString MapName = TEXT("/Game/Maps/Dezazar");
	// Refuses every pre-login with this text when not empty.
	FString RefusalText;
	// Holds the pre-login completions instead of answering.
	bool bHoldPreLogin = false;
	TArray<TFunction<void(const FString&)>> HeldPreLogins;
	TArray<FString> PreLoginOptions;
	TArray<TWeakObjectPtr<ANetTestController>> LoggedIn;
	int32 PostLogins = 0;
	int32 ClosedWithController = 0;
	int32 ClosedWithoutController = 0;

	FString GetMapName() const override { return MapName; }
	FString GetGameModeClassName() const override { return TEXT("/Script/Engine.GameModeBase"); }
	// The players it seats at once (0: none of its own).
	int32 Ceiling = 0;
	int32 GetPlayerCeiling() const override { return Ceiling; }
	void PreLoginAsync(const FString& Options, const FString& Address, const FString& UniqueId,
	                   TFunction<void(const FString& ErrorMessage)> OnComplete) override;
	AActor* Login(UNetConnection* Connection, const FString& Options, const FString& UniqueId,
	              FString& ErrorMessage) override;
	void PostLogin(AActor* Controller) override { ++PostLogins; }
	void OnConnectionClosed(UNetConnection* Connection, AActor* Controller) override;

private:
	UWorld* World;
};
