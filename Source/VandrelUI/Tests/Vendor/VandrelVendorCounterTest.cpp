// The vendor counter over the game's controller, player state and content
// bundle, its zone a vendor host in the world that records each request: the
// capture stages draw their stub bags and lines; rows are picked through the
// viewport and every press sends one request; the zone's answers reach the
// counter through the panel-key listener, a refusal the display's errors
// frame when one is up; a new bag snapshot follows the selection; Escape
// closes a standalone counter and gives the input back, a hosted one keeps it.

#include "Blueprint/WidgetLayoutLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/LocalPlayer.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/GameModeBase.h"
#include "UObject/ClassBuilder.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelHudTestGame.h"
#include "VandrelHudWidget.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelVendorHandle.h"
#include "VandrelVendorHost.h"
#include "VandrelVendorWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A zone's vendor host that only records "<buy|sell> <vendor> <subject> <quantity>".
class AVandrelVendorRecordingHost : public AGameModeBase, public IVandrelVendorHost
{
	DECLARE_VANDREL_CLASS(AVandrelVendorRecordingHost, AGameModeBase)

public:
	// Anything other than Buy is written as a sale. A purchase reads "buy vnd_anna_forge
	// mat_reed_fibre 1", with the item id as its subject. The host sends no answer back, so a test
	// that wants one must call ClientVendorAnswered itself.
	void RequestVendorTrade(APlayerController* Requester, EVandrelVendorOperation Operation, FName VendorId,
	                        const FString& Subject, int32 Quantity) override
	{
		(void)Requester;
		Requests.push_back(std::string(Operation == EVandrelVendorOperation::Buy ? "buy " : "sell ") +
		                   VendorId.ToString().ToUtf8() + " " + Subject.ToUtf8() + " " +
		                   std::to_string(Quantity));
	}
	std::vector<std::string> Requests;
};

IMPLEMENT_VANDREL_CLASS(AVandrelVendorRecordingHost, VandrelUITests)
{
	// Registers the interface on the reflected class, on top of the C++ base above, so the two
	// declarations have to be kept together.
	Class.Implements<IVandrelVendorHost>();
}

namespace
{
std::string Text(const FText& In)
{
	return In.ToString().ToUtf8();
}

// Reads a text block by name as the player would see it. A name that is not in the tree gives the
// same "<collapsed>" as a collapsed block, so a renamed block can satisfy a check that expects it
// hidden. Only the block's own visibility is looked at, not that of its parents.
std::string Shown(UVandrelVendorWidget* Counter, const TCHAR* Name)
{
	const UTextBlock* Block = Counter->WidgetTree->FindWidget<UTextBlock>(FName(Name));
	return Block != nullptr && Block->GetVisibility() != ESlateVisibility::Collapsed ? Text(Block->GetText())
	                                                                                 : "<collapsed>";
}

// Counts the list's direct children, whatever their visibility. The list must exist under this
// name, as the result of the lookup is used unchecked.
int32 Rows(UVandrelVendorWidget* Counter, const TCHAR* List)
{
	return Counter->WidgetTree->FindWidget<UVerticalBox>(FName(List))->GetChildrenCount();
}

// The normal brush's tint of a drawn row's button.
FLinearColor RowTint(UVandrelVendorWidget* Counter, const TCHAR* List, int32 Index)
{
	// A drawn row is a size box whose content is the button. Both casts rest on that nesting, so
	// wrapping the row in another widget means changing this helper too.
	USizeBox* Holder =
	    Cast<USizeBox>(Counter->WidgetTree->FindWidget<UVerticalBox>(FName(List))->GetChildAt(Index));
	return Cast<UButton>(Holder->GetContent())->GetStyle().Normal.TintColor.GetSpecifiedColor();
}

FVector2D RowMiddle(UVandrelVendorWidget* Counter, const TCHAR* List, int32 Index)
{
	// Cached geometry is that of the last layout, so a frame has to run after the rows are built
	// and before the point is used for a click.
	const FGeometry& Geometry =
	    Counter->WidgetTree->FindWidget<UVerticalBox>(FName(List))->GetChildAt(Index)->GetCachedGeometry();
	return Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
}

FVector2D Middle(const UWidget* Widget)
{
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	return Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
}

// InstanceId and ItemId are kept apart because a sale names the copy in the bag while a purchase
// names the item. The live counter test sells "copy-b", not "wpn_cinder_blade".
FVandrelBagStack Stack(const TCHAR* Instance, const char* Item, int32 Quantity, int32 Cell)
{
	FVandrelBagStack Out;
	Out.InstanceId = Instance;
	Out.ItemId = FName(Item);
	Out.Quantity = Quantity;
	Out.SlotIndex = Cell;
	return Out;
}

// Replaces the player's whole bag: a stack left out of Stacks is gone from the new snapshot. The
// purse is 250 copper in each one, so a purse text that changes in a test cannot come from here.
void WriteBag(FVandrelHudTestGame& Game, int32 Version, std::vector<FVandrelBagStack> Stacks)
{
	FVandrelBagSnapshot Bag;
	Bag.Slots = 40;
	for (const FVandrelBagStack& One : Stacks)
	{
		Bag.Stacks.Add(One);
	}
	Bag.Copper = 250;
	Bag.bCopperKnown = true;
	// The callers check the counter right after this call with no frame between, so the rows and
	// the selection must follow SetBag at once.
	Game.Controller->GetPlayerState<AVandrelPlayerState>()->SetBag(Bag);
	(void)Version;
}
} // namespace

