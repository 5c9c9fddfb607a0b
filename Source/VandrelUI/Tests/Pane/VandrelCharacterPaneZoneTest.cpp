// The character pane of a zone client over a loopback zone: the equipment the
// zone writes replicates into the client's pane, a right-click on a worn cell
// arrives at the zone as one take-off with the instance id, -1 and -1, and the
// zone's answer and its next snapshot reach the pane through the real
// controller and player state.

#include "AssetRegistry/AssetRegistry.h"
#include "Blueprint/WidgetBlueprintLoader.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/LocalPlayer.h"
#include "Engine/UserInterfaceSettings.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/GameModeBase.h"
#include "InputCoreTypes.h"
#include "NetTestHarness.h"
#include "UObject/ClassBuilder.h"
#include "UnrealClient.h"
#include "VandrelCharacter.h"
#include "VandrelCharacterWidget.h"
#include "VandrelContentClient.h"
#include "VandrelEquipHost.h"
#include "VandrelEquipResult.h"
#include "VandrelNetTestZone.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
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

// The zone's game mode for these tests: it keeps every take-off it is asked for.
class AVandrelPaneTestZoneMode : public AGameModeBase, public IVandrelEquipHost
{
	DECLARE_VANDREL_CLASS(AVandrelPaneTestZoneMode, AGameModeBase)

public:
	AVandrelPaneTestZoneMode()
	{
		PlayerControllerClass = AVandrelPlayerController::StaticClass();
		PlayerStateClass = AVandrelPlayerState::StaticClass();
	}
	void RequestWear(APlayerController* Requester, const FString& InstanceId, int32 SlotPosition) override {}
	void RequestTakeOff(APlayerController* Requester, const FString& InstanceId, int32 BagNo,
	                    int32 Cell) override
	{
		TakeOffs.push_back(InstanceId.ToUtf8() + " " + std::to_string(BagNo) + " " + std::to_string(Cell));
	}

	std::vector<std::string> TakeOffs;
};
IMPLEMENT_VANDREL_CLASS(AVandrelPaneTestZoneMode, VandrelUITests)
{
	Class.Implements<IVandrelEquipHost>();
}

namespace
{
// A loopback zone of the test mode, and a player's game (its game instance
// with the interface and its content, its local player) joined to it over
// 127.0.0.1 as the game client joins.
struct FPaneZone : FVandrelUIZone
{
	AVandrelPaneTestZoneMode* Mode = nullptr;

	FPaneZone() : FVandrelUIZone(FIntPoint(1600, 900))
	{
		HoldFixtureContent();
		if (!IsListening())
		{
			return;
		}
		Mode = UseMode<AVandrelPaneTestZoneMode>();
		Join([&] { return Controller->GetPlayerState<AVandrelPlayerState>() != nullptr; });
	}

	// The zone writes what the player wears.
	void Wear(const std::vector<std::pair<const char*, const char*>>& Worn, int32 Version)
	{
		FVandrelEquipmentSnapshot Snapshot;
		for (const auto& [Item, Slot] : Worn)
		{
			FVandrelWornItem& One = Snapshot.Worn.AddDefaulted_GetRef();
			One.InstanceId = FString(TEXT("w-")) + FString(Slot);
			One.ItemId = FName(Item);
			One.SlotId = FName(Slot);
		}
		Snapshot.Version = Version;
		Snapshot.ItemLevelTenths = 15;
		OnZone->GetPlayerState<AVandrelPlayerState>()->SetEquipment(Snapshot);
	}
	int32 ClientVersion() const
	{
		return Controller->GetPlayerState<AVandrelPlayerState>()->GetEquipment().Version;
	}
};

// The layers of a cell's outer overlay: 2 while its take-off is in flight.
int32 Layers(UButton* Cell)
{
	const USizeBox* Box = Cast<USizeBox>(Cell->GetContent());
	const UPanelWidget* Outer = Box != nullptr ? Cast<UPanelWidget>(Box->GetContent()) : nullptr;
	return Outer != nullptr ? Outer->GetChildrenCount() : -1;
}
} // namespace

