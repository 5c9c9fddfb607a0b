// Creature and person plates in a standalone game: hung as the actors begin
// play, following the creature's condition, drawn over their anchors.

#include "VandrelCreaturePlates.h"
#include "Components/CapsuleComponent.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "Components/WidgetComponent.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/DamageType.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/EngineFlavour.h"
#include "Rendering/SlateImage.h"
#include "VandrelAbilityVfx.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelCreaturePlateWidget.h"
#include "VandrelHudTestGame.h"
#include "VandrelHudWidget.h"
#include "VandrelNpc.h"
#include "VandrelNpcDefinition.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelUILog.h"
#include "VandrelUITestGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{
// Spawns in two halves so that the creature has its name, level 7 and 120 health by the time it
// begins play, which is when its plate is hung. Filling in the definition after FinishSpawning
// would let the plate be hung over a creature without a name.
AVandrelCreature* SpawnWolf(UWorld* World, const FVector& Location, bool bDead = false)
{
	FActorSpawnParameters Parameters;
	Parameters.bDeferConstruction = true;
	// Tests place wolves only some 30 units apart, so a spawn must not be refused or moved because
	// the place is taken.
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	AVandrelCreature* Creature =
	    World->SpawnActor<AVandrelCreature>(Location, FRotator::ZeroRotator, Parameters);
	FVandrelCreatureDefinition Definition;
	Definition.Id = FName(TEXT("myrvarg"));
	Definition.DisplayName = FText::FromString(TEXT("Mire Wolf"));
	Definition.Stats.Add(FName(TEXT("health")), 120.0f);
	Creature->InitialiseFromDefinition(Definition, 7);
	// The state is set before play begins, so the plate of a dead creature has to start out
	// collapsed without any condition change being broadcast.
	if (bDead)
	{
		Creature->SetState(EVandrelCreatureState::Dead);
	}
	Creature->FinishSpawning(FTransform(FRotator::ZeroRotator, Location));
	return Creature;
}

// The same two halves as for a wolf: the content row goes in before FinishSpawning, so the name is
// known when the person's plate is hung.
AVandrelNpc* SpawnPerson(UWorld* World, const FVector& Location)
{
	FActorSpawnParameters Parameters;
	Parameters.bDeferConstruction = true;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	AVandrelNpc* Person = World->SpawnActor<AVandrelNpc>(Location, FRotator::ZeroRotator, Parameters);
	FVandrelNpcDefinition Row;
	Row.Id = FName(TEXT("npc_harbourmaster"));
	Row.DisplayName = TEXT("Halla Tideward");
	Person->InitialiseFromContent(Row);
	Person->FinishSpawning(FTransform(FRotator::ZeroRotator, Location));
	return Person;
}

// Gives null in three cases: the creature has no entry, its component has been destroyed, or the
// component holds no widget of the plate class. It serves the creature map only; persons are kept
// in a map of their own and the tests look them up there.
UVandrelCreaturePlateWidget*
PlateOf(const TMap<TWeakObjectPtr<AVandrelCreature>, TWeakObjectPtr<UWidgetComponent>>& Map,
        AVandrelCreature* Creature)
{
	const TWeakObjectPtr<UWidgetComponent>* Entry = Map.Find(Creature);
	return Entry != nullptr && Entry->IsValid()
	           ? Cast<UVandrelCreaturePlateWidget>((*Entry)->GetUserWidgetObject())
	           : nullptr;
}

