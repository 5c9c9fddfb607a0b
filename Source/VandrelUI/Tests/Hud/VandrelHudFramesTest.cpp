// The HUD's frames and target through their real entry points: OpenHud with
// the shipped Blueprint, the game's player state and game state written as a
// zone writes them, the creation catalogue read by the content client, the
// pointer and keys through the interface application, the settings' own
// rebinding, and the world's clocks stepped by the test driver.

#include "VandrelHudTestGame.h"

#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/LocalPlayer.h"
#include "VandrelBar.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelExperience.h"
#include "VandrelGameState.h"
#include "VandrelHudTarget.h"
#include "VandrelHudWidget.h"
#include "VandrelKeyBindingRow.h"
#include "VandrelNpc.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelUserSettings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using FKeys = std::vector<std::pair<std::string, std::string>>;

// Every test here opens its game with these settings. The zone title values make one card last 1 +
// 4 + 2 = 7 seconds, and the opacity timeline further down is worked out from them, so changing
// one means recalculating the other.
const FKeys Timed = {
    {"ErrorsFrameLines", "3"},     {"ErrorsFrameHoldSeconds", "2"}, {"ErrorsFrameFadeSeconds", "0.5"},
    {"ErrorsFrameFadePower", "3"}, {"CooldownFlashSeconds", "0.5"}, {"CastBarHoldSeconds", "1"},
    {"CastBarFadeSeconds", "0.5"}, {"CastBarFlashSeconds", "0.25"}, {"ZoneTitleFadeInSeconds", "1"},
    {"ZoneTitleHoldSeconds", "4"}, {"ZoneTitleFadeOutSeconds", "2"}};

// Two peoples of one side and one of the other, the Warden, and three regions
// (one the service sent without a name).
const TCHAR* const Catalogue =
    TEXT(R"({"version":1,"peoples":[{"id":"savfolk","name":"Reedfolk","faction_id":"rivarna"},)"
         R"({"id":"rotfolk","name":"Rootfolk","faction_id":"Rivarna"},)"
         R"({"id":"askatna","name":"Ashborn","faction_id":"vavarna"}],)"
         R"("callings":[{"id":"vaktare","name":"Warden","resource":"stamina"}],)"
         R"("regions":[{"id":"dezazar","name":"Reedhaven","level_min":1,"level_max":15},)"
         R"({"id":"askvidderna","name":"The Ashreaches","level_min":12,"level_max":12},)"
         R"({"id":"nowhere","name":""}]})");

// A null block reads as "<missing>", which differs from the empty string, so a check for "" still
// fails when the widget was not bound.
std::string TextOf(const UTextBlock* Block)
{
	return Block != nullptr ? Str(Block->GetText().ToString()) : "<missing>";
}

// Looks at the widget's own visibility only, not at its parents. A child of a collapsed panel can
// therefore still count as shown, and a null widget counts as not shown.
bool Shown(const UWidget* Widget)
{
	return Widget != nullptr && Widget->GetVisibility() != ESlateVisibility::Collapsed &&
	       Widget->GetVisibility() != ESlateVisibility::Hidden;
}

// Joins verbosity, widget name and text with ": " between them, the form the tests hand to
// CountUILines. The name is read from the live widget, so no instance name is written into a test.
std::string HudLine(UVandrelHudWidget* Hud, const std::string& Verbosity, const std::string& Text)
{
	return Verbosity + ": " + Str(Hud->GetName()) + ": " + Text;
}

// Counts lines, not occurrences: a line that holds the piece twice counts once. It serves where
// only part of a message matters, such as whether any title was announced at all.
int32 LinesContaining(const FVandrelHudTestGame& Game, const std::string& Piece)
{
	const std::vector<std::string> Lines = Game.UILines();
	return static_cast<int32>(std::count_if(Lines.begin(), Lines.end(),
	                                        [&](const std::string& Line)
	                                        { return Line.find(Piece) != std::string::npos; }));
}