TEST(VandrelVendorCounter, TheCaptureStagesDrawTheirStubs)
{
	using EStage = EVandrelVendorPreviewState;
	// One row for each opening of the counter. A text of "<collapsed>" demands that the block is
	// hidden, while a null Quiet leaves the quiet line unchecked. Stocked comes twice, the second
	// time with the quality switch, which gives a third bag row and selects stack 0 in place of a
	// shelf row.
	const struct
	{
		EStage Stage;
		const TCHAR* Switch;
		int32 BagRows;
		const char* Purse;
		const char* BagEmpty;
		const char* Quiet;
		const char* Refusal;
		bool bShelf;
		int32 Selected;
	} Cases[] = {
	    {EStage::Stocked, TEXT(""), 2, "Purse: 500 copper", "<collapsed>",
	     "A preview: the bag and the purse are stubbed; BUY and SELL reach a menu game mode and are refused "
	     "by name.",
	     "<collapsed>", true, 0},
	    {EStage::Empty, TEXT(""), 0, "Purse: 500 copper", "Your bag is empty.", nullptr, "<collapsed>", true,
	     0},
	    {EStage::Refused, TEXT(""), 2, "Purse: 26 copper", "<collapsed>", "<collapsed>",
	     "You don't have enough money.", true, 1},
	    {EStage::UnknownPurse, TEXT(""), 2, "Purse: --", "<collapsed>", nullptr, "<collapsed>", true, 0},
	    {EStage::Stocked, TEXT("-VandrelVendorQualityPreview"), 3, "Purse: 500 copper", "<collapsed>",
	     "wpn_reed_bow (II): the counter does not buy this.", "<collapsed>", false, 0},
	};
	for (const auto& Case : Cases)
	{
		// The stage number alone would not tell the two Stocked cases apart, so the switch is
		// added to the trace.
		SCOPED_TRACE(std::to_string(static_cast<int>(Case.Stage)) + FString(Case.Switch).ToUtf8());
		// Declared before the game so that the switch is on the command line while the game and
		// the counter are made, and is still there when the game is torn down at the end of the
		// pass.
		VandrelFrontEndTest::FCommandLineScope Line(Case.Switch);
		FVandrelHudTestGame Game;
		UVandrelVendorWidget* Counter = UVandrelVendorWidget::OpenVendor(
		    Game.Controller, FName(TEXT("vend_dezazar_harbour")), true, Case.Stage);
		// A failed ASSERT leaves the whole test, so the cases after this one would not run.
		ASSERT_NE(Counter, nullptr);
		EXPECT_EQ(Counter->GetViewportZOrder(), 900);
		EXPECT_EQ(Shown(Counter, TEXT("VendorTitle")), "THE HARBOUR TRADE");
		EXPECT_EQ(Rows(Counter, TEXT("StockList")), 3);
		EXPECT_EQ(Rows(Counter, TEXT("BagList")), Case.BagRows);
		EXPECT_EQ(Shown(Counter, TEXT("PurseText")), Case.Purse);
		EXPECT_EQ(Shown(Counter, TEXT("BagEmptyText")), Case.BagEmpty);
		EXPECT_EQ(Shown(Counter, TEXT("StatusRefusalText")), Case.Refusal);
		// Null marks the stages whose quiet sentence this table does not pin.
		if (Case.Quiet != nullptr)
		{
			EXPECT_EQ(Shown(Counter, TEXT("StatusQuietText")), Case.Quiet);
		}
		EXPECT_EQ(Counter->IsShelfSelected(), Case.bShelf);
		EXPECT_EQ(Counter->GetSelectedIndex(), Case.Selected);
		// The selected row wears RowSelectedTemplate's brush, the others their own.
		const FLinearColor Selected =
		    Counter->WidgetTree->FindWidget<UBorder>(FName(TEXT("RowSelectedTemplate")))
		        ->GetBrush()
		        .TintColor.GetSpecifiedColor();
		// The selection lies in one list only, so the tint is read from the shelf or from the bag
		// according to the case.
		const TCHAR* List = Case.bShelf ? TEXT("StockList") : TEXT("BagList");
		EXPECT_EQ(RowTint(Counter, List, Case.Selected), Selected);
		// Compares with a neighbour: row 1 when row 0 is selected, otherwise row 0. Each case has
		// at least two rows in the list it looks at, three on the shelf or three in the quality
		// preview's bag, so the neighbour exists.
		EXPECT_NE(RowTint(Counter, List, Case.Selected == 0 ? 1 : 0), Selected);
		// Formatted to three decimals because the log lines below are compared as whole strings
		// and print the scale that way.
		const std::string Scale =
		    FString::Printf(TEXT("%.3f"), UWidgetLayoutLibrary::GetViewportScale(Counter)).ToUtf8();
		const std::string Name = "Log: " + Counter->GetName().ToUtf8();
		// The ready line names fixed numbers, so it is checked for the plain Stocked case only;
		// the quality preview is also Stocked but has three bag rows.
		if (Case.Stage == EStage::Stocked && Case.BagRows == 2)
		{
			EXPECT_EQ(
			    Game.CountUILines(Name +
			                      ": vendor screen ready on vend_dezazar_harbour, 3 shelf row(s), 2 bag "
			                      "row(s) of 2 stack(s), purse 500, scale " +
			                      Scale + ", preview"),
			    1);
		}
		// The settled line names the frame count, so this number and the 31 in the expected text
		// must change together. For the Refused case the line ends "2 bag row(s), selected shelf
		// 1".
		Game.Frame(31);
		EXPECT_EQ(Game.CountUILines(Name + ": vendor preview settled after 31 frame(s): scale " + Scale +
		                            ", 3 shelf row(s), " + std::to_string(Case.BagRows) +
		                            " bag row(s), selected " + (Case.bShelf ? "shelf " : "stack ") +
		                            std::to_string(Case.Selected)),
		          1);
		// A preview's press reaches the world's game mode, which hosts no counter.
		Counter->HandleActClicked();
		// A press is counted when it is made, not when it is granted: the count is 1 although no
		// host here carries out a trade.
		EXPECT_EQ(Counter->GetPressCount(), 1);
		Counter->CloseVendor();
	}
}

