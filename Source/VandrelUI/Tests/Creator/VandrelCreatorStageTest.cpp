// The creator stage's rules by tables, and the stage itself on the menu map in
// a player's world: where it stands, the set it shows, the view it takes and
// gives back, how it frames the bodies its dresser wears and its face view.

#include "VandrelCreatorStage.h"
#include "Camera/CameraComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/MapLoader.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/TextureRenderTarget2D.h"
#include "EngineUtils.h"
#include "Misc/ConfigCacheIni.h"
#include "VandrelBodyStand.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCreatorFraming.h"
#include "VandrelUITestGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// Checks the creator stage at two levels. The rule tests call plain functions with tables of
// numbers and need no world. The fixture tests build a 1920 x 1080 game, spawn a stage in its
// world and read the outcome back from actors, components and log lines, which are compared by
// their exact wording. Order counts there: the menu map goes in before the stage that stands on
// its mark, the catalogue before a look is stood, and changed config before the stage is spawned.
constexpr float Head = 0.11018518f;
// Both this and the two constants beside it are fractions of the screen, counted from its top left
// corner. On a 1920 x 1080 view the soles come to 0.9222222 x 1080 = 996 down, the crown to 119
// down and the axis to 0.37552083 x 1920 = 721 across.
constexpr float Feet = 0.9222222f;
constexpr float Axis = 0.37552083f;

// The creation catalogue the stage's dresser reads: one people with a body of
// its own (170 units tall), one with none recorded.
const TCHAR* const Catalogue = TEXT(
    R"({"version":4,"peoples":[)"
    R"({"id":"savfolk","name":"Savfolk","faction_id":"vavarna","mesh_ref":"/Game/Test/DA_Reedfolk_F.DA_Reedfolk_F"},)"
    R"({"id":"rotfolk","name":"Rotfolk","faction_id":"rivarna","mesh_ref":null}],)"
    R"("callings":[{"id":"vaktare","name":"Warden"}]})");

// The keys that FWithoutStageSection saves and removes. A key that is not listed keeps its
// configured value, so the test without the section would still see it; a key added to the stage's
// framing or face view belongs here too.
const TCHAR* const StageKeys[] = {TEXT("VerticalFieldOfViewDegrees"), TEXT("HeadTopScreenFraction"),
                                  TEXT("FeetScreenFraction"),         TEXT("AxisScreenFraction"),
                                  TEXT("CloseHeadTopScreenFraction"), TEXT("CloseFeetScreenFraction"),
                                  TEXT("CloseAxisScreenFraction"),    TEXT("FaceViewYawDegrees"),
                                  TEXT("FaceViewFieldOfViewDegrees"), TEXT("FaceViewSpanFraction"),
                                  TEXT("FaceViewCentreFraction")};

// The stage's section taken out of the Game file for one test, and put back.
struct FWithoutStageSection
{
	// Reads each value before removing its key, then reloads the class default object, since a
	// spawned stage starts from the class defaults and not from the file. An object of this type
	// must therefore exist before the stage is spawned.
	FWithoutStageSection()
	{
		for (const TCHAR* Key : StageKeys)
		{
			FString Value;
			GConfig->GetString(AVandrelCreatorStage::ConfigSection, Key, Value, GGameIni);
			Saved.Add(Key, Value);
			GConfig->RemoveKey(AVandrelCreatorStage::ConfigSection, Key, GGameIni);
		}
		AVandrelCreatorStage::StaticClass()->GetDefaultObject()->ReloadConfig();
	}
	// Writes the values back first and reloads after, so that the class defaults read the restored
	// keys and stages spawned by later tests are framed as usual.
	~FWithoutStageSection()
	{
		for (const TPair<FString, FString>& Each : Saved)
		{
			GConfig->SetString(AVandrelCreatorStage::ConfigSection, *Each.Key, Each.Value, GGameIni);
		}
		AVandrelCreatorStage::StaticClass()->GetDefaultObject()->ReloadConfig();
	}
	TMap<FString, FString> Saved;
};

