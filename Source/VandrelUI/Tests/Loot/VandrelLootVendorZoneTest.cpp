// The loot window and the vendor counter in a zone client: a loopback zone in
// its own world whose game mode hosts loot and trades (answering as a zone
// answers once its services have), and a player's game that joins it over
// 127.0.0.1 with the interface up. The interact key at a dead wolf opens the
// window through the display; a click through the viewport sends one take
// across the connection and the zone's answer says what came; the counter's
// presses reach the zone one request each and its answers come back through
// the panel-key listener.

#include "AssetRegistry/AssetRegistry.h"
#include "Blueprint/WidgetBlueprintLoader.h"
#include "Blueprint/WidgetLayoutLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/LocalPlayer.h"
#include "Engine/UserInterfaceSettings.h"
#include "EngineUtils.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/GameModeBase.h"
#include "InputCoreTypes.h"
#include "NetTestHarness.h"
#include "UObject/ClassBuilder.h"
#include "UnrealClient.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelHudWidget.h"
#include "VandrelLootHost.h"
#include "VandrelLootWidget.h"
#include "VandrelNetTestZone.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelUITestGame.h"
#include "VandrelUIZoneTestSupport.h"
#include "VandrelVendorHost.h"
#include "VandrelVendorWidget.h"
#include "Widgets/SViewport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The zone's game mode: a body holds a marsh hide x 3 and a reed fibre x 2;
// each open and take is answered at once; trades are only recorded.
class AVandrelLootTestZoneMode : public AGameModeBase, public IVandrelLootHost, public IVandrelVendorHost
{
	DECLARE_VANDREL_CLASS(AVandrelLootTestZoneMode, AGameModeBase)

public:
	void RequestLoot(APlayerController* Requester, EVandrelLootAct Act, AVandrelCreature* Corpse,
	                 int64 RollId) override
	{
		Requests.push_back(Act == EVandrelLootAct::Open ? std::string("open")
		                                                : "take " + std::to_string(RollId));
		FVandrelLootAnswer Answer;
		Answer.Attempt = ++Attempts;
		Answer.Act = Act;
		Answer.Corpse = Corpse;
		Answer.CreatureId = FName(TEXT("bog_wolf"));
		Answer.SecondsLeft = 120;
		if (Act == EVandrelLootAct::Take)
		{
			for (FVandrelLootRow& Row : Rows)
			{
				if (Row.RollId == RollId)
				{
					Row.State = EVandrelLootRowState::Taken;
					Answer.RollId = RollId;
					Answer.ItemId = Row.ItemId;
					Answer.Quantity = Row.Quantity;
				}
			}
		}
		Answer.Rows = Rows;
		Cast<AVandrelPlayerController>(Requester)->ClientLootAnswered(Answer);
	}
	void RequestVendorTrade(APlayerController* Requester, EVandrelVendorOperation Operation, FName VendorId,
	                        const FString& Subject, int32 Quantity) override
	{
		(void)Requester;
		Trades.push_back(std::string(Operation == EVandrelVendorOperation::Buy ? "buy " : "sell ") +
		                 VendorId.ToString().ToUtf8() + " " + Subject.ToUtf8() + " " +
		                 std::to_string(Quantity));
	}

	TArray<FVandrelLootRow> Rows;
	std::vector<std::string> Requests;
	std::vector<std::string> Trades;
	int32 Attempts = 0;
};
IMPLEMENT_VANDREL_CLASS(AVandrelLootTestZoneMode, VandrelUITests)
{
	Class.Implements<IVandrelLootHost>().Implements<IVandrelVendorHost>();
}

// The sample content bundle (VandrelHudTestGame.cpp).
std::string HudBundle(const std::vector<std::pair<std::string, std::string>>& Rows);

namespace
{
FVandrelLootRow Row(int64 RollId, const TCHAR* Item, int32 Quantity)
{
	FVandrelLootRow Out;
	Out.RollId = RollId;
	Out.ItemId = FName(Item);
	Out.Quantity = Quantity;
	Out.State = EVandrelLootRowState::Ready;
	return Out;
}

// A loopback zone of the test mode and a player's game joined to it.
struct FTradeZone : FVandrelUIZone
{
	AVandrelLootTestZoneMode* Mode = nullptr;

