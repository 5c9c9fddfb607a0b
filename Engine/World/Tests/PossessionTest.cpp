/*
 * Takes controllers, pawns and player states through possession and checks that the links between
 * them agree on both sides after each change. Most tests log a local player in to a framework
 * world, possess a pawn spawned by hand or by the login, and read the result back from both ends.
 * Input takes a longer path: it is added on the pawn, turned into control rotation when a frame is
 * stepped, and followed from there by the pawn. The client cases cover worlds where no game mode
 * exists and where possessing or pausing must change nothing.
 */
#include "FrameworkTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// Narrows each character to one byte, so only plain ASCII text comes through unchanged; that is
// enough for the object names compared here.
std::string Str(const FString& Text)
{
	std::string Out;
	for (TCHAR C : Text)
	{
		Out += static_cast<char>(C);
	}
	return Out;
}

ATestFrameworkPawn* SpawnPawn(UWorld* World, const FVector& Location, double Yaw)
{
	return World->SpawnActor<ATestFrameworkPawn>(Location, FRotator(0.0, Yaw, 0.0));
}
} // namespace

TEST(Possession, SwitchingPawnsReleasesTheOldOneAndTakesTheNewOnesRotation)
{
	FFrameworkWorld Game;
	// Without a default pawn class the login brings no pawn of its own, so the recorded order
	// starts with the first pawn possessed below.
	Game.GameMode->DefaultPawnClass = nullptr;
	auto* PC = Cast<ATestPlayerController>(Game.LogInLocalPlayer());
	ASSERT_NE(PC, nullptr);
	ATestFrameworkPawn* First = SpawnPawn(Game.World, FVector(0.0, 0.0, 100.0), 30.0);
	ATestFrameworkPawn* Second = SpawnPawn(Game.World, FVector(400.0, 0.0, 100.0), 120.0);

	PC->Possess(First);
	EXPECT_EQ(PC->GetPawn(), First);
	EXPECT_EQ(First->GetController(), PC);
	EXPECT_EQ(First->GetOwner(), PC);
	EXPECT_EQ(First->GetPlayerState(), PC->PlayerState);
	EXPECT_EQ(PC->PlayerState->GetPawn(), First);
	EXPECT_NEAR(PC->GetControlRotation().Yaw, 30.0, 1e-6);
	EXPECT_EQ(First->GetControlRotation(), PC->GetControlRotation());
	EXPECT_TRUE(First->IsLocallyControlled());
	EXPECT_TRUE(First->IsPlayerControlled());
	EXPECT_EQ(First->GetInstigatorController(), PC);

	// No UnPossess comes first: taking the second pawn must by itself clear the first one's
	// controller, player state, owner and input component.
	PC->Possess(Second);
	EXPECT_EQ(PC->GetPawn(), Second);
	EXPECT_EQ(First->GetController(), nullptr);
	EXPECT_EQ(First->GetPlayerState(), nullptr);
	EXPECT_EQ(First->GetOwner(), nullptr);
	EXPECT_EQ(First->InputComponent, nullptr);
	EXPECT_EQ(PC->PlayerState->GetPawn(), Second);
	EXPECT_NEAR(PC->GetControlRotation().Yaw, 120.0, 1e-6);
	EXPECT_EQ(PC->AcknowledgedPawn, Second);
	EXPECT_EQ(Second->SetupCalls, 1);
	const std::string A = Str(First->GetName());
	const std::string B = Str(Second->GetName());
	// The new pawn's possession is recorded before the old one's release, because the release
	// happens inside the call that takes the new pawn; the acknowledgement comes last.
	const std::vector<std::string> Expected = {"possess " + A, "acknowledge " + A, "possess " + B,
	                                           "unpossess " + A, "acknowledge " + B};
	EXPECT_EQ(PC->Order, Expected);

	PC->UnPossess();
	EXPECT_EQ(PC->GetPawn(), nullptr);
	EXPECT_EQ(Second->GetController(), nullptr);
	EXPECT_FALSE(Second->IsLocallyControlled());
	// With no pawn left to look through, the view falls back to the controller itself.
	EXPECT_EQ(PC->GetViewTarget(), PC);
}

TEST(Possession, APawnChangesHandsAndLeavesItsControllerWhenDestroyed)
{
	FFrameworkWorld Game(NM_ListenServer);
	Game.GameMode->DefaultPawnClass = nullptr;
	APlayerController* A = Game.LogInLocalPlayer();
	APlayerController* B = Game.LogInLocalPlayer();
	ATestFrameworkPawn* Pawn = SpawnPawn(Game.World, FVector(0.0, 0.0, 100.0), 0.0);

	A->Possess(Pawn);
	// The pawn is still held by A, so this has to clear A's side, its player state included, as
	// well as fill B's.
	B->Possess(Pawn);
	EXPECT_EQ(A->GetPawn(), nullptr);
	EXPECT_EQ(B->GetPawn(), Pawn);
	EXPECT_EQ(Pawn->GetController(), B);
	EXPECT_EQ(Pawn->GetPlayerState(), B->PlayerState);
	EXPECT_EQ(A->PlayerState->GetPawn(), nullptr);

	Pawn->Destroy();
	// Read before any frame is stepped: the links must be gone as soon as Destroy returns.
	EXPECT_EQ(B->GetPawn(), nullptr);
	EXPECT_EQ(B->PlayerState->GetPawn(), nullptr);
	// A pawn on its way out is not possessed.
	B->Possess(Pawn);
	EXPECT_EQ(B->GetPawn(), nullptr);
}