// Walks the world's actors and returns the first with this name, or null when there is none.
// FString's comparison ignores case, so names that differ only in case count as the same.
AActor* FindActor(UWorld* World, const TCHAR* Name)
{
	for (TActorIterator<AActor> It(World); It; ++It)
	{
		if (It->GetName() == Name)
		{
			return *It;
		}
	}
	return nullptr;
}

// A piece counts as shown only when neither the actor nor one of its scene components is hidden,
// so a half hidden piece reads as not shown. An actor without scene components is judged by its
// own flag alone. Piece must not be null.
bool PieceShown(const AActor* Piece)
{
	bool bShown = !Piece->IsHidden();
	TArray<USceneComponent*> Components;
	Piece->GetComponents(Components);
	for (const USceneComponent* Component : Components)
	{
		bShown = bShown && Component->IsVisible();
	}
	return bShown;
}
} // namespace

TEST(VandrelCreatorRules, AFramingPutsCrownSolesAndAxisOnTheirFractionsAndOnlySolvesWhenItCan)
{
	// Crown and soles lie 0.9222222 - 0.1101852 = 0.812037 of the screen apart, so 170 units of
	// body need a view 170 / 0.812037 = 209.35 units high. Half of that over tan(10 degrees) gives
	// the distance 593.64. The camera's height is (0.9222222 - 0.5) x 209.35 = 88.39, and the
	// sideways shift is (0.3755208 - 0.5) x 209.35 x 16 / 9 = -46.33. The 20 degrees are thus the
	// vertical field of view.
	const FVandrelFramingSolution Shipped =
	    VandrelCreatorStage::SolveFraming(170.0f, 20.0f, 16.0f / 9.0f, Head, Feet, Axis);
	ASSERT_TRUE(Shipped.bSolved);
	EXPECT_NEAR(Shipped.Distance, 593.64f, 0.05f);
	EXPECT_NEAR(Shipped.OverSoles, 88.39f, 0.05f);
	EXPECT_NEAR(Shipped.Across, -46.33f, 0.05f) << "the body stands left of centre";

	// Each of the 36 mixes of height, lens and screen shape is solved and then projected back, so
	// the two functions check each other without a table of expected distances. A change to the
	// convention of one, such as the sign of the sideways shift, has to be made in the other as
	// well.
	for (const float Height : {120.0f, 170.0f, 175.0f, 196.0f})
	{
		for (const float Fov : {14.0f, 20.0f, 35.0f})
		{
			for (const float Aspect : {16.0f / 9.0f, 1.6f, 2.3333333f})
			{
				const std::string Case =
				    std::to_string(Height) + " " + std::to_string(Fov) + " " + std::to_string(Aspect);
				const FVandrelFramingSolution Solution =
				    VandrelCreatorStage::SolveFraming(Height, Fov, Aspect, Head, Feet, Axis);
				ASSERT_TRUE(Solution.bSolved) << Case;
				EXPECT_GT(Solution.Distance, 0.0f) << Case;
				// Points are given by their height over the soles: the body's full height is the
				// crown, and 0 is the soles.
				const FVector2D Crown = VandrelCreatorStage::ProjectFraming(Solution, Fov, Aspect, Height);
				const FVector2D Soles = VandrelCreatorStage::ProjectFraming(Solution, Fov, Aspect, 0.0f);
				EXPECT_NEAR(Crown.Y, Head, 0.0001) << Case;
				EXPECT_NEAR(Soles.Y, Feet, 0.0001) << Case;
				EXPECT_NEAR(Soles.X, Axis, 0.0001) << Case;
			}
		}
	}

	// Inputs for which no camera position may be given. HeadAt and FeetAt are screen fractions
	// counted downwards, so a valid pair has HeadAt smaller than FeetAt.
	struct FUnsolved
	{
		float Height, Fov, HeadAt, FeetAt;
		const char* Why;
	};
	// Swapped fractions would give a span of -0.812 and a camera behind the body, and a field of
	// view of 0 has a zero tangent to divide by. At 170 degrees the tangent is still finite, so
	// that refusal is a limit of the solver and not of the arithmetic.
	for (const FUnsolved& Case : {FUnsolved{170.0f, 20.0f, Feet, Head, "a crown below the soles"},
	                              FUnsolved{170.0f, 0.0f, Head, Feet, "a field of view of 0"},
	                              FUnsolved{0.0f, 20.0f, Head, Feet, "a height of 0"},
	                              FUnsolved{170.0f, 170.0f, Head, Feet, "a field of view of 170"}})
	{
		const FVandrelFramingSolution Solution = VandrelCreatorStage::SolveFraming(
		    Case.Height, Case.Fov, 16.0f / 9.0f, Case.HeadAt, Case.FeetAt, Axis);
		EXPECT_FALSE(Solution.bSolved) << Case.Why;
		EXPECT_EQ(Solution.Distance, 0.0f) << Case.Why;
		// An unsolved framing projects to (-1, -1), which lies off the screen, so a caller cannot
		// take it for a point in the picture.
		EXPECT_EQ(VandrelCreatorStage::ProjectFraming(Solution, 20.0f, 16.0f / 9.0f, 0.0f),
		          FVector2D(-1.0, -1.0))
		    << Case.Why;
	}
}

