#include "EnhancedInputComponent.h"
#include "FrameworkTestTypes.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Notes what it knows of its player as it begins play.
class ATestBeginPlayController : public APlayerController
{
	DECLARE_VANDREL_CLASS(ATestBeginPlayController, APlayerController)

public:
	int32 BeginPlays = 0;
	bool bLocalAtBeginPlay = false;
	UPlayer* PlayerAtBeginPlay = nullptr;

	void BeginPlay() override
	{
		Super::BeginPlay();
		++BeginPlays;
		bLocalAtBeginPlay = IsLocalController();
		PlayerAtBeginPlay = Player;
	}
};
} // namespace

IMPLEMENT_VANDREL_CLASS(ATestBeginPlayController, WorldTests) {}

TEST(LoginFlow, StandaloneLoginMakesControllerStateHudAndPawnAtTheChosenStart)
{
	FFrameworkWorld Game;
	Game.PlaceStart(FVector(500.0, 0.0, 100.0), 45.0, FName(TEXT("North")));
	APlayerStart* South = Game.PlaceStart(FVector(-500.0, 0.0, 100.0), 90.0, FName(TEXT("South")));

	APlayerController* PC = Game.LogInLocalPlayer(TEXT("TestMap?Name=Aria#South"));
	ASSERT_NE(PC, nullptr);
	ULocalPlayer* Player = Game.GameInstance->GetFirstGamePlayer();
	EXPECT_TRUE(PC->IsA<ATestPlayerController>());
	EXPECT_EQ(PC->Player, Player);
	EXPECT_EQ(PC->GetLocalPlayer(), Player);
	EXPECT_TRUE(PC->IsLocalController());
	EXPECT_EQ(Game.World->GetFirstPlayerController(), PC);

	APlayerState* State = PC->PlayerState;
	ASSERT_NE(State, nullptr);
	EXPECT_EQ(State->GetPlayerName(), FString(TEXT("Aria")));
	EXPECT_EQ(State->GetOwningController(), PC);
	ASSERT_NE(Game.GameMode->GameState, nullptr);
	EXPECT_EQ(Game.World->GetGameState(), Game.GameMode->GameState);
	EXPECT_EQ(Game.GameMode->GameState->PlayerArray, TArray<APlayerState*>({State}));
	EXPECT_EQ(Game.GameMode->GetNumPlayers(), 1);

	ASSERT_NE(PC->GetHUD(), nullptr);
	EXPECT_TRUE(PC->GetHUD()->IsA<ATestHUD>());
	EXPECT_EQ(PC->GetHUD()->GetOwningPlayerController(), PC);

	// The portal names the start; the pawn stands there, turned as it is.
	auto* Pawn = Cast<ATestFrameworkPawn>(PC->GetPawn());
	ASSERT_NE(Pawn, nullptr);
	EXPECT_EQ(PC->StartSpot.Get(), South);
	EXPECT_TRUE(Pawn->GetActorLocation().Equals(South->GetActorLocation(), 1e-3));
	EXPECT_NEAR(Pawn->GetActorRotation().Yaw, 90.0, 1e-3);
	EXPECT_NEAR(PC->GetControlRotation().Yaw, 90.0, 1e-3);
	EXPECT_EQ(Pawn->GetController(), PC);
	EXPECT_EQ(Pawn->GetPlayerState(), State);
	EXPECT_EQ(State->GetPawn(), Pawn);
	EXPECT_TRUE(Pawn->IsLocallyControlled());
	EXPECT_EQ(PC->GetViewTarget(), Pawn);
	// The driving machine restarts the pawn there: acknowledged, input bound once.
	EXPECT_EQ(PC->AcknowledgedPawn, Pawn);
	EXPECT_EQ(Pawn->SetupCalls, 1);
	EXPECT_NE(Cast<UEnhancedInputComponent>(Pawn->InputComponent), nullptr);
}

