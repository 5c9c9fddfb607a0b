/*
 * Implements the recording classes and the world set-up that the framework tests share.
 * FFrameworkWorld builds a world, a game instance and a game mode; a login then goes from the
 * local player through the game mode, which names the test pawn, controller and HUD as its
 * classes. Pawn events and action presses go into one process-wide list, while each controller
 * keeps its possession order in a list of its own. The constructor clears the shared list, so a
 * test should build its world before it reads events.
 */
#include "FrameworkTestTypes.h"

#include "TimerManager.h"

#include "EnhancedInputComponent.h"
#include "UObject/ClassBuilder.h"

#include <gtest/gtest.h>

// The list is created on first use and handed out by reference, so callers can both read and clear
// it.
std::vector<std::string>& FrameworkEvents()
{
	static std::vector<std::string> Events;
	return Events;
}

namespace
{
// Keeps one char of each character, which is enough for ASCII object names; other text would not
// survive.
std::string Str(const FString& Text)
{
	std::string Out;
	for (TCHAR C : Text)
	{
		Out += static_cast<char>(C);
	}
	return Out;
}
} // namespace

UInputAction* ATestFrameworkPawn::BoundAction = nullptr;

IMPLEMENT_VANDREL_CLASS(ATestFrameworkPawn, WorldTests)
{
	Class.Exec(TEXT("PawnLevel"), &ATestFrameworkPawn::PawnLevel);
}

ATestFrameworkPawn::ATestFrameworkPawn()
{
	Capsule = CreateDefaultSubobject<UCapsuleComponent>(FName(TEXT("Capsule")));
	Capsule->SetCapsuleSize(34.0f, 88.0f);
	SetRootComponent(Capsule);
}

void ATestFrameworkPawn::PossessedBy(AController* NewController)
{
	Super::PossessedBy(NewController);
	FrameworkEvents().push_back(Str(GetName()) + ":possessed by " + Str(GetNameSafe(NewController)));
}

void ATestFrameworkPawn::UnPossessed()
{
	// Recorded before the base runs, so this entry precedes anything the base's own work adds.
	FrameworkEvents().push_back(Str(GetName()) + ":unpossessed");
	Super::UnPossessed();
}

void ATestFrameworkPawn::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
	// Counted even when nothing is bound, so a test can tell that set-up ran without a
	// BoundAction.
	++SetupCalls;
	if (auto* Enhanced = Cast<UEnhancedInputComponent>(PlayerInputComponent); Enhanced && BoundAction)
	{
		Enhanced->BindAction(BoundAction, ETriggerEvent::Started, this, &ATestFrameworkPawn::HandleAction);
	}
}

void ATestFrameworkPawn::HandleAction()
{
	++ActionPresses;
	FrameworkEvents().push_back("pawn:action");
}

IMPLEMENT_VANDREL_CLASS(ATestHUD, WorldTests) {}

IMPLEMENT_VANDREL_CLASS(ATestPlayerController, WorldTests)
{
	// Hidden is registered through Function instead of Exec, which makes it a known function that
	// still isn't a console command.
	Class.Exec(TEXT("SetLevel"), &ATestPlayerController::SetLevel)
	    .Exec(TEXT("SetSpeed"), &ATestPlayerController::SetSpeed)
	    .Exec(TEXT("Greet"), &ATestPlayerController::Greet)
	    .Function(TEXT("Hidden"), &ATestPlayerController::Hidden);
}

void ATestPlayerController::HandleAction()
{
	++ActionPresses;
	FrameworkEvents().push_back("controller:action");
}

void ATestPlayerController::SetupInputComponent()
{
	Super::SetupInputComponent();
	// The HasBindings check keeps a repeated set-up on the same component from binding again; with
	// two bindings one press would count twice.
	if (auto* Enhanced = Cast<UEnhancedInputComponent>(InputComponent);
	    Enhanced && ATestFrameworkPawn::BoundAction && !Enhanced->HasBindings())
	{
		Enhanced->BindAction(ATestFrameworkPawn::BoundAction, ETriggerEvent::Started, this,
		                     &ATestPlayerController::HandleAction);
	}
}

void ATestPlayerController::AcknowledgePossession(APawn* P)
{
	Super::AcknowledgePossession(P);
	Order.push_back("acknowledge " + Str(GetNameSafe(P)));
}

void ATestPlayerController::OnPossess(APawn* InPawn)
{
	// Noted before the base call, so an acknowledgement that the base triggers comes after its
	// "possess" entry in Order.
	Order.push_back("possess " + Str(GetNameSafe(InPawn)));
	Super::OnPossess(InPawn);
}

void ATestPlayerController::OnUnPossess()
{
	// The pawn's name has to be read before the base call lets go of the pawn.
	Order.push_back("unpossess " + Str(GetNameSafe(GetPawn())));
	Super::OnUnPossess();
}