TEST(VandrelCreatorRules, TheYawStaysInOneTurnAndATurnBackUndoesIt)
{
	for (const float Start : {0.0f, 15.0f, 180.0f, 345.0f, 359.5f})
	{
		// The turns of 725 go round more than twice, so a single step of 360 is not enough: 0 -
		// 725 has to become 355, three turns up.
		for (const float Turn :
		     {15.0f, -15.0f, 40.0f, -40.0f, 0.5f, -0.5f, 345.0f, -345.0f, 360.0f, -360.0f, 725.0f, -725.0f})
		{
			const std::string Case = std::to_string(Start) + " " + std::to_string(Turn);
			const float Yaw = VandrelCreatorStage::NormaliseYaw(Start, Turn);
			EXPECT_GE(Yaw, 0.0f) << Case;
			EXPECT_LT(Yaw, 360.0f) << Case;
			// What normalising took away must be a whole number of turns. For 345 + 40 the yaw is
			// 25, and (385 - 25) / 360 = 1.
			const double Turns = (static_cast<double>(Start) + Turn - Yaw) / 360.0;
			EXPECT_NEAR(Turns, std::round(Turns), 0.0001) << Case;
			// The way back is also compared in whole turns, so a result just under 360 still
			// matches a start of 0.
			const double Back = (VandrelCreatorStage::NormaliseYaw(Yaw, -Turn) - Start) / 360.0;
			EXPECT_NEAR(Back, std::round(Back), 0.0001) << Case;
		}
	}
	EXPECT_FLOAT_EQ(VandrelCreatorStage::NormaliseYaw(0.0f, -15.0f), 345.0f);
	// The range is half open: a sum of exactly 360 reads as 0.
	EXPECT_FLOAT_EQ(VandrelCreatorStage::NormaliseYaw(345.0f, 15.0f), 0.0f);
	EXPECT_FLOAT_EQ(VandrelCreatorStage::NormaliseYaw(0.0f, 40.0f), 40.0f);
	// A start that is not a number gives 0 and not 15. NaN would otherwise pass through every
	// later sum and never leave the yaw again.
	EXPECT_FLOAT_EQ(VandrelCreatorStage::NormaliseYaw(NAN, 15.0f), 0.0f);
}

