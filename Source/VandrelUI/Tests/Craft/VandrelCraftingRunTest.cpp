// Craft runs, the side panel, the station line and the quality words of the
// crafting window: the book's station rule and cadence over two forges and a
// firepit, the quality words as tables; then, in a player's game whose game
// mode records each craft request as a zone would receive it, a run of three
// Reed bows with its count-down, a failure that ends a run, CANCEL, the side
// panel over the smith's book and the line that follows the pawn to a forge.

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/PlatformTime.h"
#include "InputCoreTypes.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UnrealClient.h"
#include "VandrelBagSnapshot.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCraftResult.h"
#include "VandrelCraftingBook.h"
#include "VandrelCraftingPresenter.h"
#include "VandrelCraftingQuality.h"
#include "VandrelCraftingWidget.h"
#include "VandrelHudTestGame.h"
#include "VandrelItemQualityText.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelQualityRank.h"
#include "VandrelStation.h"
#include "VandrelUITestGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string S(const FText& Text)
{
	return Text.ToString().ToUtf8();
}

FVandrelStationPoint At(const char* Id, double X, double Y, double Z)
{
	FVandrelStationPoint Out;
	Out.StationId = FName(Id);
	Out.Location = FVector(X, Y, Z);
	return Out;
}

// The check does not stop the test: if the fixture cannot be read, an empty string is returned and
// the later checks fail as well, so look at this failure first.
FString Smith()
{
	FString Loaded;
	EXPECT_TRUE(FFileHelper::LoadFileToString(
	    Loaded, *FString(VANDREL_PROJECT_DIR "/Source/VandrelUI/Tests/Fixtures/smith_bundle.json")));
	return Loaded;
}

// Tells a missing block, a collapsed block and a shown one apart. A test that expects an empty
// string therefore also requires that the block exists and is not collapsed.
std::string Shown(UUserWidget* Window, const char* Name)
{
	UTextBlock* Block = Window->WidgetTree->FindWidget<UTextBlock>(FName(Name));
	if (Block == nullptr)
	{
		return "<missing>";
	}
	return Block->GetVisibility() == ESlateVisibility::Collapsed ? "<collapsed>" : S(Block->GetText());
}

// Walks the tree depth first in child order, so the joined string follows the layout. Visibility
// is not looked at: collapsed text is collected too.
void Texts(UWidget* Root, std::string& Out)
{
	if (UTextBlock* Block = Cast<UTextBlock>(Root))
	{
		Out += (Out.empty() ? "" : "|") + S(Block->GetText());
	}
	if (UPanelWidget* Panel = Cast<UPanelWidget>(Root))
	{
		for (int32 Index = 0; Index < Panel->GetChildrenCount(); ++Index)
		{
			Texts(Panel->GetChildAt(Index), Out);
		}
	}
}

// Cast accepts null, so a name that is not in the tree gives an empty string, the same as a list
// without text. Compare with a text that is not empty to prove that the widget exists.
std::string TextsUnder(UUserWidget* Window, const char* Name)
{
	std::string Out;
	Texts(Window->WidgetTree->FindWidget(FName(Name)), Out);
	return Out;
}

// Replaces the whole bag through the player state. An open window follows that change within the
// call, which is why some tests read its texts right after this without running a frame.
void WriteBag(FVandrelHudTestGame& Game, std::vector<std::pair<const char*, int32>> Stacks)
{
	FVandrelBagSnapshot Bag;
	Bag.Slots = 40;
	int32 Slot = 0;
	for (const auto& [Id, Quantity] : Stacks)
	{
		FVandrelBagStack Stack;
		Stack.ItemId = FName(Id);
		Stack.Quantity = Quantity;
		Stack.SlotIndex = Slot++;
		Bag.Stacks.Add(Stack);
	}
	Game.Controller->GetPlayerState<AVandrelPlayerState>()->SetBag(Bag);
}

// The product is the Reed bow whatever recipe is named, so an answer for rcp_c also puts a bow in
// the list. The roll gives the "rolled 12 of 100 (needed 50)" that the log check looks for.
FVandrelCraftResult Success(const char* Recipe, int32 Quality)
{
	FVandrelCraftResult Out;
	Out.RecipeId = FName(Recipe);
	Out.Attempt = 1;
	Out.Verdict = EVandrelCraftVerdict::Success;
	Out.Quality = Quality;
	FVandrelCraftProduced Made;
	Made.ItemId = FName(TEXT("wpn_reed_bow"));
	Made.Quantity = 1;
	Made.Quality = Quality;
	Out.Produced.Add(Made);
	Out.Roll = {12, 50, 100};
	return Out;
}

std::string Name(const UObject* Object)
{
	return Object->GetName().ToUtf8();
}
} // namespace

