// The HUD's quest tracker and minimap over the shipped HUD Blueprint in one
// process: the journal set on the game's player state, the quest-log state of
// the local player, clicks on the tracker's rows through the interface
// application, and the minimap's placement of dots and quest glyphs.

#include "VandrelHudTestGame.h"

#include "AssetRegistry/AssetRegistry.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/MapLoader.h"
#include "Engine/TargetPoint.h"
#include "Engine/Texture2D.h"
#include "EngineUtils.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/GameStateBase.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "UObject/Package.h"
#include "UnrealClient.h"
#include "VandrelCharacter.h"
#include "VandrelCreature.h"
#include "VandrelHudWidget.h"
#include "VandrelMapWidget.h"
#include "VandrelNpc.h"
#include "VandrelNpcDefinition.h"
#include "VandrelPictureTestSupport.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelQuestLogState.h"
#include "VandrelQuestMarks.h"
#include "VandrelTickMark.h"
#include "VandrelZoneFacts.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
FVandrelJournalStep Step(const char* Text, int32 Required, int32 Current, bool bSatisfied,
                         const char* Kind = "gather")
{
	FVandrelJournalStep Out;
	Out.Kind = FName(Kind);
	Out.Text = FString(Text);
	Out.RequiredCount = Required;
	Out.Current = Current;
	Out.bSatisfied = bSatisfied;
	return Out;
}

FVandrelJournalQuest Quest(const char* Id, const char* Name, const char* State,
                           std::vector<FVandrelJournalStep> Steps)
{
	FVandrelJournalQuest Out;
	Out.QuestId = FName(Id);
	Out.Name = FString(Name);
	Out.State = FName(State);
	for (const FVandrelJournalStep& One : Steps)
	{
		Out.Steps.Add(One);
	}
	return Out;
}

std::string Text(const UTextBlock* Block)
{
	return Block != nullptr ? Block->GetText().ToString().ToUtf8() : std::string("<none>");
}

bool Shown(const UWidget* Widget)
{
	return Widget != nullptr && Widget->GetVisibility() != ESlateVisibility::Collapsed;
}

std::vector<std::string> Names(const UVandrelHudWidget* Hud)
{
	std::vector<std::string> Out;
	for (int32 Row = 0; Row < 4; ++Row)
	{
		if (Shown(Hud->GetTrackerRow(Row).Row))
		{
			Out.push_back(Text(Hud->GetTrackerRow(Row).Name));
		}
	}
	return Out;
}

FVector2D Middle(const UWidget* Widget)
{
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	return Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
}

// The next frame's picture read in the minimap disc's units, from its centre.
struct FDiscPicture
{
	VandrelPictureTest::FPicture Picture;
	FVector2D Centre;
	double Scale = 1.0;
	FColor At(double X, double Y) const
	{
		return Picture.At(static_cast<int32>(Centre.X + X * Scale), static_cast<int32>(Centre.Y + Y * Scale));
	}
};

FDiscPicture PictureOfDisc(FVandrelHudTestGame& Game, const UVandrelHudWidget* Hud)
{
	FDiscPicture Disc;
	Disc.Picture = VandrelPictureTest::TakePicture(Game);
	const FGeometry& Geometry = Hud->HudMinimapDisc->GetCachedGeometry();
	Disc.Centre = Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
	Disc.Scale = Geometry.GetAccumulatedLayoutScale();
	return Disc;
}

bool Near(const FColor& Got, const FColor& Want)
{
	return VandrelPictureTest::Near(Got, Want, 12);
}
} // namespace