TEST(VandrelCreatorRules, TheStageStandsWhatThePawnsRuleStands)
{
	// All 16 mixes are tried, including ones that look contradictory, such as an own body at hand
	// for an unknown people; that flag counts only together with Found.
	for (const EVandrelBodyLookup Lookup :
	     {EVandrelBodyLookup::NoCatalogue, EVandrelBodyLookup::UnknownPeople,
	      EVandrelBodyLookup::NoBodyRecorded, EVandrelBodyLookup::Found})
	{
		for (const bool bOwn : {false, true})
		{
			for (const bool bFallback : {false, true})
			{
				const EVandrelBodySource Source =
				    VandrelCreatorStage::DecideBodySource(Lookup, bOwn, bFallback);
				// The two enums are compared by number, so their values must stay in step; putting
				// a new value in the middle of one of them breaks this.
				EXPECT_EQ(static_cast<uint8>(Source), VandrelBody::StandChoice(Lookup, bOwn, bFallback));
				EVandrelBodySource Want = EVandrelBodySource::Nothing;
				// Without a catalogue the answer is to wait, even when a fallback body is at hand.
				// The fallback comes into play only once the people has been looked up and has no
				// usable body of its own.
				if (Lookup == EVandrelBodyLookup::NoCatalogue)
				{
					Want = EVandrelBodySource::Waiting;
				}
				else if (Lookup == EVandrelBodyLookup::Found && bOwn)
				{
					Want = EVandrelBodySource::OwnBody;
				}
				else if (bFallback)
				{
					Want = EVandrelBodySource::PawnFallback;
				}
				EXPECT_EQ(Source, Want) << static_cast<int>(Lookup) << bOwn << bFallback;
			}
		}
	}
}

class VandrelCreatorStageTest : public testing::Test
{
protected:
	// The view size is fixed because the framing test expects pixel positions, and these follow
	// from 1920 x 1080.
	VandrelCreatorStageTest() : Game(std::make_unique<FVandrelUITestGame>(FIntPoint(1920, 1080))) {}

	// An ASSERT that fails in here ends only this helper, and the calling test runs on. The body
	// is void because gtest's fatal checks need that.
	void LoadMenuMap()
	{
		FMapData Data;
		FString Error;
		ASSERT_TRUE(FMapLoader::LoadMapData(TEXT("/Game/Maps/MainMenu"), Data, Error)) << Error.ToUtf8();
		ASSERT_TRUE(FMapLoader::SpawnActors(Game->World, Data, Error)) << Error.ToUtf8();
	}
	UVandrelContentClient* Content() const
	{
		return Game->GameInstance->GetSubsystem<UVandrelContentClient>();
	}
	// For tests that don't ask how many marks were found; the count is dropped. The result can be
	// null, so callers assert on it.
	AVandrelCreatorStage* Spawn()
	{
		int32 Marks = -1;
		return AVandrelCreatorStage::SpawnInWorld(Game->World, TEXT("stage test"), Marks);
	}

	// Members are built in this order and destroyed in reverse, so the log is there before the
	// game starts and until it has gone.
	FVandrelUILog Log;
	std::unique_ptr<FVandrelUITestGame> Game;
};