TEST(LoginFlow, NamesStartsAndPawnsHaveTheirFallbacks)
{
	{
		// No name: the default name with the player id; no start: the origin.
		FFrameworkWorld Game;
		APlayerController* PC = Game.LogInLocalPlayer();
		ASSERT_NE(PC, nullptr);
		const int32 Id = PC->PlayerState->GetPlayerId();
		EXPECT_EQ(PC->PlayerState->GetPlayerName(), FString::Printf(TEXT("Player%d"), Id));
		ASSERT_NE(PC->GetPawn(), nullptr);
		EXPECT_TRUE(PC->GetPawn()->GetActorLocation().Equals(FVector::ZeroVector, 1e-3));
	}
	{
		// The second player gets the start nobody stands on.
		FFrameworkWorld Game(NM_ListenServer);
		APlayerStart* First = Game.PlaceStart(FVector(0.0, 0.0, 100.0), 0.0);
		APlayerStart* Second = Game.PlaceStart(FVector(0.0, 1000.0, 100.0), 180.0);
		APlayerController* A = Game.LogInLocalPlayer();
		APlayerController* B = Game.LogInLocalPlayer();
		ASSERT_TRUE(A && B && A->GetPawn() && B->GetPawn());
		EXPECT_EQ(A->StartSpot.Get(), First);
		EXPECT_EQ(B->StartSpot.Get(), Second);
		EXPECT_TRUE(B->GetPawn()->GetActorLocation().Equals(Second->GetActorLocation(), 1e-3));
		EXPECT_NE(A->PlayerState->GetPlayerId(), B->PlayerState->GetPlayerId());
		EXPECT_EQ(Game.GameMode->GameState->PlayerArray.Num(), 2);
	}
	{
		// A game mode override picks by tag.
		FFrameworkWorld Game;
		Game.PlaceStart(FVector(0.0, 0.0, 100.0), 0.0, FName(TEXT("Gate")));
		APlayerStart* Dock = Game.PlaceStart(FVector(300.0, 0.0, 100.0), 0.0, FName(TEXT("Dock")));
		Game.GetTestGameMode()->PreferredStartTag = FName(TEXT("Dock"));
		APlayerController* PC = Game.LogInLocalPlayer();
		ASSERT_NE(PC->GetPawn(), nullptr);
		EXPECT_TRUE(PC->GetPawn()->GetActorLocation().Equals(Dock->GetActorLocation(), 1e-3));
	}
	{
		// No default pawn class: the player is in the game without a pawn.
		FFrameworkWorld Game;
		Game.GameMode->DefaultPawnClass = nullptr;
		APlayerController* PC = Game.LogInLocalPlayer(TEXT("?Name=Cai"));
		ASSERT_NE(PC, nullptr);
		EXPECT_EQ(PC->GetPawn(), nullptr);
		EXPECT_EQ(PC->PlayerState->GetPlayerName(), FString(TEXT("Cai")));
		for (AActor* Actor : Game.World->GetActors())
		{
			EXPECT_EQ(Cast<APawn>(Actor), nullptr);
		}
	}
}

TEST(LoginFlow, AFullServerRefusesWithTheSessionText)
{
	FFrameworkWorld Game(NM_ListenServer, TEXT("?MaxPlayers=1"));
	ASSERT_NE(Game.GameMode->GameSession, nullptr);
	EXPECT_EQ(Game.GameMode->GameSession->MaxPlayers, 1);

	FString Error;
	Game.GameMode->PreLogin(TEXT("?Name=A"), TEXT("127.0.0.1"), FUniqueNetIdRepl(), Error);
	EXPECT_TRUE(Error.IsEmpty());
	ASSERT_NE(Game.LogInLocalPlayer(), nullptr);

	Game.GameMode->PreLogin(TEXT("?Name=B"), TEXT("127.0.0.2"), FUniqueNetIdRepl(), Error);
	EXPECT_EQ(Error, FString(TEXT("Server full.")));
	std::optional<FString> AsyncError;
	Game.GameMode->PreLoginAsync(
	    TEXT("?Name=B"), TEXT("127.0.0.2"), FUniqueNetIdRepl(),
	    FOnPreLoginCompleteDelegate::CreateLambda([&](const FString& Text) { AsyncError = Text; }));
	ASSERT_TRUE(AsyncError.has_value());
	EXPECT_EQ(*AsyncError, FString(TEXT("Server full.")));

	// Login itself asks again: no second controller is made.
	ULocalPlayer* Second = Game.AddLocalPlayer();
	EXPECT_FALSE(Second->SpawnPlayActor(FString(), Error, Game.World));
	EXPECT_EQ(Error, FString(TEXT("Server full.")));
	EXPECT_EQ(Second->PlayerController, nullptr);
	EXPECT_EQ(Game.World->GetNumPlayerControllers(), 1);

	// A standalone game is never full.
	FFrameworkWorld Solo(NM_Standalone, TEXT("?MaxPlayers=1"));
	ASSERT_NE(Solo.LogInLocalPlayer(), nullptr);
	Solo.GameMode->PreLogin(TEXT(""), TEXT(""), FUniqueNetIdRepl(), Error);
	EXPECT_TRUE(Error.IsEmpty());
}

