/*
 * Checks the path of damage from ApplyDamage through the victim's TakeDamage to the listeners of
 * OnTakeAnyDamage. The fixture binds one listener to the victim, which records how often it was
 * called and with what, so a test can compare the returned amount with the broadcast one.
 */
#include "Engine/DamageEvents.h"
#include "Engine/World.h"
#include "GameFramework/DamageType.h"
#include "Kismet/GameplayStatics.h"
#include "UObject/ClassBuilder.h"
#include "VandrelTestDriver.h"
#include "WorldTestActors.h"

#include <gtest/gtest.h>

// A damage kind of the game's own, as game code derives them.
class UTestFireDamage : public UDamageType
{
	DECLARE_VANDREL_CLASS(UTestFireDamage, UDamageType)

public:
	UTestFireDamage() { bCausedByWorld = true; }
};
IMPLEMENT_VANDREL_CLASS(UTestFireDamage, EngineWorldTests) {}

namespace
{
struct FDamageTest : testing::Test
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_DedicatedServer);
	ARecordingActor* Victim = World->SpawnActor<ARecordingActor>();
	AActor* Causer = World->SpawnActor<AActor>();

	UTestActorListener* Listener = NewObject<UTestActorListener>();

	FDamageTest() { Victim->OnTakeAnyDamage.AddDynamic(Listener, &UTestActorListener::HandleTakeAnyDamage); }
	// This body runs before the members are destroyed, so the listener goes while Driver still
	// exists.
	~FDamageTest() override { Listener->ConditionalBeginDestroy(); }
};
} // namespace

TEST_F(FDamageTest, ApplyDamageReachesTakeDamageWithItsKind)
{
	// The override lets half through; that is what ApplyDamage answers and what is broadcast.
	AController* Instigator = World->SpawnActor<AController>();
	// 30 goes in, the victim's override halves it, and 15 has to show up both as the answer and in
	// the broadcast.
	EXPECT_FLOAT_EQ(
	    UGameplayStatics::ApplyDamage(Victim, 30.0f, Instigator, Causer, UTestFireDamage::StaticClass()),
	    15.0f);
	EXPECT_EQ(Listener->DamageCount, 1);
	EXPECT_EQ(Listener->Damaged, Victim);
	EXPECT_FLOAT_EQ(Listener->Damage, 15.0f);
	EXPECT_EQ(Listener->Causer, Causer);
	EXPECT_EQ(Listener->Instigator, Instigator);
	ASSERT_NE(Listener->DamageType, nullptr);
	EXPECT_TRUE(Listener->DamageType->IsA<UTestFireDamage>());
	EXPECT_TRUE(Listener->DamageType->bCausedByWorld);

	// No kind given: the plain damage type.
	UGameplayStatics::ApplyDamage(Victim, 4.0f, nullptr, nullptr, nullptr);
	// The class is compared exactly, since IsA would also accept a derived kind.
	EXPECT_EQ(Listener->DamageType->GetClass(), UDamageType::StaticClass());
}

TEST_F(FDamageTest, NothingHappensWithoutAnAmountATargetOrDamageability)
{
	EXPECT_EQ(UGameplayStatics::ApplyDamage(Victim, 0.0f, nullptr, Causer, nullptr), 0.0f);
	EXPECT_EQ(UGameplayStatics::ApplyDamage(nullptr, 10.0f, nullptr, Causer, nullptr), 0.0f);
	// This changes the victim for the rest of the test, so the zero amount and the missing target
	// are tried first.
	Victim->SetCanBeDamaged(false);
	EXPECT_EQ(UGameplayStatics::ApplyDamage(Victim, 10.0f, nullptr, Causer, nullptr), 0.0f);
	EXPECT_EQ(Listener->DamageCount, 0);

	// The base class answers the amount itself.
	FDamageEvent Event(UDamageType::StaticClass());
	// Causer is a plain AActor without the halving override, so 7 comes back whole.
	EXPECT_FLOAT_EQ(Causer->TakeDamage(7.0f, Event, nullptr, Victim), 7.0f);
}