TEST(VandrelCraftingStationRule, TwoForgesAndAFirepitJudgeAsTheZoneDoes)
{
	// The stations stand at height 480 and the pawn mostly at 576. Those 96 units must not count:
	// the distance is measured on the ground plane alone.
	const TArray<FVandrelStationPoint> World = {At("forge", 0, 0, 480), At("firepit", 1000, 0, 480),
	                                            At("forge", 5000, 5000, 480)};
	using L = EVandrelStationLineState;
	struct FCase
	{
		const char* What;
		const char* Station;
		const TArray<FVandrelStationPoint>* Stations;
		bool bPawn;
		FVector Pawn;
		double Reach;
		L State;
		const char* Word;
		int32 Count;
		// -1 is the value the judgement itself gives when there is no distance to report. -2
		// belongs to this table and means that the distance is not checked.
		double Nearest;
	};
	const TArray<FVandrelStationPoint> None;
	// Beside a forge the nearest distance is 120, where a distance in space would be about 153.7.
	// The reach is inclusive: 400 is met and 400.5 is not. Count covers the stations of the named
	// kind in the whole world, so it stays 2 out of reach and leaves out the firepit. A reach of 0
	// or less sets no limit, but a world without the station is still unmet.
	const FCase Cases[] = {
	    {"no station named", nullptr, &World, true, FVector(0, 0, 576), 400, L::Hidden, nullptr, 0, -1},
	    {"no station named, no pawn", nullptr, &World, false, FVector(), 400, L::Hidden, nullptr, 0, -1},
	    {"beside a forge", "forge", &World, true, FVector(120, 0, 576), 400, L::Met, nullptr, 2, 120},
	    {"exactly at the reach", "forge", &World, true, FVector(400, 0, 576), 400, L::Met, nullptr, 2, 400},
	    {"straight above a forge", "forge", &World, true, FVector(0, 0, 5000), 400, L::Met, nullptr, 2, 0},
	    {"beside the far forge", "forge", &World, true, FVector(5100, 5000, 576), 400, L::Met, nullptr, 2,
	     100},
	    {"just past the reach", "forge", &World, true, FVector(400.5, 0, 576), 400, L::Unmet,
	     "not_at_station", 2, 400.5},
	    {"812 away", "forge", &World, true, FVector(812, 0, 576), 400, L::Unmet, "not_at_station", 2, 812},
	    {"on the firepit", "forge", &World, true, FVector(1000, 0, 576), 400, L::Unmet, "not_at_station", 2,
	     1000},
	    {"without a pawn", "forge", &World, false, FVector(), 400, L::Unmet, "not_at_station", 2, -1},
	    {"a herb bench the world lacks", "herb_bench", &World, true, FVector(0, 0, 576), 400, L::Unmet,
	     "no_station", 0, -1},
	    {"a world without stations", "forge", &None, true, FVector(0, 0, 576), 400, L::Unmet, "no_station", 0,
	     -1},
	    {"no stations and no reach row", "forge", &None, true, FVector(0, 0, 576), 0, L::Unmet, "no_station",
	     0, -1},
	    {"no reach row", "forge", &World, true, FVector(9000, 0, 576), 0, L::Met, nullptr, 2, -2},
	    {"a negative reach row", "forge", &World, true, FVector(9000, 0, 576), -1, L::Met, nullptr, 2, -2},
	};
	for (const FCase& Case : Cases)
	{
		const FVandrelStationLine Line =
		    VandrelCraftingBook::StationLine(Case.Station != nullptr ? FName(Case.Station) : FName(),
		                                     *Case.Stations, Case.bPawn, Case.Pawn, Case.Reach);
		EXPECT_EQ(Line.State, Case.State) << Case.What;
		const TCHAR* Word = VandrelCraft::StationReason(Line.Judgement);
		// The reason is a null pointer when there is nothing to refuse. Both sides turn null into
		// "-", because a string must not be built from null.
		EXPECT_EQ(Word != nullptr ? FString(Word).ToUtf8() : std::string("-"),
		          Case.Word != nullptr ? Case.Word : "-")
		    << Case.What;
		EXPECT_EQ(Line.Judgement.Count, Case.Count) << Case.What;
		if (Case.Nearest > -2)
		{
			EXPECT_NEAR(Line.Judgement.NearestDistance, Case.Nearest, 1e-6) << Case.What;
		}
	}
	// Twice a second while shown; a hidden line never.
	EXPECT_FALSE(VandrelCraftingBook::ShouldJudgeStationAgain(false, 110.0, 10.0));
	// The arguments are shown, now and last judged. 10.49 - 10.0 is under the half second and 10.5
	// - 10.0 is exactly on it, which is enough.
	EXPECT_FALSE(VandrelCraftingBook::ShouldJudgeStationAgain(true, 10.49, 10.0));
	EXPECT_TRUE(VandrelCraftingBook::ShouldJudgeStationAgain(true, 10.5, 10.0));
	EXPECT_TRUE(VandrelCraftingBook::ShouldJudgeStationAgain(true, 13.0, 10.0));
}