TEST(VandrelHudTracker, RowsFollowTheJournalAndClicksSelectOrUntrackForThisCharacterOnly)
{
	FVandrelHudTestGame Game;
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	Game.Controller->EnterCursorMode();
	Game.Frame(2);
	UVandrelQuestLogState* LogState = UVandrelQuestLogState::FromWidget(Hud);
	ASSERT_NE(LogState, nullptr);
	ASSERT_NE(Hud->HudTracker, nullptr);
	ASSERT_NE(Hud->HudTrackerTickTemplate, nullptr) << "the Blueprint carries the tick template";
	EXPECT_FALSE(Shown(Hud->HudTrackerTickTemplate));
	// Nothing in the journal: the whole tracker is collapsed.
	EXPECT_FALSE(Shown(Hud->HudTracker));

	AVandrelPlayerState* State = Game.Controller->GetPlayerState<AVandrelPlayerState>();
	ASSERT_NE(State, nullptr);
	FVandrelJournalSnapshot Journal;
	Journal.Version = 3;
	Journal.Quests.Add(Quest("q_done", "Done Already", "completed", {}));
	Journal.Quests.Add(Quest("q_nameless", "", "active", {}));
	Journal.Quests.Add(Quest("q_reed", "Reeds for the Roof", "active",
	                         {Step("Gather reed fibre from the flats.", 5, 2, false)}));
	Journal.Quests.Add(Quest("q_tide", "What the Tide Left", "active",
	                         {Step("Find the wreck.", 1, 1, true, "explore"),
	                          Step("Tell the harbourmaster.", 1, 0, false, "talk")}));
	Journal.Quests.Add(Quest("q_deer", "Marsh Deer", "active", {Step("Hunt deer.", 3, 7, false, "kill")}));
	Journal.Quests.Add(Quest("q_bare", "No Steps Yet", "active", {}));
	Journal.Quests.Add(Quest("q_fifth", "The Fifth", "active", {Step("Wait.", 1, 0, false)}));
	State->SetJournal(Journal);
	Game.Frame(2);

	// Five active named quests show the first four, in journal order.
	EXPECT_TRUE(Shown(Hud->HudTracker));
	EXPECT_EQ(Names(Hud), (std::vector<std::string>{"Reeds for the Roof", "What the Tide Left", "Marsh Deer",
	                                                "No Steps Yet"}));
	struct FRow
	{
		int32 Row;
		std::string Step; // empty: collapsed
		bool bMark;
	};
	const FRow Rows[] = {
	    {0, "Gather reed fibre from the flats. (2/5)", false},
	    {1, "Tell the harbourmaster.", true}, // only the final talk is left: ready
	    {2, "Hunt deer. (3/3)", false},
	    {3, "", false},
	};
	for (const FRow& Row : Rows)
	{
		const FVandrelHudTrackerRow& Widgets = Hud->GetTrackerRow(Row.Row);
		EXPECT_EQ(Shown(Widgets.Step), !Row.Step.empty()) << Row.Row;
		if (!Row.Step.empty())
		{
			EXPECT_EQ(Text(Widgets.Step), Row.Step) << Row.Row;
		}
		EXPECT_EQ(Shown(Widgets.Mark), Row.bMark) << Row.Row;
		EXPECT_FALSE(Shown(Widgets.Steps)) << Row.Row;
		EXPECT_EQ(Text(Widgets.Mark), "?") << "the ready glyph comes from the Blueprint";
	}

	// A plain click on the second row selects its quest, opens it out into
	// ticks (the mark in place of the open talk step) and asks for the map.
	const FVandrelHudTrackerRow& Tide = Hud->GetTrackerRow(1);
	ASSERT_NE(Tide.Button, nullptr);
	Game.Frame();
	Game.App().SetCursorPos(Middle(Tide.Button));
	Game.App().ProcessMouseMoveEvent(Game.App().MakePointerEvent(Middle(Tide.Button)));
	Game.App().ProcessMouseButtonDownEvent(
	    Game.App().MakePointerEvent(Middle(Tide.Button), EKeys::LeftMouseButton));
	Game.App().ProcessMouseButtonUpEvent(
	    Game.App().MakePointerEvent(Middle(Tide.Button), EKeys::LeftMouseButton));
	Game.Frame();
	EXPECT_EQ(LogState->GetSelectedQuest(), FName(TEXT("q_tide")));
	EXPECT_EQ(Game.CountUILines("Log: " + Str(Hud->GetName()) + ": the tracker opened q_tide on the map"), 1);
	EXPECT_EQ(
	    Game.CountUILines("Log: " + Str(Hud->GetName()) + ": map asked for with none open -> outcome 3"), 1);
	// The map opened over the display; the rest looks at the tracker itself.
	EXPECT_EQ(Hud->GetOpenPanel(), EVandrelPanel::Map);
	EXPECT_TRUE(Hud->CloseOpenPanel(EVandrelPanel::Map));
	EXPECT_FALSE(Shown(Tide.Step));
	EXPECT_FALSE(Shown(Tide.Mark));
	ASSERT_TRUE(Shown(Tide.Steps));
	ASSERT_EQ(Tide.Steps->GetChildrenCount(), 2);
	const UHorizontalBox* First = Cast<UHorizontalBox>(Tide.Steps->GetChildAt(0));
	const UHorizontalBox* Second = Cast<UHorizontalBox>(Tide.Steps->GetChildAt(1));
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);
	const UVandrelTickMark* Tick = Cast<UVandrelTickMark>(First->GetChildAt(0));
	ASSERT_NE(Tick, nullptr);
	EXPECT_EQ(Tick->Shape, EVandrelTickShape::Box);
	EXPECT_TRUE(Tick->bTicked);
	EXPECT_EQ(Tick->Size, Hud->HudTrackerTickTemplate->Size);
	EXPECT_EQ(Tick->Ink, Hud->HudTrackerTickTemplate->Ink);
	EXPECT_EQ(Text(Cast<UTextBlock>(First->GetChildAt(1))), "Find the wreck.");
	// In the picture the done step's box carries the template's tick ink.
	Game.Frame();
	const VandrelPictureTest::FPicture Picture = VandrelPictureTest::TakePicture(Game);
	ASSERT_GT(Picture.Width, 0);
	const FSlateRect Box = VandrelPictureTest::RectOf(Tick);
	ASSERT_GT(Box.Right - Box.Left, 2.0);
	EXPECT_GE(
	    VandrelPictureTest::CountNear(Picture, Box, Hud->HudTrackerTickTemplate->TickInk.ToFColor(true), 24),
	    3)
	    << "the tick inside the done step's box";
	EXPECT_EQ(Text(Cast<UTextBlock>(Second->GetChildAt(0))), "?");
	EXPECT_EQ(Text(Cast<UTextBlock>(Second->GetChildAt(1))), "Tell the harbourmaster.");

	// A Shift-click untracks the third row for this character: the fifth
	// quest comes in; another character on this desk still tracks it.
	const FString Key = Hud->GetQuestLogKey();
	Game.App().ProcessKeyDownEvent(Game.App().MakeKeyEvent(EKeys::LeftShift));
	Hud->GetTrackerRow(2).Button->OnClicked.Broadcast();
	Game.App().ProcessKeyUpEvent(Game.App().MakeKeyEvent(EKeys::LeftShift));
	EXPECT_EQ(Names(Hud), (std::vector<std::string>{"Reeds for the Roof", "What the Tide Left",
	                                                "No Steps Yet", "The Fifth"}));
	EXPECT_FALSE(LogState->IsTracked(Key, FName(TEXT("q_deer"))));
	EXPECT_TRUE(LogState->IsTracked(Key + TEXT("-other"), FName(TEXT("q_deer"))));
	EXPECT_EQ(Hud->GetTrackedQuestId(3), FName(TEXT("q_fifth")));

	// A journal of nothing active collapses it again.
	FVandrelJournalSnapshot Empty;
	Empty.Version = 4;
	State->SetJournal(Empty);
	Game.Frame();
	EXPECT_FALSE(Shown(Hud->HudTracker));
	EXPECT_EQ(Hud->GetTrackedQuestId(0), NAME_None);
	// A row clicked after its quest left does nothing.
	Hud->ClickTrackerRow(0);
	EXPECT_EQ(Game.CountUILines("Log: " + Str(Hud->GetName()) + ": the tracker opened q_reed on the map"), 0);
}