IMPLEMENT_VANDREL_CLASS(ATestGameMode, WorldTests) {}

ATestGameMode::ATestGameMode()
{
	DefaultPawnClass = ATestFrameworkPawn::StaticClass();
	PlayerControllerClass = ATestPlayerController::StaticClass();
	HUDClass = ATestHUD::StaticClass();
}

FString ATestGameMode::InitNewPlayer(APlayerController* NewPlayerController, const FUniqueNetIdRepl& UniqueId,
                                     const FString& Options, const FString& Portal)
{
	// A non-empty text is the refusal itself, and the base's set-up of the player is skipped.
	if (!RefuseInitNewPlayer.IsEmpty())
	{
		return RefuseInitNewPlayer;
	}
	return Super::InitNewPlayer(NewPlayerController, UniqueId, Options, Portal);
}

void ATestGameMode::PreLoginAsync(const FString& Options, const FString& Address,
                                  const FUniqueNetIdRepl& UniqueId,
                                  const FOnPreLoginCompleteDelegate& OnComplete)
{
	if (!bAsyncPreLogin)
	{
		Super::PreLoginAsync(Options, Address, UniqueId, OnComplete);
		return;
	}
	// The answer comes later, from a timer of this game mode: gone with it.
	FTimerHandle Handle;
	FTimerDelegate Answer;
	// The lambda holds copies of the text and of OnComplete, because the references passed in may
	// be gone when the timer fires. Changing AsyncAnswer after this point doesn't alter an answer
	// already under way.
	const FString Text = AsyncAnswer;
	Answer.BindWeakLambda(this, [OnComplete, Text] { OnComplete.ExecuteIfBound(Text); });
	GetWorldTimerManager().SetTimer(Handle, Answer, AsyncDelay, false);
}

void ATestGameMode::Logout(AController* Exiting)
{
	LoggedOut.Add(GetNameSafe(Exiting));
	Super::Logout(Exiting);
}

AActor* ATestGameMode::ChoosePlayerStart_Implementation(AController* Player)
{
	if (!PreferredStartTag.IsNone())
	{
		// The first start with the tag in the world's actor order wins; when none carries it, the
		// base chooses.
		for (AActor* Actor : GetWorld()->GetActors())
		{
			if (APlayerStart* Start = Cast<APlayerStart>(Actor);
			    Start && Start->PlayerStartTag == PreferredStartTag)
			{
				return Start;
			}
		}
	}
	return Super::ChoosePlayerStart_Implementation(Player);
}

FString UTestLocalPlayer::Options;

IMPLEMENT_VANDREL_CLASS(UTestLocalPlayer, WorldTests) {}

FFrameworkWorld::FFrameworkWorld(ENetMode NetMode, const FString& Options, UClass* GameModeClass)
{
	FrameworkEvents().clear();
	World = Driver.CreateWorld(NetMode);
	GameInstance = NewObject<UGameInstance>();
	// The instance gets its world before Init, so anything Init runs can already find it.
	GameInstance->SetWorld(World);
	GameInstance->Init();
	// With a null class there is no game mode, and GameMode stays null.
	if (GameModeClass != nullptr)
	{
		GameMode = World->SpawnActor<AGameModeBase>(GameModeClass);
		FString Error;
		GameMode->InitGame(TEXT("TestMap"), Options, Error);
		// EXPECT is used because ASSERT returns from the function, which a constructor doesn't
		// allow.
		EXPECT_TRUE(Error.IsEmpty()) << Str(Error);
	}
}

FFrameworkWorld::~FFrameworkWorld()
{
	// The Driver member is destroyed only after this body, so the game instance shuts down while
	// the driver is still there.
	GameInstance->Shutdown();
	GameInstance->ConditionalBeginDestroy();
}

APlayerStart* FFrameworkWorld::PlaceStart(const FVector& Location, double Yaw, FName Tag)
{
	APlayerStart* Start = World->SpawnActor<APlayerStart>(Location, FRotator(0.0, Yaw, 0.0));
	Start->PlayerStartTag = Tag;
	return Start;
}

ULocalPlayer* FFrameworkWorld::AddLocalPlayer()
{
	FString Error;
	// The last argument, false, creates the player without a controller; SpawnPlayActor makes that
	// in a step of its own.
	ULocalPlayer* Player = GameInstance->CreateLocalPlayer(-1, Error, false);
	EXPECT_NE(Player, nullptr) << Str(Error);
	return Player;
}

APlayerController* FFrameworkWorld::LogInLocalPlayer(const FString& URL)
{
	ULocalPlayer* Player = AddLocalPlayer();
	FString Error;
	// A refused login is reported but doesn't stop the test, so callers check the returned
	// controller for null.
	EXPECT_TRUE(Player->SpawnPlayActor(URL, Error, World)) << Str(Error);
	return Player->PlayerController;
}
