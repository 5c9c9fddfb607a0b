// A hunter's bite between a zone and two clients over the network layer's real
// drivers on 127.0.0.1, in one process on one frame loop: the bitten player's
// health falls by the bite on the zone, on its own client and on the other.

#include "GameFramework/CharacterMovementComponent.h"
#include "NetTestHarness.h"
#include "VandrelCharacter.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelHunterComponent.h"
#include "VandrelHunters.h"
#include "VandrelNetTestZone.h"
#include "VandrelPlayerController.h"
#include "VandrelServerLog.h"

#include <gtest/gtest.h>

namespace
{
// The order matters: both clients first show full health, then the hunter appears, and the wait
// ends on the first bite, before a second can blur the numbers.
TEST(VandrelZoneHuntNet, EveryClientSeesTheBittenPlayersHealthFallByTheBite)
{
	FNetLoopback Net;
	ASSERT_TRUE(Net.IsListening());
	AGameModeBase* Seating = Net.ZoneWorld->GetAuthGameMode();
	ASSERT_NE(Seating, nullptr);
	VandrelNetTest::SeatGameClasses(Net, *Seating, AVandrelCharacter::StaticClass());
	FNetTestClient* Bitten = nullptr;
	FNetTestClient* Watcher = nullptr;
	AVandrelPlayerController* BittenOnZone = VandrelNetTest::JoinSeated(Net, Bitten, TEXT("?Name=Aria"));
	ASSERT_NE(BittenOnZone, nullptr);
	ASSERT_NE(VandrelNetTest::JoinSeated(Net, Watcher, TEXT("?Name=Bran")), nullptr);
	AVandrelCharacter* Pawn = nullptr;
	ASSERT_TRUE(
	    Net.StepUntil([&] { return (Pawn = Cast<AVandrelCharacter>(BittenOnZone->GetPawn())) != nullptr; }));
	// Nothing here spawns a floor, so the player is held in place to stay within the hunter's
	// reach.
	Pawn->GetCharacterMovement()->GravityScale = 0.f;
	Pawn->GetCharacterMovement()->MovementMode = MOVE_None;
	Pawn->SetActorLocation(FVector(100.0, 0.0, 200.0));
	Pawn->SetStats({{FName(TEXT("health")), 100.f}});

	// A client without a copy yet reads as -1, which matches neither 100 nor 95, so the waits
	// simply go on.
	const auto HealthOn = [&](FNetTestClient* Client)
	{
		const AVandrelCharacter* Copy = Client->Copy<AVandrelCharacter>(Net.Zone, Pawn);
		return Copy != nullptr ? Copy->GetHealth() : -1.f;
	};
	// Full health has to be seen on both clients first; otherwise a later 95 could be the first
	// value they ever received instead of a fall.
	ASSERT_TRUE(Net.StepUntil([&] { return HealthOn(Bitten) == 100.f && HealthOn(Watcher) == 100.f; }));

	// A hunter beside the player, whose first bite is free.
	FVandrelCreatureDefinition Row;
	Row.Id = FName(TEXT("myrvarg"));
	Row.DisplayName = FText::FromString(TEXT("Myrvarg"));
	Row.AiProfile = FName(TEXT("pack_hunter"));
	Row.Stats = {{FName(TEXT("health")), 120.f},
	             {FName(TEXT("damage")), 5.f},
	             {FName(TEXT("attack_interval_ms")), 2000.f},
	             {FName(TEXT("speed")), 550.f},
	             {FName(TEXT("aggro_uu")), 900.f},
	             {FName(TEXT("leash_uu")), 3000.f},
	             {FName(TEXT("attack_reach_uu")), 150.f}};
	// The player stands 100 units away, inside both the 900 notice distance and the 150 reach, so
	// the hunter can bite without closing in.
	const FVector Where(0.0, 0.0, 200.0);
	auto* Wolf =
	    Cast<AVandrelCreature>(Net.ZoneWorld->SpawnActor(AVandrelCreature::StaticClass(), &Where, nullptr));
	ASSERT_TRUE(Wolf->InitialiseFromDefinition(Row, 3));
	// Only gravity is turned off; unlike the player's, the hunter's movement mode is left alone.
	Wolf->GetCharacterMovement()->GravityScale = 0.f;
	// Declared after Net, so it is destroyed before the world its hunter lives in.
	FVandrelHunters Hunters(FName(TEXT("dezazar")));
	Hunters.Offer(Wolf);
	// Shows that Offer took the creature on as a hunter, so a missing bite later is not down to a
	// refused row.
	ASSERT_NE(Wolf->FindComponentByClass<UVandrelHunterComponent>(), nullptr);

	ASSERT_TRUE(Net.StepUntil([&] { return Pawn->GetHealth() < 100.f; }));
	// One bite of 5 takes 100 to 95. The wait stops at the first loss, and the next bite is not
	// due for 2000 ms.
	EXPECT_FLOAT_EQ(Pawn->GetHealth(), 95.f);
	EXPECT_TRUE(Net.StepUntil([&] { return HealthOn(Bitten) == 95.f && HealthOn(Watcher) == 95.f; }))
	    << HealthOn(Bitten) << " " << HealthOn(Watcher);
	// Still one after both clients caught up, so the 95 they show comes from a single bite.
	EXPECT_EQ(Hunters.Stats->BitesLanded, 1);
}
} // namespace
