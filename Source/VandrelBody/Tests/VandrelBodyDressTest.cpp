// Figures dressed by their body components with the MetaHuman assembler: a
// player pawn, a person and a stage of one people and look wear the same body
// wherever they stand, and a body that already wears its plan is not dressed
// again.

#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelBody.h"
#include "VandrelBodyCatalogue.h"
#include "VandrelBodyComponent.h"
#include "VandrelCharacter.h"
#include "VandrelLook.h"
#include "VandrelNpc.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const TCHAR* const DefinitionPath = TEXT("/Game/Test/DA_Reedfolk_F.DA_Reedfolk_F");
const FName Savfolk(TEXT("savfolk"));
const FName Rotfolk(TEXT("rotfolk"));

// The row is for feminine savfolk, so rotfolk stand at scale 1 even when it is published. With the
// band 150-190, a height of 0.75 gives 0.75 × 40 + 150 = 180, and 180 / 170 is the 1.0588 that the
// first test expects.
FVandrelAppearanceBinding HeightBand(const TCHAR* Band)
{
	return FVandrelAppearanceBinding{
	    TEXT("height"), TEXT(""), TEXT("savfolk"), TEXT("feminine"), TEXT("scale_band"), TEXT("body"), Band};
}

FVandrelLook LookOfHeight(double Height)
{
	FVandrelLook Look;
	Look.SetText(TEXT("base_body"), TEXT("feminine"));
	Look.SetNumber(TEXT("height"), Height);
	// The fingerprint prints the look's revision, so figures that are to read alike need the same
	// one.
	Look.Revision = 6;
	return Look;
}

// A pawn, a person and a bare stage actor, each somewhere else in one world,
// each body looking up the same catalogue.
struct FThreeFigures
{
	FThreeFigures()
	{
		World = Driver.CreateWorld(NM_Standalone);
		Catalogue = NewObject<UVandrelFixedBodyCatalogue>();
		Catalogue->SetBody(Savfolk, FSoftObjectPath(DefinitionPath));
		// An empty path records a people without a body of its own; its figures fall back to the
		// pawn's skeletal body.
		Catalogue->SetBody(Rotfolk, FSoftObjectPath());

		AVandrelCharacter* Pawn =
		    World->SpawnActor<AVandrelCharacter>(FVector(120.0, -40.0, 0.0), FRotator(0.0, 90.0, 0.0));
		Pawn->GetBody()->SetLeader(Pawn->GetMesh());
		AVandrelNpc* Person =
		    World->SpawnActor<AVandrelNpc>(FVector(-900.0, 300.0, 12.0), FRotator(0.0, 200.0, 0.0));
		Person->GetBody()->SetLeader(Person->GetMesh());
		AActor* Stage = World->SpawnActor<AActor>(FVector(5000.0, 5000.0, 70.0), FRotator(0.0, 0.0, 0.0));
		// A bare actor has no skeletal mesh, so one is made, set as root and registered before the
		// body component is added. No SetLeader call follows, unlike for the pawn and the person:
		// the stage's body has to find this mesh by itself to read like the others.
		USkeletalMeshComponent* StageMesh =
		    NewObject<USkeletalMeshComponent>(Stage, FName(TEXT("StageMesh")));
		Stage->SetRootComponent(StageMesh);
		StageMesh->RegisterComponent();
		UVandrelBodyComponent* StageBody = NewObject<UVandrelBodyComponent>(Stage, FName(TEXT("Body")));
		StageBody->RegisterComponent();
		// The tests pick figures by index: 0 is the pawn, 1 the person, 2 the stage.
		Bodies = {Pawn->GetBody(), Person->GetBody(), StageBody};
		for (UVandrelBodyComponent* Body : Bodies)
		{
			Body->SetCatalogueOverride(Catalogue);
		}
	}

	FVandrelTestDriver Driver;
	UWorld* World = nullptr;
	UVandrelFixedBodyCatalogue* Catalogue = nullptr;
	TArray<UVandrelBodyComponent*> Bodies;
};

std::string Str(const FString& Text)
{
	return Text.ToUtf8();
}