TEST_F(VandrelCreatorStageTest, TheStageStandsAtTheMarkAndShowsOneSideOfTheSet)
{
	LoadMenuMap();
	AActor* Mark = FindActor(Game->World, TEXT("Creator_Mark"));
	ASSERT_NE(Mark, nullptr);
	// Moved before the stage is spawned and away from the origin, so a stage that missed the mark
	// and stood at the origin could not pass the checks on place and yaw.
	Mark->SetActorLocationAndRotation(FVector(120.0, -30.0, 5.0), FRotator(0.0f, 30.0f, 0.0f));
	int32 Marks = -1;
	AVandrelCreatorStage* Stage = AVandrelCreatorStage::SpawnInWorld(Game->World, TEXT("stage test"), Marks);
	ASSERT_NE(Stage, nullptr);
	EXPECT_EQ(Marks, 1);
	EXPECT_TRUE(Stage->GetActorLocation().Equals(FVector(120.0, -30.0, 5.0), 0.001));
	EXPECT_NEAR(Stage->GetActorRotation().Yaw, 30.0, 0.001);
	EXPECT_EQ(
	    Log.Count(TEXT("stage test: creator stage up at X=120.000 Y=-30.000 Z=5.000 (1 mark(s) in the map)")),
	    1)
	    << Log.Dump();

	const TCHAR* const Weavers[] = {TEXT("Weavers_Loom"), TEXT("Weavers_Banner")};
	const TCHAR* const Tearers[] = {TEXT("Tearers_Stone_1"), TEXT("Tearers_Stone_2"), TEXT("Tearers_Post")};
	// The Tearers' side comes round twice, so the test also sees pieces return after being hidden.
	// That is why their log line is expected twice and the Weavers' once.
	for (const bool bTearers : {true, false, true})
	{
		EXPECT_EQ(Stage->ShowSide(bTearers), bTearers ? 3 : 2);
		for (const TCHAR* Name : Weavers)
		{
			EXPECT_EQ(PieceShown(FindActor(Game->World, Name)), !bTearers) << FString(Name).ToUtf8();
		}
		for (const TCHAR* Name : Tearers)
		{
			EXPECT_EQ(PieceShown(FindActor(Game->World, Name)), bTearers) << FString(Name).ToUtf8();
		}
	}
	EXPECT_EQ(Log.Count(TEXT("creator stage: the Tearers' side of the set, 3 actor(s) shown")), 2);
	EXPECT_EQ(Log.Count(TEXT("creator stage: the Weavers' side of the set, 2 actor(s) shown")), 1);
}

TEST_F(VandrelCreatorStageTest, WithoutAMarkTheStageStandsAtTheOriginWithNoSetAndWithoutAWorldNowhere)
{
	// Starts at -1 so that the 0 expected below has to be written by SpawnInWorld. The menu map is
	// not loaded here, and the world holds no mark.
	int32 Marks = -1;
	AVandrelCreatorStage* Stage = AVandrelCreatorStage::SpawnInWorld(Game->World, TEXT("stage test"), Marks);
	ASSERT_NE(Stage, nullptr);
	EXPECT_EQ(Marks, 0);
	EXPECT_TRUE(Stage->GetActorLocation().Equals(FVector::ZeroVector, 0.001));
	EXPECT_EQ(Log.Warnings(
	              TEXT("stage test: /Game/Maps/MainMenu carries no actor tagged VandrelCreatorMark, so the "
	                   "stage stands at the origin with no set around it; run game/Scripts/make-menu-map")),
	          1)
	    << Log.Dump();
	EXPECT_EQ(
	    Log.Count(TEXT("stage test: creator stage up at X=0.000 Y=0.000 Z=0.000 (0 mark(s) in the map)")), 1);
	EXPECT_EQ(Stage->ShowSide(true), 0);

	EXPECT_EQ(AVandrelCreatorStage::SpawnInWorld(nullptr, TEXT("stage test"), Marks), nullptr);
	EXPECT_EQ(Marks, 0);
	EXPECT_EQ(Log.Warnings(TEXT("stage test: no world to stand a stage in; the body is not shown")), 1);
}