TEST(VandrelVendorCounter, PressesAnswersAndSnapshotsOnALiveCounter)
{
	FVandrelHudTestGame Game({}, {{"unused_row", "1"}}); // with the sample bundle
	AVandrelVendorRecordingHost* Host =
	    Game.World->SpawnActor<AVandrelVendorRecordingHost>(AVandrelVendorRecordingHost::StaticClass());
	// The recording host has to be the world's game mode before the first press, since that is
	// where the counter's requests arrive.
	Game.World->SetAuthGameMode(Host);
	UVandrelPanelKeyListener* Listener = UVandrelPanelKeyListener::Get(Game.Controller->GetLocalPlayer());
	// The answer path is wired by hand here. The unique form adds no second binding if the same
	// one is already there, which would otherwise handle an answer twice.
	Game.Controller->OnVendorAnswered.AddUniqueDynamic(Listener,
	                                                   &UVandrelPanelKeyListener::HandleVendorAnswered);
	// Written before the counter opens, so it has two rows from the start: copy-a is bag row 0 and
	// copy-b is row 1, the one sold and removed further down.
	WriteBag(
	    Game, 1,
	    {Stack(TEXT("copy-a"), "mat_reed_fibre", 5, 0), Stack(TEXT("copy-b"), "wpn_cinder_blade", 1, 1)});

	// With the preview flag false the Stocked argument brings no stub data: the two rows and the
	// 250 copper checked below come from the snapshot, not from the preview's 500.
	UVandrelVendorWidget* Counter = UVandrelVendorWidget::OpenVendor(
	    Game.Controller, FName(TEXT("vnd_anna_forge")), false, EVandrelVendorPreviewState::Stocked);
	ASSERT_NE(Counter, nullptr);
	EXPECT_EQ(Listener->GetOpenCounter(), Counter);
	EXPECT_EQ(Shown(Counter, TEXT("VendorTitle")), "ANNA'S FORGE");
	EXPECT_EQ(Rows(Counter, TEXT("StockList")), 4);
	EXPECT_EQ(Rows(Counter, TEXT("BagList")), 2);
	EXPECT_EQ(Shown(Counter, TEXT("PurseText")), "Purse: 250 copper");
	// A live counter opens with nothing selected, unlike the preview stages, and so has no act to
	// offer and no button to show.
	EXPECT_EQ(Counter->GetAct(), EVandrelVendorAct::None);
	EXPECT_EQ(Counter->WidgetTree->FindWidget<UButton>(FName(TEXT("ActButton")))->GetVisibility(),
	          ESlateVisibility::Collapsed);
	// Lays the counter out before the first click, which takes its position from the rows' cached
	// geometry.
	Game.Frame(2);

	// A click on shelf row 0 through the viewport, then BUY twice: two requests.
	FSlateApplication& App = Game.App();
	// Sends a whole mouse click through Slate: the pointer moves to the place first, then presses
	// and releases there. The frame at the end lays out what the click changed, so the next click
	// can aim at a button that has only just appeared.
	const auto Click = [&](const FVector2D& At)
	{
		App.SetCursorPos(At);
		App.ProcessMouseMoveEvent(App.MakePointerEvent(At));
		App.ProcessMouseButtonDownEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
		App.ProcessMouseButtonUpEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
		Game.Frame();
	};
	Click(RowMiddle(Counter, TEXT("StockList"), 0));
	EXPECT_TRUE(Counter->IsShelfSelected());
	EXPECT_EQ(Counter->GetSelectedIndex(), 0);
	EXPECT_EQ(Shown(Counter, TEXT("ActButtonLabel")), "BUY");
	EXPECT_EQ(Shown(Counter, TEXT("StatusQuietText")), "Reed fibre, 4 copper each. BUY takes one.");
	UButton* Act = Counter->WidgetTree->FindWidget<UButton>(FName(TEXT("ActButton")));
	Click(Middle(Act));
	Click(Middle(Act));
	// The second press is sent although the first has had no answer, and each asks for a quantity
	// of one.
	EXPECT_EQ(Host->Requests, (std::vector<std::string>{"buy vnd_anna_forge mat_reed_fibre 1",
	                                                    "buy vnd_anna_forge mat_reed_fibre 1"}));
	const std::string Name = "Log: " + Counter->GetName().ToUtf8();
	EXPECT_EQ(Game.CountUILines(Name + ": buy 1 x mat_reed_fibre at vnd_anna_forge sent (press 1)"), 1);
	EXPECT_EQ(Game.CountUILines(Name + ": buy 1 x mat_reed_fibre at vnd_anna_forge sent (press 2)"), 1);
	EXPECT_EQ(Shown(Counter, TEXT("StatusQuietText")), "Buying...");

	// A sale answer reads its sentence; the rows wait for the next snapshot.
	FVandrelVendorAnswer Sold;
	// The answer is a sale while only purchases have been sent so far; the counter words it by the
	// answer's own fields. One item at a unit price of 3 reads as "for 3 copper".
	Sold.Attempt = 3;
	Sold.Operation = EVandrelVendorOperation::Sell;
	Sold.VendorId = FName(TEXT("vnd_anna_forge"));
	Sold.ItemId = FName(TEXT("mat_reed_fibre"));
	Sold.Quantity = 1;
	Sold.UnitPriceSeen = 3;
	Game.Controller->ClientVendorAnswered(Sold);
	EXPECT_EQ(Shown(Counter, TEXT("StatusOutcomeText")), "Sold 1 Reed fibre for 3 copper.");
	// Still 250 and not 253: the answer does not touch the purse, which changes with a bag
	// snapshot.
	EXPECT_EQ(Shown(Counter, TEXT("PurseText")), "Purse: 250 copper");

	// Without a display a refusal stays on the counter's refusal line.
	Game.Controller->ClientVendorAnswered(FVandrelVendorAnswer::Refusal(
	    EVandrelVendorOperation::Buy, FName(TEXT("vnd_anna_forge")), 4, FName(TEXT("insufficient_funds")),
	    TEXT("you have 2 copper and this costs 4")));
	// The sentence is chosen by the reason name insufficient_funds; the zone's own detail about 2
	// and 4 copper is not what the player reads. The refusal also takes the earlier sale's outcome
	// line away.
	EXPECT_EQ(Shown(Counter, TEXT("StatusRefusalText")), "You don't have enough money.");
	EXPECT_EQ(Shown(Counter, TEXT("StatusOutcomeText")), "<collapsed>");

	// With a display up it goes to the errors frame instead.
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	Game.Controller->ClientVendorAnswered(FVandrelVendorAnswer::Refusal(
	    EVandrelVendorOperation::Buy, FName(TEXT("vnd_anna_forge")), 5, FName(TEXT("settling")), FString()));
	EXPECT_EQ(Game.CountUILines(Name +
	                            ": refusal sent to the errors frame: Your last trade is still being settled. "
	                            "Wait a moment."),
	          1);
	// The refusal left on the counter by the previous answer is cleared as well, not just kept
	// from being replaced.
	EXPECT_EQ(Shown(Counter, TEXT("StatusRefusalText")), "<collapsed>");

	// A bag row, then a snapshot without it: nothing selected, no act button.
	Click(RowMiddle(Counter, TEXT("BagList"), 1));
	EXPECT_FALSE(Counter->IsShelfSelected());
	EXPECT_EQ(Counter->GetAct(), EVandrelVendorAct::Sell);
	EXPECT_EQ(Shown(Counter, TEXT("ActButtonLabel")), "SELL");
	Click(Middle(Act));
	// The subject is the instance id of bag row 1, so the zone is told which copy to take.
	EXPECT_EQ(Host->Requests.back(), "sell vnd_anna_forge copy-b 1");
	WriteBag(Game, 2, {Stack(TEXT("copy-a"), "mat_reed_fibre", 4, 0)});
	// Copy-a is now the only row, yet the selection does not slide onto it: a further press cannot
	// sell a stack the player did not pick.
	EXPECT_EQ(Counter->GetSelectedIndex(), -1);
	EXPECT_EQ(Act->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Rows(Counter, TEXT("BagList")), 1);

	// Escape closes the standalone counter and gives the input back.
	Counter->SetKeyboardFocus();
	// The key goes to the widget with the keyboard focus, which is why the counter is given it
	// just before.
	Game.Press(EKeys::Escape);
	EXPECT_FALSE(Counter->IsInViewport());
	EXPECT_EQ(Game.CountUILines(Name + ": vendor panel closed (vnd_anna_forge)"), 1);
	// The listener must let go of the closed counter, or later answers would still be sent to it.
	EXPECT_EQ(Listener->GetOpenCounter(), nullptr);
}

