// The HUD of a zone client over a loopback zone: the zone's bar and experience
// replicate into the display, a click on a tile through the viewport reaches
// the zone as exactly one cast request with the selection, the zone's answer
// drives the swipe's "Percent", and the pointer's hover and press wash the
// tile; an empty tile sends nothing.

#include "AssetRegistry/AssetRegistry.h"
#include "Blueprint/WidgetBlueprintLoader.h"
#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Engine/LocalPlayer.h"
#include "Engine/UserInterfaceSettings.h"
#include "EngineUtils.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/GameModeBase.h"
#include "InputCoreTypes.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "NetTestHarness.h"
#include "UObject/ClassBuilder.h"
#include "UnrealClient.h"
#include "VandrelBar.h"
#include "VandrelCastAnswer.h"
#include "VandrelCharacter.h"
#include "VandrelCombatHost.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelExperience.h"
#include "VandrelHudWidget.h"
#include "VandrelNetTestZone.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelTargetChoice.h"
#include "VandrelUITestGame.h"
#include "VandrelUIZoneTestSupport.h"
#include "Widgets/SViewport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The zone's game mode for these tests: it keeps every cast it is asked for
// and starts each one as the zone's combat would, 12 s of cooldown and 1.5 s
// of the global one.
class AVandrelHudTestZoneMode : public AGameModeBase, public IVandrelCombatHost
{
	DECLARE_VANDREL_CLASS(AVandrelHudTestZoneMode, AGameModeBase)

public:
	AVandrelHudTestZoneMode()
	{
		PlayerControllerClass = AVandrelPlayerController::StaticClass();
		PlayerStateClass = AVandrelPlayerState::StaticClass();
	}
	void RequestAttack(APlayerController* Requester, const FVandrelTargetChoice& Target) override {}
	void NoteCreatureDamaged(AVandrelCreature* Creature, AController* Instigator, float Damage) override {}
	void NoteCreatureKilled(AVandrelCreature* Creature, AController* Killer) override {}
	void NoteCreatureDisengaged(AVandrelCreature* Creature) override {}
	void RequestCast(APlayerController* Requester, int32 SlotNo, const FVandrelTargetChoice& Target) override
	{
		Casts.push_back(std::to_string(SlotNo) + " " +
		                (Target.Pawn != nullptr ? Target.Pawn->GetName().ToUtf8() : std::string("none")) +
		                (Target.bChosen ? " chosen" : ""));
		FVandrelCastAnswer Answer;
		Answer.Attempt = static_cast<int32>(Casts.size());
		Answer.SlotNo = SlotNo;
		Answer.AbilityId = FName(TEXT("vaktare_stand"));
		Answer.Name = TEXT("Stand Fast");
		Answer.Verdict = EVandrelCastVerdict::Started;
		Answer.CooldownMs = 12000;
		Answer.GcdMs = 1500;
		Cast<AVandrelPlayerController>(Requester)->ClientCastAnswered(Answer);
	}

	std::vector<std::string> Casts;
};
IMPLEMENT_VANDREL_CLASS(AVandrelHudTestZoneMode, VandrelUITests)
{
	Class.Implements<IVandrelCombatHost>();
}

namespace
{
// A loopback zone of the test mode, and a player's game (its game instance
// with the interface and its content, its local player) joined to it over
// 127.0.0.1 as the game client joins.
struct FHudZone : FVandrelUIZone
{
	AVandrelHudTestZoneMode* Mode = nullptr;

	FHudZone() : FVandrelUIZone(FIntPoint(1920, 1080))
	{
		HoldFixtureContent();
		if (!IsListening())
		{
			return;
		}
		Mode = UseMode<AVandrelHudTestZoneMode>();
		Join([&] { return Controller->GetPlayerState<AVandrelPlayerState>() != nullptr; });
	}

	AVandrelPlayerState* ZoneState() const { return OnZone->GetPlayerState<AVandrelPlayerState>(); }
	AVandrelPlayerState* ClientState() const { return Controller->GetPlayerState<AVandrelPlayerState>(); }
};

// The middle of a widget as drawn (the bottom column may be scaled and moved).
FVector2D Middle(const UWidget* Widget)
{
	const FGeometry& Box = Widget->GetCachedGeometry();
	return Box.LocalToAbsolute(Box.GetLocalSize() * 0.5);
}

FVandrelBarSlot BarSlot(int32 SlotNo, const TCHAR* Ability, const TCHAR* Name)
{
	FVandrelBarSlot Slot;
	Slot.SlotNo = SlotNo;
	Slot.AbilityId = FName(Ability);
	Slot.Name = Name;
	Slot.RangeM = 20.f;
	return Slot;
}
} // namespace

