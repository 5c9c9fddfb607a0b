// A remote player's character: the owning client's movement input goes to the
// zone, the zone moves the character by its own rules, and every client (the
// owner too) sees where it went.

#include "GameFramework/Character.h"
#include "GameFramework/Controller.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerStart.h"
#include "Misc/OutputDeviceCapture.h"
#include "NetTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The zone runs its world's game mode with plain characters, entering at
// starts spread along Y above the map's ground (its top at Z = 0).
class NetCharacterMove : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(Net.IsListening());
		GameMode = Net.ZoneWorld->GetAuthGameMode();
		if (GameMode == nullptr)
		{
			GameMode = Net.ZoneWorld->SpawnActor<AGameModeBase>();
			Net.ZoneWorld->SetAuthGameMode(GameMode);
			FString Error;
			GameMode->InitGame(TEXT("Dezazar"), FString(), Error);
		}
		GameMode->DefaultPawnClass = ACharacter::StaticClass();
		Net.Zone->SetGameHost(nullptr);
		for (int32 Index = 0; Index < 10; ++Index)
		{
			Net.ZoneWorld->SpawnActor<APlayerStart>(FVector(0.0, 400.0 * Index, 90.0), FRotator::ZeroRotator);
		}
	}

	// A client whose pawn has arrived and been handed to it.
	FNetTestClient* Join(const TCHAR* Name)
	{
		FNetTestClient& Client = Net.StartJoin(FString(TEXT("?Name=")) + Name);
		const bool bReady = Net.StepUntil(
		    [&]
		    {
			    APlayerController* Controller =
			        Client.IsJoined() ? Client.Connection()->PlayerController : nullptr;
			    return Controller != nullptr && Controller->AcknowledgedPawn != nullptr &&
			           ZonePawn(Client) != nullptr;
		    });
		return bReady ? &Client : nullptr;
	}

	// The zone's controller of Client's player.
	APlayerController* ZoneController(const FNetTestClient& Client) const
	{
		if (!Client.IsJoined())
		{
			return nullptr;
		}
		for (UNetConnection* Each : Net.Zone->ClientConnections)
		{
			if (Each->PlayerController != nullptr &&
			    Client.Copy<APlayerController>(Net.Zone, Each->PlayerController) ==
			        Client.Connection()->PlayerController)
			{
				return Each->PlayerController;
			}
		}
		return nullptr;
	}
	UNetConnection* ZoneConnection(const FNetTestClient& Client) const
	{
		APlayerController* Controller = ZoneController(Client);
		return Controller != nullptr ? Controller->NetConnection : nullptr;
	}
	ACharacter* ZonePawn(const FNetTestClient& Client) const
	{
		APlayerController* Controller = ZoneController(Client);
		return Controller != nullptr ? Cast<ACharacter>(Controller->GetPawn()) : nullptr;
	}
	static ACharacter* CopyOf(const FNetLoopback& InNet, const FNetTestClient& Client,
	                          const ACharacter* ZoneCharacter)
	{
		return Client.Copy<ACharacter>(InNet.Zone, ZoneCharacter);
	}

	// Frames with Input held on Client's own pawn (as its W key adds it every frame).
	void HoldInput(FNetTestClient& Client, const FVector& Input, int32 Frames,
	               const std::function<void()>& EachFrame = {})
	{
		for (int32 Frame = 0; Frame < Frames; ++Frame)
		{
			if (ACharacter* Mine = CopyOf(Net, Client, ZonePawn(Client)))
			{
				Mine->AddMovementInput(Input);
			}
			Net.Frames.StepFrames(1);
			if (EachFrame)
			{
				EachFrame();
			}
		}
	}

	FNetLoopback Net;
	AGameModeBase* GameMode = nullptr;
};

bool SamePlace(const AActor* A, const AActor* B)
{
	return A != nullptr && B != nullptr && A->GetActorLocation().Equals(B->GetActorLocation(), 1e-3);
}
} // namespace