TEST(LoginFlow, AnInitNewPlayerErrorRefusesAndTakesTheControllerAway)
{
	FFrameworkWorld Game(NM_ListenServer);
	Game.GetTestGameMode()->RefuseInitNewPlayer = TEXT("zone_admission_lost");
	ULocalPlayer* Player = Game.AddLocalPlayer();
	FString Error;
	EXPECT_FALSE(Player->SpawnPlayActor(TEXT("?Name=X"), Error, Game.World));
	EXPECT_EQ(Error, FString(TEXT("zone_admission_lost")));
	EXPECT_EQ(Player->PlayerController, nullptr);
	EXPECT_EQ(Game.World->GetFirstPlayerController(), nullptr);
	Game.Driver.StepFrames(1);
	for (AActor* Actor : Game.World->GetActors())
	{
		EXPECT_TRUE(Actor == nullptr || (!Actor->IsA<APlayerController>() && !Actor->IsA<APawn>()));
	}
}

TEST(LoginFlow, AsyncPreLoginCompletesLaterAndNotAfterItsAskersAreGone)
{
	FFrameworkWorld Game(NM_DedicatedServer);
	ATestGameMode* Mode = Game.GetTestGameMode();
	Mode->bAsyncPreLogin = true;
	Mode->AsyncAnswer = TEXT("");

	// The asker is an object (the network layer's connection): bound weakly.
	UObject* Connection = NewObject<UPlayer>();
	int32 Answers = 0;
	FString Answer = TEXT("unset");
	auto Ask = [&](UObject* Asker)
	{
		Mode->PreLoginAsync(TEXT("?Name=Dana"), TEXT("10.0.0.9"), FUniqueNetIdRepl(TEXT("id-9")),
		                    FOnPreLoginCompleteDelegate::CreateWeakLambda(Asker,
		                                                                  [&](const FString& Text)
		                                                                  {
			                                                                  ++Answers;
			                                                                  Answer = Text;
		                                                                  }));
	};
	Ask(Connection);
	EXPECT_EQ(Answers, 0);
	Game.Driver.StepSeconds(0.25);
	EXPECT_EQ(Answers, 0);
	EXPECT_TRUE(Game.Driver.StepUntil([&] { return Answers > 0; }, 120));
	EXPECT_EQ(Answer, FString());

	// The asker goes before the answer: the answer reaches nobody.
	UObject* Leaving = NewObject<UPlayer>();
	Ask(Leaving);
	Leaving->ConditionalBeginDestroy();
	Game.Driver.StepSeconds(1.0);
	EXPECT_EQ(Answers, 1);

	// The game mode goes before it answers: nothing runs later.
	Mode->AsyncAnswer = TEXT("refused");
	Ask(Connection);
	Mode->Destroy();
	Game.Driver.StepSeconds(1.0);
	EXPECT_EQ(Answers, 1);
	EXPECT_EQ(Game.World->GetAuthGameMode(), nullptr);
	Connection->ConditionalBeginDestroy();
}