// Gives the first line that begins with Start, without its line feed, or an empty string when
// there is none; an expectation of a non-empty line then fails instead of passing unnoticed.
FString LineStarting(const FString& Text, const TCHAR* Start)
{
	TArray<FString> Lines;
	Text.ParseIntoArray(Lines, TEXT("\n"), true);
	for (const FString& Line : Lines)
	{
		if (Line.StartsWith(Start, ESearchCase::CaseSensitive))
		{
			return Line;
		}
	}
	return FString();
}
} // namespace

TEST(VandrelBodyDress, FiguresOfOnePeopleAndLookWearOneBodyWhereverTheyStand)
{
	struct FPublication
	{
		const char* Name;
		// False means SetBindings is not called at all, which is a different state from publishing
		// an empty list; both must leave the body at scale 1.
		bool bPublished;
		TArray<FVandrelAppearanceBinding> Rows;
	};
	const FPublication Publications[] = {
	    {"bindings not published", false, {}},
	    {"no rows published", true, {}},
	    {"a scale band published", true, {HeightBand(TEXT("150-190"))}},
	};
	struct FPeople
	{
		FName People;
		EVandrelBodySource Source;
		const TCHAR* Definition;
	};
	const FPeople Peoples[] = {
	    {Savfolk, EVandrelBodySource::OwnBody, DefinitionPath},
	    {Rotfolk, EVandrelBodySource::PawnFallback, AVandrelCharacter::SkeletalBodyPath},
	};
	for (const FPublication& Publication : Publications)
	{
		for (const FPeople& People : Peoples)
		{
			// Each of the six cases gets a new world: a body that already wears its plan would not
			// be dressed again, and the rows of an earlier case would still be published.
			FThreeFigures Figures;
			if (Publication.bPublished)
			{
				Figures.Catalogue->SetBindings(Publication.Rows);
			}
			FString First;
			for (UVandrelBodyComponent* Body : Figures.Bodies)
			{
				EXPECT_EQ(Body->DressFromLook(LookOfHeight(0.75), People.People), People.Source)
				    << Publication.Name << " " << Str(Body->GetOwner()->GetName());
				const FString Fingerprint = Body->ReadFingerprint();
				EXPECT_FALSE(Fingerprint.IsEmpty());
				// The leading line feed ties the match to the start of a line. It can be asked for
				// because the lines are sorted and the cvar line comes first, so this one has a
				// line before it.
				EXPECT_TRUE(Fingerprint.Contains(TEXT("\nprestream none\n"), ESearchCase::CaseSensitive));
				EXPECT_TRUE(Fingerprint.Contains(TEXT(" mips forced 0\n"), ESearchCase::CaseSensitive));
				EXPECT_EQ(LineStarting(Fingerprint, TEXT("definition ")),
				          FString(TEXT("definition ")) + People.Definition);
				if (First.IsEmpty())
				{
					First = Fingerprint;
				}
				EXPECT_EQ(Str(Fingerprint), Str(First))
				    << Publication.Name << " " << Str(Body->GetOwner()->GetName());
				EXPECT_EQ(VandrelBody::FingerprintOf(Fingerprint), VandrelBody::FingerprintOf(First));
			}
			// The band is the only thing that scales the body.
			EXPECT_EQ(LineStarting(First, TEXT("part body scale ")),
			          Publication.Rows.IsEmpty() ? TEXT("part body scale 1.0000 1.0000 1.0000")
			                                     : (People.Source == EVandrelBodySource::OwnBody
			                                            ? TEXT("part body scale 1.0588 1.0588 1.0588")
			                                            : TEXT("part body scale 1.0000 1.0000 1.0000")))
			    << Publication.Name;
		}
	}
}

TEST(VandrelBodyDress, APersonOfAPawnsPeopleAndLookWearsItsPartsPartForPart)
{
	FThreeFigures Figures;
	UVandrelBodyComponent* Pawn = Figures.Bodies[0];
	UVandrelBodyComponent* Person = Figures.Bodies[1];
	ASSERT_EQ(Pawn->DressFromLook(LookOfHeight(0.5), Savfolk), EVandrelBodySource::OwnBody);
	ASSERT_EQ(Person->DressFromLook(LookOfHeight(0.5), Savfolk), EVandrelBodySource::OwnBody);
	EXPECT_EQ(Pawn->GetPartRoles(), Person->GetPartRoles());
	// The body part sits on the leader and has no role entry, so one role is left here; the
	// leader's mesh is compared on its own below.
	ASSERT_EQ(Pawn->GetPartRoles().Num(), 1);
	for (const FName& Role : Pawn->GetPartRoles())
	{
		EXPECT_EQ(Pawn->FindPart(Role)->GetSkeletalMeshAsset(),
		          Person->FindPart(Role)->GetSkeletalMeshAsset());
	}
	EXPECT_EQ(Pawn->GetLeaderMesh()->GetSkeletalMeshAsset(), Person->GetLeaderMesh()->GetSkeletalMeshAsset());
	EXPECT_EQ(Pawn->GetCurrentPlan().PlanHash, Person->GetCurrentPlan().PlanHash);
}

