#include "CharacterMoveBatch.h"
#include "CharacterTestTypes.h"
#include "WorldTestActors.h"

#include "Async/ParallelFor.h"
#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "HAL/IConsoleManager.h"
#include "UObject/ClassBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace
{
constexpr float Delta = 1.0f / 30.0f;

// What a character was told, in the order it was told.
struct FTold
{
	int32 Id = 0;
	// 'M': its movement mode changed (from Mode); 'L': it landed.
	char Kind = 'M';
	int32 Mode = 0;
	bool operator==(const FTold&) const = default;
};
std::vector<FTold> GTold;

// Walks one way from its own tick, as a creature's behaviour does, and writes
// down what its moves tell it.
class ATileWalker : public ACharacter
{
	DECLARE_VANDREL_CLASS(ATileWalker, ACharacter)

public:
	FVector Heading = FVector::ZeroVector;
	int32 Id = 0;
	// Called as it is told its mode changed (to see what had moved by then).
	std::function<void()> OnTold;

	void Tick(float DeltaSeconds) override
	{
		Super::Tick(DeltaSeconds);
		if (!Heading.IsNearlyZero())
		{
			AddMovementInput(Heading, 1.0f);
		}
	}
	void OnMovementModeChanged(EMovementMode PrevMovementMode, uint8 PreviousCustomMode) override
	{
		Super::OnMovementModeChanged(PrevMovementMode, PreviousCustomMode);
		GTold.push_back({Id, 'M', static_cast<int32>(PrevMovementMode)});
		if (OnTold)
		{
			OnTold();
		}
	}
	void Landed(const FHitResult& Hit) override
	{
		Super::Landed(Hit);
		GTold.push_back({Id, 'L', 0});
	}
};

// Records where a character is when it ticks.
class ASeer : public AActor
{
	DECLARE_VANDREL_CLASS(ASeer, AActor)

public:
	ASeer() { PrimaryActorTick.bCanEverTick = true; }
	const AActor* Watched = nullptr;
	FVector Seen = FVector::ZeroVector;
	void Tick(float DeltaSeconds) override
	{
		Super::Tick(DeltaSeconds);
		Seen = Watched->GetActorLocation();
	}
};

// Runs with the given workers and switch, and puts both back afterwards.
struct FMoveSettings
{
	FMoveSettings(int32 Workers, bool bInTiles)
	    : OldWorkers(Vandrel::Async::GetParallelForWorkers()),
	      Variable(IConsoleManager::Get().FindConsoleVariable(TEXT("p.ParallelCharacterMovement")))
	{
		Vandrel::Async::SetParallelForWorkers(Workers);
		Variable->Set(bInTiles ? 1 : 0);
	}
	~FMoveSettings()
	{
		Vandrel::Async::SetParallelForWorkers(OldWorkers);
		Variable->Set(1);
	}
	int32 OldWorkers;
	IConsoleVariable* Variable;
};

uint64 Mix(uint64 Hash, const void* Data, size_t Size)
{
	const auto* Bytes = static_cast<const unsigned char*>(Data);
	for (size_t Index = 0; Index < Size; ++Index)
	{
		Hash = (Hash ^ Bytes[Index]) * 1099511628211ull;
	}
	return Hash;
}

// Each character's place, velocity, rotation and mode, to the bit.
uint64 StateHash(const ATileWalker* Walker)
{
	const UCharacterMovementComponent* Move = Walker->GetCharacterMovement();
	const FVector Location = Walker->GetActorLocation();
	const FVector Velocity = Move->Velocity;
	const FRotator Rotation = Walker->GetActorRotation();
	const int32 Mode = Move->MovementMode;
	uint64 Hash = 14695981039346656037ull;
	Hash = Mix(Hash, &Location, sizeof(Location));
	Hash = Mix(Hash, &Velocity, sizeof(Velocity));
	Hash = Mix(Hash, &Rotation, sizeof(Rotation));
	return Mix(Hash, &Mode, sizeof(Mode));
}

struct FOutcome
{
	std::vector<uint64> States;
	std::vector<FTold> Told;
};

// Hundreds of characters walking every way over a field of steps, ledges
// and walls (some stepping up, some walking off and falling), a few that move
// on the world's line (one with a blocking box on it, one dropped from high
// up, one jumping), and, with bCrowd, a block of them walking into each other.
FOutcome RunField(bool bCrowd, int32 Workers, bool bInTiles, int32 Frames = 30)
{
	const FMoveSettings Settings(Workers, bInTiles);
	GTold.clear();
	FMovementWorld Game;
	UWorld* World = Game.World;
	uint64 Seed = 12345;
	auto Random = [&]()
	{
		Seed = Seed * 6364136223846793005ull + 1442695040888963407ull;
		return static_cast<double>(Seed >> 11) / static_cast<double>(1ull << 53);
	};
	// A second's walk apart: in a second no two meet.
	constexpr int32 Side = 20;
	constexpr double Spacing = 1500.0;
	constexpr double Start = -15000.0;
	// Between the characters' places, never on one: steps (30 high), ledges to
	// climb and walk down (40) and walls (200).
	for (int32 Index = 0; Index < 200; ++Index)
	{
		const double X = Start + Spacing * (std::floor(Random() * Side) + 0.5);
		const double Y = Start + Spacing * (std::floor(Random() * Side) + 0.5);
		const double Pick = Random();
		const double Height = Pick < 0.4 ? 30.0 : (Pick < 0.8 ? 40.0 : 200.0);
		const FVector Extent(50.0 + 200.0 * Random(), 50.0 + 200.0 * Random(), Height / 2.0);
		Game.PlaceBox(FVector(X, Y, Height / 2.0), Extent);
	}
	std::vector<ATileWalker*> Walkers;
	auto Spawn = [&](const FVector& Place, const FVector& Heading)
	{
		ATileWalker* Walker = World->SpawnActor<ATileWalker>(Place, FRotator::ZeroRotator);
		Walker->Id = static_cast<int32>(Walkers.size());
		Walker->Heading = Heading;
		Walker->GetCharacterMovement()->bRunPhysicsWithNoController = true;
		Walker->GetCharacterMovement()->bOrientRotationToMovement = Walker->Id % 2 == 0;
		Walkers.push_back(Walker);
		return Walker;
	};
	for (int32 Index = 0; Index < Side * Side; ++Index)
	{
		// One in five starts on a table a metre high, walks off it and falls.
		const FVector Place(Start + Spacing * (Index % Side), Start + Spacing * (Index / Side), 88.5);
		const bool bOnTable = Index % 5 == 0;
		if (bOnTable)
		{
			Game.PlaceBox(Place - FVector(0.0, 0.0, 38.5), FVector(120.0, 120.0, 50.0));
		}
		const double Angle = 0.7 * Index;
		Spawn(Place + FVector(0.0, 0.0, bOnTable ? 100.0 : 0.0),
		      FVector(std::cos(Angle), std::sin(Angle), 0.0));
	}
	if (bCrowd)
	{
		// Nine by nine, a capsule's width apart, all walking to the middle.
		const FVector Middle(18000.0, 0.0, 88.5);
		for (int32 Index = 0; Index < 81; ++Index)
		{
			const FVector Place = Middle + FVector(70.0 * (Index % 9 - 4), 70.0 * (Index / 9 - 4), 0.0);
			Spawn(Place, (Middle - Place).GetSafeNormal2D());
		}
	}
	// On the world's own line: a blocking box rides on one, one falls from high
	// up, one jumps now and then.
	ATileWalker* Carrier = Spawn(FVector(-18000.0, -18000.0, 88.5), FVector(1.0, 0.0, 0.0));
	UBoxComponent* Load = NewObject<UBoxComponent>(Carrier, FName("Load"));
	Load->SetCollisionProfileName(FName("BlockAll"));
	Load->SetBoxExtent(FVector(10.0, 10.0, 10.0));
	Load->SetupAttachment(Carrier->GetCapsuleComponent());
	Load->SetRelativeLocation(FVector(0.0, 0.0, 120.0));
	Load->RegisterComponent();
	Spawn(FVector(-18000.0, 18000.0, 600.0), FVector(0.0, 1.0, 0.0));
	ATileWalker* Jumper = Spawn(FVector(18000.0, -18000.0, 88.5), FVector(-1.0, 0.0, 0.0));

	for (int32 Frame = 0; Frame < Frames; ++Frame)
	{
		if (Frame % 20 == 5)
		{
			Jumper->Jump();
		}
		Game.Driver.StepFrames(1, Delta);
	}
	FOutcome Outcome;
	for (const ATileWalker* Walker : Walkers)
	{
		Outcome.States.push_back(StateHash(Walker));
	}
	Outcome.Told = GTold;
	GTold.clear();
	return Outcome;
}

int32 SomeWorkers()
{
	return std::max(3, Vandrel::Async::GetParallelForWorkers());
}

// What each character was told, by character.
std::map<int32, std::vector<FTold>> ToldEach(const std::vector<FTold>& Told)
{
	std::map<int32, std::vector<FTold>> Each;
	for (const FTold& One : Told)
	{
		Each[One.Id].push_back(One);
	}
	return Each;
}
} // namespace