TEST_F(VandrelCreatorStageTest, TheViewFromBeforeAnyStageComesBackWhenTheStagesLetGo)
{
	APlayerController* PC = Game->PC;
	ASSERT_NE(PC, nullptr);
	// Read before a stage looks through the controller; every later release is measured against
	// this actor.
	AActor* Before = PC->GetViewTarget();
	ASSERT_NE(Before, nullptr);
	AVandrelCreatorStage* First = Spawn();
	AVandrelCreatorStage* Second = Spawn();
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);

	First->LookThrough(PC);
	EXPECT_EQ(PC->GetViewTarget(), First);
	EXPECT_EQ(First->GetPreviousViewTarget(), Before);
	// Were the current view target stored again here, the stage would remember itself and could no
	// longer give the first view back.
	First->LookThrough(PC);
	EXPECT_EQ(First->GetPreviousViewTarget(), Before) << "looking through it again remembers nothing anew";
	Second->LookThrough(PC);
	EXPECT_EQ(PC->GetViewTarget(), Second);
	// When the second stage takes over, the view target is the first stage. Remembering that would
	// hand the player back to another stage on release, so the view from before both is passed
	// along.
	EXPECT_EQ(Second->GetPreviousViewTarget(), Before) << "the second stage takes over the first's memory";

	// The first no longer holds the view: letting go changes nothing.
	First->ReleaseViewTarget();
	EXPECT_EQ(PC->GetViewTarget(), Second);
	Second->ReleaseViewTarget();
	EXPECT_EQ(PC->GetViewTarget(), Before);
	EXPECT_EQ(Second->GetViewController(), nullptr);

	// Its end of play lets go too.
	First->LookThrough(PC);
	// The stage is destroyed while it still holds the view and without a call to
	// ReleaseViewTarget, so only its end of play can bring the earlier view back.
	First->Destroy();
	Game->Frame();
	EXPECT_EQ(PC->GetViewTarget(), Before);

	Second->LookThrough(nullptr);
	EXPECT_EQ(Log.Warnings(TEXT("creator stage: no player controller to look through the stage with")), 1);
	EXPECT_EQ(PC->GetViewTarget(), Before);
}

TEST_F(VandrelCreatorStageTest, EachNewBodyIsFramedOnceOnTheShippedFractionsAndAFallbackStandsAsAPawnsWould)
{
	LoadMenuMap();
	// The dresser looks the people up in this catalogue, so it has to be parsed before the first
	// look is stood; without it the lookup ends in NoCatalogue.
	Content()->ParseCreationCatalogue(Catalogue);
	AVandrelCreatorStage* Stage = Spawn();
	ASSERT_NE(Stage, nullptr);
	Stage->LookThrough(Game->PC);
	// Starts on another value than the one expected, so Found has to be written by StandLook.
	EVandrelBodyLookup Lookup = EVandrelBodyLookup::NoCatalogue;
	EXPECT_EQ(Stage->StandLook(FVandrelLook(), FName(TEXT("savfolk")), Lookup), EVandrelBodySource::OwnBody);
	EXPECT_EQ(Lookup, EVandrelBodyLookup::Found);
	ASSERT_NE(Stage->GetBodyMesh(), nullptr);
	EXPECT_EQ(Stage->GetFramings(), 1);
	EXPECT_EQ(Log.Capture.CountContaining(
	              TEXT("creator stage: framed a body 170.0 uu tall at 593.6 uu, camera 88.4 "
	                   "uu over the soles and -46.3 across")),
	          1)
	    << Log.Dump();
	EXPECT_EQ(Log.Capture.CountContaining(
	              TEXT("creator stage: people 'savfolk' stands as SKM_Body (its own body)")),
	          1)
	    << Log.Dump();

	// The same body again is not framed again.
	Stage->StandLook(FVandrelLook(), FName(TEXT("savfolk")), Lookup);
	EXPECT_EQ(Stage->GetFramings(), 1);

	Game->Frame();
	FVector2D Crown, Soles, AxisPoint;
	ASSERT_TRUE(Stage->MeasureBodyOnScreen(Game->PC, Crown, Soles, AxisPoint));
	// These are the shipped fractions on this screen, 0.9222222 x 1080 and 0.37552083 x 1920, with
	// two pixels of room. Screen Y grows downwards, so the crown's value must be the smaller one.
	EXPECT_NEAR(Soles.Y, 996.0, 2.0);
	EXPECT_NEAR(Soles.X, 721.0, 2.0);
	EXPECT_NEAR(AxisPoint.X, 721.0, 2.0);
	EXPECT_LT(Crown.Y, AxisPoint.Y);
	EXPECT_FALSE(Stage->MeasureBodyOnScreen(nullptr, Crown, Soles, AxisPoint));

	// A people with no body recorded stands the pawn's fallback, as a pawn dresses it.
	EXPECT_EQ(Stage->StandLook(FVandrelLook(), FName(TEXT("rotfolk")), Lookup),
	          EVandrelBodySource::PawnFallback);
	EXPECT_EQ(Lookup, EVandrelBodyLookup::NoBodyRecorded);
	EXPECT_TRUE(Stage->ShowsFallback());
	EXPECT_EQ(Stage->GetFramings(), 2) << "a new mesh is framed once";
	AVandrelCharacter* Pawn =
	    Game->World->SpawnActor<AVandrelCharacter>(FVector(0, 900, 100), FRotator::ZeroRotator);
	ASSERT_NE(Pawn, nullptr);
	UVandrelBodyComponent* PawnBody = Pawn->FindComponentByClass<UVandrelBodyComponent>();
	ASSERT_NE(PawnBody, nullptr);
	// The pawn's own mesh is made the leader before dressing, because the checks below read the
	// fallback body back from that mesh.
	PawnBody->SetLeader(Pawn->GetMesh());
	EXPECT_EQ(PawnBody->DressFromLook(FVandrelLook(), FName(TEXT("rotfolk"))),
	          EVandrelBodySource::PawnFallback);
	ASSERT_NE(Pawn->GetMesh()->GetSkeletalMeshAsset(), nullptr);
	EXPECT_EQ(Stage->GetBodyMesh(), Pawn->GetMesh()->GetSkeletalMeshAsset());
	// Equal meshes alone would not show that both were dressed alike, so the hashes of the two
	// plans are compared as well.
	EXPECT_EQ(Stage->GetDresser()->GetCurrentPlan().PlanHash, PawnBody->GetCurrentPlan().PlanHash);

	// Nobody: the body is stripped and the next body is framed anew.
	Stage->StandNobody();
	EXPECT_EQ(Stage->GetBodyMesh(), nullptr);
	EXPECT_EQ(Stage->GetLastPeople(), NAME_None);
	Stage->StandLook(FVandrelLook(), FName(TEXT("rotfolk")), Lookup);
	// The mesh is the one already framed as number 2. Had StandNobody not cleared what the stage
	// remembered, the count would stay at 2.
	EXPECT_EQ(Stage->GetFramings(), 3);
}