TEST(VandrelBodyDress, HeightsAtTheEndsOfABandStandAtDifferentScales)
{
	FThreeFigures Figures;
	Figures.Catalogue->SetBindings({HeightBand(TEXT("150-190"))});
	UVandrelBodyComponent* Body = Figures.Bodies[1];
	ASSERT_EQ(Body->DressFromLook(LookOfHeight(0.0), Savfolk), EVandrelBodySource::OwnBody);
	// Read before the second dressing, which changes the scale of the same component. The ends of
	// the band give 150 / 170 = 0.8824 and 190 / 170 = 1.1176.
	const double Short = Body->GetLeaderMesh()->GetRelativeScale3D().Z;
	ASSERT_EQ(Body->DressFromLook(LookOfHeight(1.0), Savfolk), EVandrelBodySource::OwnBody);
	const double Tall = Body->GetLeaderMesh()->GetRelativeScale3D().Z;
	EXPECT_NEAR(Short, 150.0 / 170.0, 1e-6);
	EXPECT_NEAR(Tall, 190.0 / 170.0, 1e-6);
}

TEST(VandrelBodyDress, ABodyThatWearsItsPlanIsNotDressedAgain)
{
	FThreeFigures Figures;
	UVandrelBodyComponent* Body = Figures.Bodies[1];
	// Counts this body's broadcasts. A strip raises it as well as a dressing, as ClearLook shows
	// below.
	int32 Applied = 0;
	Body->OnLookApplied.AddLambda([&](UVandrelBodyComponent* Which) { Applied += Which == Body ? 1 : 0; });
	FOutputDeviceCapture Log;
	for (int32 Time = 0; Time < 3; ++Time)
	{
		EXPECT_EQ(Body->DressFromLook(LookOfHeight(0.5), Savfolk), EVandrelBodySource::OwnBody);
	}
	// The assembler ran once: one wear says the plan once, and draws one idle.
	const FString Short = Body->GetCurrentPlan().PlanHash.Left(16);
	EXPECT_EQ(Log.CountContaining(FString::Printf(TEXT("look plan %s for "), *Short)), 1);
	// ...and its fallbacks once: the look's values have no rows here.
	ASSERT_EQ(Body->GetCurrentPlan().Fallbacks.Num(), 1);
	EXPECT_EQ(Log.CountContaining(FString::Printf(TEXT("look plan %s fallback: "), *Short)), 1);
	// The total of two adds to the exact counts above: the second and third DressFromLook calls
	// logged no plan line of any other wording either.
	EXPECT_EQ(Log.CountContaining(TEXT("look plan ")), 2);
	EXPECT_EQ(Applied, 1);

	// Another look wears again; a stripped body wears its plan again too.
	EXPECT_EQ(Body->DressFromLook(LookOfHeight(0.25), Savfolk), EVandrelBodySource::OwnBody);
	// No rows are published here, so the new height leaves the scale alone, yet the look still
	// counts as another one and is worn.
	EXPECT_EQ(Applied, 2);
	Body->ClearLook();
	EXPECT_EQ(Applied, 3);
	EXPECT_EQ(Body->GetLeaderMesh()->GetSkeletalMeshAsset(), nullptr);
	// Asking the catalogue again is enough to bring the stripped body back; no new DressFromLook
	// call is needed.
	Figures.Catalogue->RequestBodies();
	EXPECT_EQ(Applied, 4);
	EXPECT_EQ(Body->GetLeaderMesh()->GetSkeletalMeshAsset()->GetPathName(),
	          TEXT("/Game/Test/SKM_Body.SKM_Body"));
}
