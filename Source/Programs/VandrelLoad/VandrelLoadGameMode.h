#pragma once

// The zone game of the load program: it seats every player with the game's
// controller, player state and character, where the map's options say
// (?Players=Spread: anywhere on the field; ?Players=Crowd: all within a few
// metres of its middle), and stands up ?Creatures=<n> creatures that wander
// the field on their own movement. A benchmark's game, not the game's.

#include "GameFramework/GameModeBase.h"

#include <random>
#include <vector>

class AVandrelCreature;

class AVandrelLoadGameMode : public AGameModeBase
{
	DECLARE_VANDREL_CLASS(AVandrelLoadGameMode, AGameModeBase)

public:
	AVandrelLoadGameMode();

	void InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage) override;
	void RestartPlayer(AController* NewPlayer) override;
	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;

	// The field is a square of this half width around the origin.
	static constexpr double FieldHalfWidth = 95000.0;
	static constexpr double CrowdRadius = 1500.0;

private:
	struct FWanderer
	{
		AVandrelCreature* Creature = nullptr;
		FVector Goal = FVector::ZeroVector;
	};

	FVector RandomSpot(double HalfWidth);

	int32 CreatureCount = 0;
	bool bCrowd = false;
	std::mt19937 Random{20261219};
	std::vector<FWanderer> Wanderers;
	// Which wanderers reached their goals this frame.
	std::vector<uint8> Reached;
};
