// Bodies between a dedicated zone and two clients, in one process over the
// network layer's real drivers: the owner's copy and the other client's copy
// of a player pawn, and a person of the same people and look, wear bodies that
// read alike on both machines, and the zone dresses nothing.

#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "GameFramework/GameModeBase.h"
#include "Misc/OutputDeviceCapture.h"
#include "NetTestHarness.h"
#include "VandrelBody.h"
#include "VandrelBodyCatalogue.h"
#include "VandrelBodyComponent.h"
#include "VandrelCharacter.h"
#include "VandrelNetTestZone.h"
#include "VandrelNpc.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const TCHAR* const DefinitionPath = TEXT("/Game/Test/DA_Reedfolk_F.DA_Reedfolk_F");

FVandrelLook TheLook()
{
	FVandrelLook Look;
	Look.SetText(TEXT("base_body"), TEXT("feminine"));
	Look.SetNumber(TEXT("height"), 0.75);
	Look.Revision = 8;
	return Look;
}

// The part of a look-applied line after its subject: revision, plan and fingerprint.
FString Tail(const FString& Line)
{
	const int32 At = Line.Find(TEXT(", revision "), ESearchCase::CaseSensitive);
	return At == INDEX_NONE ? FString() : Line.Mid(At);
}

// A dedicated zone whose game mode seats every joining player as a character,
// and two clients: the first owns the pawn, the second sees it from outside.
// Every client copy looks its body up in one fixed catalogue.
class VandrelBodyNet : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(Net.IsListening());
		Net.ZoneWorld->SetNetMode(NM_DedicatedServer);
		AGameModeBase* Mode = Net.ZoneWorld->GetAuthGameMode();
		ASSERT_NE(Mode, nullptr);
		VandrelNetTest::SeatGameClasses(Net, *Mode, AVandrelCharacter::StaticClass());
		AVandrelPlayerController* OwnerOnZone = VandrelNetTest::JoinSeated(Net, Owner, TEXT("?Name=Aria"));
		ASSERT_NE(OwnerOnZone, nullptr);
		ASSERT_NE(VandrelNetTest::JoinSeated(Net, Other, TEXT("?Name=Bran")), nullptr);
		ASSERT_TRUE(Net.StepUntil(
		    [&] { return (ZonePawn = Cast<AVandrelCharacter>(OwnerOnZone->GetPawn())) != nullptr; }));
		ASSERT_TRUE(Net.StepUntil([&] { return OwnerCopy() != nullptr && OtherCopy() != nullptr; }));
		Catalogue = NewObject<UVandrelFixedBodyCatalogue>();
		Catalogue->CatalogueVersion = 92;
		Catalogue->SetBody(FName(TEXT("savfolk")), FSoftObjectPath(DefinitionPath));
		Catalogue->SetBody(FName(TEXT("rotfolk")), FSoftObjectPath());
		Catalogue->SetBindings(
		    {FVandrelAppearanceBinding{TEXT("height"), TEXT(""), TEXT("savfolk"), TEXT("feminine"),
		                               TEXT("scale_band"), TEXT("body"), TEXT("153-187")}});
		for (AVandrelCharacter* Copy : {OwnerCopy(), OtherCopy()})
		{
			Copy->GetBody()->SetCatalogueOverride(Catalogue);
		}
	}

	AVandrelCharacter* OwnerCopy() const { return Owner->Copy<AVandrelCharacter>(Net.Zone, ZonePawn); }
	AVandrelCharacter* OtherCopy() const { return Other->Copy<AVandrelCharacter>(Net.Zone, ZonePawn); }

	// The pawn's player gets a character, a people and the look, as admission
	// seats them; both copies dress as they arrive.
	void SeatAs(const TCHAR* People)
	{
		AVandrelPlayerState* State = ZonePawn->GetPlayerState<AVandrelPlayerState>();
		ASSERT_NE(State, nullptr);
		State->SetAdmittedCharacter(TEXT("char-21"), TEXT("acct-21"));
		State->ReceiveLook(TheLook());
		State->SetPeople(FName(People));
		ASSERT_TRUE(Net.StepUntil(
		    [&]
		    {
			    return OwnerCopy()->GetLastLookLine().Contains(TEXT("revision 8")) &&
			           OtherCopy()->GetLastLookLine().Contains(TEXT("revision 8"));
		    }));
	}

	// A person of People stood up on the zone with the look; its copy on each
	// client, dressed from the catalogue.
	std::vector<AVandrelNpc*> StandPerson(const TCHAR* People)
	{
		FActorSpawnParameters Deferred;
		Deferred.bDeferConstruction = true;
		AVandrelNpc* Person = Net.ZoneWorld->SpawnActor<AVandrelNpc>(FVector(800.0, -300.0, 0.0),
		                                                             FRotator(0.0, 45.0, 0.0), Deferred);
		FVandrelNpcDefinition Row;
		Row.Id = FName(TEXT("smith_anna"));
		Row.PeopleId = FName(People);
		Row.Appearance = TheLook();
		EXPECT_TRUE(Person->InitialiseFromContent(Row));
		Person->FinishSpawning(FTransform());
		ZonePerson = Person;
		std::vector<AVandrelNpc*> Copies;
		const bool bArrived = Net.StepUntil(
		    [&]
		    {
			    Copies = {Owner->Copy<AVandrelNpc>(Net.Zone, Person),
			              Other->Copy<AVandrelNpc>(Net.Zone, Person)};
			    for (const AVandrelNpc* Copy : Copies)
			    {
				    if (Copy == nullptr || Copy->GetPeopleId() != Row.PeopleId ||
				        Copy->GetLook().Revision != 8)
				    {
					    return false;
				    }
			    }
			    return true;
		    });
		EXPECT_TRUE(bArrived);
		for (AVandrelNpc* Copy : Copies)
		{
			// Each copy began play without a catalogue; given one, it dresses.
			Copy->GetBody()->SetCatalogueOverride(Catalogue);
			Copy->DressFromIdentity();
		}
		return Copies;
	}

	FNetLoopback Net;
	FNetTestClient* Owner = nullptr;
	FNetTestClient* Other = nullptr;
	AVandrelCharacter* ZonePawn = nullptr;
	AVandrelNpc* ZonePerson = nullptr;
	UVandrelFixedBodyCatalogue* Catalogue = nullptr;
};
} // namespace