TEST(VandrelCharacterPaneZone, TheZonesEquipmentFillsThePaneAndARightClickReachesTheZone)
{
	FPaneZone Zone;
	ASSERT_NE(Zone.OnZone, nullptr);
	ASSERT_NE(Zone.Controller, nullptr);
	EXPECT_EQ(Zone.Controller->GetWorld()->GetNetMode(), NM_Client);
	UVandrelCharacterWidget* Pane =
	    UVandrelCharacterWidget::OpenPane(Zone.Controller, EVandrelPanePreview::None);
	ASSERT_NE(Pane, nullptr);
	EXPECT_EQ(Pane->GetViewportZOrder(), 880);
	UTextBlock* Unread = Pane->WidgetTree->FindWidget<UTextBlock>(FName(TEXT("EquipmentUnreadText")));
	ASSERT_NE(Unread, nullptr);
	EXPECT_EQ(Str(Unread->GetText().ToString()), "The zone has not read your equipment yet.");

	Zone.Wear({{"deep_chest", "chest"}, {"wpn_cinder_blade", "main_hand"}}, 1);
	ASSERT_TRUE(Zone.StepUntil([&] { return Zone.ClientVersion() == 1; }));
	EXPECT_EQ(Unread->GetVisibility(), ESlateVisibility::Collapsed);
	// The sample bundle's four slot rows: head, chest, two rings, the main hand.
	EXPECT_EQ(Zone.Log.Count(
	              FString::Printf(TEXT("%s: the pane placed 5 cell(s) from 4 slot row(s) and drew 2 worn "
	                                   "of 2 in the snapshot (version 1), item level 1.5"),
	                              *Pane->GetName())),
	          1);

	FSlateApplication& App = FSlateApplication::Get();
	Zone.Net->Frames.StepFrames(2);
	UButton* Chest = Pane->GetSlotCells()[1];
	const FGeometry& Box = Chest->GetCachedGeometry();
	const FVector2D At = Box.GetAbsolutePosition() + Box.GetAbsoluteSize() * 0.5;
	App.SetCursorPos(At);
	App.ProcessMouseMoveEvent(App.MakePointerEvent(At));
	ASSERT_EQ(Pane->GetHoveredCell(), 1);
	const auto RightClick = [&]
	{
		const bool bHandled =
		    App.ProcessMouseButtonDownEvent(App.MakePointerEvent(At, EKeys::RightMouseButton));
		App.ProcessMouseButtonUpEvent(App.MakePointerEvent(At, EKeys::RightMouseButton));
		return bHandled;
	};
	EXPECT_TRUE(RightClick());
	EXPECT_TRUE(RightClick()) << "the second press is the pane's and sends nothing";
	ASSERT_TRUE(Zone.StepUntil([&] { return !Zone.Mode->TakeOffs.empty(); }));
	Zone.Net->Frames.StepFrames(10);
	EXPECT_EQ(Zone.Mode->TakeOffs, (std::vector<std::string>{"w-chest -1 -1"}));
	EXPECT_EQ(Zone.Log.Count(
	              FString::Printf(TEXT("%s: right-click takes off w-chest (deep_chest)"), *Pane->GetName())),
	          1);
	EXPECT_EQ(Layers(Chest), 2);

	// The zone's answer for that copy lifts the mark; its next snapshot draws the chest gone.
	Zone.OnZone->ClientEquipAnswered(
	    FVandrelEquipResult::Refusal(true, TEXT("w-chest"), FName("deep_chest"), FName("bag_full"), 0));
	ASSERT_TRUE(Zone.StepUntil([&] { return Layers(Chest) == 1; }));
	EXPECT_TRUE(Pane->GetPendingInstances().IsEmpty());
	EXPECT_TRUE(RightClick());
	ASSERT_TRUE(Zone.StepUntil([&] { return Zone.Mode->TakeOffs.size() == 2; }));
	Zone.Wear({{"wpn_cinder_blade", "main_hand"}}, 2);
	ASSERT_TRUE(Zone.StepUntil([&] { return Zone.ClientVersion() == 2; }));
	EXPECT_TRUE(Pane->GetPendingInstances().IsEmpty());
	EXPECT_EQ(Zone.Log.Count(
	              FString::Printf(TEXT("%s: the pane placed 5 cell(s) from 4 slot row(s) and drew 1 worn "
	                                   "of 1 in the snapshot (version 2), item level 1.5"),
	                              *Pane->GetName())),
	          1);
	Pane->ClosePane(true);
}