// The player as the zone seats them.
void Seat(FVandrelHudTestGame& Game, const TCHAR* Name, int32 Level, const TCHAR* People)
{
	AVandrelPlayerState* State = Game.Controller->GetPlayerState<AVandrelPlayerState>();
	State->SetPlayerName(Name);
	State->SetAdmittedCharacter(TEXT("c-1"), TEXT("a-1"));
	State->SetCharacterLevel(Level);
	State->SetPeople(FName(People));
	State->SetCalling(FName(TEXT("vaktare")));
	// The maxima go in before Revive, whose fraction is taken of them: 1.0 gives the 120 / 120 the
	// plate test reads, and a later Revive(0.25) gives 30 / 120.
	Game.Pawn->SetStats({{FName(TEXT("health")), 120.0f}, {FName(TEXT("stamina")), 60.0f}});
	Game.Pawn->Revive(1.0);
}

// The pointer moved through the application to a point of the viewport.
void PointAt(FVandrelHudTestGame& Game, const FVector2D& At)
{
	// The cursor is put at the point before the move event for that same point is sent, so
	// position and event agree. Callers then step a frame before they read a hover result.
	Game.App().SetCursorPos(At);
	Game.App().ProcessMouseMoveEvent(Game.App().MakePointerEvent(At));
}

// The middle of a widget as drawn (the bottom column may be scaled and moved).
FVector2D Middle(const UWidget* Widget)
{
	// Cached geometry comes from the last pass that laid the widget out, so the widget must be
	// visible and a frame must have run before this is called.
	const FGeometry& Box = Widget->GetCachedGeometry();
	// The half-size is taken in local space and then transformed, so any scale and offset of the
	// parents is included in the resulting point.
	return Box.LocalToAbsolute(Box.GetLocalSize() * 0.5);
}

// Construction is deferred so that the definition and level are in place before FinishSpawning
// completes the actor. Initialising after it would let the creature begin play without its name
// and stats.
AVandrelCreature* SpawnCreature(FVandrelHudTestGame& Game, const FVector& At, int32 Level)
{
	FActorSpawnParameters Parameters;
	Parameters.bDeferConstruction = true;
	// Always spawning keeps a test from depending on what already stands at the chosen point.
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	AVandrelCreature* Creature =
	    Game.World->SpawnActor<AVandrelCreature>(At, FRotator::ZeroRotator, Parameters);
	FVandrelCreatureDefinition Definition;
	Definition.Id = FName(TEXT("myrvarg"));
	Definition.DisplayName = FText::FromString(TEXT("Mire Wolf"));
	Definition.Stats.Add(FName(TEXT("health")), 120.0f);
	Creature->InitialiseFromDefinition(Definition, Level);
	Creature->FinishSpawning(FTransform(FRotator::ZeroRotator, At));
	return Creature;
}

// Follows the same deferred order as the creature, but the row gets only an id and a name. With no
// level or health given here, the target test expects an empty level line and no bar.
AVandrelNpc* SpawnPerson(FVandrelHudTestGame& Game, const FVector& At)
{
	FActorSpawnParameters Parameters;
	Parameters.bDeferConstruction = true;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	AVandrelNpc* Person = Game.World->SpawnActor<AVandrelNpc>(At, FRotator::ZeroRotator, Parameters);
	FVandrelNpcDefinition Row;
	Row.Id = FName(TEXT("npc_harbourmaster"));
	Row.DisplayName = TEXT("Halla Tideward");
	Person->InitialiseFromContent(Row);
	Person->FinishSpawning(FTransform(FRotator::ZeroRotator, At));
	return Person;
}

// Another player's character, played by a player state of that people.
AVandrelCharacter* SpawnPlayer(FVandrelHudTestGame& Game, const FVector& At, const TCHAR* People)
{
	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	AVandrelCharacter* Other =
	    Game.World->SpawnActor<AVandrelCharacter>(At, FRotator::ZeroRotator, Parameters);
	AVandrelPlayerState* State =
	    Game.World->SpawnActor<AVandrelPlayerState>(AVandrelPlayerState::StaticClass());
	// The state is filled before it is attached, so the character never carries a state without
	// name, level or people. No controller is involved: SetPlayerState alone makes this a played
	// character.
	State->SetPlayerName(TEXT("Brann"));
	State->SetCharacterLevel(6);
	State->SetPeople(FName(People));
	Other->SetPlayerState(State);
	Other->SetStats({{FName(TEXT("health")), 80.0f}});
	// Half of the 80 health set just above, which the target frame later shows as a bar at 0.5.
	Other->Revive(0.5);
	return Other;
}