TEST(VandrelVendorCounter, AnUnknownCounterAndAHostedOne)
{
	FVandrelHudTestGame Game;
	// An id the content does not know still opens a counter that explains itself; null is kept for
	// the call without a controller below.
	UVandrelVendorWidget* Counter = UVandrelVendorWidget::OpenVendor(
	    Game.Controller, FName(TEXT("vnd_nowhere")), false, EVandrelVendorPreviewState::Stocked);
	ASSERT_NE(Counter, nullptr);
	EXPECT_EQ(Shown(Counter, TEXT("VendorTitle")), "UNKNOWN COUNTER");
	EXPECT_EQ(Shown(Counter, TEXT("VendorDescription")), "This zone's content names no such counter.");
	EXPECT_EQ(Rows(Counter, TEXT("StockList")), 0);
	EXPECT_EQ(Shown(Counter, TEXT("StockEmptyText")), "Nothing is on the shelves.");
	// No snapshot has been written in this test. That is told apart from a snapshot without
	// stacks, which reads "Your bag is empty."
	EXPECT_EQ(Shown(Counter, TEXT("BagEmptyText")), "The zone has not read your bag yet.");
	// Called directly, as there is no selected row to offer a button for. The press ends in a
	// refusal on the counter itself.
	Counter->HandleActClicked();
	EXPECT_EQ(Shown(Counter, TEXT("StatusRefusalText")), "Nothing is selected.");
	Counter->CloseVendor();
	EXPECT_EQ(UVandrelVendorWidget::OpenVendor(nullptr, FName(TEXT("vnd_anna_forge")), false,
	                                           EVandrelVendorPreviewState::Stocked),
	          nullptr);
	EXPECT_EQ(Game.CountUILines("Error: OpenVendor called with no player controller; nothing shown"), 1);

	// Placed by another widget: no close button, Escape goes past it.
	UClass* Class = StaticLoadClass(UVandrelVendorWidget::StaticClass(), nullptr,
	                                TEXT("/Game/UI/WBP_VandrelVendor.WBP_VandrelVendor_C"));
	ASSERT_NE(Class, nullptr);
	// Made with CreateWidget and not through OpenVendor, which is the difference between a hosted
	// counter and a standalone one here.
	UVandrelVendorWidget* Hosted = CreateWidget<UVandrelVendorWidget>(Game.Controller, Class);
	ASSERT_NE(Hosted, nullptr);
	Hosted->AddToViewport(900);
	EXPECT_EQ(Hosted->WidgetTree->FindWidget<UButton>(FName(TEXT("CloseButton")))->GetVisibility(),
	          ESlateVisibility::Collapsed);
	EXPECT_NE(Hosted->WidgetTree->FindWidget<USizeBox>(FName(TEXT("VendorCardSize"))), nullptr);
	Hosted->SetKeyboardFocus();
	Game.Frame();
	Game.Press(EKeys::Escape);
	EXPECT_TRUE(Hosted->IsInViewport());
	// Escape left the widget in the viewport, so the test takes it out itself.
	Hosted->RemoveFromParent();
}