TEST(VandrelCreaturePlates, EachCreatureAndPersonWearsOnePlateThatFollowsItsCondition)
{
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
	UVandrelCreaturePlates* Plates = Game.GameInstance->GetSubsystem<UVandrelCreaturePlates>();
	ASSERT_NE(Plates, nullptr);
	ASSERT_NE(Plates->GetPlateClass().Get(), nullptr);
	const FVector Here = Game.Pawn->GetActorLocation();
	AVandrelCreature* Wolf = SpawnWolf(Game.World, Here + FVector(600, 0, 0));
	AVandrelCreature* Body = SpawnWolf(Game.World, Here + FVector(600, -300, 0), true);
	AVandrelNpc* Halla = SpawnPerson(Game.World, Here + FVector(600, 300, 0));
	Game.Frame();
	// The dead wolf counts too: its plate is hung but collapsed. The person is counted apart from
	// the creatures.
	EXPECT_EQ(Plates->GetPlateCount(), 2);
	EXPECT_EQ(Plates->GetPersonPlateCount(), 1);
	// The count in the line is taken as each plate is hung. The living wolf is spawned first, so
	// its line says 1 although two creatures have plates by now.
	EXPECT_EQ(Game.CountUILines("Log: creature plates: plate hung over " + Str(Wolf->GetName()) +
	                            " (Mire Wolf), 1 plate(s) now"),
	          1);
	EXPECT_EQ(Game.CountUILines("Log: creature plates: name hung over " + Str(Halla->GetName()) +
	                            " (Halla Tideward), 1 person plate(s) now"),
	          1);

	// The component: screen space, its bottom centre 24 above the capsule.
	UWidgetComponent* Component = Plates->Plates.FindRef(Wolf).Get();
	ASSERT_NE(Component, nullptr);
	EXPECT_EQ(Str(Component->GetName()), "VandrelCreaturePlate");
	EXPECT_EQ(Component->GetWidgetSpace(), EWidgetSpace::Screen);
	// A pivot of half the width and the full height puts the widget's bottom centre on the
	// component's location, so the plate grows upwards from the anchor whatever its size.
	EXPECT_EQ(Component->GetPivot(), FVector2D(0.5, 1.0));
	EXPECT_TRUE(Component->GetDrawAtDesiredSize());
	EXPECT_NEAR(Component->GetRelativeLocation().Z,
	            Wolf->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() + 24.0, 1e-3);
	EXPECT_EQ(Str(Plates->PersonPlates.FindRef(Halla)->GetName()), "VandrelPersonPlate");

	// Name and level, the bar at the fraction, hidden while dead.
	UVandrelCreaturePlateWidget* WolfPlate = PlateOf(Plates->Plates, Wolf);
	ASSERT_NE(WolfPlate, nullptr);
	EXPECT_EQ(WolfPlate->GetFollowedCreature(), Wolf);
	// The trailing 7 is the level passed to InitialiseFromDefinition in SpawnWolf.
	EXPECT_EQ(Str(WolfPlate->PlateName->GetText().ToString()), "Mire Wolf 7");
	EXPECT_FLOAT_EQ(WolfPlate->PlateBar->GetPercent(), 1.0f);
	// Shown, but transparent to the mouse, so a plate does not take clicks meant for the world
	// behind it.
	EXPECT_EQ(WolfPlate->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(PlateOf(Plates->Plates, Body)->GetVisibility(), ESlateVisibility::Collapsed);
	// The event is broadcast by hand with a fraction and a state, so the plate is tested on what
	// it is told and the wolf's own health stays as it was.
	Wolf->OnConditionChanged.Broadcast(0.4f, EVandrelCreatureState::Alive);
	EXPECT_FLOAT_EQ(WolfPlate->PlateBar->GetPercent(), 0.4f);
	// Fractions outside 0 to 1 are clamped: -0.5 gives an empty bar and, below, 1.5 a full one.
	// Fleeing counts as living, so this does not hide the plate.
	Wolf->OnConditionChanged.Broadcast(-0.5f, EVandrelCreatureState::Fleeing);
	EXPECT_FLOAT_EQ(WolfPlate->PlateBar->GetPercent(), 0.0f);
	Wolf->OnConditionChanged.Broadcast(1.5f, EVandrelCreatureState::Dead);
	EXPECT_FLOAT_EQ(WolfPlate->PlateBar->GetPercent(), 1.0f);
	// Visibility follows the state and not the fraction: the bar is full here and the plate is
	// hidden all the same.
	EXPECT_EQ(WolfPlate->GetVisibility(), ESlateVisibility::Collapsed);
	Wolf->OnConditionChanged.Broadcast(1.0f, EVandrelCreatureState::Alive);
	EXPECT_EQ(WolfPlate->GetVisibility(), ESlateVisibility::HitTestInvisible)
	    << "back from the dead, shown again";

	// A person's plate: the name alone, never a bar, no mark while none is judged.
	UVandrelCreaturePlateWidget* HallaPlate =
	    Cast<UVandrelCreaturePlateWidget>(Plates->PersonPlates.FindRef(Halla)->GetUserWidgetObject());
	ASSERT_NE(HallaPlate, nullptr);
	EXPECT_EQ(Str(HallaPlate->PlateName->GetText().ToString()), "Halla Tideward");
	// Persons use the same plate class as creatures, so the bar exists in the widget and must be
	// collapsed for them.
	EXPECT_EQ(HallaPlate->PlateBar->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(HallaPlate->PlateMarkGold->GetVisibility(), ESlateVisibility::Collapsed);

	// A second begin-play hangs no second plate; a plate destroyed elsewhere is
	// not counted, and the next begin-play replaces it.
	AVandrelCreature::OnCreatureBeginPlay.Broadcast(Wolf);
	EXPECT_EQ(Plates->GetPlateCount(), 2);
	// The component must be the very same one, not a replacement that happens to leave the count
	// at 2.
	EXPECT_EQ(Plates->Plates.FindRef(Wolf).Get(), Component);
	Component->DestroyComponent(false);
	Game.Frame();
	// The map holds weak pointers. The wolf's entry is still there after its component has gone,
	// so the map has 2 entries while only the dead wolf's plate is counted.
	EXPECT_EQ(Plates->GetPlateCount(), 1);
	EXPECT_EQ(Plates->Plates.Num(), 2);
	AVandrelCreature::OnCreatureBeginPlay.Broadcast(Wolf);
	EXPECT_EQ(Plates->GetPlateCount(), 2);
	EXPECT_NE(Plates->Plates.FindRef(Wolf).Get(), nullptr);

	// Ended play drops the plate; a second end, or one for no actor, changes nothing.
	const TWeakObjectPtr<UWidgetComponent> BodyPlate = Plates->Plates.FindRef(Body);
	// Held weakly and checked while it is still alive, so that the later check for an invalid
	// pointer shows that the plate went away and was not missing from the start.
	ASSERT_TRUE(BodyPlate.IsValid());
	Body->Destroy();
	Game.Frame();
	EXPECT_EQ(Plates->Plates.Num(), 1);
	EXPECT_FALSE(BodyPlate.IsValid()) << "the plate went with its creature";
	const TWeakObjectPtr<UWidgetComponent> WolfComponent = Plates->Plates.FindRef(Wolf);
	// The wolf itself is not destroyed here, only its end of play is announced. Its component
	// therefore cannot vanish along with the actor; the subsystem has to destroy it, which is
	// checked after the next frame.
	AVandrelCreature::OnCreatureEndPlay.Broadcast(Wolf);
	EXPECT_EQ(Plates->Plates.Num(), 0);
	AVandrelCreature::OnCreatureEndPlay.Broadcast(Wolf);
	AVandrelCreature::OnCreatureEndPlay.Broadcast(nullptr);
	AVandrelNpc::OnNpcEndPlay.Broadcast(nullptr);
	EXPECT_EQ(Plates->Plates.Num(), 0);
	// The end-play calls for no actor must leave the harbourmaster's entry alone.
	EXPECT_EQ(Plates->PersonPlates.Num(), 1);
	Game.Frame();
	EXPECT_FALSE(WolfComponent.IsValid());
	Halla->Destroy();
	Game.Frame();
	EXPECT_EQ(Plates->GetPersonPlateCount(), 0);
	EXPECT_EQ(Plates->PersonPlates.Num(), 0);
}

// Compares red, green and blue one by one and leaves alpha out. With a tolerance of 6 a wanted red
// of 176 accepts 170 to 182. The bytes are widened to int before the subtraction, so a negative
// difference does not wrap round.
bool Near(const FColor& Got, const FColor& Want, int32 Tolerance)
{
	return std::abs(Got.R - Want.R) <= Tolerance && std::abs(Got.G - Want.G) <= Tolerance &&
	       std::abs(Got.B - Want.B) <= Tolerance;
}

// Counts the picture's pixels in the box that are close to the wanted colour. The edges are cut to
// whole pixels and the right and bottom ones are left out: a box from 10.7 to 20.2 covers columns
// 10 to 19. Pixels outside the picture are skipped, so a box that is empty or off the picture
// gives 0, and a check for 0 needs a box known to lie on it.
int32 CountNear(const FSlateImage& Image, const FSlateRect& Box, const FColor& Want)
{
	int32 Count = 0;
	for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
	{
		for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
		{
			if (X >= 0 && Y >= 0 && X < Image.Width && Y < Image.Height)
			{
				Count += Near(Image.GetPixel(X, Y), Want, 6) ? 1 : 0;
			}
		}
	}
	return Count;
}

TEST(VandrelCreaturePlates, APlateIsDrawnAboveItsCreaturesAnchorWithItsBarAtTheFraction)
{
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
	UVandrelCreaturePlates* Plates = Game.GameInstance->GetSubsystem<UVandrelCreaturePlates>();
	AVandrelCreature* Wolf = SpawnWolf(Game.World, Game.Pawn->GetActorLocation() + FVector(600, 0, 0));
	Game.Frame(2);
	UWidgetComponent* Component = Plates->Plates.FindRef(Wolf).Get();
	ASSERT_NE(Component, nullptr);
	// Half health gives the picture a filled and an empty half of the bar to compare.
	Wolf->OnConditionChanged.Broadcast(0.5f, EVandrelCreatureState::Alive);
	Game.Frame(2);

	FVector2D Anchor;
	ASSERT_TRUE(Game.Controller->ProjectWorldLocationToScreen(Component->GetComponentLocation(), Anchor));
	UVandrelCreaturePlateWidget* Plate = PlateOf(Plates->Plates, Wolf);
	const FSlateRect Bar = Plate->PlateBar->GetCachedGeometry().GetLayoutBoundingRect();
	// The bar must be wide enough for the two inset boxes below to contain pixels; otherwise the
	// check for no fill in the empty half would hold for nothing.
	ASSERT_GT(Bar.Right - Bar.Left, 20.0);
	// The plate's bottom centre sits on the anchor.
	EXPECT_NEAR((Bar.Left + Bar.Right) / 2.0, Anchor.X, 1.5);
	// The bar is the lowest part of a creature's plate, so its bottom edge stands for the plate's.
	EXPECT_NEAR(Bar.Bottom, Anchor.Y, 1.5);

	FSlateImage Picture;
	ASSERT_TRUE(FSlateApplication::Get().DrawGameWindow(Picture, true));
	const FColor Fill(0xB0, 0x1A, 0x1A);
	const double Middle = (Bar.Left + Bar.Right) / 2.0;
	// Both boxes stay 2 pixels away from the ends and from the middle and 1 from the top and
	// bottom, so that blended edge pixels are not judged. For a bar 100 wide, the filled box runs
	// from 2 to 48 and the empty one from 52 to 98.
	const FSlateRect Filled(Bar.Left + 2, Bar.Top + 1, Middle - 2, Bar.Bottom - 1);
	const FSlateRect Empty(Middle + 2, Bar.Top + 1, Bar.Right - 2, Bar.Bottom - 1);
	EXPECT_GT(CountNear(Picture, Filled, Fill), 20);
	EXPECT_EQ(CountNear(Picture, Empty, Fill), 0);
	// A strip of the world well above the plate has none of this red either, so the pixels counted
	// in the filled half belong to the bar.
	EXPECT_EQ(CountNear(Picture, FSlateRect(Bar.Left, Bar.Top - 200, Bar.Right, Bar.Top - 150), Fill), 0);

	// After the kill the plate is collapsed and the picture shows the world there.
	Wolf->OnConditionChanged.Broadcast(0.0f, EVandrelCreatureState::Dead);
	// The bar is set back to half while the wolf stays dead. At 0 the filled half would lack the
	// red simply because the bar was empty; at 0.5 it can lack it only because the plate is not
	// drawn.
	Wolf->OnConditionChanged.Broadcast(0.5f, EVandrelCreatureState::Dead);
	Game.Frame(2);
	FSlateImage After;
	ASSERT_TRUE(FSlateApplication::Get().DrawGameWindow(After, true));
	EXPECT_EQ(CountNear(After, Filled, Fill), 0);
}
TEST(VandrelCreaturePlates, PlatesSideBySideStandApartAndADamageNumberRisesAboveThem)
{
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
	UVandrelCreaturePlates* Plates = Game.GameInstance->GetSubsystem<UVandrelCreaturePlates>();
	// The damage number checked at the end is drawn by the HUD, so it has to be open before the
	// blow.
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	const FVector Here = Game.Pawn->GetActorLocation();
	// Three wolves close together: the nearest, one beside it and one behind.
	AVandrelCreature* Near = SpawnWolf(Game.World, Here + FVector(600, 0, 0));
	// Thirty units to the side and ten further away: close enough on screen for the plates to
	// overlap if each stayed on its own anchor. In this test Near is a wolf and hides the colour
	// comparison of the same name.
	AVandrelCreature* Beside = SpawnWolf(Game.World, Here + FVector(610, 30, 0));
	AVandrelCreature* Behind = SpawnWolf(Game.World, Here + FVector(700, -20, 0));
	Game.Frame(4);
	// Takes the render rectangle, which includes a widget's render transform where the layout
	// rectangle does not, so the box is the one seen on screen. A missing plate gives an empty
	// rectangle, which the width check below then catches.
	const auto DrawnBox = [&](AVandrelCreature* Wolf)
	{
		const UVandrelCreaturePlateWidget* Plate = PlateOf(Plates->Plates, Wolf);
		return Plate != nullptr ? Plate->GetCachedGeometry().GetRenderBoundingRect() : FSlateRect();
	};
	const FSlateRect Boxes[] = {DrawnBox(Near), DrawnBox(Beside), DrawnBox(Behind)};
	// Starting B after A compares each pair once: 0 with 1, 0 with 2 and 1 with 2.
	for (int32 A = 0; A < 3; ++A)
	{
		ASSERT_GT(Boxes[A].Right - Boxes[A].Left, 20.0f) << A;
		for (int32 B = A + 1; B < 3; ++B)
		{
			const FSlateRect Both = Boxes[A].IntersectionWith(Boxes[B]);
			// Plates may touch. An overlap counts only when it is more than half a pixel both wide
			// and high, which leaves room for rounding.
			EXPECT_FALSE(Both.IsValid() && Both.Right - Both.Left > 0.5f && Both.Bottom - Both.Top > 0.5f)
			    << "plates " << A << " and " << B << " overlap";
		}
	}
	// The nearest keeps its place on its anchor; the others rose.
	UWidgetComponent* NearComponent = Plates->Plates.FindRef(Near).Get();
	ASSERT_NE(NearComponent, nullptr);
	FVector2D Anchor;
	ASSERT_TRUE(Game.Controller->ProjectWorldLocationToScreen(NearComponent->GetComponentLocation(), Anchor));
	EXPECT_NEAR(Boxes[0].Bottom, Anchor.Y, 1.5);
	// Exactly zero, as the nearest plate is the fixed one the others make way for. The wolf beside
	// it must have risen; for the one behind only the absence of overlap is asked.
	EXPECT_EQ(UVandrelCreaturePlates::RiseOf(*NearComponent), 0.0);
	EXPECT_GT(UVandrelCreaturePlates::RiseOf(*Plates->Plates.FindRef(Beside).Get()), 0.0);

	// The player's blow on the nearest: its number starts clear of every plate.
	UGameplayStatics::ApplyDamage(Near, 8.0f, Game.Controller, Game.Pawn, UDamageType::StaticClass());
	Game.Frame();
	ASSERT_EQ(Hud->GetNumberDraws().Num(), 1);
	const FVector2D Number = Hud->GetNumberDraws()[0].Point;
	for (const FSlateRect& Box : Boxes)
	{
		// A box matters only if the number lies within its left and right edges. Screen Y grows
		// downwards, so a number above the plate has a Y smaller than the box's top.
		if (Number.X >= Box.Left && Number.X <= Box.Right)
		{
			EXPECT_LT(Number.Y, Box.Top) << "the number stands over a plate";
		}
	}
}

// The HUD's bundle with the harbourmaster as the one person and the arrival
// quest, hers to give, as the one quest; its version is Version.
std::string HarbourBundle(int32 Version)
{
	std::string Text = HudBundle({});
	// Swaps the rows of one top-level array in the bundle's text. The field must be there in just
	// this spelling, with one space between the colon and the bracket, as the result of the search
	// is used unchecked.
	const auto Replace = [&Text](const std::string& Field, const std::string& Rows)
	{
		const std::string Mark = "\"" + Field + "\": [";
		const size_t Start = Text.find(Mark);
		size_t Depth = 0;
		// Starts on the array's own opening bracket, the last character of Mark, so Depth becomes
		// 1 at the first step.
		size_t End = Start + Mark.size() - 1;
		for (; End < Text.size(); ++End)
		{
			Depth += Text[End] == '[' ? 1 : 0;
			// The array ends where the depth returns to 0. For [[1],[2]] the depth goes 1, 2, 1,
			// 2, 1, 0, so the inner brackets do not end the search early. Brackets inside quoted
			// texts are counted as well and have to be balanced.
			if (Text[End] == ']' && --Depth == 0)
			{
				break;
			}
		}
		// Start to End with both ends included is replaced, so the mark and the closing bracket
		// are written again around the new rows.
		Text.replace(Start, End + 1 - Start, Mark + Rows + "]");
	};
	Replace("npcs", R"({"id": "npc_harbourmaster", "name": "Halla Tideward", "region_id": "dezazar",
	    "people_id": "savfolk", "marker": "dezazar_harbour", "summary": "Keeps the harbour book.", "lines": []})");
	// The giver is the person SpawnPerson makes, and the first step is to talk to her. The ids
	// here must match the journal quest that the offer test builds later, or her mark would not
	// change when the quest is taken.
	Replace("quests", R"({"id": "q_dezazar_arrival", "name": "What the Tide Left", "region_id": "dezazar",
	    "giver_npc_id": "npc_harbourmaster", "summary": "Cut reed for the harbour.", "min_level": 1,
	    "prerequisites": {"quests": []}, "rewards": {"experience": 600, "copper": 500, "items": []},
	    "is_repeatable": false, "steps": [
	    {"step_no": 1, "kind": "talk", "text": "Speak with the harbourmaster.", "target_ref": "npc_harbourmaster",
	     "required_count": 1},
	    {"step_no": 2, "kind": "gather", "text": "Gather reed fibre.", "target_ref": "mat_reed_fibre",
	     "required_count": 5}]})");
	const std::string VersionMark = "\"version\": 89";
	// The base bundle has to carry version 89 in this spelling. If it is not found, replace gets a
	// position past the end of the string and throws, so a changed base version shows up at once.
	Text.replace(Text.find(VersionMark), VersionMark.size(), "\"version\": " + std::to_string(Version));
	return Text;
}