TEST_F(VandrelCreatorStageTest, WithoutItsSectionTheCameraStaysAndTheFaceViewDrawsNothing)
{
	Content()->ParseCreationCatalogue(Catalogue);
	// Has to stand before Spawn, so that the stage starts from class defaults without the section.
	FWithoutStageSection Without;
	AVandrelCreatorStage* Stage = Spawn();
	ASSERT_NE(Stage, nullptr);
	EVandrelBodyLookup Lookup = EVandrelBodyLookup::NoCatalogue;
	EXPECT_EQ(Stage->StandLook(FVandrelLook(), FName(TEXT("savfolk")), Lookup), EVandrelBodySource::OwnBody);
	EXPECT_EQ(Stage->GetFramings(), 0);
	EXPECT_TRUE(Stage->GetCamera()->GetRelativeLocation().Equals(FVector::ZeroVector, 0.001));
	const FString Framing =
	    TEXT("creator stage: the framing in DefaultGame.ini [/Script/VandrelUI.VandrelCreatorStage] "
	         "reads zero (fov 0.00, head 0.0000, feet 0.0000, axis 0.0000), so the camera is not "
	         "moved");
	EXPECT_EQ(Log.Warnings(Framing), 1) << Log.Dump();
	Stage->SetCloseUp(true);
	EXPECT_EQ(Log.Warnings(TEXT(
	              "creator stage: the close-up in DefaultGame.ini "
	              "[/Script/VandrelUI.VandrelCreatorStage] reads zero, so the appearance page frames the "
	              "full body")),
	          1);
	// Going to the close-up falls back to the full body framing, which reads zero too and so gives
	// its own warning a second time.
	EXPECT_EQ(Log.Warnings(Framing), 2);
	EXPECT_EQ(Stage->StartFaceView(436, 550), nullptr);
	EXPECT_EQ(Log.Warnings(TEXT(
	              "creator stage: the face view in DefaultGame.ini [/Script/VandrelUI.VandrelCreatorStage] "
	              "reads zero, so ref 4's second view draws nothing")),
	          1);
	EXPECT_EQ(Stage->GetFaceView(), nullptr);
	// The body still turns.
	Stage->AddYaw(-15.0f);
	EXPECT_FLOAT_EQ(Stage->GetYaw(), 345.0f);
	// The body's component stands a quarter turn behind the stage's yaw: 345 - 90 = 255.
	EXPECT_NEAR(Stage->GetBody()->GetRelativeRotation().Yaw, 255.0, 0.001);
}