TEST_F(NetCharacterMove, AClientsInputWalksItsCharacterOnTheZoneAtTheZonesSpeedAndEveryClientSeesIt)
{
	FNetTestClient* Aria = Join(TEXT("Aria"));
	ASSERT_NE(Aria, nullptr);
	FNetTestClient* Bran = Join(TEXT("Bran"));
	ASSERT_NE(Bran, nullptr);
	ACharacter* ZoneAria = ZonePawn(*Aria);
	ASSERT_TRUE(Net.StepUntil(
	    [&]
	    {
		    return ZoneAria->GetCharacterMovement()->IsMovingOnGround() &&
		           CopyOf(Net, *Bran, ZoneAria) != nullptr &&
		           SamePlace(CopyOf(Net, *Aria, ZoneAria), ZoneAria);
	    }));
	ACharacter* Mine = CopyOf(Net, *Aria, ZoneAria);
	ACharacter* Seen = CopyOf(Net, *Bran, ZoneAria);
	EXPECT_EQ(Mine->GetLocalRole(), ROLE_AutonomousProxy);
	EXPECT_EQ(Seen->GetLocalRole(), ROLE_SimulatedProxy);
	const FVector Start = ZoneAria->GetActorLocation();
	// The zone's limit, which a client cannot raise.
	ZoneAria->GetCharacterMovement()->MaxWalkSpeed = 300.0f;

	// Held forward for a second: the zone walks it along +X, never faster than its limit.
	double Fastest = 0.0;
	HoldInput(*Aria, FVector(1.0, 0.0, 0.0), 60,
	          [&] { Fastest = std::max(Fastest, ZoneAria->GetVelocity().Size2D()); });
	EXPECT_NEAR(ZoneAria->GetVelocity().X, 300.0, 1e-3);
	EXPECT_LE(Fastest, 300.0 + 1e-3);
	EXPECT_GT(ZoneAria->GetActorLocation().X - Start.X, 200.0);
	EXPECT_NEAR(ZoneAria->GetActorLocation().Y, Start.Y, 1e-6);
	EXPECT_NEAR(ZoneAria->GetActorLocation().Z, Start.Z, 0.05) << "it walks on the ground";
	EXPECT_TRUE(Bran->IsJoined() && ZonePawn(*Bran)->GetVelocity().IsZero())
	    << "Bran's character is not moved";

	// Released: the zone brakes it to a stop and it stays there; the owner's
	// own pawn and the other client's copy end where the zone's stands.
	ASSERT_TRUE(Net.StepUntil([&] { return ZoneAria->GetVelocity().IsZero(); }, 60));
	const FVector Stopped = ZoneAria->GetActorLocation();
	ASSERT_TRUE(Net.StepUntil([&] { return SamePlace(Mine, ZoneAria) && SamePlace(Seen, ZoneAria); }));
	Net.Frames.StepFrames(30);
	EXPECT_TRUE(ZoneAria->GetActorLocation().Equals(Stopped, 1e-9));
	EXPECT_TRUE(SamePlace(Mine, ZoneAria));
	EXPECT_TRUE(SamePlace(Seen, ZoneAria));
	EXPECT_TRUE(Aria->IsJoined());
	EXPECT_TRUE(Aria->Failures.empty());
}