// Both ranges are in metres and SlotNo counts from 0. The ability id doubles as the slot's name,
// and a minimum of 0 means there is no near limit.
FVandrelBarSlot Reach(int32 SlotNo, const TCHAR* Ability, float RangeM, float MinRangeM = 0.f)
{
	FVandrelBarSlot Slot;
	Slot.SlotNo = SlotNo;
	Slot.AbilityId = FName(Ability);
	Slot.Name = Ability;
	Slot.RangeM = RangeM;
	Slot.MinRangeM = MinRangeM;
	return Slot;
}
} // namespace

// One HUD is carried through successive snapshots: unseated, seated, a people without art, then
// four states of experience and health. Each step writes to the player state or pawn and runs a
// frame before reading the widgets, so the order of the steps matters.
TEST(VandrelHudFrames, ThePlatePortraitAndExperienceBarFollowTheZonesSnapshots)
{
	FVandrelHudTestGame Game(Timed);
	ASSERT_NE(Game.Content, nullptr);
	Game.Content->ParseCreationCatalogue(Catalogue);
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	// Before seating: no name, no level words, and the empty experience bar.
	EXPECT_EQ(TextOf(Hud->HudXpFigures), "");
	EXPECT_FALSE(Shown(Hud->HudPortrait));

	Seat(Game, TEXT("Sigrun"), 8, TEXT("savfolk"));
	Game.Frame();
	EXPECT_EQ(TextOf(Hud->HudName), "Sigrun");
	EXPECT_EQ(TextOf(Hud->HudLevel), "Level 8");
	EXPECT_EQ(TextOf(Hud->HudHealthFigures), "120 / 120");
	EXPECT_FLOAT_EQ(Hud->HudHealthBar->GetPercent(), 1.0f);
	EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Log",
	                                    "portrait stand-in T_People_savfolk for people 'savfolk', "
	                                    "calling 'vaktare'")),
	          1);
	EXPECT_TRUE(Shown(Hud->HudPortrait));
	// Five more frames with the same people and calling must not add a second line, which shows
	// the portrait is not chosen again on each tick.
	Game.Frame(5);
	EXPECT_EQ(LinesContaining(Game, "portrait stand-in"), 1) << "chosen once for the same people";
	// A people and calling without art: the warning, and the portrait collapses.
	AVandrelPlayerState* State = Game.Controller->GetPlayerState<AVandrelPlayerState>();
	// People and calling change together because the calling's art is the fallback: the warning
	// and the collapse are expected only when neither has a texture.
	State->SetPeople(FName(TEXT("strandfolk")));
	State->SetCalling(FName(TEXT("drommare")));
	Game.Frame();
	EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Warning",
	                                    "no T_People_ texture for 'strandfolk' () and no T_Calling_ texture "
	                                    "for 'drommare' () under /Game/UI/Art -- the portrait slot stays "
	                                    "empty")),
	          1);
	EXPECT_FALSE(Shown(Hud->HudPortrait));

	// The sheet's experience: 141 of the 565 between level 8's floor and level 9's.
	State->SetExperience(FVandrelExperience::FromTotal(2480, 8, true, 1.62, 40));
	Game.Frame();
	// The total of 2480 less 141 puts level 8's floor at 2339, and 2339 + 565 = 2904 is where
	// level 9 begins. The bar's fraction is 141 / 565, about 0.2496, which the description rounds
	// to 25%.
	EXPECT_EQ(TextOf(Hud->HudXpFigures), "141 / 565 XP");
	EXPECT_NEAR(Hud->HudXpBar->GetPercent(), 141.0f / 565.0f, 1e-6f);
	EXPECT_TRUE(Shown(Hud->HudXpStack));
	// The text was already checked above while hidden, so the figures are kept current and
	// hovering only changes their visibility.
	EXPECT_FALSE(Shown(Hud->HudXpFigures)) << "hidden until the bar is hovered";
	EXPECT_EQ(Str(Hud->DescribeExperienceBar()), "141 / 565 XP | level 8 | 25%");
	// The game's cursor mode, as after a right-button turn: the interface has the pointer.
	Game.Controller->EnterCursorMode();
	Game.Frame();
	// The stack was drawn in the frames before, so its middle is known. The frame after the move
	// lets the HUD notice the hover.
	PointAt(Game, Middle(Hud->HudXpStack));
	Game.Frame();
	EXPECT_TRUE(Shown(Hud->HudXpFigures));
	PointAt(Game, FVector2D(960.0, 400.0));
	Game.Frame();
	EXPECT_FALSE(Shown(Hud->HudXpFigures));

	// At the cap the stack collapses; without a curve the lifetime total reads.
	State->SetExperience(FVandrelExperience::FromTotal(900000, 40, true, 1.62, 40));
	Game.Frame();
	// Level 40 equals the cap of 40 passed in. The text is still written although the stack that
	// holds it is collapsed.
	EXPECT_EQ(TextOf(Hud->HudXpFigures), "Level cap");
	EXPECT_FALSE(Shown(Hud->HudXpStack));
	EXPECT_EQ(Str(Hud->DescribeExperienceBar()), "Level cap | level 40 | 100% | at the cap, hidden");
	State->SetExperience(FVandrelExperience::FromTotal(12400, 12, false, 0.0, 0));
	Game.Frame();
	// With no curve there is no next floor to measure against, so the bar stays at 0. The cap of 0
	// must not count as reached at level 12, and the stack collapsed by the previous step has to
	// come back.
	EXPECT_EQ(TextOf(Hud->HudXpFigures), "12,400 XP");
	EXPECT_FLOAT_EQ(Hud->HudXpBar->GetPercent(), 0.0f);
	EXPECT_TRUE(Shown(Hud->HudXpStack));

	// The pawn's health follows, written on a change only.
	Game.Pawn->Revive(0.25);
	Game.Frame();
	EXPECT_EQ(TextOf(Hud->HudHealthFigures), "30 / 120");
	EXPECT_FLOAT_EQ(Hud->HudHealthBar->GetPercent(), 0.25f);
}