IMPLEMENT_VANDREL_CLASS(ATileWalker, EngineWorldTests) {}
IMPLEMENT_VANDREL_CLASS(ASeer, EngineWorldTests) {}

TEST(ParallelCharacterMovement, MovesTheSameWhateverTheThreads)
{
	// With a crowd whose members push each other, so that the order of moves
	// matters: it is the tiles' order, whichever thread moves which tile.
	const FOutcome Alone = RunField(true, 0, true);
	ASSERT_FALSE(Alone.Told.empty()) << "the field should make characters fall and land";
	for (int32 Run = 0; Run < 3; ++Run)
	{
		const FOutcome Shared = RunField(true, SomeWorkers(), true);
		ASSERT_EQ(Shared.States.size(), Alone.States.size());
		int32 Differ = 0;
		for (size_t Index = 0; Index < Alone.States.size(); ++Index)
		{
			Differ += Shared.States[Index] != Alone.States[Index] ? 1 : 0;
		}
		EXPECT_EQ(Differ, 0) << "run " << Run;
		EXPECT_TRUE(Shared.Told == Alone.Told) << "run " << Run << ": told in another order";
	}
}

TEST(ParallelCharacterMovement, MovesAsInPlaceWhereCharactersDoNotMeet)
{
	const FOutcome InPlace = RunField(false, SomeWorkers(), false);
	const FOutcome InTiles = RunField(false, SomeWorkers(), true);
	ASSERT_EQ(InTiles.States.size(), InPlace.States.size());
	for (size_t Index = 0; Index < InPlace.States.size(); ++Index)
	{
		EXPECT_EQ(InTiles.States[Index], InPlace.States[Index]) << "character " << Index;
	}
	// Told later in the frame, and in the characters' order, but the same things.
	EXPECT_TRUE(ToldEach(InTiles.Told) == ToldEach(InPlace.Told));
	EXPECT_GT(InPlace.Told.size(), 100u);
}