	FTradeZone() : FVandrelUIZone(FIntPoint(1920, 1080))
	{
		if (!IsListening())
		{
			return;
		}
		if (UVandrelContentClient* Content = this->Content())
		{
			VandrelContent::ParseBundle(*Content, FString(std::string_view(HudBundle({}))));
		}
		Mode = UseMode<AVandrelLootTestZoneMode>();
		Mode->Rows = {Row(11, TEXT("mat_marsh_hide"), 3), Row(12, TEXT("mat_reed_fibre"), 2)};
		Join([&] { return Listener->GetHud() != nullptr; });
	}
};

FVector2D Middle(const UWidget* Widget)
{
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	return Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
}

std::string Shown(UUserWidget* Window, const TCHAR* Name)
{
	const UTextBlock* Block = Window->WidgetTree->FindWidget<UTextBlock>(FName(Name));
	return Block != nullptr && Block->GetVisibility() != ESlateVisibility::Collapsed
	           ? Block->GetText().ToString().ToUtf8()
	           : "<collapsed>";
}
} // namespace

TEST(VandrelLootVendorZone, TheInteractKeyAtABodyOpensTheWindowAndAClickTakesAcrossTheConnection)
{
	FTradeZone Zone;
	ASSERT_NE(Zone.OnZone, nullptr) << Zone.Log.Dump();
	UVandrelHudWidget* Hud = Zone.Listener->GetHud();
	ASSERT_NE(Hud, nullptr);
	// A dead wolf 120 uu in front of the player's pawn on the zone, seen by the client.
	const FVector Here = Zone.OnZone->GetPawn()->GetActorLocation();
	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	AVandrelCreature* Wolf = Zone.Net->ZoneWorld->SpawnActor<AVandrelCreature>(
	    Here + FVector(120.0, 0.0, 0.0), FRotator::ZeroRotator, Parameters);
	Wolf->SetState(EVandrelCreatureState::Dead);
	AVandrelCreature* Seen = nullptr;
	ASSERT_TRUE(Zone.StepUntil(
	    [&]
	    {
		    for (TActorIterator<AVandrelCreature> It(Zone.Controller->GetWorld()); It; ++It)
		    {
			    Seen = It->IsDead() ? *It : nullptr;
		    }
		    return Seen != nullptr;
	    }));
	const FVector2D Pointer(760.0, 420.0);
	FSlateApplication::Get().SetCursorPos(Pointer);
	FSlateApplication::Get().ProcessMouseMoveEvent(FSlateApplication::Get().MakePointerEvent(Pointer));

	Zone.Controller->HandleInteractKey();
	UVandrelLootWidget* Window = nullptr;
	ASSERT_TRUE(Zone.StepUntil([&] { return (Window = Zone.Listener->GetOpenLoot()) != nullptr; }))
	    << Zone.Log.Dump();
	EXPECT_EQ(Zone.Mode->Requests, (std::vector<std::string>{"open"}));
	EXPECT_EQ(Window->GetBody(), Seen);
	EXPECT_EQ(Window->GetRowHolders().Num(), 2);
	ASSERT_TRUE(Zone.StepUntil([&] { return Window->IsPlaced(); }));
	const float Scale = UWidgetLayoutLibrary::GetViewportScale(Window);
	const FSlateRect Frame = Window->GetCachedGeometry().GetLayoutBoundingRect();
	EXPECT_GE(Frame.Left, 16.0f * Scale - 0.5f);
	Zone.Net->Frames.StepFrames(1);
	USizeBox* First = Cast<USizeBox>(Window->GetRowHolders()[0]);
	const FSlateRect Picture = Cast<UHorizontalBox>(Cast<UButton>(First->GetContent())->GetContent())
	                               ->GetChildAt(0)
	                               ->GetCachedGeometry()
	                               .GetLayoutBoundingRect();
	EXPECT_TRUE(Picture.Left <= Pointer.X && Pointer.X <= Picture.Right)
	    << Picture.Left << " " << Picture.Right;

	// One click on row 1: one take across the connection, the row reads Taking.
	Zone.Click(Middle(First));
	EXPECT_TRUE(Window->GetPendingRolls().Contains(11));
	ASSERT_TRUE(Zone.StepUntil([&] { return Zone.Mode->Requests.size() == 2; }));
	EXPECT_EQ(Zone.Mode->Requests.back(), "take 11");
	ASSERT_TRUE(Zone.StepUntil([&] { return Shown(Window, TEXT("OutcomeText")) != "<collapsed>"; }));
	EXPECT_EQ(Shown(Window, TEXT("OutcomeText")), "Marsh hide x 3 is in your bag.");
	EXPECT_EQ(Window->GetRowHolders().Num(), 1);

	// E takes the rest; the window closes with everything taken and says it on the band.
	Window->SetKeyboardFocus();
	Zone.Press(EKeys::E);
	ASSERT_TRUE(Zone.StepUntil([&] { return Window->IsClosing(); })) << Zone.Log.Dump();
	EXPECT_EQ(Zone.Mode->Requests.back(), "take 12");
	EXPECT_EQ(Hud->HudStatusText->GetText().ToString().ToUtf8(), "Reed fibre x 2 is in your bag.");
}