// The region id on the game state drives the card, and stepped frames of 0.05 s drive its fade, so
// no real time passes and each opacity can be calculated.
TEST(VandrelHudFrames, ANamedRegionIsAnnouncedOnceAndFadesOnTheFramesClock)
{
	FVandrelHudTestGame Game(Timed);
	Game.Content->ParseCreationCatalogue(Catalogue);
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	AVandrelGameState* Zone = Game.World->GetGameState<AVandrelGameState>();
	ASSERT_NE(Zone, nullptr);
	EXPECT_FALSE(Shown(Hud->HudZoneTitle));

	// A region the service sent without a name waits, unannounced.
	Zone->SetRegionId(FName(TEXT("nowhere")));
	Game.Frame(3);
	EXPECT_FALSE(Shown(Hud->HudZoneTitle));
	EXPECT_EQ(LinesContaining(Game, "zone title --"), 0);

	Zone->SetRegionId(FName(TEXT("dezazar")));
	// The card appears on this single step, and the timeline below counts its seconds from here.
	Game.Driver.StepFrames(1, 0.05f);
	EXPECT_TRUE(Shown(Hud->HudZoneTitle));
	EXPECT_EQ(TextOf(Hud->HudZoneTitleName), "Reedhaven");
	EXPECT_EQ(TextOf(Hud->HudZoneTitleBand), "Levels 1-15");
	EXPECT_EQ(
	    Game.CountUILines(HudLine(Hud, "Log", "zone title -- entering dezazar ('Reedhaven', 'Levels 1-15')")),
	    1);
	// Fade in runs from 0 to 1 s, the hold to 5 s and the fade out to 7 s. At 0.5 s the opacity is
	// 0.5 / 1, at 4.9 s it is still full, and at 6 s it is 1 - (6 - 5) / 2 = 0.5.
	const struct
	{
		double After; // seconds of frames since the card appeared
		float Opacity;
	} Timeline[] = {{0.5, 0.5f}, {1.0, 1.0f}, {4.9, 1.0f}, {6.0, 0.5f}};
	double Run = 0.0;
	for (const auto& Point : Timeline)
	{
		// Steps only the difference from the previous point: 10, 10, 78 and 22 frames. Adding 0.5
		// before the cast rounds to the nearest count, since a quotient just under 78 would
		// otherwise be cut to 77.
		Game.Driver.StepFrames(static_cast<int32>((Point.After - Run) / 0.05 + 0.5), 0.05f);
		Run = Point.After;
		EXPECT_TRUE(Shown(Hud->HudZoneTitle)) << Point.After;
		EXPECT_NEAR(Hud->HudZoneTitle->GetRenderOpacity(), Point.Opacity, 1e-3f) << Point.After;
	}
	// Twenty frames of 0.05 s lead from 6 s to the end of the fade out, where the card must be
	// hidden and not merely transparent.
	Game.Driver.StepFrames(20, 0.05f); // 7 s
	EXPECT_FALSE(Shown(Hud->HudZoneTitle));
	// Staying in the region announces nothing more; the next region does, with its one level.
	Game.Driver.StepFrames(10, 0.05f);
	EXPECT_EQ(LinesContaining(Game, "zone title --"), 1);
	Zone->SetRegionId(FName(TEXT("askvidderna")));
	Game.Driver.StepFrames(1, 0.05f);
	EXPECT_EQ(Game.CountUILines(
	              HudLine(Hud, "Log", "zone title -- entering askvidderna ('The Ashreaches', 'Level 12')")),
	          1);
	EXPECT_TRUE(Shown(Hud->HudZoneTitle));
}