namespace
{
FVandrelQuestMarkJudgement Offer(FName QuestId)
{
	FVandrelQuestMarkJudgement Out;
	Out.Mark = EVandrelQuestMark::Available;
	Out.QuestId = QuestId;
	return Out;
}
} // namespace

TEST(VandrelHudMinimap, PeopleAreJudgedOnceUntilTheirInputsChangeAndPlacedInsideTheDisc)
{
	FVandrelHudTestGame Game;
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	Game.Frame();
	// The test zone's facts: north 0, extent 24000 centred on the origin, a
	// scale of 12 uu a disc unit (0.1 of the map on a 200-unit disc).
	FVandrelZoneFacts Facts;
	Facts.ExtentUu = 24000.0f;
	Hud->UseMinimapFacts(Facts, 12.0f);
	const float Radius = 95.0f;

	// Twenty people in the world, all listed; one without an id is not. The
	// gathering settles the inputs its judgements are made under.
	AVandrelPlayerState* State = Game.Controller->GetPlayerState<AVandrelPlayerState>();
	ASSERT_NE(State, nullptr);
	std::vector<FVandrelMinimapPerson> Crowd;
	for (int32 Index = 0; Index < 20; ++Index)
	{
		AVandrelNpc* Person = Game.World->SpawnActor<AVandrelNpc>(AVandrelNpc::StaticClass());
		ASSERT_NE(Person, nullptr);
		const FName Id(*FString::Printf(TEXT("npc_crowd_%d"), Index));
		FVandrelNpcDefinition Row;
		Row.Id = Id;
		ASSERT_TRUE(Person->InitialiseFromContent(Row));
		Crowd.push_back({Id, 0.0, 0.0});
	}
	Game.World->SpawnActor<AVandrelNpc>(AVandrelNpc::StaticClass());
	Hud->GatherPersonMarks(FVector2D::ZeroVector, Radius);
	EXPECT_EQ(Hud->GetMinimapQuestPeople(), 20);

	// Placement: at the radius drawn, a hair beyond not; no id not counted.
	struct FCase
	{
		const char* Id;
		double X, Y;
		bool bPlaced;
		FVector2D At;
	};
	const FCase Cases[] = {
	    {"npc_ahead", 120.0, 0.0, true, FVector2D(0.0, -10.0)},
	    {"npc_right", 0.0, 120.0, true, FVector2D(10.0, 0.0)},
	    {"npc_rim", 95.0 * 12.0, 0.0, true, FVector2D(0.0, -95.0)},
	    {"npc_beyond", 95.0 * 12.0 + 0.5, 0.0, false, FVector2D()},
	    {nullptr, 0.0, 0.0, false, FVector2D()},
	};
	std::vector<FVandrelMinimapPerson> People;
	for (const FCase& Case : Cases)
	{
		People.push_back({Case.Id != nullptr ? FName(Case.Id) : NAME_None, Case.X, Case.Y});
	}
	int32 Judged = 0;
	const auto Judge = [&](FName Id)
	{
		++Judged;
		return Offer(Id);
	};
	const auto Place = [&](const std::vector<FVandrelMinimapPerson>& Who)
	{
		Judged = 0;
		Hud->PlaceMinimapQuestGlyphs(TArrayView<const FVandrelMinimapPerson>(Who.data(), Who.size()),
		                             FVector2D::ZeroVector, Radius, Judge);
		return Judged;
	};
	EXPECT_EQ(Place(People), 4);
	EXPECT_EQ(Hud->GetMinimapQuestPeople(), 4);
	ASSERT_EQ(Hud->GetMinimapGlyphs().Num(), 3);
	int32 Glyph = 0;
	for (const FCase& Case : Cases)
	{
		if (Case.bPlaced)
		{
			const FVandrelMinimapGlyph& Placed = Hud->GetMinimapGlyphs()[Glyph++];
			EXPECT_NEAR(Placed.Position.X, Case.At.X, 1e-6) << Case.Id;
			EXPECT_NEAR(Placed.Position.Y, Case.At.Y, 1e-6) << Case.Id;
			EXPECT_EQ(Placed.Glyph, TEXT("!"));
		}
	}
	// Nobody is judged twice while nothing changed, gathered or not; the
	// gathering judged and cached the whole crowd.
	Hud->GatherPersonMarks(FVector2D::ZeroVector, Radius);
	EXPECT_EQ(Place(People), 0);
	EXPECT_EQ(Place(Crowd), 0);

	// Each input changed empties the cache: everybody is judged afresh.
	struct FChange
	{
		const char* What;
		std::function<void()> Apply;
	};
	const FChange Changes[] = {
	    {"level", [&] { State->SetCharacterLevel(State->GetCharacterLevel() + 1); }},
	    {"journal",
	     [&]
	     {
		     FVandrelJournalSnapshot Journal = State->GetJournal();
		     ++Journal.Version;
		     State->SetJournal(Journal);
	     }},
	};
	for (const FChange& Change : Changes)
	{
		Change.Apply();
		Hud->GatherPersonMarks(FVector2D::ZeroVector, Radius);
		EXPECT_EQ(Place(People), 4) << Change.What;
	}

	// With the scale unknown nothing is placed and the cache survives the
	// input change it would otherwise drop.
	Hud->UseMinimapFacts(Facts, 0.0f);
	State->SetCharacterLevel(State->GetCharacterLevel() + 1);
	Hud->GatherPersonMarks(FVector2D::ZeroVector, Radius);
	Hud->UseMinimapFacts(Facts, 12.0f);
	EXPECT_EQ(Place(People), 0);
}