TEST(ParallelCharacterMovement, TellsCharactersInTheirOrderOnceEveryTileHasMoved)
{
	const FMoveSettings Settings(SomeWorkers(), true);
	GTold.clear();
	FMovementWorld Game;
	// A table a metre high under each of three characters far apart, each near
	// its edge: a few steps take each off, and it falls.
	std::vector<ATileWalker*> Walkers;
	for (int32 Index = 0; Index < 3; ++Index)
	{
		const double X = -6000.0 + 6000.0 * Index;
		Game.PlaceBox(FVector(X, 0.0, 50.0), FVector(100.0, 100.0, 50.0));
		ATileWalker* Walker =
		    Game.World->SpawnActor<ATileWalker>(FVector(X + 90.0, 0.0, 188.5), FRotator::ZeroRotator);
		Walker->Id = Index;
		Walker->GetCharacterMovement()->bRunPhysicsWithNoController = true;
		Walkers.push_back(Walker);
	}
	Game.Driver.StepFrames(2, Delta);
	ASSERT_TRUE(GTold.empty());
	std::vector<FVector> Before;
	for (ATileWalker* Walker : Walkers)
	{
		Before.push_back(Walker->GetActorLocation());
		Walker->Heading = FVector(1.0, 0.0, 0.0);
	}
	// When the first is told, the last has already moved.
	bool bLastHadMoved = false;
	Walkers[0]->OnTold = [&] { bLastHadMoved = !Walkers[2]->GetActorLocation().Equals(Before[2], 1e-9); };
	for (int32 Frame = 0; Frame < 30 && GTold.size() < 3; ++Frame)
	{
		Game.Driver.StepFrames(1, Delta);
	}
	ASSERT_GE(GTold.size(), 3u);
	EXPECT_EQ(GTold[0], (FTold{0, 'M', MOVE_Walking}));
	EXPECT_EQ(GTold[1], (FTold{1, 'M', MOVE_Walking}));
	EXPECT_EQ(GTold[2], (FTold{2, 'M', MOVE_Walking}));
	EXPECT_TRUE(bLastHadMoved);
	GTold.clear();
}