// Captions are rebuilt on a change of bindings or of pawn, and otherwise left alone. The log line
// for each build is counted to tell a rebuild from captions that merely happen to read the same.
TEST(VandrelHudFrames, KeyCaptionsReadTheMappingsAndFollowARebindingAndANewPawn)
{
	FVandrelHudTestGame Game(Timed);
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	Game.Frame();
	EXPECT_EQ(TextOf(Hud->ToolbarMenuKey), "Esc");
	EXPECT_EQ(TextOf(Hud->ToolbarBagKey), "I");
	EXPECT_EQ(TextOf(Hud->ToolbarWeaveKey), "");
	EXPECT_EQ(TextOf(Hud->HudSlot0Key), "1");
	EXPECT_EQ(TextOf(Hud->HudSlot1Key), "2");
	// Slots count from 0 while the keys run 1 to 9 and then 0, so slot 9 carries "0".
	EXPECT_EQ(TextOf(Hud->HudSlot9Key), "0");
	// A baseline is taken instead of a fixed number, so the test does not depend on how many
	// builds opening the HUD needs.
	const int32 Built = LinesContaining(Game, "key captions from");
	Game.Frame(5);
	EXPECT_EQ(LinesContaining(Game, "key captions from"), Built) << "built once while nothing changes";

	// The settings' own rebinding: slot 0 to F1 shows on the next tick.
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	ASSERT_NE(Settings, nullptr);
	ULocalPlayer* Player = Game.Controller->GetLocalPlayer();
	// Finds the row for slot 0 and rebinds it through the settings. It returns false both when the
	// rebinding is refused and when no such row exists, so the assertions below cover both.
	const auto Rebind = [&](const FKey& To)
	{
		TArray<FVandrelKeyBindingRow> Rows;
		Settings->CollectBindingRows(Player, Rows);
		for (const FVandrelKeyBindingRow& Row : Rows)
		{
			if (Row.ActionName == FName(TEXT("SlotAction0")))
			{
				FText Message;
				return Settings->TryRebind(Player, Row, To, Message);
			}
		}
		return false;
	};
	ASSERT_TRUE(Rebind(EKeys::F1));
	// Straight after the rebinding the old caption still stands, because the HUD picks the change
	// up on its next frame.
	EXPECT_EQ(TextOf(Hud->HudSlot0Key), "1");
	Game.Frame();
	EXPECT_EQ(TextOf(Hud->HudSlot0Key), "F1");
	// The first key is put back before the pawn changes, since the checks at the end expect "1"
	// again.
	ASSERT_TRUE(Rebind(EKeys::One));
	Game.Frame();
	EXPECT_EQ(TextOf(Hud->HudSlot0Key), "1");

	// A new pawn: the captions are built again from its mappings.
	const int32 BeforePawn = LinesContaining(Game, "key captions from");
	// Taken after both rebindings, so the builds they caused are not counted against the new pawn.
	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	AVandrelCharacter* Next = Game.World->SpawnActor<AVandrelCharacter>(FVector(300.0, 0.0, 100.0),
	                                                                    FRotator::ZeroRotator, Parameters);
	Game.Controller->Possess(Next);
	Game.Frame();
	EXPECT_EQ(LinesContaining(Game, "key captions from"), BeforePawn + 1);
	EXPECT_EQ(TextOf(Hud->HudSlot0Key), "1");
	EXPECT_EQ(TextOf(Hud->ToolbarBagKey), "I");
}