TEST_F(NetCharacterMove, TheClientsControlRotationTurnsTheZonesControllerAndItsJumpPressesJumpOnceEach)
{
	FNetTestClient* Aria = Join(TEXT("Aria"));
	ASSERT_NE(Aria, nullptr);
	ACharacter* ZoneAria = ZonePawn(*Aria);
	UCharacterMovementComponent* Move = ZoneAria->GetCharacterMovement();
	ASSERT_TRUE(Net.StepUntil([&] { return Move->IsMovingOnGround(); }));
	ACharacter* Mine = CopyOf(Net, *Aria, ZoneAria);
	ASSERT_NE(Mine, nullptr);
	APlayerController* Controller = Aria->Connection()->PlayerController;

	// The view turned on the client turns the zone's controller, and the
	// character, which follows its controller's yaw, turns with it.
	Controller->SetControlRotation(FRotator(-20.0, 90.0, 0.0));
	ASSERT_TRUE(Net.StepUntil(
	    [&] { return ZoneController(*Aria)->GetControlRotation().Equals(FRotator(-20.0, 90.0, 0.0), 1e-9); },
	    60));
	ASSERT_TRUE(Net.StepUntil([&] { return std::fabs(Mine->GetActorRotation().Yaw - 90.0) < 1e-6; }, 60));
	EXPECT_NEAR(ZoneAria->GetActorRotation().Yaw, 90.0, 1e-6);

	// A tap (pressed and released in the next frame) is one jump of the
	// zone's height, JumpZVelocity² / (2 g).
	const double GroundZ = ZoneAria->GetActorLocation().Z;
	const double Rise = 420.0 * 420.0 / (2.0 * 980.0);
	const auto Jumped = [&](bool bTap)
	{
		Mine->Jump();
		Net.Frames.StepFrames(1);
		if (bTap)
		{
			Mine->StopJumping();
		}
		double Highest = GroundZ;
		const bool bRose = Net.StepUntil(
		    [&]
		    {
			    Highest = std::max(Highest, ZoneAria->GetActorLocation().Z);
			    return Move->IsFalling();
		    },
		    30);
		const bool bLanded = Net.StepUntil(
		    [&]
		    {
			    Highest = std::max(Highest, ZoneAria->GetActorLocation().Z);
			    return Move->IsMovingOnGround();
		    },
		    120);
		return bRose && bLanded ? Highest - GroundZ : 0.0;
	};
	EXPECT_NEAR(Jumped(true), Rise, 2.0);

	// Held down through the landing, while the view turns (so moves keep
	// going to the zone): still one jump; it stays on the ground.
	EXPECT_NEAR(Jumped(false), Rise, 2.0);
	bool bJumpedAgain = false;
	for (int32 Frame = 0; Frame < 60; ++Frame)
	{
		Controller->SetControlRotation(FRotator(0.0, 90.0 + Frame, 0.0));
		Net.Frames.StepFrames(1);
		bJumpedAgain = bJumpedAgain || Move->IsFalling();
	}
	EXPECT_FALSE(bJumpedAgain);
	EXPECT_NEAR(ZoneAria->GetActorLocation().Z, GroundZ, 0.05);

	// Released and pressed again: another jump.
	Mine->StopJumping();
	Net.Frames.StepFrames(2);
	EXPECT_NEAR(Jumped(false), Rise, 2.0);
	EXPECT_TRUE(Aria->IsJoined());
}

