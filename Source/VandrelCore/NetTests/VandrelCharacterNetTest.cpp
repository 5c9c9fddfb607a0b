// The pawns between a zone and two clients: the zone alone changes a
// character's pools, and the owner's copy and another client's copy read the
// same values; each copy dresses itself and says whose it is; a person stood
// up on the zone reaches every client with its identity.

#include "Engine/DamageEvents.h"
#include "GameFramework/GameModeBase.h"
#include "Misc/OutputDeviceCapture.h"
#include "NetTestHarness.h"
#include "VandrelActionCueComponent.h"
#include "VandrelBodyCatalogue.h"
#include "VandrelBodyComponent.h"
#include "VandrelBodyTestTypes.h"
#include "VandrelCharacter.h"
#include "VandrelNetTestZone.h"
#include "VandrelNpc.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const FName Health(TEXT("health"));
const FName Stamina(TEXT("stamina"));

// A zone whose game mode seats every joining player as a character, and two
// clients: the first is the pawn's owner, the second sees it from outside.
class VandrelCharacterNet : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(Net.IsListening());
		AGameModeBase* Mode = Net.ZoneWorld->GetAuthGameMode();
		ASSERT_NE(Mode, nullptr);
		VandrelNetTest::SeatGameClasses(Net, *Mode, AVandrelCharacter::StaticClass());
		AVandrelPlayerController* OwnerOnZone = VandrelNetTest::JoinSeated(Net, Owner, TEXT("?Name=Aria"));
		ASSERT_NE(OwnerOnZone, nullptr);
		ASSERT_NE(VandrelNetTest::JoinSeated(Net, Other, TEXT("?Name=Bran")), nullptr);
		ASSERT_TRUE(Net.StepUntil(
		    [&] { return (ZonePawn = Cast<AVandrelCharacter>(OwnerOnZone->GetPawn())) != nullptr; }));
		ASSERT_TRUE(Net.StepUntil([&] { return OwnerCopy() != nullptr && OtherCopy() != nullptr; }));
	}

	AVandrelCharacter* OwnerCopy() const { return Owner->Copy<AVandrelCharacter>(Net.Zone, ZonePawn); }
	AVandrelCharacter* OtherCopy() const { return Other->Copy<AVandrelCharacter>(Net.Zone, ZonePawn); }

	// Both copies hold the zone's health, maximum, stamina and stat lookup.
	bool BothRead(float HealthNow, float HealthMax, float StaminaNow) const
	{
		for (const AVandrelCharacter* Copy : {OwnerCopy(), OtherCopy()})
		{
			if (Copy == nullptr || Copy->GetHealth() != HealthNow || Copy->GetMaxHealth() != HealthMax ||
			    Copy->GetPool(Stamina) != StaminaNow || Copy->GetStat(Health) != HealthMax)
			{
				return false;
			}
		}
		return true;
	}

	FNetLoopback Net;
	FNetTestClient* Owner = nullptr;
	FNetTestClient* Other = nullptr;
	AVandrelCharacter* ZonePawn = nullptr;
};
} // namespace

TEST_F(VandrelCharacterNet, TheOwnerAndAnotherClientSeeTheZonesPools)
{
	EXPECT_EQ(OwnerCopy()->GetLocalRole(), ROLE_AutonomousProxy);
	EXPECT_EQ(OtherCopy()->GetLocalRole(), ROLE_SimulatedProxy);
	int32 StatsArrived = 0;
	OtherCopy()->OnStatsChanged.AddLambda([&] { ++StatsArrived; });

	ZonePawn->SetStats({{Health, 120.f}, {Stamina, 100.f}, {FName(TEXT("focus")), 80.f}});
	ASSERT_TRUE(Net.StepUntil([&] { return BothRead(120.f, 120.f, 100.f); }));
	EXPECT_EQ(StatsArrived, 1);
	const TArray<FName> Names = {FName(TEXT("focus")), Health, Stamina};
	EXPECT_EQ(OtherCopy()->GetStatNames(), Names);

	ZonePawn->TakeDamage(45.f, FDamageEvent(), nullptr, nullptr);
	ZonePawn->SpendPool(Stamina, 30);
	ASSERT_TRUE(Net.StepUntil([&] { return BothRead(75.f, 120.f, 70.f); }));

	// A client's copy changes nothing of its own.
	EXPECT_EQ(OwnerCopy()->TakeDamage(50.f, FDamageEvent(), nullptr, nullptr), 0.f);
	EXPECT_EQ(OwnerCopy()->GetHealth(), 75.f);

	ZonePawn->SetStats({{Health, 132.f}, {Stamina, 100.f}});
	ASSERT_TRUE(Net.StepUntil([&] { return BothRead(82.5f, 132.f, 70.f); }));
	ZonePawn->TakeDamage(1000.f, FDamageEvent(), nullptr, nullptr);
	ASSERT_TRUE(Net.StepUntil([&] { return BothRead(0.f, 132.f, 70.f); }));
	EXPECT_TRUE(OwnerCopy()->IsDead());
	EXPECT_TRUE(OtherCopy()->IsDead());
	EXPECT_FALSE(OtherCopy()->CanJump());

	ZonePawn->Revive(0.5);
	ASSERT_TRUE(Net.StepUntil([&] { return BothRead(66.f, 132.f, 50.f); }));
}