// Walks one selection through a creature, its death, a person, a friend and a stranger. The tint
// mask holds one bit per slot, with slot 0 lowest, while the log names the keys, so bits 0 and 2
// read as keys [1,3].
TEST(VandrelHudTarget, TheFrameMirrorsTheSelectionAndTheKeysTurnRedBeyondEachSlotsReach)
{
	FVandrelHudTestGame Game(Timed);
	Game.Content->ParseCreationCatalogue(Catalogue);
	// The bundle with a friendly ability beside the Warden's.
	std::string Bundle = HudBundle({});
	// The new ability goes directly behind the opening bracket, and its own trailing comma
	// separates it from the first existing one. The mark must match the bundle's text exactly,
	// space included.
	const std::string Mark = "\"abilities\": [";
	Bundle.insert(
	    Bundle.find(Mark) + Mark.size(),
	    R"({"id": "fixture_mend", "name": "Mend", "target_kind": "ally", "range_m": "30.00",)"
	    R"( "min_range_m": "0.00", "calling_id": "vaktare", "cost": 0, "cost_resource": "stamina",)"
	    R"( "cast_time_ms": 0, "cooldown_ms": 0, "gcd_ms": 1500, "icon_ref": "", "pressure_multiplier": "1.00"},)");
	VandrelContent::ParseBundle(*Game.Content, FString(std::string_view(Bundle)));
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	Seat(Game, TEXT("Sigrun"), 8, TEXT("savfolk"));
	// Every distance below is measured from this point. One metre is 100 units, so an offset of
	// 4100 is 41 m.
	const FVector Home = Game.Pawn->GetActorLocation();
	FVandrelBar Bar;
	Bar.BarSlots = 12;
	// The zone's own reach of each slot: 40 m and 25 m over a row that says 20,
	// a self ability and a friendly one of 30 m.
	Bar.Slots = {Reach(0, TEXT("vaktare_calm"), 40.f), Reach(1, TEXT("vaktare_stand"), 3.f),
	             Reach(2, TEXT("vaktare_calm"), 25.f, 5.f), Reach(3, TEXT("fixture_mend"), 30.f)};
	Game.Controller->GetPlayerState<AVandrelPlayerState>()->SetBar(Bar);
	Game.Frame();
	ASSERT_NE(Hud->HudSlot0Key, nullptr);
	// Saved before anything is selected, so the later check can prove that the original colour
	// returns once the target is in reach.
	const FSlateColor Before = Hud->HudSlot0Key->GetColorAndOpacity();
	EXPECT_FALSE(Shown(Hud->HudTargetPlate));
	EXPECT_EQ(Str(Hud->DescribeTargetFrame()), "");

	// A creature of level 4 with its bar.
	AVandrelCreature* Wolf = SpawnCreature(Game, Home + FVector(4100.0, 0.0, 0.0), 4);
	Game.Controller->SelectPawn(Wolf, EVandrelSelectSource::Click);
	Game.Frame();
	EXPECT_TRUE(Shown(Hud->HudTargetPlate));
	EXPECT_EQ(TextOf(Hud->HudTargetName), "Mire Wolf");
	EXPECT_EQ(TextOf(Hud->HudTargetLevel), "Level 4");
	EXPECT_TRUE(Shown(Hud->HudTargetHealthBar));
	EXPECT_FLOAT_EQ(Hud->HudTargetHealthBar->GetPercent(), 1.0f);
	EXPECT_EQ(
	    Game.CountUILines(HudLine(Hud, "Log", "target frame -- the selection, " + Str(Wolf->GetName()))), 1);
	// 41 m: both enemy slots are beyond their reach.
	const FSlateColor Red(FLinearColor(1.0f, 0.010329823f, 0.010329823f, 1.0f));
	// At 41 m slot 0 (40 m) and slot 2 (25 m) are out of reach. Slot 3 reaches only 30 m but is
	// for allies, and slot 1 is a self ability, so neither takes part against a creature.
	EXPECT_EQ(Hud->GetTintMask(), 0b0101);
	EXPECT_EQ(Hud->HudSlot0Key->GetColorAndOpacity(), Red);
	EXPECT_EQ(Hud->HudSlot2Key->GetColorAndOpacity(), Red);
	EXPECT_EQ(
	    Game.CountUILines(HudLine(Hud, "Log", "range tint -- keys [1,3] red for " + Str(Wolf->GetName()))),
	    1);
	// Exactly 40 m still counts as in reach for slot 0. At 24 m nothing is red, which shows that
	// the slot's 25 m wins over the row's 20, and at 3 m slot 2 is red because the target is
	// inside its 5 m minimum.
	const struct
	{
		double Metres;
		uint16 Mask;
	} Walk[] = {{40.0, 0b0100}, {24.0, 0}, {26.0, 0b0100}, {3.0, 0b0100}, {39.0, 0b0100}};
	for (const auto& Step : Walk)
	{
		// The wolf is also lifted 5 m, so only a horizontal distance passes. Measured in three
		// dimensions, the 40 m step would be about 40.3 m and turn slot 0 red, and the 3 m step
		// about 5.8 m and leave slot 2 plain.
		Wolf->SetActorLocation(Home + FVector(Step.Metres * 100.0, 0.0, 500.0));
		Game.Frame();
		EXPECT_EQ(Hud->GetTintMask(), Step.Mask) << Step.Metres;
	}
	// Ten metres lies between slot 2's minimum of 5 and its reach of 25, and within slot 0's 40,
	// so no key stays red.
	Wolf->SetActorLocation(Home + FVector(1000.0, 0.0, 0.0));
	Game.Frame();
	EXPECT_EQ(Hud->GetTintMask(), 0);
	EXPECT_EQ(Hud->HudSlot0Key->GetColorAndOpacity(), Before) << "back to its saved colour";
	EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Log", "range tint -- keys [] red for " + Str(Wolf->GetName()))),
	          2); // at 24 m and here

	// Dead: "Dead" and an empty bar.
	Wolf->SetState(EVandrelCreatureState::Dead);
	Game.Frame();
	EXPECT_EQ(TextOf(Hud->HudTargetLevel), "Dead");
	EXPECT_EQ(Str(Hud->DescribeTargetFrame()), "Mire Wolf | Dead | 0%");

	// Deselected, then a person: no bar, and an empty level line.
	Game.Controller->ClearSelection();
	Game.Frame();
	EXPECT_FALSE(Shown(Hud->HudTargetPlate));
	// One line in all: the frame that was empty before the first selection logged nothing, only
	// the change from a target to none did.
	EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Log", "target frame -- empty")), 1);
	// At 45 m the person is beyond every slot's reach, so an empty mask can only come from what
	// the target is, not from its distance.
	AVandrelNpc* Person = SpawnPerson(Game, Home + FVector(4500.0, 0.0, 0.0));
	Game.Controller->SelectPawn(Person, EVandrelSelectSource::Click);
	Game.Frame();
	EXPECT_EQ(TextOf(Hud->HudTargetName), "Halla Tideward");
	EXPECT_EQ(TextOf(Hud->HudTargetLevel), "");
	EXPECT_FALSE(Shown(Hud->HudTargetHealthBar));
	EXPECT_EQ(Hud->GetTintMask(), 0) << "a person is no enemy and no friend";
	// A creature straight to a person also empties the level line.
	Game.Controller->SelectPawn(Wolf, EVandrelSelectSource::Click);
	Game.Frame();
	Game.Controller->SelectPawn(Person, EVandrelSelectSource::Click);
	Game.Frame();
	EXPECT_EQ(TextOf(Hud->HudTargetLevel), "");

	// "ally": only a friend of the same side turns the key red beyond 30 m.
	AVandrelCharacter* Friend = SpawnPlayer(Game, Home + FVector(3100.0, 0.0, 0.0), TEXT("rotfolk"));
	Game.Controller->SelectPawn(Friend, EVandrelSelectSource::Click);
	Game.Frame();
	EXPECT_EQ(TextOf(Hud->HudTargetName), "Brann");
	EXPECT_EQ(TextOf(Hud->HudTargetLevel), "Level 6");
	EXPECT_FLOAT_EQ(Hud->HudTargetHealthBar->GetPercent(), 0.5f);
	// At 31 m the friend is beyond the 30 m of slot 3, which is bit 3. Slot 2 reaches only 25 m
	// yet stays plain, because it is not meant for friends.
	EXPECT_EQ(Hud->GetTintMask(), 0b1000);
	AVandrelCharacter* Stranger = SpawnPlayer(Game, Home + FVector(3100.0, 0.0, 0.0), TEXT("askatna"));
	Game.Controller->SelectPawn(Stranger, EVandrelSelectSource::Click);
	Game.Frame();
	// The stranger stands just as far away but belongs to the other side, so the ally slot is not
	// tinted. The enemy slot of 25 m is not tinted either.
	EXPECT_EQ(Hud->GetTintMask(), 0);
}