TEST(VandrelLootVendorZone, TheCountersPressesReachTheZoneAndItsAnswersComeBack)
{
	FTradeZone Zone;
	ASSERT_NE(Zone.OnZone, nullptr) << Zone.Log.Dump();
	UVandrelVendorWidget* Counter = UVandrelVendorWidget::OpenVendor(
	    Zone.Controller, FName(TEXT("vnd_anna_forge")), false, EVandrelVendorPreviewState::Stocked);
	ASSERT_NE(Counter, nullptr);
	Zone.Net->Frames.StepFrames(2);
	UVerticalBox* Shelves = Counter->WidgetTree->FindWidget<UVerticalBox>(FName(TEXT("StockList")));
	ASSERT_GT(Shelves->GetChildrenCount(), 0);
	Zone.Click(Middle(Shelves->GetChildAt(0)));
	Zone.Net->Frames.StepFrames(1);
	UButton* Act = Counter->WidgetTree->FindWidget<UButton>(FName(TEXT("ActButton")));
	Zone.Click(Middle(Act));
	Zone.Click(Middle(Act));
	ASSERT_TRUE(Zone.StepUntil([&] { return Zone.Mode->Trades.size() == 2; }));
	EXPECT_EQ(Zone.Mode->Trades, (std::vector<std::string>{"buy vnd_anna_forge mat_reed_fibre 1",
	                                                       "buy vnd_anna_forge mat_reed_fibre 1"}));
	const std::string Name = Counter->GetName().ToUtf8();
	EXPECT_EQ(Zone.Log.Count(FString(Name.c_str()) +
	                         TEXT(": buy 1 x mat_reed_fibre at vnd_anna_forge sent (press 2)")),
	          1);

	FVandrelVendorAnswer Sold;
	Sold.Attempt = 7;
	Sold.Operation = EVandrelVendorOperation::Sell;
	Sold.VendorId = FName(TEXT("vnd_anna_forge"));
	Sold.ItemId = FName(TEXT("mat_reed_fibre"));
	Sold.Quantity = 1;
	Sold.UnitPriceSeen = 3;
	Zone.OnZone->ClientVendorAnswered(Sold);
	ASSERT_TRUE(Zone.StepUntil([&] { return Shown(Counter, TEXT("StatusOutcomeText")) != "<collapsed>"; }));
	EXPECT_EQ(Shown(Counter, TEXT("StatusOutcomeText")), "Sold 1 Reed fibre for 3 copper.");

	Zone.OnZone->ClientVendorAnswered(FVandrelVendorAnswer::Refusal(
	    EVandrelVendorOperation::Buy, FName(TEXT("vnd_anna_forge")), 8, FName(TEXT("insufficient_funds")),
	    TEXT("you have 2 copper and this costs 4")));
	ASSERT_TRUE(Zone.StepUntil(
	    [&]
	    {
		    return Zone.Log.Count(FString(Name.c_str()) +
		                          TEXT(": refusal sent to the errors frame: You don't have enough money.")) ==
		           1;
	    }))
	    << Zone.Log.Dump();
	EXPECT_EQ(Shown(Counter, TEXT("StatusRefusalText")), "<collapsed>");
	Counter->CloseVendor();
}