TEST(VandrelHudZone, AClickThroughTheViewportCastsOnceAtTheSelectionAndTheZonesAnswerCoolsTheTile)
{
	FHudZone Zone;
	ASSERT_NE(Zone.OnZone, nullptr);
	ASSERT_NE(Zone.Controller, nullptr);
	EXPECT_EQ(Zone.Controller->GetWorld()->GetNetMode(), NM_Client);
	UClass* HudClass = StaticLoadClass(UUserWidget::StaticClass(), nullptr,
	                                   TEXT("/Game/UI/WBP_VandrelHud.WBP_VandrelHud_C"));
	UVandrelHudWidget* Hud = UVandrelHudWidget::OpenHud(Zone.Controller, HudClass, false);
	ASSERT_NE(Hud, nullptr);

	// The zone seats the Warden and writes the bar and the sheet's experience.
	Zone.ZoneState()->SetPlayerName(TEXT("Sigrun"));
	Zone.ZoneState()->SetCharacterLevel(8);
	FVandrelBar Bar;
	Bar.BarSlots = 12;
	Bar.Slots = {BarSlot(0, TEXT("vaktare_stand"), TEXT("Stand Fast")),
	             BarSlot(1, TEXT("vaktare_calm"), TEXT("Calming Word"))};
	Zone.ZoneState()->SetBar(Bar);
	Zone.ZoneState()->SetExperience(FVandrelExperience::FromTotal(2480, 8, true, 1.62, 40));
	ASSERT_TRUE(Zone.StepUntil(
	    [&]
	    {
		    return Zone.ClientState()->GetBar().Version >= 1 &&
		           Zone.ClientState()->GetExperience().Version >= 1 &&
		           Zone.ClientState()->GetPlayerName() == TEXT("Sigrun");
	    }));
	Zone.Net->Frames.StepFrames(3);
	EXPECT_EQ(Hud->HudSlot0Initial->GetText().ToString(), TEXT("SF"));
	EXPECT_EQ(Hud->HudXpFigures->GetText().ToString(), TEXT("141 / 565 XP"));
	EXPECT_EQ(Hud->HudName->GetText().ToString(), TEXT("Sigrun"));
	EXPECT_EQ(Hud->HudLevel->GetText().ToString(), TEXT("Level 8"));
	EXPECT_EQ(Hud->HudSlot0Key->GetText().ToString(), TEXT("1"));

	// A creature the zone stands, selected on the client.
	FActorSpawnParameters Parameters;
	Parameters.bDeferConstruction = true;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	const FVector At = Zone.OnZone->GetPawn()->GetActorLocation() + FVector(600.0, 0.0, 0.0);
	AVandrelCreature* Wolf =
	    Zone.Net->ZoneWorld->SpawnActor<AVandrelCreature>(At, FRotator::ZeroRotator, Parameters);
	FVandrelCreatureDefinition Definition;
	Definition.Id = FName(TEXT("myrvarg"));
	Definition.DisplayName = FText::FromString(TEXT("Mire Wolf"));
	Definition.Stats.Add(FName(TEXT("health")), 120.0f);
	Wolf->InitialiseFromDefinition(Definition, 7);
	Wolf->FinishSpawning(FTransform(FRotator::ZeroRotator, At));
	AVandrelCreature* Seen = nullptr;
	ASSERT_TRUE(Zone.StepUntil(
	    [&]
	    {
		    for (TActorIterator<AVandrelCreature> It(Zone.Controller->GetWorld()); It; ++It)
		    {
			    Seen = *It;
		    }
		    return Seen != nullptr && Seen->GetCreatureLevel() == 7;
	    }));
	Zone.Controller->SelectPawn(Seen, EVandrelSelectSource::Click);
	Zone.Net->Frames.StepFrames(2);
	EXPECT_EQ(Hud->HudTargetName->GetText().ToString(), TEXT("Mire Wolf"));
	EXPECT_EQ(Hud->HudTargetLevel->GetText().ToString(), TEXT("Level 7"));

	// Hovering and pressing tile 1 through the pointer: the bone wash, then the night one.
	Zone.Controller->EnterCursorMode();
	Zone.Net->Frames.StepFrames(1);
	FSlateApplication& App = FSlateApplication::Get();
	const FVector2D Tile1 = Middle(Hud->HudSlot1Button);
	App.SetCursorPos(Tile1);
	App.ProcessMouseMoveEvent(App.MakePointerEvent(Tile1));
	Zone.Net->Frames.StepFrames(1);
	EXPECT_EQ(Hud->HudSlot1Hover->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(Hud->HudSlot1Hover->GetColorAndOpacity().ToFColorSRGB(), FColor(0xE8, 0xE6, 0xE1, 46))
	    << "bone";
	App.ProcessMouseButtonDownEvent(App.MakePointerEvent(Tile1, EKeys::LeftMouseButton));
	Zone.Net->Frames.StepFrames(1);
	EXPECT_EQ(Hud->HudSlot1Hover->GetColorAndOpacity().ToFColorSRGB(), FColor(0x0A, 0x0E, 0x17, 110))
	    << "night";
	const FVector2D Away = Tile1 + FVector2D(0.0, -300.0);
	App.SetCursorPos(Away);
	App.ProcessMouseMoveEvent(App.MakePointerEvent(Away));
	App.ProcessMouseButtonUpEvent(App.MakePointerEvent(Away, EKeys::LeftMouseButton));
	Zone.Net->Frames.StepFrames(1);
	EXPECT_EQ(Hud->HudSlot1Hover->GetVisibility(), ESlateVisibility::Collapsed);
	Zone.Net->Frames.StepFrames(10);
	EXPECT_TRUE(Zone.Mode->Casts.empty()) << "a press released off the tile is no click";

	// Tile 0 clicked: one cast request with the selection; an empty tile sends nothing.
	const auto Click = [&](const UWidget* Button)
	{
		const FVector2D On = Middle(Button);
		App.SetCursorPos(On);
		App.ProcessMouseMoveEvent(App.MakePointerEvent(On));
		App.ProcessMouseButtonDownEvent(App.MakePointerEvent(On, EKeys::LeftMouseButton));
		App.ProcessMouseButtonUpEvent(App.MakePointerEvent(On, EKeys::LeftMouseButton));
	};
	Click(Hud->HudSlot0Button);
	ASSERT_TRUE(Zone.StepUntil([&] { return !Zone.Mode->Casts.empty(); }));
	Click(Hud->HudSlot5Button);
	ASSERT_TRUE(Zone.StepUntil(
	    [&]
	    {
		    return Zone.Log.Count(FString::Printf(
		               TEXT("%s: slot 5 (key 6) pressed and it is empty; nothing sent"), *Hud->GetName())) ==
		           1;
	    }));
	Zone.Net->Frames.StepFrames(10);
	EXPECT_EQ(Zone.Mode->Casts, (std::vector<std::string>{"0 " + Wolf->GetName().ToUtf8() + " chosen"}));
	EXPECT_TRUE(Hud->GetErrorLines().IsEmpty());
	Hud->PressSlot(12);
	EXPECT_EQ(Zone.Log.Warnings(FString::Printf(
	              TEXT("%s: slot 12 pressed and the bar has 12; nothing to press"), *Hud->GetName())),
	          1);

	// The Started answer: 12 s on tile 0, 1.5 s on filled tiles at rest. Four
	// seconds on, tile 0's "Percent" stands at two thirds, written on a change.
	ASSERT_TRUE(Zone.StepUntil([&] { return Hud->GetCooldownClocks().Slots[0].TotalSeconds > 0.0; }));
	const double Started = Zone.Controller->GetWorld()->GetTimeSeconds();
	ASSERT_TRUE(
	    Zone.StepUntil([&] { return Zone.Controller->GetWorld()->GetTimeSeconds() - Started >= 4.0; }));
	UMaterialInstanceDynamic* Swipe = Hud->GetTile(0).SwipeMaterial;
	ASSERT_NE(Swipe, nullptr);
	const FVandrelHudCooldownClock& Own = Hud->GetCooldownClocks().Slots[0];
	const double Left = (Own.EndsAt - Zone.Controller->GetWorld()->GetTimeSeconds()) / Own.TotalSeconds;
	EXPECT_NEAR(Own.TotalSeconds, 12.0, 1e-9);
	EXPECT_NEAR(Swipe->K2_GetScalarParameterValue(FName(TEXT("Percent"))), 0.667f, 0.02f);
	EXPECT_EQ(Hud->GetTile(0).PercentDrawn, static_cast<int32>(Left * 1000.0 + 0.5));
	EXPECT_FLOAT_EQ(Swipe->K2_GetScalarParameterValue(FName(TEXT("Percent"))),
	                static_cast<float>(Hud->GetTile(0).PercentDrawn) * 0.001f);
	EXPECT_EQ(Hud->GetTile(1).PercentDrawn, 0) << "the global cooldown is long over";
	EXPECT_EQ(Hud->GetTile(5).PercentDrawn, 0);
	Hud->CloseHud();
}