TEST_F(NetCharacterMove, AnInputThatIsNotFiniteOrLongerThanOneClosesTheSendersConnection)
{
	constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
	constexpr double Inf = std::numeric_limits<double>::infinity();
	struct FCase
	{
		const char* What;
		FVector Input;
		FRotator Rotation;
		bool bAccepted;
	};
	const std::vector<FCase> Cases = {
	    {"a full input", FVector(1.0, 0.0, 0.0), FRotator(0.0, 30.0, 0.0), true},
	    {"a full diagonal", FVector(0.6, -0.8, 0.0), FRotator(10.0, -170.0, 0.0), true},
	    {"half an input", FVector(0.0, 0.5, 0.0), FRotator::ZeroRotator, true},
	    {"an input a little too long", FVector(1.01, 0.0, 0.0), FRotator::ZeroRotator, false},
	    {"an input far too long", FVector(0.0, 0.0, 1e9), FRotator::ZeroRotator, false},
	    {"an input that is not a number", FVector(NaN, 0.0, 0.0), FRotator::ZeroRotator, false},
	    {"an infinite input", FVector(0.0, -Inf, 0.0), FRotator::ZeroRotator, false},
	    {"a rotation that is not a number", FVector(1.0, 0.0, 0.0), FRotator(0.0, NaN, 0.0), false},
	    {"an infinite rotation", FVector::ZeroVector, FRotator(0.0, 0.0, Inf), false},
	};
	std::vector<FNetTestClient*> Clients;
	for (size_t Index = 0; Index < Cases.size(); ++Index)
	{
		Clients.push_back(Join(*FString::Printf(TEXT("Player%d"), static_cast<int32>(Index))));
		ASSERT_NE(Clients.back(), nullptr) << Cases[Index].What;
	}
	std::vector<ACharacter*> ZonePawns;
	std::vector<TWeakObjectPtr<UNetConnection>> ZoneConnections;
	for (FNetTestClient* Client : Clients)
	{
		ZonePawns.push_back(ZonePawn(*Client));
		ZoneConnections.push_back(ZoneConnection(*Client));
	}

	FOutputDeviceCapture Log;
	for (size_t Index = 0; Index < Cases.size(); ++Index)
	{
		ACharacter* Mine = CopyOf(Net, *Clients[Index], ZonePawns[Index]);
		ASSERT_NE(Mine, nullptr) << Cases[Index].What;
		Mine->GetCharacterMovement()->ServerMove(Cases[Index].Input, Cases[Index].Rotation, false);
	}
	const auto Closed = [&](size_t Index)
	{
		const UNetConnection* Connection = ZoneConnections[Index].Get();
		return Connection == nullptr || Connection->IsClosingOrClosed();
	};
	const auto Settled = [&]
	{
		for (size_t Index = 0; Index < Cases.size(); ++Index)
		{
			if (Cases[Index].bAccepted
			        ? !ZonePawns[Index]->GetCharacterMovement()->GetRemoteInputVector().Equals(
			              Cases[Index].Input, 1e-9)
			        : !Closed(Index) || Clients[Index]->Failures.empty())
			{
				return false;
			}
		}
		return true;
	};
	ASSERT_TRUE(Net.StepUntil(Settled));
	int32 Refused = 0;
	for (size_t Index = 0; Index < Cases.size(); ++Index)
	{
		SCOPED_TRACE(Cases[Index].What);
		EXPECT_EQ(Closed(Index), !Cases[Index].bAccepted);
		EXPECT_EQ(Clients[Index]->IsJoined(), Cases[Index].bAccepted);
		if (!Cases[Index].bAccepted)
		{
			++Refused;
			ASSERT_FALSE(Clients[Index]->Failures.empty());
			EXPECT_EQ(Clients[Index]->Failures[0].Type, ENetworkFailure::ConnectionLost);
		}
		else
		{
			EXPECT_TRUE(
			    ZoneController(*Clients[Index])->GetControlRotation().Equals(Cases[Index].Rotation, 1e-9));
		}
	}
	EXPECT_EQ(Log.CountContaining(TEXT("ServerMove_Validate failed")), Refused);
}