TEST(LoginFlow, DestroyingAControllerLogsItOutAndARemotePlayerTakesItsPawnAlong)
{
	FFrameworkWorld Game(NM_ListenServer);
	APlayerController* Local = Game.LogInLocalPlayer(TEXT("?Name=Host"));
	ASSERT_NE(Local, nullptr);

	// A remote player: a plain player stands for the network connection.
	UPlayer* Remote = NewObject<UPlayer>();
	FString Error;
	APlayerController* RemotePC = Game.GameMode->Login(
	    Remote, ROLE_AutonomousProxy, TEXT(""), TEXT("?Name=Guest"), FUniqueNetIdRepl(TEXT("guest")), Error);
	ASSERT_NE(RemotePC, nullptr) << "login refused";
	RemotePC->SetPlayer(Remote);
	Game.GameMode->PostLogin(RemotePC);
	EXPECT_FALSE(RemotePC->IsLocalController());
	EXPECT_EQ(RemotePC->PlayerInput, nullptr);
	EXPECT_EQ(RemotePC->GetHUD(), nullptr);
	EXPECT_EQ(RemotePC->PlayerState->GetUniqueId().ToString(), FString(TEXT("guest")));
	APawn* RemotePawn = RemotePC->GetPawn();
	ASSERT_NE(RemotePawn, nullptr);
	EXPECT_EQ(Game.GameMode->GetNumPlayers(), 2);

	// The connection closes: the controller goes, logs out, and its pawn leaves.
	TWeakObjectPtr<APlayerState> RemoteState(RemotePC->PlayerState);
	RemotePC->OnNetCleanup(nullptr);
	EXPECT_EQ(Game.GetTestGameMode()->LoggedOut, TArray<FString>({RemotePC->GetName()}));
	EXPECT_TRUE(RemotePawn->IsActorBeingDestroyed());
	EXPECT_FALSE(RemoteState.IsValid());
	EXPECT_EQ(Game.GameMode->GameState->PlayerArray.Num(), 1);
	EXPECT_EQ(Game.GameMode->GetNumPlayers(), 1);

	// The host's controller goes: logged out too, its pawn stays in the world unpossessed.
	APawn* HostPawn = Local->GetPawn();
	ULocalPlayer* Host = Local->GetLocalPlayer();
	Local->Destroy();
	EXPECT_EQ(Game.GetTestGameMode()->LoggedOut.Num(), 2);
	EXPECT_FALSE(HostPawn->IsActorBeingDestroyed());
	EXPECT_EQ(HostPawn->GetController(), nullptr);
	EXPECT_EQ(Host->PlayerController, nullptr);
	EXPECT_TRUE(Game.GameMode->GameState->PlayerArray.IsEmpty());
	Game.Driver.StepFrames(1);
	EXPECT_EQ(Game.World->GetFirstPlayerController(), nullptr);
	Remote->ConditionalBeginDestroy();
}

TEST(LoginFlow, ALocalPlayerLoggedIntoAWorldAlreadyPlayingIsItsControllersBeforeItBeginsPlay)
{
	// As in a map that has not begun yet: the controller begins play knowing
	// its player, so a listen host's own controller is local from its start.
	for (const ENetMode NetMode : {NM_Standalone, NM_ListenServer})
	{
		SCOPED_TRACE(static_cast<int>(NetMode));
		FFrameworkWorld Game(NetMode);
		ASSERT_TRUE(Game.World->HasBegunPlay());
		Game.GameMode->PlayerControllerClass = ATestBeginPlayController::StaticClass();
		auto* PC = Cast<ATestBeginPlayController>(Game.LogInLocalPlayer(TEXT("?Name=Host")));
		ASSERT_NE(PC, nullptr);
		EXPECT_EQ(PC->BeginPlays, 1);
		ASSERT_NE(PC->GetLocalPlayer(), nullptr);
		EXPECT_EQ(PC->PlayerAtBeginPlay, PC->GetLocalPlayer());
		EXPECT_TRUE(PC->bLocalAtBeginPlay);
		// What the login spawned, and the pawn its start gave it, play too.
		ASSERT_NE(PC->PlayerState, nullptr);
		EXPECT_TRUE(PC->PlayerState->HasActorBegunPlay());
		ASSERT_NE(PC->GetPawn(), nullptr);
		EXPECT_TRUE(PC->GetPawn()->HasActorBegunPlay());

		// A remote player's controller begins play as it spawns, not local.
		UPlayer* Remote = NewObject<UPlayer>();
		FString Error;
		auto* RemotePC = Cast<ATestBeginPlayController>(Game.GameMode->Login(
		    Remote, ROLE_AutonomousProxy, TEXT(""), TEXT("?Name=Guest"), FUniqueNetIdRepl(), Error));
		ASSERT_NE(RemotePC, nullptr);
		EXPECT_EQ(RemotePC->BeginPlays, 1);
		EXPECT_EQ(RemotePC->PlayerAtBeginPlay, nullptr);
		EXPECT_EQ(RemotePC->bLocalAtBeginPlay, NetMode == NM_Standalone);
		RemotePC->Destroy();

		// A refused login leaves nothing waiting: what spawns next plays at once.
		Game.GetTestGameMode()->RefuseInitNewPlayer = TEXT("no room");
		ULocalPlayer* Second = Game.AddLocalPlayer();
		EXPECT_FALSE(Second->SpawnPlayActor(FString(), Error, Game.World));
		EXPECT_TRUE(Game.World->SpawnActor<AActor>()->HasActorBegunPlay());
	}
}
