/*
 * Registers the test classes' replicated properties and remote calls and supplies the zone game
 * that answers logins. A remote call has two halves: the plain method hands its registered name
 * and arguments to CallRemote, and the _Implementation method bound to that name records the call
 * where it runs, for a test to read. The names therefore have to match between registration and
 * call. On the zone, a connection passes through PreLoginAsync, then Login, and ends in
 * OnConnectionClosed, each leaving counts or lists behind.
 */
#include "NetTestActors.h"

#include "Components/SceneComponent.h"
#include "Engine/NetConnection.h"
#include "Engine/World.h"
#include "Net/RemoteCall.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(ANetTestController, EngineNetTests)
{
	Class.Replicated(TEXT("Score"), &ANetTestController::Score)
	    .Client(TEXT("ClientTold"), &ANetTestController::ClientTold_Implementation);
}

ANetTestController::ANetTestController()
{
	// Join waits until the client knows its controller, which needs the controller to replicate.
	bReplicates = true;
}

void ANetTestController::ClientTold(const FString& Message)
{
	UE::Net::CallRemote(this, TEXT("ClientTold"), Message);
}

IMPLEMENT_VANDREL_CLASS(ANetTestActor, EngineNetTests)
{
	// The fourth argument names the notify, which is found through the Function entries below, so
	// the two strings must agree. Properties given no condition go to every connection that has
	// the actor.
	Class.Replicated(TEXT("Health"), &ANetTestActor::Health, COND_None, TEXT("OnRep_Health"))
	    .Replicated(TEXT("OwnerSecret"), &ANetTestActor::OwnerSecret, COND_OwnerOnly)
	    .Replicated(TEXT("ForOthers"), &ANetTestActor::ForOthers, COND_SkipOwner)
	    .Replicated(TEXT("FirstValue"), &ANetTestActor::FirstValue, COND_InitialOnly)
	    .Replicated(TEXT("Label"), &ANetTestActor::Label, COND_None, TEXT("OnRep_Label"))
	    .Replicated(TEXT("Target"), &ANetTestActor::Target)
	    .Replicated(TEXT("Numbers"), &ANetTestActor::Numbers)
	    .Function(TEXT("OnRep_Health"), &ANetTestActor::OnRep_Health)
	    .Function(TEXT("OnRep_Label"), &ANetTestActor::OnRep_Label)
	    .Server(TEXT("ServerAct"), &ANetTestActor::ServerAct_Implementation,
	            &ANetTestActor::ServerAct_Validate)
	    .Server(TEXT("ServerLeave"), &ANetTestActor::ServerLeave_Implementation,
	            &ANetTestActor::ServerLeave_Validate)
	    .Server(TEXT("ServerPoint"), &ANetTestActor::ServerPoint_Implementation)
	    .Server(TEXT("ServerAsk"), &ANetTestActor::ServerAsk_Implementation)
	    .Client(TEXT("ClientTellOwner"), &ANetTestActor::ClientTellOwner_Implementation)
	    .Client(TEXT("ClientShow"), &ANetTestActor::ClientShow_Implementation)
	    .NetMulticast(TEXT("MulticastBoom"), &ANetTestActor::MulticastBoom_Implementation);
}

ANetTestActor::ANetTestActor()
{
	bReplicates = true;
	SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("Root")));
	Cue = CreateDefaultSubobject<UNetTestCueComponent>(FName("Cue"));
	// Quiet is left without this call, so the two components differ in nothing else and show what
	// replication of the component does to its remote calls.
	Cue->SetIsReplicatedByDefault(true);
	Quiet = CreateDefaultSubobject<UNetTestCueComponent>(FName("Quiet"));
}

IMPLEMENT_VANDREL_CLASS(UNetTestCueComponent, EngineNetTests)
{
	Class.NetMulticast(TEXT("MulticastCue"), &UNetTestCueComponent::MulticastCue_Implementation)
	    .Client(TEXT("ClientNote"), &UNetTestCueComponent::ClientNote_Implementation);
}

void UNetTestCueComponent::MulticastCue(int32 Amount, AActor* Other)
{
	UE::Net::CallRemote(this, TEXT("MulticastCue"), Amount, Other);
}

void UNetTestCueComponent::ClientNote(const FString& Text)
{
	UE::Net::CallRemote(this, TEXT("ClientNote"), Text);
}

void ANetTestActor::ClientShow(AActor* What)
{
	UE::Net::CallRemote(this, TEXT("ClientShow"), What);
}

void ANetTestActor::OnRep_Health()
{
	++HealthNotifies;
	// The first state is applied before BeginPlay, so a Health that arrives differing from 100
	// counts in both counters, and a later change in the first alone.
	if (!HasActorBegunPlay())
	{
		++HealthNotifiesBeforeBeginPlay;
	}
}

void ANetTestActor::ServerAct(int32 Amount)
{
	UE::Net::CallRemote(this, TEXT("ServerAct"), Amount);
}

void ANetTestActor::ServerLeave(ENetTestLeaveKind Kind)
{
	UE::Net::CallRemote(this, TEXT("ServerLeave"), Kind);
}

void ANetTestActor::ServerPoint(AActor* At)
{
	UE::Net::CallRemote(this, TEXT("ServerPoint"), At);
}

void ANetTestActor::ServerAsk(FName Id)
{
	UE::Net::CallRemote(this, TEXT("ServerAsk"), Id);
}

void ANetTestActor::ClientTellOwner(const FString& Text)
{
	UE::Net::CallRemote(this, TEXT("ClientTellOwner"), Text);
}

void ANetTestActor::MulticastBoom(int32 Strength)
{
	UE::Net::CallRemote(this, TEXT("MulticastBoom"), Strength);
}

void FNetTestGameHost::PreLoginAsync(const FString& Options, const FString& Address, const FString& UniqueId,
                                     TFunction<void(const FString& ErrorMessage)> OnComplete)
{
	// Recorded before the hold is looked at, so held requests are listed too.
	PreLoginOptions.Add(Options);
	if (bHoldPreLogin)
	{
		// The connection gets no answer until the test calls the stored completion itself, with an
		// empty text to approve or a reason to refuse.
		HeldPreLogins.Add(OnComplete);
		return;
	}
	OnComplete(RefusalText);
}

AActor* FNetTestGameHost::Login(UNetConnection* Connection, const FString& Options, const FString& UniqueId,
                                FString& ErrorMessage)
{
	ANetTestController* Controller = World->SpawnActor<ANetTestController>();
	// Entries are appended in login order and not removed here, so an index keeps meaning the same
	// join after others leave; a destroyed controller's entry just reads as null.
	LoggedIn.Add(Controller);
	return Controller;
}

void FNetTestGameHost::OnConnectionClosed(UNetConnection* Connection, AActor* Controller)
{
	// A connection may close before Login made it a controller; it is counted apart and there is
	// nothing to destroy.
	if (Controller == nullptr)
	{
		++ClosedWithoutController;
		return;
	}
	++ClosedWithController;
	if (ANetTestController* Test = Cast<ANetTestController>(Controller))
	{
		// Counted before Destroy, while the controller is still whole.
		++Test->CleanUps;
	}
	Controller->Destroy();
}