TEST(VandrelHudMinimap, TheDiscDrawsTheWorldAroundThePlayerAndTakesItsClick)
{
	// With the bundle held (a row makes the game parse it): its quests judge the people.
	FVandrelHudTestGame Game({}, {{"quest_trivial_level_gap", "2"}});
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	ASSERT_NE(Hud->HudMinimapDisc, nullptr);
	EXPECT_EQ(Hud->HudMinimapDisc->GetBrush().ImageSize, FVector2D(200.0, 200.0));
	// The shipped disc wears the minimap's material, whose window is a tenth
	// of the map.
	const UMaterialInstanceDynamic* Instance = Hud->HudMinimapDisc->GetDynamicMaterial();
	ASSERT_NE(Instance, nullptr);
	ASSERT_NE(Instance->GetMaterial(), nullptr);
	EXPECT_EQ(Str(Instance->GetMaterial()->GetPathName()), "/Game/UI/Art/M_VN_Minimap.M_VN_Minimap");
	EXPECT_FLOAT_EQ(Instance->K2_GetScalarParameterValue(FName(TEXT("WindowScale"))), 0.1f);
	// The test zone's facts: north 0, extent 24000, centred on the origin, and
	// a map of one deep green, so the disc's picture is known everywhere.
	const FColor MapGreen(0x2F, 0x4F, 0x3A);
	const FColor RingInk(0x2B, 0x26, 0x20);
	UTexture2D* MapPicture =
	    NewObject<UTexture2D>(CreatePackage(TEXT("/Game/Test/T_Map_HudMinimap")), UTexture2D::StaticClass(),
	                          FName(TEXT("T_Map_HudMinimap")));
	TArray<FColor> Green;
	Green.Init(MapGreen, 64 * 64);
	MapPicture->SetPixels(64, 64, Green);
	ATargetPoint* Facts = Game.World->SpawnActor<ATargetPoint>(ATargetPoint::StaticClass());
	ASSERT_NE(Facts, nullptr);
	for (const TCHAR* Tag : {TEXT("north_yaw:0"), TEXT("map_extent_uu:24000"), TEXT("map_centre_uu:0,0"),
	                         TEXT("minimap:/Game/Test/T_Map_HudMinimap.T_Map_HudMinimap")})
	{
		Facts->Tags.Add(FName(Tag));
	}
	// A living creature 120 units ahead along X, a dead one beside the pawn.
	const FVector Here = Game.Pawn->GetActorLocation();
	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	ASSERT_NE(Game.World->SpawnActor<AVandrelCreature>(Here + FVector(120.0, 0.0, 0.0), FRotator::ZeroRotator,
	                                                   Parameters),
	          nullptr);
	AVandrelCreature* Dead = Game.World->SpawnActor<AVandrelCreature>(Here + FVector(0.0, 60.0, 0.0),
	                                                                  FRotator::ZeroRotator, Parameters);
	ASSERT_NE(Dead, nullptr);
	Dead->SetState(EVandrelCreatureState::Dead);
	// Another player 240 units along Y: to the right. The player's own state
	// is in the game's list too, with the player's own pawn.
	AVandrelCharacter* Other = Game.World->SpawnActor<AVandrelCharacter>(Here + FVector(0.0, 240.0, 0.0),
	                                                                     FRotator::ZeroRotator, Parameters);
	ASSERT_NE(Other, nullptr);
	AVandrelPlayerState* OtherState =
	    Game.World->SpawnActor<AVandrelPlayerState>(AVandrelPlayerState::StaticClass());
	ASSERT_NE(OtherState, nullptr);
	OtherState->SetPawnPrivate(Other);
	AGameStateBase* GameState = Game.World->GetGameState();
	ASSERT_NE(GameState, nullptr);
	GameState->PlayerArray.AddUnique(OtherState);
	ASSERT_TRUE(GameState->PlayerArray.Contains(Game.Controller->PlayerState));
	ASSERT_EQ(Game.Controller->PlayerState->GetPawn(), Game.Pawn);
	// The warden, who offers a quest in this bundle, 360 units behind: below.
	AVandrelNpc* Warden = Game.World->SpawnActor<AVandrelNpc>(AVandrelNpc::StaticClass());
	ASSERT_NE(Warden, nullptr);
	FVandrelNpcDefinition WardenRow;
	WardenRow.Id = FName(TEXT("warden_osk"));
	ASSERT_TRUE(Warden->InitialiseFromContent(WardenRow));
	Warden->SetActorLocation(Here + FVector(-360.0, 0.0, 0.0));
	Game.Controller->SetControlRotation(FRotator(0.0, 0.0, 0.0));
	Hud->SetUpMinimap();
	EXPECT_EQ(Hud->GetMinimapUuPerDiscUnit(), 12.0f);
	Game.Frame(2);

	// The creature straight up and the other player to the right; the dead
	// body and the player's own pawn draw none.
	ASSERT_EQ(Hud->GetMinimapMarks().Num(), 2);
	EXPECT_NEAR(Hud->GetMinimapMarks()[0].Position.X, 0.0, 1e-6);
	EXPECT_NEAR(Hud->GetMinimapMarks()[0].Position.Y, -10.0, 1e-6);
	EXPECT_FALSE(Hud->GetMinimapMarks()[0].bOtherPlayer);
	EXPECT_NEAR(Hud->GetMinimapMarks()[1].Position.X, 20.0, 1e-6);
	EXPECT_NEAR(Hud->GetMinimapMarks()[1].Position.Y, 0.0, 1e-6);
	EXPECT_TRUE(Hud->GetMinimapMarks()[1].bOtherPlayer);
	float Heading = -1.0f;
	ASSERT_TRUE(Hud->GetMinimapHeading(Heading));
	EXPECT_EQ(Heading, 0.0f);
	ASSERT_EQ(Hud->GetMinimapGlyphs().Num(), 1);
	const FVandrelMinimapGlyph& Offer = Hud->GetMinimapGlyphs()[0];
	EXPECT_EQ(Offer.Glyph, TEXT("!"));
	EXPECT_NEAR(Offer.Position.X, 0.0, 1e-6);
	EXPECT_NEAR(Offer.Position.Y, 30.0, 1e-6);
	EXPECT_EQ(Offer.Ink, VandrelQuestMarks::InkColour(EVandrelMarkInk::Gold));

	// The picture: the creature's dot 10 units above the disc's centre in its
	// ash, the chevron's left arm in bone, and neither well away from both.
	const FDiscPicture Disc = PictureOfDisc(Game, Hud);
	ASSERT_GT(Disc.Picture.Width, 0);
	const auto At = [&Disc](double X, double Y) { return Disc.At(X, Y); };
	const FColor Ash(0xA9, 0xA7, 0xA1);
	const FColor Bone(0xE8, 0xE6, 0xE1);
	EXPECT_TRUE(Near(At(-3.0, -12.0), Ash));
	EXPECT_TRUE(Near(At(3.0, -12.0), Ash));
	EXPECT_TRUE(Near(At(18.0, -2.0), FColor(0x27, 0x6E, 0x6E)));
	EXPECT_TRUE(Near(At(22.0, 2.0), FColor(0x27, 0x6E, 0x6E)));
	int32 BoneNear = 0;
	for (double Dy = 5.0; Dy <= 7.0; Dy += 0.5)
	{
		for (double Dx = -8.0; Dx <= -3.0; Dx += 0.5)
		{
			BoneNear += Near(At(Dx, Dy), Bone) ? 1 : 0;
		}
	}
	EXPECT_GE(BoneNear, 1) << "the chevron's left arm passes 5 to 7 units below the centre";
	// The warden's "!" in its gold, its stroke down the middle of its place.
	const FColor Gold = Offer.Ink.ToFColor(true);
	int32 GoldNear = 0;
	for (double Dy = 20.0; Dy <= 36.0; Dy += 1.0)
	{
		for (double Dx = -2.0; Dx <= 2.0; Dx += 1.0)
		{
			GoldNear += Near(At(Dx, Dy), Gold) ? 1 : 0;
		}
	}
	EXPECT_GE(GoldNear, 5) << "the glyph's ink below the centre";
	EXPECT_FALSE(Near(At(-40.0, -40.0), Ash));
	EXPECT_FALSE(Near(At(-40.0, -40.0), Bone));
	// Between the marks the disc shows the map; its square's corners, outside
	// the disc, do not.
	for (const FVector2D& Inside : {FVector2D(-40.0, -40.0), FVector2D(60.0, 30.0), FVector2D(0.0, 90.0)})
	{
		EXPECT_TRUE(Near(At(Inside.X, Inside.Y), MapGreen)) << Str(Inside.ToString());
	}
	for (const FVector2D& Corner : {FVector2D(-92.0, -92.0), FVector2D(92.0, 92.0)})
	{
		EXPECT_FALSE(Near(At(Corner.X, Corner.Y), MapGreen)) << Str(Corner.ToString());
	}
	// The ring is a dark line round the disc's edge, and the minimap's square
	// corners show the world through it, never a blank brush.
	const FColor White(0xFF, 0xFF, 0xFF);
	for (const FVector2D& Corner :
	     {FVector2D(-104.0, -104.0), FVector2D(-90.0, -90.0), FVector2D(104.0, -104.0),
	      FVector2D(-104.0, 104.0), FVector2D(92.0, 92.0)})
	{
		EXPECT_FALSE(Near(At(Corner.X, Corner.Y), White)) << Str(Corner.ToString());
		EXPECT_FALSE(Near(At(Corner.X, Corner.Y), RingInk)) << Str(Corner.ToString());
	}
	for (const FVector2D& Edge : {FVector2D(0.0, -102.0), FVector2D(102.0, 0.0), FVector2D(0.0, 102.0),
	                              FVector2D(-102.0, 0.0), FVector2D(72.0, 72.0)})
	{
		EXPECT_TRUE(VandrelPictureTest::Near(At(Edge.X, Edge.Y), RingInk, 24)) << Str(Edge.ToString());
	}

	// Turned 90 degrees past north the chevron points right.
	Game.Controller->SetControlRotation(FRotator(0.0, 90.0, 0.0));
	Game.Frame();
	ASSERT_TRUE(Hud->GetMinimapHeading(Heading));
	EXPECT_EQ(Heading, 90.0f);

	// The disc takes its click through the interface: the left button asks
	// for the map, the right one is left to the game.
	const std::string MapLine = "Log: " + Str(Hud->GetName()) + ": map asked for with none open -> outcome 3";
	Game.Controller->EnterCursorMode();
	Game.Frame();
	for (const FKey& Button : {EKeys::RightMouseButton, EKeys::LeftMouseButton})
	{
		const FVector2D Point = Disc.Centre + FVector2D(40.0, 40.0);
		Game.App().SetCursorPos(Point);
		Game.App().ProcessMouseMoveEvent(Game.App().MakePointerEvent(Point));
		Game.App().ProcessMouseButtonDownEvent(Game.App().MakePointerEvent(Point, Button));
		Game.App().ProcessMouseButtonUpEvent(Game.App().MakePointerEvent(Point, Button));
		Game.Frame();
		EXPECT_EQ(Game.CountUILines(MapLine), Button == EKeys::LeftMouseButton ? 1 : 0)
		    << Str(Button.ToString());
	}
}