TEST(VandrelCraftingQualityText, RanksReadAsNumeralsAfterTheNameAndInTheProducedList)
{
	FVandrelQualityRank Masterwork;
	Masterwork.Rank = 4;
	Masterwork.Name = FText::FromString(TEXT("Masterwork"));
	Masterwork.Numeral = TEXT("IV");
	struct FCase
	{
		int32 Rank;
		const FVandrelQualityRank* Row;
		const char* Numeral;
		const char* Named;
	};
	// Rank 1 has no numeral by itself but reads (I) after a name, and rank 0 adds nothing in
	// either place. A rank row adds its own name after the numeral. Rank 12 has no row and falls
	// back to digits.
	const FCase Cases[] = {
	    {0, nullptr, "", "Reed bow"},
	    {1, nullptr, "", "Reed bow (I)"},
	    {2, nullptr, "II", "Reed bow (II)"},
	    {3, nullptr, "III", "Reed bow (III)"},
	    {4, &Masterwork, "IV", "Reed bow (IV Masterwork)"},
	    {12, nullptr, "12", "Reed bow (12)"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(S(VandrelItemText::QualityNumeralText(Case.Rank, Case.Row)), Case.Numeral) << Case.Rank;
		EXPECT_EQ(
		    S(VandrelItemText::NameWithQuality(FText::FromString(TEXT("Reed bow")), Case.Rank, Case.Row)),
		    Case.Named)
		    << Case.Rank;
	}
	FVandrelQualityRank Row;
	// With null as the first argument both lookups must return null, so callers have to test the
	// result before using it.
	EXPECT_EQ(VandrelItemText::QualityRankRow(nullptr, 2, Row), nullptr);
	FVandrelCraftingQuality Table;
	EXPECT_EQ(VandrelItemText::CraftingQualityRow(nullptr, Table), nullptr);

	// In each inner pair the first number is the quantity made and the second the quality of that
	// product, separate from the quality of the whole answer.
	auto Answer = [](int32 Quality, std::vector<std::pair<const char*, std::pair<int32, int32>>> Rows)
	{
		FVandrelCraftResult Out;
		Out.Quality = Quality;
		for (const auto& [Id, Made] : Rows)
		{
			FVandrelCraftProduced One;
			One.ItemId = FName(Id);
			One.Quantity = Made.first;
			One.Quality = Made.second;
			Out.Produced.Add(One);
		}
		return Out;
	};
	const auto NameOf = [](FName Id)
	{ return FText::FromString(Id == FName(TEXT("wpn_reed_bow")) ? TEXT("Reed bow") : TEXT("Reed fibre")); };
	struct FList
	{
		FVandrelCraftResult Result;
		const char* Text;
	};
	// A product of rank 1 reads (I) when the answer itself carries a rank, and has no numeral when
	// the answer's quality is 0, as with the 2 Reed fibre. An answer without products gives an
	// empty text.
	const FList Lists[] = {
	    {Answer(2, {{"wpn_reed_bow", {1, 2}}}), "1 Reed bow (II)"},
	    {Answer(1, {{"wpn_reed_bow", {1, 1}}}), "1 Reed bow (I)"},
	    {Answer(0, {{"mat_reed_fibre", {2, 1}}}), "2 Reed fibre"},
	    {Answer(2, {{"wpn_reed_bow", {1, 2}}, {"mat_reed_fibre", {2, 0}}}), "1 Reed bow (II), 2 Reed fibre"},
	    {Answer(2, {}), ""},
	};
	for (const FList& List : Lists)
	{
		EXPECT_EQ(VandrelItemText::ProducedListText(List.Result, nullptr, NameOf).ToUtf8(), List.Text);
	}
	EXPECT_EQ(S(UVandrelCraftingWidget::SplitCaption(FText::FromString(TEXT("Reed bow")))), "Reed\nbow");
	// The name is 20 characters long with spaces at 3, 11 and 14. The break replaces the one at
	// 11, nearest the middle, so the two lines come out about equally long. A name without a space
	// stays whole.
	EXPECT_EQ(S(UVandrelCraftingWidget::SplitCaption(FText::FromString(TEXT("Ash cuirass of reeds")))),
	          "Ash cuirass\nof reeds");
	EXPECT_EQ(S(UVandrelCraftingWidget::SplitCaption(FText::FromString(TEXT("Tongs")))), "Tongs");
}

TEST(VandrelCraftingRun, ARunOfThreeGoesOnThroughSuccessesAndAFailureEndsIt)
{
	FVandrelHudTestGame Game;
	VandrelContent::ParseBundle(*Game.Content, Smith());
	// Content and bag are in place before the panel opens, so the window starts with a recipe
	// chosen and materials to raise the quantity with.
	WriteBag(Game, {{"mat_reed_fibre", 13}, {"mat_marsh_hide", 5}, {"tool_hammer", 1}});
	UVandrelCraftingPresenter* Presenter = Game.GameInstance->GetSubsystem<UVandrelCraftingPresenter>();
	ASSERT_TRUE(Presenter->TogglePanel(Game.Controller));
	UVandrelCraftingWidget* Window = Presenter->GetPanel();
	const std::string Prefix = "Log: " + Name(Window) + ": ";
	UWidget* Cancel = Window->WidgetTree->FindWidget(FName(TEXT("CancelButton")));
	UButton* Craft = Window->WidgetTree->FindWidget<UButton>(FName(TEXT("CraftButton")));
	EXPECT_EQ(Cancel->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Shown(Window, "RecentNoteText"), "Nothing made yet this session.");
	Game.Frame();
	for (int32 Step = 0; Step < 2; ++Step)
	{
		// Each press gets its own frame, and two steps up from 1 give the run of three.
		Game.Press(EKeys::D);
		Game.Frame();
	}
	ASSERT_EQ(Window->GetQuantity(), 3);

	// Broadcasting OnClicked runs the button's handler directly, with no mouse and no hit test.
	Craft->OnClicked.Broadcast();
	EXPECT_EQ(Game.CountUILines(Prefix + "CRAFT pressed for rcp_b, a run of 3"), 1);
	// The zone gets one request at a time. The other two of the run are sent from the window, each
	// after a success.
	EXPECT_EQ(Game.Mode->CraftRequests, std::vector<std::string>{"rcp_b"});
	EXPECT_EQ(Shown(Window, "StatusQuietText"), "Asking the zone...");
	EXPECT_EQ(Cancel->GetVisibility(), ESlateVisibility::Collapsed) << "not before the start report";
	Craft->OnClicked.Broadcast(); // asked already: nothing
	EXPECT_EQ(Game.Mode->CraftRequests.size(), 1u);

	// The count-down: at most ten changes a second, down to 0.0 s.
	Game.Controller->ClientCraftStarted(FName(TEXT("rcp_b")), 2400);
	EXPECT_TRUE(Window->IsCrafting());
	EXPECT_EQ(Cancel->GetVisibility(), ESlateVisibility::Visible);
	EXPECT_EQ(Craft->GetVisibility(), ESlateVisibility::Collapsed);
	std::vector<std::string> Lines = {Shown(Window, "StatusQuietText")};
	// 200 frames of 1/60 s are about 3.3 s, longer than the 2.4 s craft, so the countdown also has
	// to stay at 0.0 s until the answer comes. A line is stored only when it differs from the last
	// one.
	for (int32 Frame = 0; Frame < 200; ++Frame)
	{
		Game.Driver.StepFrames(1, 1.0f / 60.0f);
		const std::string Now = Shown(Window, "StatusQuietText");
		if (Lines.empty() || Lines.back() != Now)
		{
			Lines.push_back(Now);
		}
	}
	ASSERT_FALSE(Lines.empty());
	EXPECT_EQ(Lines.front(), "Crafting Reed bow (1 of 3)... 2.4 s");
	EXPECT_EQ(Lines.back(), "Crafting Reed bow (1 of 3)... 0.0 s");
	// Tenths from 2.4 down to 0.0 are 25 different texts. More than that would mean that the line
	// is rewritten more often than ten times a second.
	EXPECT_LE(Lines.size(), 25u) << "ten changes a second over 2.4 s";
	EXPECT_EQ(Window->WidgetTree->FindWidget<UProgressBar>(FName(TEXT("CraftProgress")))->GetPercent(), 1.0f);

	// Each success words the bow at its rank and sends the next attempt.
	Game.Controller->ClientCraftAnswered(Success("rcp_b", 2));
	// The answer and the next request are handled in the same call, so the outcome has already
	// given way when this line runs.
	EXPECT_EQ(Shown(Window, "StatusOutcomeText"), "<collapsed>") << "the next attempt's question replaced it";
	EXPECT_EQ(Game.CountUILines("Log: " + Name(Window) +
	                            ": craft answered success, rolled 12 of 100 (needed 50), quality rank 2"),
	          1);
	EXPECT_EQ(Game.CountUILines(Prefix + "the run sends attempt 2 of 3"), 1);
	EXPECT_EQ(Game.Mode->CraftRequests.size(), 2u);
	EXPECT_EQ(TextsUnder(Window, "RecentList"), "1");
	Game.Controller->ClientCraftStarted(FName(TEXT("rcp_b")), 2400);
	Game.Frame();
	// rfind with position 0 tests for a prefix. The seconds left are not compared, since they
	// depend on the frame just run.
	EXPECT_EQ(Shown(Window, "StatusQuietText").rfind("Crafting Reed bow (2 of 3)... ", 0), 0u)
	    << Shown(Window, "StatusQuietText");

	// A failure ends the run with its roll and what came back.
	FVandrelCraftResult Failed;
	// The fibre is partly lost, 1 of 2 coming back. The hammer was not consumed, so although it
	// carries a refund of 1 the message must not list it as returned.
	Failed.RecipeId = FName(TEXT("rcp_b"));
	Failed.Verdict = EVandrelCraftVerdict::Failure;
	Failed.Roll = {37, 50, 100};
	FVandrelCraftIngredient Fibre;
	Fibre.ItemId = FName(TEXT("mat_reed_fibre"));
	Fibre.Required = 2;
	Fibre.Refunded = 1;
	FVandrelCraftIngredient Hammer;
	Hammer.ItemId = FName(TEXT("tool_hammer"));
	Hammer.Required = 1;
	Hammer.bIsConsumed = false;
	Hammer.Refunded = 1;
	Failed.Ingredients = {Fibre, Hammer};
	Game.Controller->ClientCraftAnswered(Failed);
	EXPECT_EQ(Shown(Window, "StatusOutcomeText"),
	          "The craft failed (rolled 37 of 100, needed 50); 1 of 2 Reed fibre returned.");
	// Two requests for a run of three: the third attempt is not sent after a failure.
	EXPECT_EQ(Game.Mode->CraftRequests.size(), 2u) << "the run ended";
	EXPECT_FALSE(Window->IsCrafting());
	EXPECT_EQ(Craft->GetVisibility(), ESlateVisibility::Visible);

	// One success at rank 2 alone, from a fresh run of one.
	for (int32 Step = 0; Step < 2; ++Step)
	{
		Game.Press(EKeys::A);
		Game.Frame();
	}
	// Two steps down reach 1, which shows that the failed run left the chosen quantity at 3.
	ASSERT_EQ(Window->GetQuantity(), 1);
	Window->WidgetTree->FindWidget<UButton>(FName(TEXT("CraftButton")))->OnClicked.Broadcast();
	Game.Controller->ClientCraftStarted(FName(TEXT("rcp_b")), 0);
	Game.Frame();
	EXPECT_EQ(Shown(Window, "StatusQuietText"), "Crafting Reed bow... 0.0 s")
	    << "a zero time is full at once";
	Game.Controller->ClientCraftAnswered(Success("rcp_b", 2));
	// In a run of one no further request follows, so here the outcome stays on screen and its
	// wording can be read.
	EXPECT_EQ(Shown(Window, "StatusOutcomeText"), "1 Reed bow (II) is in your bag.");
	// One tile with the count 2: the first success of the run and this one. The failed attempt
	// added nothing.
	EXPECT_EQ(TextsUnder(Window, "RecentList"), "2") << "the bow again, carrying both";
	EXPECT_EQ(Shown(Window, "RecentNoteText"), "<collapsed>");
	Window->CloseCrafting();
}

TEST(VandrelCraftingRun, CancelAndAnotherRecipeEndARunAndAClosedWindowSendsNoMore)
{
	FVandrelHudTestGame Game;
	VandrelContent::ParseBundle(*Game.Content, Smith());
	WriteBag(Game, {{"mat_reed_fibre", 13}, {"mat_marsh_hide", 5}, {"tool_hammer", 1}, {"mat_bog_iron", 9}});
	UVandrelCraftingPresenter* Presenter = Game.GameInstance->GetSubsystem<UVandrelCraftingPresenter>();
	ASSERT_TRUE(Presenter->TogglePanel(Game.Controller));
	UVandrelCraftingWidget* Window = Presenter->GetPanel();
	UButton* Craft = Window->WidgetTree->FindWidget<UButton>(FName(TEXT("CraftButton")));
	UButton* Cancel = Window->WidgetTree->FindWidget<UButton>(FName(TEXT("CancelButton")));
	Game.Frame();
	// Raises the quantity to 3, so that there are attempts left for the cancel to hold back.
	Game.Press(EKeys::D);
	Game.Frame();
	Game.Press(EKeys::D);
	Game.Frame();

	// CANCEL during the timer asks the zone; its "cancelled" leaves the status empty.
	Craft->OnClicked.Broadcast();
	Game.Controller->ClientCraftStarted(FName(TEXT("rcp_b")), 2400);
	// The button does not end the craft in the window. It sends a request and shows a waiting text
	// until the zone answers, because the zone runs the timer.
	Cancel->OnClicked.Broadcast();
	EXPECT_EQ(Game.Mode->CancelRequests, 1);
	EXPECT_EQ(Shown(Window, "StatusQuietText"), "Asking the zone to stop...");
	Game.Controller->ClientCraftAnswered(
	    FVandrelCraftResult::Refusal(FName(TEXT("rcp_b")), 1, FName(TEXT("cancelled")), TEXT("")));
	// The cancelled answer travels as a refusal but is not shown as one: the quiet line is emptied
	// and the refusal line stays collapsed.
	EXPECT_EQ(Shown(Window, "StatusQuietText"), "");
	EXPECT_EQ(Shown(Window, "StatusRefusalText"), "<collapsed>");
	// Still the first request alone, although two attempts of the run were left.
	EXPECT_EQ(Game.Mode->CraftRequests.size(), 1u);

	// Choosing another recipe in attempt 1 ends the run after that answer.
	Window->ChooseRecipe(FName(TEXT("rcp_b")));
	Craft->OnClicked.Broadcast();
	EXPECT_EQ(Game.Mode->CraftRequests.size(), 2u);
	Game.Controller->ClientCraftStarted(FName(TEXT("rcp_b")), 2400);
	// The attempt under way is not withdrawn. Its answer is still worded and counted, but the run
	// does not continue with either recipe.
	Window->ChooseRecipe(FName(TEXT("rcp_c")));
	Game.Controller->ClientCraftAnswered(Success("rcp_b", 1));
	EXPECT_EQ(Game.Mode->CraftRequests.size(), 2u);
	// The outcome can be read here because no new attempt has replaced it, unlike in the run of
	// three.
	EXPECT_EQ(Shown(Window, "StatusOutcomeText"), "1 Reed bow (I) is in your bag.");

	// Closed mid-run: logged, and the answer sends nothing more.
	Craft->OnClicked.Broadcast();
	Game.Controller->ClientCraftStarted(FName(TEXT("rcp_c")), 2400);
	// Closing does not cancel the craft on the zone, so an answer still arrives afterwards and the
	// closed window has to take it without sending again.
	Window->CloseCrafting();
	EXPECT_EQ(Game.CountUILines(
	              "Log: crafting panel closed with a craft still running on the zone; its answer will "
	              "be logged and not drawn"),
	          1);
	Game.Controller->ClientCraftAnswered(Success("rcp_c", 1));
	// The three requests are two for rcp_b and one for rcp_c, each from a press of the button;
	// none was sent by a run.
	EXPECT_EQ(Game.Mode->CraftRequests.size(), 3u);
}

TEST(VandrelCraftingSidePanel, TasksGatheredKnownAndRecentFollowTheJournalAndTheBag)
{
	FVandrelHudTestGame Game;
	VandrelContent::ParseBundle(*Game.Content, Smith());
	UVandrelCraftingPresenter* Presenter = Game.GameInstance->GetSubsystem<UVandrelCraftingPresenter>();
	ASSERT_TRUE(Presenter->TogglePanel(Game.Controller));
	UVandrelCraftingWidget* Window = Presenter->GetPanel();
	EXPECT_EQ(Shown(Window, "ProfessionNameText"), "Smith");
	// The panel is opened before a bag is written, because a bag that has not been read has its
	// own note and must not look like an empty one.
	EXPECT_EQ(Shown(Window, "GatheredNoteText"), "Your bag has not been read yet.");
	EXPECT_EQ(Shown(Window, "TaskNoteText"), "No task in your journal asks for this trade.");
	// The line break is part of a caption and the bar separates tiles. The order is the book's
	// own, by rung and then by name, so both Twins are listed and Lost comes last.
	EXPECT_EQ(TextsUnder(Window, "KnownList"),
	          "Reed\nbow|Reed\nspear|Ember\nfocus|Twin|Twin|Ash\ncuirass|Lost");

	WriteBag(Game, {{"mat_reed_fibre", 10},
	                {"mat_reed_fibre", 9},
	                {"mat_bog_iron", 3},
	                {"con_marsh_broth", 2},
	                {"mat_deep_lichen", 5}});
	// The fibre stacks add up to 19. The broth and the lichen are in the bag too, but the smith
	// uses neither.
	EXPECT_EQ(TextsUnder(Window, "GatheredList"), "Bog iron|3|Reed fibre|19");
	EXPECT_EQ(Shown(Window, "GatheredNoteText"), "<collapsed>");

	FVandrelJournalSnapshot Journal;
	// Two quests with the same craft step, differing in state and in the id taken from it. If the
	// completed one counted, the cook's list below would have two lines.
	for (const char* State : {"completed", "active"})
	{
		FVandrelJournalQuest Quest;
		Quest.QuestId = FName(State);
		Quest.State = FName(State);
		FVandrelJournalStep Step;
		Step.StepNo = 1;
		Step.Kind = FName(TEXT("craft"));
		Step.TargetRef = FName(TEXT("con_marsh_broth"));
		Step.Text = TEXT("Cook a broth for Halla");
		Step.RequiredCount = 1;
		Quest.Steps.Add(Step);
		Journal.Quests.Add(Quest);
	}
	Journal.Version = 2;
	Game.Controller->GetPlayerState<AVandrelPlayerState>()->SetJournal(Journal);
	EXPECT_EQ(Shown(Window, "TaskNoteText"), "No task in your journal asks for this trade.")
	    << "the smith makes no broth";
	Window->ChooseProfession(FName(TEXT("cook")));
	EXPECT_EQ(TextsUnder(Window, "TaskList"), "Cook a broth for Halla (0/1)");
	// The same bag seen from another trade: lichen is an ingredient for the cook, while the broth
	// is something the cook makes and so is not listed as gathered.
	EXPECT_EQ(TextsUnder(Window, "GatheredList"), "Deep lichen|5");

	// A known tile under another chip goes back to every recipe and chooses it.
	Window->ChooseProfession(FName(TEXT("smith")));
	Window->ChooseFilter(3);
	// The filter hides the recipe that was chosen, so the selection moves to the one armour recipe
	// left.
	EXPECT_EQ(Window->GetSelectedRecipeId(), FName(TEXT("rcp_a")));
	Window->ChooseRecipe(FName(TEXT("rcp_c")));
	// rcp_c is not among the rows of chip 3. Without the return to chip 0 the chosen recipe would
	// be missing from the list beside it.
	EXPECT_EQ(Window->GetFilterChip(), 0);
	EXPECT_EQ(Window->GetSelectedRecipeId(), FName(TEXT("rcp_c")));
	Window->CloseCrafting();
}

TEST(VandrelCraftingStationLine, WalkingAwayFromTheForgeTurnsTheNameUnmetOnceWithinHalfASecond)
{
	FVandrelHudTestGame Game;
	VandrelContent::ParseBundle(*Game.Content, Smith());
	ASSERT_NE(Game.Pawn, nullptr);
	const FVector Origin(0.0, 0.0, 480.0);
	AActor* Forge = Game.World->SpawnActor(AActor::StaticClass(), &Origin, nullptr);
	// The tag is what makes a plain actor count as a forge. It is set before the panel opens, so
	// the first judgement already finds the station.
	Forge->Tags.Add(FName(TEXT("station:forge")));
	// 120 units away on the ground and well inside the reach of 400. The height difference of 96
	// is ignored, as the log line below confirms with "nearest 120 uu".
	Game.Pawn->SetActorLocation(FVector(120.0, 0.0, 576.0));
	UVandrelCraftingPresenter* Presenter = Game.GameInstance->GetSubsystem<UVandrelCraftingPresenter>();
	ASSERT_TRUE(Presenter->TogglePanel(Game.Controller));
	UVandrelCraftingWidget* Window = Presenter->GetPanel();
	EXPECT_EQ(Shown(Window, "DetailStationText"), "Requires:");
	EXPECT_EQ(Shown(Window, "DetailStationNameText"), "Forge");
	EXPECT_EQ(Shown(Window, "DetailStationNameUnmetText"), "<collapsed>");
	const std::string Met =
	    "Log: " + Name(Window) +
	    ": rcp_b draws Requires: Forge met (the zone would let it through; 1 of its kind in this "
	    "world, nearest 120 uu, reach row 400 uu; met ink shown, unmet ink collapsed)";
	// Counted before a frame has run, so the line is judged as the window opens and does not wait
	// for the first half second to pass.
	EXPECT_EQ(Game.CountUILines(Met), 1);

	Game.Pawn->SetActorLocation(FVector(400.5, 0.0, 576.0));
	const double Moved = FPlatformTime::Seconds();
	// The 2 s limit lets a line that does not change fail the checks below and not hang the test.
	// Steps of 0.05 s are a tenth of the cadence, fine enough to see the change close to when it
	// happens.
	while (Shown(Window, "DetailStationNameUnmetText") == "<collapsed>" &&
	       FPlatformTime::Seconds() - Moved < 2.0)
	{
		Game.Driver.StepFrames(1, 0.05f);
	}
	EXPECT_LE(FPlatformTime::Seconds() - Moved, 0.5 + 1e-6);
	EXPECT_EQ(Shown(Window, "DetailStationNameUnmetText"), "Forge");
	EXPECT_EQ(Shown(Window, "DetailStationNameText"), "<collapsed>");
	// At two judgements a second, three more seconds judge the same unmet state several times, so
	// a log line for each judgement would show up in the count.
	Game.Driver.StepSeconds(3.0);
	int32 Unmet = 0;
	for (const std::string& Line : Game.UILines())
	{
		// Matches the start of the line only and leaves the rest open. The distance is logged in
		// whole units, so 400.5 appears as 400 even though it is past the reach.
		Unmet += Line.rfind("Log: " + Name(Window) +
		                        ": rcp_b draws Requires: Forge unmet (not_at_station; 1 of its "
		                        "kind in this world, nearest 400 uu",
		                    0) == 0
		             ? 1
		             : 0;
	}
	EXPECT_EQ(Unmet, 1) << "logged for the change only";

	// A recipe without a station hides the line and stops judging.
	Window->ChooseRecipe(FName(TEXT("rcp_c")));
	EXPECT_EQ(Window->WidgetTree->FindWidget(FName(TEXT("DetailStationRow")))->GetVisibility(),
	          ESlateVisibility::Collapsed);
	Window->CloseCrafting();
}

// The front end's Crafting capture screen, each case a game of its own with
// its switches on the command line.
TEST(VandrelCraftingCapture, SwitchesStageTheRunTheTilesTheAnswerTheRefusalAndTheStation)
{
	struct FCase
	{
		const TCHAR* Switches;
		std::vector<std::string> Warnings;
		std::vector<std::string> Logs;
		std::vector<std::string> Errors;
	};
	// Warnings are compared after the prefix "Warning: ". The entries under Logs begin with a
	// colon because the window's name, which differs from game to game, is put in front of them at
	// the check.
	const FCase Cases[] = {
	    {TEXT("-VandrelCraftBag=enough -VandrelCraftQuantity=3 -VandrelCraftRunning=0.4 -VandrelRecipe=rcp_b "
	          "-VandrelCraftRecent=4"),
	     {"crafting preview: -VandrelRecipe= will choose rcp_b and scroll to it and open its tooltip; this "
	      "is a "
	      "capture switch and not what a player would see",
	      "crafting preview: -VandrelCraftBag=enough stubs a bag of 5 stack(s) built from the book and a "
	      "purse of "
	      "5000 copper (STUB); a capture switch and not a bag this client read",
	      "crafting preview: -VandrelCraftQuantity=3 asks for that many (held to the cap)",
	      "crafting preview: -VandrelCraftRecent stubs 4 recent craft tile(s) (STUB)",
	      "crafting preview: -VandrelCraftRunning=0.40 draws rcp_b running, 1 of 3, its fill held (a capture "
	      "switch; no zone was asked)"},
	     {": preview stub anchors the tooltip on rcp_b at its middle ("},
	     {}},
	    {TEXT("-VandrelCraftAnswered=4"),
	     {"crafting preview: -VandrelCraftAnswered=4 answers rcp_b as a success at rank 4; this is a capture "
	      "switch and not what a player would see"},
	     {": craft answered success, rolled 0 of 0 (needed 0), quality rank 4"},
	     {}},
	    {TEXT("-VandrelCraftRefusal=not_at_station:forge:620:400"),
	     {"crafting preview: -VandrelCraftRefusal=not_at_station:forge:620:400 draws the zone's "
	      "not_at_station "
	      "refusal; this is a capture switch and not what a player would see. The zone would log: "},
	     {": craft refused not_at_station (Requires Forge)"},
	     {}},
	    {TEXT("-VandrelCraftRefusal=gone"),
	     {},
	     {},
	     {"crafting preview: -VandrelCraftRefusal=gone names no station refusal. Try no_station:<station> or "
	      "not_at_station:<station>:<nearest>:<reach>."}},
	    {TEXT("-VandrelCraftStationAt=500"),
	     {},
	     {": rcp_b draws Requires: Forge unmet (not_at_station; 1 of its kind in this world, nearest 500 uu, "
	      "reach "
	      "row 400 uu; met ink collapsed, unmet ink shown) -- capture switch -VandrelCraftStationAt=500: one "
	      "Forge "
	      "that far from the pawn, instead of this world's points"},
	     {}},
	};
	// Copied into a string of its own, because Set overwrites the buffer that Get points to. Each
	// case appends its switches to this copy, so they do not pile up from case to case.
	const FString Saved = FCommandLine::Get();
	for (const FCase& Case : Cases)
	{
		// Set before the game is built, so that anything reading the switches during start-up or
		// map load finds them.
		FCommandLine::Set(*(Saved + TEXT(" -VandrelScreen=Crafting ") + Case.Switches));
		{
			// Declared before the game, so it records the start-up lines and outlives the game.
			// The inner scope ends both before the next case changes the command line.
			FVandrelUILog Log;
			FVandrelUITestGame Game(FIntPoint(1920, 1080));
			VandrelContent::ParseBundle(*Game.GameInstance->GetSubsystem<UVandrelContentClient>(), Smith());
			// Raised by hand as a real map load would raise it, after the content is parsed so
			// that the book is there when the screen asks for it. The frames that follow give the
			// window time to open and lay itself out.
			FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
			Game.Frame(40);
			TArray<UUserWidget*> Found;
			// The final false includes nested widgets as well as top-level ones, so a window
			// placed inside another screen is found. Exactly one is expected.
			UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game.World, Found,
			                                              UVandrelCraftingWidget::StaticClass(), false);
			ASSERT_EQ(Found.Num(), 1) << Log.Dump();
			UVandrelCraftingWidget* Window = Cast<UVandrelCraftingWidget>(Found[0]);
			const std::string Dump = Log.Dump();
			for (const std::string& Warning : Case.Warnings)
			{
				EXPECT_NE(Dump.find("Warning: " + Warning), std::string::npos) << Warning << "\n" << Dump;
			}
			for (const std::string& Line : Case.Logs)
			{
				EXPECT_NE(Dump.find(Name(Window) + Line), std::string::npos) << Line << "\n" << Dump;
			}
			for (const std::string& Error : Case.Errors)
			{
				// Counted, where the warnings and log lines are just searched for: a malformed
				// switch must be reported once, not on every frame.
				EXPECT_EQ(Log.Errors(FString(Error.c_str())), 1) << Error << "\n" << Dump;
			}
			const std::string Switches = FString(Case.Switches).ToUtf8();
			// The checks on the window are picked by a word in the switches, so a new case gets
			// them only if its switches contain that word.
			if (Switches.find("Running") != std::string::npos)
			{
				EXPECT_EQ(Shown(Window, "StatusQuietText").rfind("Crafting Reed bow (1 of 3)... ", 0), 0u)
				    << Shown(Window, "StatusQuietText");
				// The stubbed tiles are numbered as they are made, so the newest carries 4 and
				// stands first.
				EXPECT_EQ(TextsUnder(Window, "RecentList"), "4|3|2|1")
				    << "four tiles with their counts, newest first";
				EXPECT_NE(Window->GetTooltip(), nullptr);
				// The picture: the held fill reaches 40 per cent of the bar and no further.
				UProgressBar* Bar =
				    Window->WidgetTree->FindWidget<UProgressBar>(FName(TEXT("CraftProgress")));
				ASSERT_NE(Bar, nullptr);
				EXPECT_FLOAT_EQ(Bar->GetPercent(), 0.4f);
				TArray<FColor> Pixels;
				// The lambda writes to the local Pixels by reference, so the handle is removed
				// again before that array goes out of scope.
				const FDelegateHandle Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda(
				    [&](int32, int32, const TArray<FColor>& Colors) { Pixels = Colors; });
				// This only asks for the picture. The frame on the next line draws it and runs the
				// callback, so Pixels is filled after that frame.
				FScreenshotRequest::RequestScreenshot(true);
				Game.Frame();
				UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
				// Also guards the index below: Row * 1920 + X is valid only for a picture of
				// exactly this size.
				ASSERT_EQ(Pixels.Num(), 1920 * 1080);
				const FSlateRect Box = Bar->GetCachedGeometry().GetLayoutBoundingRect();
				// Samples the middle row of the bar, away from its upper and lower edges.
				const int32 Row = static_cast<int32>((Box.Top + Box.Bottom) * 0.5);
				int32 LastGold = -1;
				for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
				{
					const FColor C = Pixels[Row * 1920 + X];
					// Gold means strong red and green with red well above blue: (200, 150, 60)
					// passes, while a grey of (130, 130, 130) fails on the blue test. The
					// assignment keeps the rightmost match, so the result is the end of the fill.
					LastGold = C.R > 120 && C.G > 90 && C.R > C.B + 50 ? X : LastGold;
				}
				ASSERT_GT(LastGold, 0);
				// The fill's end as a share of the bar's width may lie between 0.37 and 0.43,
				// which leaves room for rounding to pixels and a soft edge but not for a fill that
				// kept moving.
				EXPECT_NEAR((LastGold - Box.Left) / (Box.Right - Box.Left), 0.4, 0.03);
			}
			if (Switches.find("Answered") != std::string::npos)
			{
				EXPECT_EQ(Shown(Window, "StatusOutcomeText"), "1 Reed bow (IV) is in your bag.");
				EXPECT_EQ(TextsUnder(Window, "RecentList"), "1");
			}
			if (Switches.find("not_at_station") != std::string::npos)
			{
				EXPECT_EQ(Shown(Window, "StatusRefusalText"), "Requires Forge")
				    << Shown(Window, "StatusRefusalText");
			}
			if (Switches.find("StationAt") != std::string::npos)
			{
				EXPECT_EQ(Shown(Window, "DetailStationNameUnmetText"), "Forge");
			}
			Window->CloseCrafting();
		}
	}
	// The command line is global to the process, so the tests that follow must not see the capture
	// switches.
	FCommandLine::Set(*Saved);
}