TEST_F(VandrelCharacterNet, EachCopyDressesItselfAndSaysWhoseItIs)
{
	FInstalledTestAssembler Assembler;
	UVandrelFixedBodyCatalogue* Catalogue = NewObject<UVandrelFixedBodyCatalogue>();
	Catalogue->SetBody(FName(TEXT("reedfolk")), FSoftObjectPath(AVandrelCharacter::SkeletalBodyPath));
	for (AVandrelCharacter* Copy : {OwnerCopy(), OtherCopy()})
	{
		Copy->GetBody()->SetCatalogueOverride(Catalogue);
	}
	AVandrelPlayerState* State = ZonePawn->GetPlayerState<AVandrelPlayerState>();
	ASSERT_NE(State, nullptr);
	State->SetAdmittedCharacter(TEXT("char-21"), TEXT("acct-21"));
	FVandrelLook Look;
	Look.SetText(TEXT("base_body"), TEXT("feminine"));
	Look.Revision = 8;
	State->ReceiveLook(Look);
	State->SetPeople(FName(TEXT("reedfolk")));

	// The people and the look replicate on the player state; each copy dresses
	// as they arrive.
	ASSERT_TRUE(Net.StepUntil(
	    [&]
	    {
		    return OwnerCopy()->GetLastLookLine().Contains(TEXT("revision 8")) &&
		           OtherCopy()->GetLastLookLine().Contains(TEXT("revision 8"));
	    }));
	const FString Local = OwnerCopy()->GetLastLookLine();
	const FString Remote = OtherCopy()->GetLastLookLine();
	EXPECT_TRUE(Local.StartsWith(TEXT("look applied: character char-21 as local, revision 8, plan ")))
	    << Local.ToUtf8();
	EXPECT_TRUE(Remote.StartsWith(TEXT("look applied: character char-21 as remote, revision 8, plan ")))
	    << Remote.ToUtf8();
	// The same plan and fingerprint on both machines.
	EXPECT_EQ(Local.Mid(Local.Find(TEXT(", plan "))), Remote.Mid(Remote.Find(TEXT(", plan "))));
	EXPECT_FALSE(Local.EndsWith(TEXT("fingerprint -")));
}

TEST_F(VandrelCharacterNet, AnotherClientsCopyOfTheStateNeverReachesThePawnThatLeftItsView)
{
	AVandrelPlayerState* State = ZonePawn->GetPlayerState<AVandrelPlayerState>();
	ASSERT_NE(State, nullptr);
	const auto StateSeenByOther = [&] { return Other->Copy<AVandrelPlayerState>(Net.Zone, State); };
	// What Bran's copy of Aria's state names, read through as the minimap
	// reads a dot's place, so that a pawn freed under it is a fault the
	// sanitizer sees.
	const auto NamedByOther = [&]() -> AVandrelCharacter*
	{
		AVandrelPlayerState* Copy = StateSeenByOther();
		AVandrelCharacter* Named = Copy != nullptr ? Copy->GetPawn<AVandrelCharacter>() : nullptr;
		if (Named != nullptr)
		{
			EXPECT_FALSE(Named->GetActorLocation().ContainsNaN());
		}
		return Named;
	};
	ASSERT_TRUE(Net.StepUntil([&] { return NamedByOther() != nullptr; }));
	EXPECT_EQ(NamedByOther(), OtherCopy());

	// Aria walks out of Bran's view (past the 15,000 uu a client sees, still
	// over the zone's ground): his copy of her pawn goes a grace period later
	// and is collected, and her state, which stays, names nothing.
	const FVector Far(18000.0, 0.0, 0.0);
	const TWeakObjectPtr<AVandrelCharacter> Gone(OtherCopy());
	ZonePawn->SetActorLocation(ZonePawn->GetActorLocation() + Far);
	ASSERT_TRUE(Net.StepUntil([&] { return !Gone.IsValid(); }, 900));
	Net.Frames.StepFrames(3);
	ASSERT_NE(StateSeenByOther(), nullptr);
	EXPECT_EQ(NamedByOther(), nullptr);
	// A change of her people or look still reaches Bran's copy of the state,
	// which has no pawn of hers to dress.
	State->SetPeople(FName(TEXT("reedfolk")));
	ASSERT_TRUE(Net.StepUntil([&] { return StateSeenByOther()->GetPeopleId() == FName(TEXT("reedfolk")); }));
	EXPECT_EQ(NamedByOther(), nullptr);

	// Back in view, the new copy is hers again and dresses from her state.
	ZonePawn->SetActorLocation(ZonePawn->GetActorLocation() - Far);
	ASSERT_TRUE(Net.StepUntil([&] { return OtherCopy() != nullptr && NamedByOther() == OtherCopy(); }));
	EXPECT_EQ(OtherCopy()->GetPlayerState(), StateSeenByOther());
}