TEST(ParallelCharacterMovement, ACharacterGivenABlockingBoxBetweenFramesMovesAfterTheTiles)
{
	// A character walking in its tile is given a blocking box to carry between
	// two frames: from then on it moves on the world's line, after the tiles
	// and after what their moves tell, as one that carried it from the start
	// does. What a walker falling off a table is told shows which: it is told
	// once the tiles have moved, before the rest.
	const FMoveSettings Settings(SomeWorkers(), true);
	GTold.clear();
	FMovementWorld Game;
	auto Spawn = [&](const FVector& Place, int32 Id)
	{
		ATileWalker* Walker = Game.World->SpawnActor<ATileWalker>(Place, FRotator::ZeroRotator);
		Walker->Id = Id;
		Walker->GetCharacterMovement()->bRunPhysicsWithNoController = true;
		return Walker;
	};
	std::vector<ATileWalker*> Fallers;
	for (int32 Index = 0; Index < 2; ++Index)
	{
		const double X = -6000.0 + 3000.0 * Index;
		Game.PlaceBox(FVector(X, 0.0, 50.0), FVector(100.0, 100.0, 50.0));
		Fallers.push_back(Spawn(FVector(X + 90.0, 0.0, 188.5), Index));
	}
	ATileWalker* Carrier = Spawn(FVector(6000.0, 0.0, 88.5), 2);
	Carrier->Heading = FVector(0.0, 1.0, 0.0);
	// Ticks before the moves: where the carrier stands as the frame's moves begin.
	ASeer* Seer = Game.World->SpawnActor<ASeer>();
	Seer->Watched = Carrier;
	Game.Driver.StepFrames(3, Delta);
	// Walks the faller off its table; whether the carrier had moved in the
	// frame when the faller was told.
	auto CarrierHadMovedWhenTold = [&](ATileWalker* Faller)
	{
		GTold.clear();
		std::optional<bool> bMoved;
		Faller->OnTold = [&] { bMoved = !Carrier->GetActorLocation().Equals(Seer->Seen, 1e-9); };
		Faller->Heading = FVector(1.0, 0.0, 0.0);
		for (int32 Frame = 0; Frame < 30 && !bMoved; ++Frame)
		{
			Game.Driver.StepFrames(1, Delta);
		}
		Faller->OnTold = nullptr;
		return bMoved;
	};
	EXPECT_EQ(CarrierHadMovedWhenTold(Fallers[0]), std::optional<bool>(true))
	    << "carrying nothing, in its tile";
	UBoxComponent* Load = NewObject<UBoxComponent>(Carrier, FName("Load"));
	Load->SetCollisionProfileName(FName("BlockAll"));
	Load->SetBoxExtent(FVector(10.0, 10.0, 10.0));
	Load->SetupAttachment(Carrier->GetCapsuleComponent());
	Load->SetRelativeLocation(FVector(0.0, 0.0, 120.0));
	Load->RegisterComponent();
	EXPECT_EQ(CarrierHadMovedWhenTold(Fallers[1]), std::optional<bool>(false))
	    << "carrying the box, after the tiles";
	GTold.clear();
}