TEST(VandrelHudMinimap, OnTheZoneMapTheDiscAndTheWorldMapReadTheZonesFactsAndDrawItsPicture)
{
	FVandrelHudTestGame Game;
	// The shipped zone map's actors, read through an overlay that leaves out
	// its game mode: the zone's own lives in the server, which the client's
	// interface does not link.
	const std::filesystem::path Overlay =
	    std::filesystem::temp_directory_path() / ("vandrel-hud-zone-map-" + std::to_string(::getpid()));
	std::ifstream In(VANDREL_PROJECT_DIR "/Content/Maps/Dezazar.json");
	std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
	const size_t Mode = Text.find("\"GameMode\"");
	ASSERT_NE(Mode, std::string::npos);
	Text.erase(Mode, Text.find('\n', Mode) + 1 - Mode);
	std::filesystem::create_directories(Overlay / "Maps");
	std::ofstream(Overlay / "Maps" / "Dezazar.json") << Text;
	FAssetRegistry::Get().SetContentOverlay(TEXT("/Game/"), FString(Overlay.string().c_str()));
	FMapData Data;
	FString Error;
	const bool bRead = FMapLoader::LoadMapData(TEXT("/Game/Maps/Dezazar"), Data, Error);
	FAssetRegistry::Get().SetContentOverlay(TEXT("/Game/"), FString());
	std::filesystem::remove_all(Overlay);
	ASSERT_TRUE(bRead) << Str(Error);
	ASSERT_TRUE(FMapLoader::SpawnActors(Game.World, Data, Error)) << Str(Error);
	// The level's facts agree with its own compass: each wall named for a
	// quarter lies on that side of the drawn map (greater yaws turn clockwise,
	// so east is a quarter turn past north), and the picture is painted the
	// way the facts turn the world: the rock's grey and the pillar's stone lie
	// where the facts place them.
	FVandrelZoneFacts ZoneFacts;
	ASSERT_TRUE(VandrelZoneFacts::ReadFromWorld(Game.World, ZoneFacts));
	const auto Uv = [&ZoneFacts](const AActor* Actor)
	{
		const FVector At = Actor->GetActorLocation();
		return FVandrelZoneFacts::WorldToMapUv(FVector2D(At.X, At.Y), ZoneFacts.CentreUu, ZoneFacts.ExtentUu,
		                                       ZoneFacts.NorthYaw);
	};
	const auto Named = [&Game](const TCHAR* Name) -> const AActor*
	{
		for (TActorIterator<AActor> It(Game.World); It; ++It)
		{
			if ((*It)->GetFName() == FName(Name))
			{
				return *It;
			}
		}
		return nullptr;
	};
	const struct
	{
		const TCHAR* Wall;
		FVector2D Side; // from the map's centre, the picture's Y downwards
	} Walls[] = {{TEXT("Wall_North"), {0.0, -1.0}},
	             {TEXT("Wall_East"), {1.0, 0.0}},
	             {TEXT("Wall_South"), {0.0, 1.0}},
	             {TEXT("Wall_West"), {-1.0, 0.0}}};
	for (const auto& Each : Walls)
	{
		const AActor* Wall = Named(Each.Wall);
		ASSERT_NE(Wall, nullptr) << Str(Each.Wall);
		const FVector2D Off = Uv(Wall) - FVector2D(0.5, 0.5);
		EXPECT_GT(Off.X * Each.Side.X + Off.Y * Each.Side.Y, 0.5)
		    << Str(Each.Wall) << " at " << Str(Off.ToString());
		EXPECT_NEAR(Off.X * Each.Side.Y - Off.Y * Each.Side.X, 0.0, 1e-3) << Str(Each.Wall);
	}
	UTexture2D* Painted = LoadObject<UTexture2D>(nullptr, *ZoneFacts.MinimapPath);
	ASSERT_NE(Painted, nullptr);
	ASSERT_TRUE(Painted->HasPixels());
	const int32 Side = Painted->GetSizeX();
	ASSERT_EQ(Painted->GetSizeY(), Side);
	const FColor* Pixels =
	    static_cast<const FColor*>(Painted->GetPlatformData()->Mips[0].BulkData.LockReadOnly());
	const struct
	{
		const TCHAR* Feature;
		FColor Ink;
	} Features[] = {{TEXT("Reed_Rock_1"), FColor(0x7A, 0x78, 0x72)},
	                {TEXT("Old_Pillar"), FColor(0x9A, 0x93, 0x84)}};
	for (const auto& Each : Features)
	{
		const AActor* Feature = Named(Each.Feature);
		ASSERT_NE(Feature, nullptr) << Str(Each.Feature);
		const FVector2D At = Uv(Feature) * static_cast<double>(Side);
		const FColor Found = Pixels[static_cast<int32>(At.Y) * Side + static_cast<int32>(At.X)];
		EXPECT_TRUE(Near(Found, Each.Ink)) << Str(Each.Feature) << " paints " << Str(Found.ToString());
	}
	// Well away from the landing's features and between the picture's lines:
	// the disc's points sampled below land on plain ground.
	Game.Pawn->SetActorLocation(FVector(-5500.0, -5500.0, 100.0));
	Game.Controller->SetControlRotation(FRotator(0.0, 0.0, 0.0));
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	EXPECT_EQ(Game.CountUILines("Log: " + Str(Hud->GetName()) +
	                            ": minimap facts -- north_yaw 0, extent 24000 uu centred on (0, 0), map "
	                            "/Game/UI/Art/Maps/T_Map_Dezazar.T_Map_Dezazar; 12 uu a disc unit"),
	          1);
	EXPECT_EQ(Hud->GetMinimapUuPerDiscUnit(), 12.0f);
	for (const FCapturedLogLine& Entry : Game.Capture.GetEntries())
	{
		EXPECT_EQ(Str(Entry.Line).find("zone facts:"), std::string::npos) << Str(Entry.Line);
	}

	// The disc shows the zone's ground around the player, and nothing beyond its edge.
	const FDiscPicture Disc = PictureOfDisc(Game, Hud);
	ASSERT_GT(Disc.Picture.Width, 0);
	const auto At = [&Disc](double X, double Y) { return Disc.At(X, Y); };
	const FColor Ground(0x5E, 0x6B, 0x45);
	EXPECT_TRUE(Near(At(25.0, -25.0), Ground)) << Str(At(25.0, -25.0).ToString());
	EXPECT_TRUE(Near(At(-25.0, 25.0), Ground)) << Str(At(-25.0, 25.0).ToString());
	EXPECT_FALSE(Near(At(-92.0, -92.0), Ground)) << Str(At(-92.0, -92.0).ToString());

	// The world map finds the same facts and shows the picture, not its sentence.
	UVandrelMapWidget* Map =
	    UVandrelMapWidget::OpenMap(Game.Controller, false, nullptr, EVandrelMapTab::WorldMap);
	ASSERT_NE(Map, nullptr);
	Game.Frame(2);
	EXPECT_TRUE(Map->AreFactsRead());
	const UImage* Picture = Cast<UImage>(Map->WidgetTree->FindWidget(FName(TEXT("MapPicture"))));
	ASSERT_NE(Picture, nullptr);
	EXPECT_EQ(Picture->GetBrush().GetResourceObject(),
	          LoadObject<UTexture2D>(nullptr, TEXT("/Game/UI/Art/Maps/T_Map_Dezazar.T_Map_Dezazar")));
	EXPECT_EQ(Picture->GetVisibility(), ESlateVisibility::Visible);
	for (const std::string& Line : Game.UILines())
	{
		EXPECT_EQ(Line.find("carries no VN_ZoneFacts"), std::string::npos) << Line;
	}
	Map->CloseMap();
}