TEST_F(VandrelCharacterNet, APersonStoodUpOnTheZoneReachesEveryClientAndDressesThere)
{
	FInstalledTestAssembler Assembler;
	FActorSpawnParameters Deferred;
	Deferred.bDeferConstruction = true;
	AVandrelNpc* Person = Net.ZoneWorld->SpawnActor<AVandrelNpc>(Deferred);
	FVandrelNpcDefinition Row;
	Row.Id = FName(TEXT("smith_anna"));
	Row.DisplayName = TEXT("Anna the Smith");
	Row.PeopleId = FName(TEXT("reedfolk"));
	Row.Marker = FName(TEXT("vendor"));
	Row.Appearance.Revision = 3;
	ASSERT_TRUE(Person->InitialiseFromContent(Row));
	Person->FinishSpawning(FTransform());

	auto Copies = [&]
	{
		return std::vector<AVandrelNpc*>{Owner->Copy<AVandrelNpc>(Net.Zone, Person),
		                                 Other->Copy<AVandrelNpc>(Net.Zone, Person)};
	};
	ASSERT_TRUE(Net.StepUntil(
	    [&]
	    {
		    for (const AVandrelNpc* Copy : Copies())
		    {
			    if (Copy == nullptr || Copy->GetNpcId() != Row.Id || Copy->GetLook().Revision != 3)
			    {
				    return false;
			    }
		    }
		    return true;
	    }));
	UVandrelFixedBodyCatalogue* Catalogue = NewObject<UVandrelFixedBodyCatalogue>();
	Catalogue->SetBody(FName(TEXT("reedfolk")), FSoftObjectPath(AVandrelCharacter::SkeletalBodyPath));
	for (AVandrelNpc* Copy : Copies())
	{
		EXPECT_EQ(Copy->GetDisplayName(), TEXT("Anna the Smith"));
		EXPECT_EQ(Copy->GetPeopleId(), FName(TEXT("reedfolk")));
		EXPECT_EQ(Copy->GetMarker(), FName(TEXT("vendor")));
		EXPECT_EQ(Copy->GetLocalRole(), ROLE_SimulatedProxy);
		// A copy refuses a row of its own.
		EXPECT_FALSE(Copy->InitialiseFromContent(Row));
		// The copies began play without a catalogue; given one, they dress.
		Copy->GetBody()->SetCatalogueOverride(Catalogue);
		Copy->DressFromIdentity();
		EXPECT_EQ(Copy->GetBody()->GetBodySource(), EVandrelBodySource::OwnBody);
		EXPECT_EQ(VandrelBody::WornWords(Copy), AVandrelCharacter::SkeletalBodyPath);
	}
}

TEST_F(VandrelCharacterNet, HitsAndDeathsReachEveryClientAsCues)
{
	FOutputDeviceCapture Log;
	AActor* Wolf = Net.ZoneWorld->SpawnActor<AActor>();
	ZonePawn->SetStats({{Health, 100.f}});
	// What each client's copy received, by copy.
	TMap<const AActor*, TArray<FVandrelActionCue>> Received;
	const FDelegateHandle Handle = UVandrelActionCueComponent::OnCueReceived.AddLambda(
	    [&](AActor* Owner, const FVandrelActionCue& Cue) { Received.FindOrAdd(Owner).Add(Cue); });
	ZonePawn->TakeDamage(30.f, FDamageEvent(), nullptr, Wolf);
	ZonePawn->TakeDamage(500.f, FDamageEvent(), nullptr, Wolf);
	const bool bArrived = Net.StepUntil(
	    [&]
	    {
		    const TArray<FVandrelActionCue>* Mine = Received.Find(OwnerCopy());
		    const TArray<FVandrelActionCue>* Theirs = Received.Find(OtherCopy());
		    return Mine != nullptr && Mine->Num() == 2 && Theirs != nullptr && Theirs->Num() == 2;
	    });
	UVandrelActionCueComponent::OnCueReceived.Remove(Handle);
	ASSERT_TRUE(bArrived);
	for (const AActor* Copy :
	     {static_cast<const AActor*>(OwnerCopy()), static_cast<const AActor*>(OtherCopy())})
	{
		const TArray<FVandrelActionCue>& Cues = Received[Copy];
		EXPECT_EQ(Cues[0].Kind, EVandrelActionCueKind::Hit);
		EXPECT_EQ(Cues[0].Amount, 30.f);
		EXPECT_EQ(Cues[1].Kind, EVandrelActionCueKind::Died);
		EXPECT_EQ(Cues[1].Amount, 70.f);
	}
	// The owner names its own pawn a local player, the other client a remote one.
	EXPECT_EQ(Log.CountContaining(FString::Printf(TEXT("action cue received: kind=died by local player %s "),
	                                              *OwnerCopy()->GetName())),
	          1);
	EXPECT_EQ(Log.CountContaining(FString::Printf(TEXT("action cue received: kind=died by remote player %s "),
	                                              *OtherCopy()->GetName())),
	          1);
	EXPECT_EQ(ZonePawn->GetActionCue()->GetCuesSent(), 2);
}