TEST_F(NetCharacterMove, AMoveForACharacterAnotherPlayerOwnsIsDroppedOnTheZone)
{
	FNetTestClient* Aria = Join(TEXT("Aria"));
	ASSERT_NE(Aria, nullptr);
	FNetTestClient* Bran = Join(TEXT("Bran"));
	ASSERT_NE(Bran, nullptr);
	ACharacter* ZoneAria = ZonePawn(*Aria);
	ASSERT_TRUE(Net.StepUntil(
	    [&] {
		    return CopyOf(Net, *Bran, ZoneAria) != nullptr &&
		           ZoneAria->GetCharacterMovement()->IsMovingOnGround();
	    }));
	ACharacter* BransCopy = CopyOf(Net, *Bran, ZoneAria);
	const FVector Start = ZoneAria->GetActorLocation();

	// Bran's client claims Aria's character for its own controller, so that it
	// sends the call; the zone knows whose it is.
	FOutputDeviceCapture Log;
	BransCopy->SetOwner(Bran->Connection()->PlayerController);
	BransCopy->GetCharacterMovement()->ServerMove(FVector(1.0, 0.0, 0.0), FRotator(0.0, 45.0, 0.0), true);
	ASSERT_TRUE(Net.StepUntil(
	    [&] { return Log.CountContaining(TEXT("which does not own the actor; dropped")) == 1; }));
	Net.Frames.StepFrames(30);
	EXPECT_TRUE(ZoneAria->GetCharacterMovement()->GetRemoteInputVector().IsZero());
	EXPECT_TRUE(ZoneAria->GetActorLocation().Equals(Start, 1e-9));
	EXPECT_EQ(ZoneController(*Aria)->GetControlRotation().Yaw, 0.0);
	EXPECT_TRUE(Bran->IsJoined())
	    << "a call from a connection that is not the owner's is dropped, not punished";
	EXPECT_TRUE(Aria->IsJoined());
}

TEST_F(NetCharacterMove, ACharacterPossessedAgainStartsFromNoInput)
{
	FNetTestClient* Aria = Join(TEXT("Aria"));
	ASSERT_NE(Aria, nullptr);
	ACharacter* ZoneAria = ZonePawn(*Aria);
	APlayerController* AriasController = ZoneController(*Aria);
	HoldInput(*Aria, FVector(1.0, 0.0, 0.0), 30);
	ASSERT_GT(ZoneAria->GetVelocity().X, 100.0);

	// The zone hands the walking character to a controller of its own: what
	// Aria's client sent does not drive it any more.
	AController* ZoneOwn = Net.ZoneWorld->SpawnActor<AController>();
	ZoneOwn->Possess(ZoneAria);
	ASSERT_EQ(ZoneAria->GetController(), ZoneOwn);
	EXPECT_TRUE(ZoneAria->GetCharacterMovement()->GetRemoteInputVector().IsZero());
	ASSERT_TRUE(Net.StepUntil([&] { return ZoneAria->GetVelocity().IsZero(); }, 60));
	const FVector Stopped = ZoneAria->GetActorLocation();
	Net.Frames.StepFrames(30);
	EXPECT_TRUE(ZoneAria->GetActorLocation().Equals(Stopped, 1e-9));

	// Given back to the player, it walks again with the input the client sends from then on.
	AriasController->Possess(ZoneAria);
	EXPECT_TRUE(ZoneAria->GetCharacterMovement()->GetRemoteInputVector().IsZero());
	bool bWalked = false;
	HoldInput(*Aria, FVector(0.0, 1.0, 0.0), 60,
	          [&] { bWalked = bWalked || ZoneAria->GetVelocity().Y > 100.0; });
	EXPECT_TRUE(bWalked);
	EXPECT_NEAR(ZoneAria->GetActorLocation().X, Stopped.X, 1e-6) << "only the new input drives it";

	// A new character for the player (a restart): the input the client holds
	// drives it from where it stands.
	ZoneAria->Destroy();
	GameMode->RestartPlayer(AriasController);
	ACharacter* Second = ZonePawn(*Aria);
	ASSERT_NE(Second, nullptr);
	ASSERT_NE(Second, ZoneAria);
	EXPECT_TRUE(Second->GetCharacterMovement()->GetRemoteInputVector().IsZero());
	bWalked = false;
	HoldInput(*Aria, FVector(-1.0, 0.0, 0.0), 60,
	          [&] { bWalked = bWalked || Second->GetVelocity().X < -100.0; });
	EXPECT_TRUE(bWalked);
	EXPECT_TRUE(Aria->IsJoined());
}