// On a zone the display opens when the controller arrives, and the player
// state replicates after it: the first tick that finds it follows its journal
// and draws what it already holds.
TEST(VandrelHudTracker, APlayerStateArrivingAfterTheDisplayIsFollowedFromItsFirstTick)
{
	FVandrelHudTestGame Game;
	APlayerState* Arriving = Game.Controller->PlayerState;
	AVandrelPlayerState* State = Cast<AVandrelPlayerState>(Arriving);
	ASSERT_NE(State, nullptr);
	FVandrelJournalSnapshot Journal;
	Journal.Version = 2;
	Journal.Quests.Add(Quest("q_reed", "Reeds for the Roof", "active",
	                         {Step("Gather reed fibre from the flats.", 5, 2, false)}));
	State->SetJournal(Journal);
	Game.Controller->PlayerState = nullptr;
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	Game.Frame(2);
	EXPECT_FALSE(Shown(Hud->HudTracker));
	EXPECT_EQ(Game.CountUILines("Log: " + Str(Hud->GetName()) +
	                            ": the player state has not arrived yet; its bar, journal and experience are "
	                            "followed once it does"),
	          1);

	Game.Controller->PlayerState = Arriving;
	Game.Frame(2);
	EXPECT_EQ(Names(Hud), (std::vector<std::string>{"Reeds for the Roof"}));
	Journal.Version = 3;
	Journal.Quests.Add(Quest("q_deer", "Marsh Deer", "active", {Step("Hunt deer.", 3, 1, false, "kill")}));
	State->SetJournal(Journal);
	Game.Frame(2);
	EXPECT_EQ(Names(Hud), (std::vector<std::string>{"Reeds for the Roof", "Marsh Deer"}));
	EXPECT_EQ(Game.CountUILines("Log: " + Str(Hud->GetName()) +
	                            ": the player state arrived; its bar, journal and experience are followed"),
	          1);
}