// Calls the friend rule directly, without a HUD, on pairs of pawns. The same people is enough by
// itself; different peoples need a catalogue that gives both the same side.
TEST(VandrelHudTarget, FriendsArePlayersOfOnePeopleOrOfPeoplesOnOneSide)
{
	FVandrelHudTestGame Game(Timed);
	Game.Content->ParseCreationCatalogue(
	    TEXT(R"({"version":1,"peoples":[{"id":"savfolk","name":"Reedfolk","faction_id":"rivarna"},)"
	         R"({"id":"rotfolk","name":"Rootfolk","faction_id":"RIVARNA"},)"
	         R"({"id":"askatna","name":"Ashborn","faction_id":"vavarna"},)"
	         R"({"id":"vandrare","name":"Wanderers","faction_id":""},)"
	         R"({"id":"askborna","name":"Ashkin","faction_id":""}],)"
	         R"("callings":[{"id":"vaktare","name":"Warden","resource":"stamina"}]})"));
	// Each call spawns a new character, so even a pair of one people consists of two different
	// pawns.
	const auto Played = [&](const TCHAR* People)
	{ return SpawnPlayer(Game, FVector(0.0, 0.0, 100.0), People); };
	// Never given a player state, so it has no people to compare.
	AVandrelCharacter* Unplayed = Game.World->SpawnActor<AVandrelCharacter>(
	    FVector(0.0, 0.0, 100.0), FRotator::ZeroRotator, FActorSpawnParameters());
	struct FCase
	{
		const char* What;
		APawn* Own;
		APawn* Other;
		// Chooses between the game's catalogue and null, so the same pair of peoples can be tried
		// with and without one.
		bool bWithContent;
		bool bFriend;
	};
	// Two cases guard against equal blanks: peoples whose faction ids are both empty share no
	// side, and two players without a people are not of one people. The last case passes null as
	// the other pawn and expects a plain false.
	const FCase Cases[] = {
	    {"one people, no catalogue needed", Played(TEXT("askatna")), Played(TEXT("askatna")), false, true},
	    {"one side, the faction's case aside", Played(TEXT("savfolk")), Played(TEXT("rotfolk")), true, true},
	    {"one side without a catalogue", Played(TEXT("savfolk")), Played(TEXT("rotfolk")), false, false},
	    {"the other side", Played(TEXT("savfolk")), Played(TEXT("askatna")), true, false},
	    {"two peoples without a side", Played(TEXT("vandrare")), Played(TEXT("askborna")), true, false},
	    {"a people the catalogue lacks", Played(TEXT("savfolk")), Played(TEXT("strandfolk")), true, false},
	    {"no people of one's own", Played(TEXT("")), Played(TEXT("")), true, false},
	    {"a pawn no player plays", Played(TEXT("savfolk")), Unplayed, true, false},
	    {"nobody", Played(TEXT("savfolk")), nullptr, true, false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(
		    VandrelHudTarget::IsFriendOf(Case.Own, Case.Other, Case.bWithContent ? Game.Content : nullptr),
		    Case.bFriend)
		    << Case.What;
	}
}