TEST(ParallelCharacterMovement, TheSwitchPutsTheMovesBackInTheirPlaces)
{
	// A tick after the character's in the same group sees it moved when the
	// moves are in their places; in tiles the moves come after the group's
	// other ticks.
	for (const bool bInTiles : {false, true})
	{
		const FMoveSettings Settings(SomeWorkers(), bInTiles);
		FMovementWorld Game;
		ATileWalker* Walker =
		    Game.World->SpawnActor<ATileWalker>(FVector(0.0, 0.0, 88.5), FRotator::ZeroRotator);
		Walker->GetCharacterMovement()->bRunPhysicsWithNoController = true;
		ASeer* Seer = Game.World->SpawnActor<ASeer>();
		Seer->Watched = Walker;
		Game.Driver.StepFrames(2, Delta);
		Walker->Heading = FVector(1.0, 0.0, 0.0);
		Game.Driver.StepFrames(5, Delta);
		const FVector Now = Walker->GetActorLocation();
		EXPECT_EQ(Seer->Seen.Equals(Now, 1e-9), !bInTiles) << (bInTiles ? "in tiles" : "in place");
	}
}

TEST(ParallelCharacterMovement, TheRegionsOfTilesOfOneColourShareNoCell)
{
	// Characters at many places and speeds: each one's reach lies in its tile's
	// region, and no two tiles of one colour have regions that share a cell.
	FMovementWorld Game;
	uint64 Seed = 99;
	auto Random = [&]()
	{
		Seed = Seed * 6364136223846793005ull + 1442695040888963407ull;
		return static_cast<double>(Seed >> 11) / static_cast<double>(1ull << 53);
	};
	struct FFound
	{
		Vandrel::World::FMoveTile Tile;
		FVector Place;
	};
	std::vector<FFound> Found;
	int32 Refused = 0;
	for (int32 Index = 0; Index < 400; ++Index)
	{
		const FVector Place(-5000.0 + 10000.0 * Random(), -5000.0 + 10000.0 * Random(), 88.5);
		ATileWalker* Walker = Game.World->SpawnActor<ATileWalker>(Place, FRotator::ZeroRotator);
		UCharacterMovementComponent* Move = Walker->GetCharacterMovement();
		// Up to as fast as a frame's step reaches a cell beyond its tile's margin.
		Move->Velocity = FVector(40000.0 * (Random() - 0.5), 40000.0 * (Random() - 0.5), 0.0);
		Vandrel::World::FMoveTile Tile;
		if (Vandrel::World::FindMoveTile(*Game.World, *Move, Delta, Tile))
		{
			Found.push_back({Tile, Place});
		}
		else
		{
			++Refused;
		}
	}
	EXPECT_GT(Found.size(), 200u);
	EXPECT_GT(Refused, 0) << "the fastest near a tile's edge move on the world's line";
	auto Region = [](const Vandrel::World::FMoveTile& Tile)
	{
		// The cells a tile's characters may reach, from what they reach.
		return std::array<int64, 4>{Tile.MinX, Tile.MinY, Tile.MaxX, Tile.MaxY};
	};
	std::map<std::tuple<int32, int64, int64>, std::array<int64, 4>> Tiles;
	for (const FFound& Each : Found)
	{
		const std::array<int64, 4> Reach = Region(Each.Tile);
		// The character's own cell is in its reach.
		const int64 CellX = static_cast<int64>(std::floor(Each.Place.X / 500.0));
		EXPECT_LE(Reach[0], CellX);
		EXPECT_GE(Reach[2], CellX);
		auto [Spot, bNew] = Tiles.try_emplace({Each.Tile.Colour, Each.Tile.TileX, Each.Tile.TileY}, Reach);
		if (!bNew)
		{
			std::array<int64, 4>& Union = Spot->second;
			Union = {std::min(Union[0], Reach[0]), std::min(Union[1], Reach[1]), std::max(Union[2], Reach[2]),
			         std::max(Union[3], Reach[3])};
		}
	}
	for (auto A = Tiles.begin(); A != Tiles.end(); ++A)
	{
		for (auto B = std::next(A); B != Tiles.end(); ++B)
		{
			if (std::get<0>(A->first) != std::get<0>(B->first))
			{
				continue;
			}
			const std::array<int64, 4>& P = A->second;
			const std::array<int64, 4>& Q = B->second;
			const bool bShare = P[0] <= Q[2] && Q[0] <= P[2] && P[1] <= Q[3] && Q[1] <= P[3];
			EXPECT_FALSE(bShare) << "tiles (" << std::get<1>(A->first) << ", " << std::get<2>(A->first)
			                     << ") and (" << std::get<1>(B->first) << ", " << std::get<2>(B->first)
			                     << ")";
		}
	}
}