TEST_F(VandrelCreatorStageTest, TheFaceViewFilmsIntoItsOwnTargetAndFollowsTheTurn)
{
	Content()->ParseCreationCatalogue(Catalogue);
	AVandrelCreatorStage* Stage = Spawn();
	ASSERT_NE(Stage, nullptr);
	// A target without height is refused, and null comes back in place of a target.
	EXPECT_EQ(Stage->StartFaceView(436, 0), nullptr);
	EVandrelBodyLookup Lookup = EVandrelBodyLookup::NoCatalogue;
	Stage->StandLook(FVandrelLook(), FName(TEXT("savfolk")), Lookup);
	UTextureRenderTarget2D* Target = Stage->StartFaceView(436, 550);
	ASSERT_NE(Target, nullptr);
	EXPECT_EQ(Target->GetName(), TEXT("CreatorFaceViewTarget"));
	EXPECT_EQ(Target->SizeX, 436);
	EXPECT_EQ(Target->SizeY, 550);
	USceneCaptureComponent2D* FaceView = Stage->GetFaceView();
	ASSERT_NE(FaceView, nullptr);
	EXPECT_EQ(FaceView->TextureTarget.Get(), Target);
	EXPECT_TRUE(FaceView->IsActive());
	EXPECT_TRUE(FaceView->bCaptureEveryFrame);
	EXPECT_FALSE(FaceView->bCaptureOnMovement);
	// Attached to the root and not to the body, so turning the body does not carry the view along.
	// The stage has to place it anew on each turn, which the checks after AddYaw follow.
	EXPECT_EQ(FaceView->GetAttachParent(), Stage->GetRoot());
	EXPECT_EQ(Log.Count(TEXT("creator stage: face view started at 436x550, 20.0 deg, yaw 0.0")), 1)
	    << Log.Dump();

	// In front of the body at the head's height, looking back at the axis; a turn takes it round.
	const FVector Front = FaceView->GetRelativeLocation();
	EXPECT_GT(Front.X, 0.0);
	EXPECT_NEAR(Front.Y, 0.0, 0.001);
	// The view's centre lies at 0.92 of the 170 unit body, 156.4 units over the soles.
	EXPECT_NEAR(Front.Z, 170.0 * 0.92, 0.01);
	Stage->AddYaw(90.0f);
	const FVector Turned = FaceView->GetRelativeLocation();
	EXPECT_NEAR(Turned.X, 0.0, 0.01);
	// A quarter turn takes the point (Front.X, 0) to (0, Front.X). The view's own yaw goes from
	// 180, looking back at the body, to 270.
	EXPECT_NEAR(Turned.Y, Front.X, 0.01);
	EXPECT_NEAR(FaceView->GetRelativeRotation().Yaw, 270.0, 0.01);

	// The same size keeps the target; another makes a new one.
	EXPECT_EQ(Stage->StartFaceView(436, 550), Target);
	UTextureRenderTarget2D* Bigger = Stage->StartFaceView(600, 700);
	ASSERT_NE(Bigger, nullptr);
	EXPECT_EQ(Bigger->SizeX, 600);
	// A new target must also be handed to the running capture, or it would go on filming into the
	// old one.
	EXPECT_EQ(FaceView->TextureTarget.Get(), Bigger);
	Stage->StopFaceView();
	EXPECT_FALSE(FaceView->IsActive());
	EXPECT_FALSE(FaceView->bCaptureEveryFrame);
}