TEST_F(NetCharacterMove, AClientsViewStartsAtItsCharactersFacingSoItsMovesDoNotTurnIt)
{
	for (AActor* Actor : Net.ZoneWorld->GetActors())
	{
		if (Cast<APlayerStart>(Actor) != nullptr)
		{
			Actor->Destroy();
		}
	}
	Net.ZoneWorld->SpawnActor<APlayerStart>(FVector(0.0, 0.0, 90.0), FRotator(0.0, 90.0, 0.0));
	FNetTestClient* Aria = Join(TEXT("Aria"));
	ASSERT_NE(Aria, nullptr);
	ACharacter* ZoneAria = ZonePawn(*Aria);
	ASSERT_NEAR(ZoneAria->GetActorRotation().Yaw, 90.0, 1e-9);
	EXPECT_NEAR(Aria->Connection()->PlayerController->GetControlRotation().Yaw, 90.0, 1e-9);

	HoldInput(*Aria, FVector(0.0, 1.0, 0.0), 30);
	EXPECT_GT(ZoneAria->GetVelocity().Y, 100.0);
	EXPECT_NEAR(ZoneController(*Aria)->GetControlRotation().Yaw, 90.0, 1e-9);
	EXPECT_NEAR(ZoneAria->GetActorRotation().Yaw, 90.0, 1e-9);
}

TEST_F(NetCharacterMove, TheClientSendsAtMostAtItsCharactersNetUpdateRateAndTheLastChangeStillArrives)
{
	FNetTestClient* Aria = Join(TEXT("Aria"));
	ASSERT_NE(Aria, nullptr);
	ACharacter* ZoneAria = ZonePawn(*Aria);
	ACharacter* Mine = CopyOf(Net, *Aria, ZoneAria);
	ASSERT_NE(Mine, nullptr);
	APlayerController* Controller = Aria->Connection()->PlayerController;
	Mine->SetNetUpdateFrequency(4.0f);
	Net.Frames.StepFrames(30);

	// The view turns every frame for a second: the zone hears of it about
	// four times, not sixty.
	TArray<double> YawsSeen;
	for (int32 Frame = 1; Frame <= 60; ++Frame)
	{
		Controller->SetControlRotation(FRotator(0.0, Frame, 0.0));
		Net.Frames.StepFrames(1);
		const double Yaw = ZoneController(*Aria)->GetControlRotation().Yaw;
		if (YawsSeen.IsEmpty() || YawsSeen.Last() != Yaw)
		{
			YawsSeen.Add(Yaw);
		}
	}
	EXPECT_GE(YawsSeen.Num(), 3);
	EXPECT_LE(YawsSeen.Num(), 6);
	// The last turn, held back by the rate, follows once it allows.
	EXPECT_TRUE(Net.StepUntil([&] { return ZoneController(*Aria)->GetControlRotation().Yaw == 60.0; }, 30));
}

TEST_F(NetCharacterMove, ACharacterWhosePlayersConnectionIsGoneStopsWhereItIs)
{
	FNetTestClient* Aria = Join(TEXT("Aria"));
	ASSERT_NE(Aria, nullptr);
	ACharacter* ZoneAria = ZonePawn(*Aria);
	APlayerController* AriasController = ZoneController(*Aria);
	HoldInput(*Aria, FVector(1.0, 0.0, 0.0), 30);
	ASSERT_GT(ZoneAria->GetVelocity().X, 100.0);

	// The game keeps the controller, and so the pawn, after the connection
	// went (as a lingering logout does): the walk that was held ends.
	AriasController->NetConnection = nullptr;
	ASSERT_TRUE(Net.StepUntil([&] { return ZoneAria->GetVelocity().IsZero(); }, 60));
	EXPECT_TRUE(ZoneAria->GetCharacterMovement()->GetRemoteInputVector().IsZero());
	const FVector Stopped = ZoneAria->GetActorLocation();
	Net.Frames.StepFrames(30);
	EXPECT_TRUE(ZoneAria->GetActorLocation().Equals(Stopped, 1e-9));
}