TEST(Possession, OnlyTheAuthorityPossesses)
{
	FFrameworkWorld Game(NM_Client, FString(), nullptr);
	EXPECT_EQ(Game.World->GetAuthGameMode(), nullptr);
	APlayerController* PC = Game.World->SpawnActor<APlayerController>();
	PC->SetRole(ROLE_AutonomousProxy);
	EXPECT_EQ(PC->PlayerState, nullptr);
	ATestFrameworkPawn* Pawn = SpawnPawn(Game.World, FVector::ZeroVector, 0.0);
	// Refused without an error: both sides stay empty, since this controller has only the
	// autonomous proxy's role.
	PC->Possess(Pawn);
	EXPECT_EQ(PC->GetPawn(), nullptr);
	EXPECT_EQ(Pawn->GetController(), nullptr);
	// The server's possession arrives on the client as a restart.
	PC->ClientRestart(Pawn);
	EXPECT_EQ(PC->GetPawn(), Pawn);
	EXPECT_EQ(PC->AcknowledgedPawn, Pawn);
	EXPECT_EQ(Pawn->GetController(), PC);
}

TEST(Possession, RotationAndMovementInputReachTheControllerAndThePawn)
{
	// The default pawn class is left in place here, as the test uses the pawn that the login
	// provides.
	FFrameworkWorld Game;
	APlayerController* PC = Game.LogInLocalPlayer();
	APawn* Pawn = PC->GetPawn();
	ASSERT_NE(Pawn, nullptr);
	PC->SetControlRotation(FRotator(0.0, 10.0, 0.0));

	Pawn->AddControllerYawInput(2.0f);
	Pawn->AddControllerPitchInput(4.0f);
	Game.Driver.StepFrames(1);
	const FRotator View = PC->GetControlRotation();
	// Input counts in scaled units on top of the rotation already there: an input of 2 turns the
	// yaw from 10 to 10 plus twice the yaw scale.
	EXPECT_NEAR(View.Yaw, 10.0 + 2.0 * PC->InputYawScale, 1e-4);
	EXPECT_NEAR(View.Pitch, 4.0 * PC->InputPitchScale, 1e-4);
	// The pawn follows the controller's yaw only.
	EXPECT_NEAR(Pawn->GetActorRotation().Yaw, View.Yaw, 1e-4);
	EXPECT_NEAR(Pawn->GetActorRotation().Pitch, 0.0, 1e-4);
	// Pitch stays within the view limits.
	Pawn->AddControllerPitchInput(-1000.0f);
	Game.Driver.StepFrames(1);
	// A large negative input ends at the upper limit and a positive one at the lower, so these
	// checks also rely on the pitch scale being negative.
	EXPECT_NEAR(PC->GetControlRotation().Pitch, PC->ViewPitchMax, 1e-4);
	Pawn->AddControllerPitchInput(1000.0f);
	Game.Driver.StepFrames(1);
	EXPECT_NEAR(PC->GetControlRotation().Pitch, PC->ViewPitchMin, 1e-4);

	Pawn->AddMovementInput(FVector(1.0, 0.0, 0.0), 0.5f);
	Pawn->AddMovementInput(FVector(0.0, 1.0, 0.0), 2.0f);
	Pawn->AddMovementInput(FVector(0.0, 0.0, 1.0), 0.0f);
	Pawn->AddMovementInput(FVector::ZeroVector, 1.0f);
	// Each call adds direction times scale: (0.5, 0, 0) and (0, 2, 0) sum to (0.5, 2, 0), while a
	// zero scale or direction adds nothing. The length of the sum is not cut to one.
	EXPECT_TRUE(Pawn->GetPendingMovementInputVector().Equals(FVector(0.5, 2.0, 0.0), 1e-6));
	// Consuming returns the sum, empties the pending input and keeps the same value as the last
	// input.
	EXPECT_TRUE(Pawn->ConsumeMovementInputVector().Equals(FVector(0.5, 2.0, 0.0), 1e-6));
	EXPECT_TRUE(Pawn->GetPendingMovementInputVector().IsNearlyZero());
	EXPECT_TRUE(Pawn->GetLastMovementInputVector().Equals(FVector(0.5, 2.0, 0.0), 1e-6));

	// Without a local player controller rotation input goes nowhere.
	PC->UnPossess();
	const FRotator Before = PC->GetControlRotation();
	Pawn->AddControllerYawInput(5.0f);
	Game.Driver.StepFrames(1);
	EXPECT_EQ(PC->GetControlRotation(), Before);
}

TEST(Possession, AControllerPausesTheWorldOnlyWhereAGameModeHoldsAuthority)
{
	FFrameworkWorld Game;
	APlayerController* PC = Game.LogInLocalPlayer();
	ASSERT_NE(PC, nullptr);
	const double Before = Game.World->GetTimeSeconds();
	EXPECT_TRUE(PC->SetPause(true));
	EXPECT_TRUE(Game.World->IsPaused());
	Game.Driver.StepFrames(10);
	// Compared exactly, because a paused world must not advance its time at all over the ten
	// frames.
	EXPECT_EQ(Game.World->GetTimeSeconds(), Before);
	EXPECT_TRUE(PC->SetPause(false));
	EXPECT_FALSE(Game.World->IsPaused());

	// A client world beside the first one; its controller is spawned directly, without a login.
	UWorld* Client = Game.Driver.CreateWorld(NM_Client);
	auto* Remote =
	    Cast<APlayerController>(Client->SpawnActor(APlayerController::StaticClass(), nullptr, nullptr));
	ASSERT_NE(Remote, nullptr);
	EXPECT_FALSE(Remote->SetPause(true));
	EXPECT_FALSE(Client->IsPaused());
}