TEST_F(VandrelBodyNet, ThePawnsTwoCopiesAndAPersonReadAlikeAndTheZoneDressesNothing)
{
	FOutputDeviceCapture Log;
	SeatAs(TEXT("savfolk"));
	const std::vector<AVandrelNpc*> People = StandPerson(TEXT("savfolk"));

	const FString Local = OwnerCopy()->GetLastLookLine();
	const FString Remote = OtherCopy()->GetLastLookLine();
	EXPECT_TRUE(Local.StartsWith(TEXT("look applied: character char-21 as local, revision 8, plan ")))
	    << Local.ToUtf8();
	EXPECT_TRUE(Remote.StartsWith(TEXT("look applied: character char-21 as remote, revision 8, plan ")))
	    << Remote.ToUtf8();
	const FString Fingerprint = VandrelBody::FingerprintOf(OwnerCopy()->GetBody()->ReadFingerprint());
	const FString Plan = OwnerCopy()->GetBody()->GetCurrentPlan().PlanHash.Left(16);
	EXPECT_EQ(Tail(Local),
	          FString::Printf(TEXT(", revision 8, plan %s, fingerprint %s"), *Plan, *Fingerprint));
	EXPECT_EQ(Tail(Remote), Tail(Local));
	EXPECT_EQ(Log.CountContaining(TEXT("look applied: person smith_anna as remote") + Tail(Local)), 2);

	// The texts themselves, not only their digests, and what they hold.
	const FString Text = OwnerCopy()->GetBody()->ReadFingerprint();
	EXPECT_TRUE(Text.Contains(TEXT("\nprestream none\n"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Text.Contains(TEXT("\npart body mips forced 0\n"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Text.Contains(TEXT("\npart face mips forced 0\n"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Text.Contains(TEXT("\npart body scale 1.0500 1.0500 1.0500\n"), ESearchCase::CaseSensitive));
	EXPECT_EQ(OtherCopy()->GetBody()->ReadFingerprint(), Text);
	for (const AVandrelNpc* Person : People)
	{
		EXPECT_EQ(Person->GetBody()->GetBodySource(), EVandrelBodySource::OwnBody);
		EXPECT_EQ(Person->GetBody()->ReadFingerprint(), Text);
	}
	EXPECT_EQ(OwnerCopy()->GetBody()->GetBodySource(), EVandrelBodySource::OwnBody);
	EXPECT_EQ(OtherCopy()->GetBody()->GetBodySource(), EVandrelBodySource::OwnBody);

	// The zone dressed neither figure, and does not when asked: it waits, makes
	// no part and says nothing.
	for (UVandrelBodyComponent* Body : {ZonePawn->GetBody(), ZonePerson->GetBody()})
	{
		EXPECT_EQ(Body->GetBodySource(), EVandrelBodySource::Waiting);
		EXPECT_TRUE(Body->GetParts().IsEmpty());
		EXPECT_FALSE(Body->GetCurrentPlan().bValid);
		Body->SetCatalogueOverride(Catalogue);
		FOutputDeviceCapture Quiet;
		EXPECT_EQ(Body->DressFromLook(TheLook(), FName(TEXT("savfolk"))), EVandrelBodySource::Waiting);
		EXPECT_EQ(Quiet.Num(), 0);
		EXPECT_TRUE(Body->GetParts().IsEmpty());
		EXPECT_TRUE(Body->GetPartRoles().IsEmpty());
		EXPECT_TRUE(Body->HasLook());
	}
	EXPECT_EQ(ZonePawn->GetMesh()->GetSkeletalMeshAsset()->GetPathName(),
	          AVandrelCharacter::SkeletalBodyPath);
}

TEST_F(VandrelBodyNet, APeopleWithoutARecordedBodyWearsThePawnsFallbackAlikeEverywhere)
{
	FOutputDeviceCapture Log;
	SeatAs(TEXT("rotfolk"));
	const std::vector<AVandrelNpc*> People = StandPerson(TEXT("rotfolk"));
	const FString Text = OwnerCopy()->GetBody()->ReadFingerprint();
	EXPECT_TRUE(Text.Contains(FString::Printf(TEXT("definition %s\n"), AVandrelCharacter::SkeletalBodyPath),
	                          ESearchCase::CaseSensitive));
	EXPECT_TRUE(
	    Text.Contains(FString::Printf(TEXT("part body mesh %s\n"), AVandrelCharacter::SkeletalBodyPath),
	                  ESearchCase::CaseSensitive));
	std::vector<UVandrelBodyComponent*> Bodies = {OwnerCopy()->GetBody(), OtherCopy()->GetBody()};
	for (AVandrelNpc* Person : People)
	{
		Bodies.push_back(Person->GetBody());
	}
	for (const UVandrelBodyComponent* Body : Bodies)
	{
		EXPECT_EQ(Body->GetBodySource(), EVandrelBodySource::PawnFallback);
		EXPECT_EQ(Body->ReadFingerprint(), Text);
		EXPECT_TRUE(Body->GetCurrentPlan().Fallbacks.Contains(TEXT(
		    "people 'rotfolk' has no body recorded (peoples.mesh_ref is NULL); the pawn's fallback stands")));
	}
	EXPECT_EQ(Tail(OwnerCopy()->GetLastLookLine()), Tail(OtherCopy()->GetLastLookLine()));
	EXPECT_EQ(Log.CountContaining(TEXT("look applied: person smith_anna as remote") +
	                              Tail(OwnerCopy()->GetLastLookLine())),
	          2);
}