int32 CountLinesStarting(const FVandrelHudTestGame& Game, const std::string& Prefix)
{
	int32 Count = 0;
	for (const std::string& Line : Game.UILines())
	{
		// Searching backwards from position 0 can match only at the very start of the line. A
		// short prefix therefore counts a whole family of lines, and a longer one picks out a
		// single wording.
		Count += Line.rfind(Prefix, 0) == 0 ? 1 : 0;
	}
	return Count;
}

TEST(VandrelCreaturePlates, TheHarbourmastersGoldOfferIsDrawnOverHerAndJudgedAgainOnlyWhenItChanges)
{
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
	// Parsed before anyone is spawned, so her first judgement already uses version 90, and that
	// number is part of the log line expected below.
	VandrelContent::ParseBundle(*Game.Content, FString(std::string_view(HarbourBundle(90))));
	ASSERT_EQ(Game.Content->GetContentVersion(), 90);
	UVandrelCreaturePlates* Plates = Game.GameInstance->GetSubsystem<UVandrelCreaturePlates>();
	const FVector Here = Game.Pawn->GetActorLocation();
	AVandrelCreature* Wolf = SpawnWolf(Game.World, Here + FVector(700, -260, 0));
	AVandrelNpc* Halla = SpawnPerson(Game.World, Here + FVector(700, 260, 0));
	Game.Frame(3);
	UVandrelCreaturePlateWidget* WolfPlate = PlateOf(Plates->Plates, Wolf);
	UVandrelCreaturePlateWidget* HallaPlate =
	    Cast<UVandrelCreaturePlateWidget>(Plates->PersonPlates.FindRef(Halla)->GetUserWidgetObject());
	ASSERT_NE(WolfPlate, nullptr);
	ASSERT_NE(HallaPlate, nullptr);
	Wolf->OnConditionChanged.Broadcast(0.5f, EVandrelCreatureState::Alive);
	Game.Frame(2);

	// Her offer: gold "!", and no other mark shown.
	const std::string Wears = "Log: " + Str(HallaPlate->GetName()) + ": npc_harbourmaster now wears ";
	// Five frames have run since she was spawned and there is one line: the mark is reported when
	// it changes, not each frame.
	EXPECT_EQ(CountLinesStarting(Game, Wears), 1);
	EXPECT_EQ(
	    CountLinesStarting(Game, Wears + "available for q_dezazar_arrival (journal 0, level 1, content 90)"),
	    1);
	EXPECT_EQ(Str(HallaPlate->PlateName->GetText().ToString()), "Halla Tideward");
	EXPECT_EQ(Str(WolfPlate->PlateName->GetText().ToString()), "Mire Wolf 7");
	ASSERT_EQ(HallaPlate->PlateMarkGold->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(Str(HallaPlate->PlateMarkGold->GetText().ToString()), "!");
	// The marks are separate text blocks, one for each colour, so showing the gold one does not by
	// itself hide the rest. The wolf's plate has the same blocks and must show none of them.
	for (const UTextBlock* Other :
	     {HallaPlate->PlateMarkGrey, HallaPlate->PlateMarkSilver, HallaPlate->PlateMarkBlue,
	      WolfPlate->PlateMarkGold, WolfPlate->PlateMarkGrey, WolfPlate->PlateMarkSilver,
	      WolfPlate->PlateMarkBlue})
	{
		EXPECT_EQ(Other->GetVisibility(), ESlateVisibility::Collapsed) << Str(Other->GetName());
	}

	// The picture: each plate above its own anchor, the gold over her, the
	// name inks in their boxes, and neither between the two plates.
	const auto Rect = [](const UWidget* Widget)
	{ return Widget->GetCachedGeometry().GetLayoutBoundingRect(); };
	const FSlateRect Mark = Rect(HallaPlate->PlateMarkGold);
	const FSlateRect HallaName = Rect(HallaPlate->PlateName);
	const FSlateRect WolfName = Rect(WolfPlate->PlateName);
	const FSlateRect Bar = Rect(WolfPlate->PlateBar);
	// Each actor is paired with the lowest visible part of its plate: the bar for the wolf, the
	// name for the person, whose bar is collapsed. That part's bottom edge has to meet the anchor.
	for (const auto& [Actor, Box] : {std::pair<AActor*, FSlateRect>{Wolf, Bar}, {Halla, HallaName}})
	{
		FVector2D Anchor;
		// Creatures and persons live in two maps with different keys, so the component is looked
		// up according to the actor.
		const UWidgetComponent* Component =
		    Actor == Wolf ? Plates->Plates.FindRef(Wolf).Get() : Plates->PersonPlates.FindRef(Halla).Get();
		ASSERT_TRUE(Game.Controller->ProjectWorldLocationToScreen(Component->GetComponentLocation(), Anchor));
		EXPECT_NEAR((Box.Left + Box.Right) / 2.0, Anchor.X, 1.5) << Str(Actor->GetName());
		EXPECT_NEAR(Box.Bottom, Anchor.Y, 1.5) << Str(Actor->GetName());
	}
	ASSERT_LT(WolfName.Right, HallaName.Left);
	EXPECT_LT(Mark.Bottom, HallaName.Top + 1.0) << "the mark stands above her name";

	FSlateImage Picture;
	ASSERT_TRUE(FSlateApplication::Get().DrawGameWindow(Picture, true));
	const FColor Gold(0xF2, 0xC2, 0x30);
	const FColor Name(0xE8, 0xE6, 0xE1);
	const FColor Fill(0xB0, 0x1A, 0x1A);
	// The counts for text are low minimums, because most of a text box is background and the
	// glyphs' blended edges fall outside the colour tolerance.
	EXPECT_GT(CountNear(Picture, Mark, Gold), 8);
	EXPECT_GT(CountNear(Picture, HallaName, Name), 20);
	EXPECT_GT(CountNear(Picture, WolfName, Name), 8);
	// Only the left half of the bar is counted, as the wolf was set to a fraction of 0.5 above.
	EXPECT_GT(
	    CountNear(Picture, FSlateRect(Bar.Left, Bar.Top, (Bar.Left + Bar.Right) / 2.0, Bar.Bottom), Fill),
	    20);
	EXPECT_EQ(CountNear(Picture, FSlateRect(Bar.Left - 20, Bar.Top - 60, Bar.Right + 20, Bar.Top - 2), Gold),
	          0)
	    << "no mark over the wolf";
	// The gap between the two names, drawn in by 6 pixels on each side, reaching from just above
	// the mark to just below the bar.
	const FSlateRect Between(WolfName.Right + 6, Mark.Top - 10, HallaName.Left - 6, Bar.Bottom + 10);
	// A gap narrower than this would make the three checks for no pixels say little or nothing.
	ASSERT_GT(Between.Right - Between.Left, 40.0);
	EXPECT_EQ(CountNear(Picture, Between, Gold), 0);
	EXPECT_EQ(CountNear(Picture, Between, Name), 0);
	EXPECT_EQ(CountNear(Picture, Between, Fill), 0);

	// A journal version that changes nothing about her judges again silently;
	// taking her quest turns the mark into the grey "?" with one line.
	AVandrelPlayerState* State = Game.Controller->GetPlayerState<AVandrelPlayerState>();
	ASSERT_NE(State, nullptr);
	FVandrelJournalSnapshot Journal;
	// A new version with no quests in it: the journal has changed, but nothing in it concerns her,
	// so the gold mark and the single line stay.
	Journal.Version = 1;
	State->SetJournal(Journal);
	Game.Frame(2);
	EXPECT_EQ(CountLinesStarting(Game, Wears), 1);
	EXPECT_EQ(HallaPlate->GetShownMark().Mark, EVandrelQuestMark::Available);
	FVandrelJournalQuest Taken;
	Taken.QuestId = FName(TEXT("q_dezazar_arrival"));
	Taken.Name = TEXT("What the Tide Left");
	// The quest is under way and its steps carry no progress, so the mark expected is the one for
	// a quest in progress, not for one ready to hand in.
	Taken.State = FName(TEXT("active"));
	FVandrelJournalStep Talk;
	Talk.StepNo = 1;
	Talk.Kind = FName(TEXT("talk"));
	Talk.TargetRef = FName(TEXT("npc_harbourmaster"));
	FVandrelJournalStep Gather;
	Gather.StepNo = 2;
	Gather.Kind = FName(TEXT("gather"));
	Gather.TargetRef = FName(TEXT("mat_reed_fibre"));
	Gather.RequiredCount = 5;
	Taken.Steps = {Talk, Gather};
	Journal.Quests.Add(Taken);
	// The version goes up along with the content; the line expected below names it as journal 2.
	Journal.Version = 2;
	State->SetJournal(Journal);
	Game.Frame(2);
	EXPECT_EQ(CountLinesStarting(Game, Wears), 2);
	EXPECT_EQ(CountLinesStarting(
	              Game, Wears + "in_progress for q_dezazar_arrival (journal 2, level 1, content 90)"),
	          1);
	EXPECT_EQ(HallaPlate->PlateMarkGold->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(HallaPlate->PlateMarkGrey->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(Str(HallaPlate->PlateMarkGrey->GetText().ToString()), "?");
	// The same quest under a newer version makes her be judged once more with the same result, so
	// the line count stays at 2.
	Journal.Version = 3;
	State->SetJournal(Journal);
	Game.Frame(2);
	EXPECT_EQ(CountLinesStarting(Game, Wears), 2) << "the same mark again says nothing";
}

// The standalone game is checked first, which shows that both subsystems exist in this process and
// that their absence below comes from the server setting.
TEST(VandrelCreaturePlates, ADedicatedServerHasNeitherPlatesNorAbilityEffects)
{
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
	EXPECT_NE(Game.GameInstance->GetSubsystem<UVandrelCreaturePlates>(), nullptr);
	EXPECT_NE(Game.GameInstance->GetSubsystem<UVandrelAbilityVfx>(), nullptr);
	// The flavour belongs to the whole process and has to be set before Init, when the game
	// instance makes its subsystems. It is put back at the end because later tests share the
	// process; the checks between are EXPECTs, which do not leave the test early.
	SetProcessFlavour(EProcessFlavour::DedicatedServer);
	UGameInstance* Server = NewObject<UGameInstance>();
	// The instance gets its dedicated server world before Init too, so both signs of a server are
	// in place when the subsystems are chosen.
	Server->SetWorld(Game.Driver.CreateWorld(NM_DedicatedServer));
	Server->Init();
	EXPECT_EQ(Server->GetSubsystem<UVandrelCreaturePlates>(), nullptr);
	EXPECT_EQ(Server->GetSubsystem<UVandrelAbilityVfx>(), nullptr);
	Server->Shutdown();
	SetProcessFlavour(EProcessFlavour::Development);
}
// The plate class is looked up once per process, so this runs in a process of
// its own: over a content folder without the Blueprint, one error at start,
// one for the first creature that appears, and nothing for the creatures and
// persons after it, which carry no plate.
TEST(VandrelCreaturePlatesDeathTest, WithoutTheBlueprintOneErrorAtStartAndOneForTheFirstCreature)
{
	// In this style the child runs the test binary afresh instead of continuing from a fork, so it
	// does not inherit a plate class that an earlier test has already looked up.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
	    {
		    const std::filesystem::path Empty = std::filesystem::temp_directory_path() /
		                                        ("vandrel-plates-nocontent-" + std::to_string(getpid()));
		    std::filesystem::create_directories(Empty / "UI");
		    int Failures = 0;
		    {
			    FVandrelUILog Log;
			    FVandrelUITestGame Game(FIntPoint(1280, 720), NM_Standalone, FString(Empty.string().c_str()));
			    UVandrelCreaturePlates* Plates = Game.GameInstance->GetSubsystem<UVandrelCreaturePlates>();
			    Failures += Plates == nullptr ? 1 : 0;
			    if (Plates != nullptr)
			    {
				    // The child reports through its exit code, so each failed check adds to
				    // Failures in place of an EXPECT, and any number above 0 ends the process with
				    // code 1.
				    Failures += Plates->GetPlateClass().Get() != nullptr ? 1 : 0;
				    const FString AtStart = TEXT(
				        "creature plates: /Game/UI/WBP_VandrelCreaturePlate did not load, so no creature "
				        "will carry a health bar. The Blueprint is made by "
				        "game/Scripts/make-widget-blueprints.bat.");
				    // Checked before the first spawn: this error comes from the start of the game
				    // and does not wait for a creature.
				    Failures += Log.Errors(AtStart) != 1 ? 1 : 0;
				    const FVector Here(0.0, 0.0, 100.0);
				    AVandrelCreature* First = SpawnWolf(Game.World, Here + FVector(600, 0, 0));
				    AVandrelNpc* Person = SpawnPerson(Game.World, Here + FVector(600, 300, 0));
				    AVandrelCreature* Second = SpawnWolf(Game.World, Here + FVector(600, -300, 0));
				    Game.Frame(2);
				    // A repeated begin-play for the first creature must add no further error,
				    // which the counts below would show.
				    AVandrelCreature::OnCreatureBeginPlay.Broadcast(First);
				    Failures += First == nullptr || Person == nullptr || Second == nullptr ? 1 : 0;
				    const FString FirstCreature =
				        FString(TEXT("creature plates: no plate class, so ")) +
				        (First != nullptr ? First->GetName() : FString()) +
				        TEXT(" and every creature after it carries no bar. /Game/UI/WBP_VandrelCreaturePlate "
				             "did not load; run game/Scripts/make-widget-blueprints.bat, and check the cook "
				             "carried /Game/UI if this is a packaged build.");
				    // The text names the first wolf, so this also checks that the second one did
				    // not take its place in the message.
				    Failures += Log.Errors(FirstCreature) != 1 ? 1 : 0;
				    int32 Said = 0;
				    for (const FCapturedLogLine& Line : Log.Capture.GetEntries())
				    {
					    // Counts each plate line of the UI log whatever its severity or wording.
					    // The start error and the first creature's error make 2; a line for the
					    // person or the second wolf would make it 3.
					    Said += Line.Category == LogVandrelUI.GetCategoryName() &&
					                    Line.Message.StartsWith(TEXT("creature plates: "))
					                ? 1
					                : 0;
				    }
				    Failures += Said != 2 ? 1 : 0;
				    Failures += Plates->GetPlateCount() != 0 || Plates->GetPersonPlateCount() != 0 ? 1 : 0;
				    // The maps themselves must be empty, since the counts above leave out entries
				    // whose component is gone.
				    Failures += Plates->Plates.Num() != 0 || Plates->PersonPlates.Num() != 0 ? 1 : 0;
				    if (Failures != 0)
				    {
					    // The log is printed by the child before it exits, as the parent sees only
					    // the exit code and what went to stderr.
					    std::fprintf(stderr, "%s", Log.Dump().c_str());
				    }
			    }
		    }
		    std::filesystem::remove_all(Empty);
		    std::exit(Failures == 0 ? 0 : 1);
	    },
	    testing::ExitedWithCode(0), "");
}
} // namespace
