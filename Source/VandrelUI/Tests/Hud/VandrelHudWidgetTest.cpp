// The HUD through its real entry points in one process: OpenHud with the
// shipped Blueprint, the game's controller and player state broadcasting real
// records, keys and characters through the interface application, the world's
// clocks stepped by the test driver, and a picture of the screen.

#include "VandrelHudTestGame.h"

#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "InputMappingContext.h"
#include "Misc/CommandLine.h"
#include "UnrealClient.h"
#include "VandrelAbilityIcon.h"
#include "VandrelAttackResult.h"
#include "VandrelBar.h"
#include "VandrelCastAnswer.h"
#include "VandrelCharacter.h"
#include "VandrelChatRecords.h"
#include "VandrelContentClient.h"
#include "VandrelCraftResult.h"
#include "VandrelGatherAnswer.h"
#include "VandrelGatherNode.h"
#include "VandrelHudWidget.h"
#include "VandrelNpc.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelUserSettings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using FKeys = std::vector<std::pair<std::string, std::string>>;

// An errors line therefore lives 2 + 0.5 = 2.5 s, and a failed cast bar 1 + 0.5 = 1.5 s. Many step
// counts below are worked out from these values, so changing one here means recounting the frames
// in those tests. ChatLinesShown is not in the list; the test that needs it adds it through With.
const FKeys Timed = {
    {"ErrorsFrameLines", "3"},     {"ErrorsFrameHoldSeconds", "2"}, {"ErrorsFrameFadeSeconds", "0.5"},
    {"ErrorsFrameFadePower", "3"}, {"CooldownFlashSeconds", "0.5"}, {"CastBarHoldSeconds", "1"},
    {"CastBarFadeSeconds", "0.5"}, {"CastBarFlashSeconds", "0.25"}, {"ZoneTitleFadeInSeconds", "1"},
    {"ZoneTitleHoldSeconds", "4"}, {"ZoneTitleFadeOutSeconds", "2"}};

// Keys is taken by value, so the shared Timed list stays as it was. A key in both lists is not
// replaced but stands twice, with the one from More last: the journal test passes
// ErrorsFrameHoldSeconds first as 2 and then as 100.
FKeys With(FKeys Keys, const FKeys& More)
{
	Keys.insert(Keys.end(), More.begin(), More.end());
	return Keys;
}

// A null block gives a text of its own rather than an empty one, so a check for "" fails on a
// block the Blueprint did not bind instead of passing by accident.
std::string TextOf(const UTextBlock* Block)
{
	return Block != nullptr ? Str(Block->GetText().ToString()) : "<missing>";
}

// Looks at the widget's own visibility only: a collapsed parent or a render opacity of 0 does not
// count as hidden here. A null widget reads as not shown, so EXPECT_FALSE on this says nothing
// about whether the widget exists.
bool Shown(const UWidget* Widget)
{
	return Widget != nullptr && Widget->GetVisibility() != ESlateVisibility::Collapsed &&
	       Widget->GetVisibility() != ESlateVisibility::Hidden;
}

// The widget's name is part of the line, which ties each count to this one HUD. Messages logged
// before a HUD exists, such as those of OpenHud, carry no such name and are compared without this
// helper.
std::string HudLine(UVandrelHudWidget* Hud, const std::string& Verbosity, const std::string& Text)
{
	return Verbosity + ": " + Str(Hud->GetName()) + ": " + Text;
}

FVandrelChatLine ZoneLine(const TCHAR* Sender, const TCHAR* Text)
{
	FVandrelChatLine Line;
	Line.Channel = FName(TEXT("zone"));
	Line.Sender = Sender;
	Line.Text = Text;
	return Line;
}

// The detail is the same for each refusal, so a test can tell where the zone's own wording went:
// it is expected inside the brackets of the log line, while the frame shows the HUD's words for
// the reason.
FVandrelAttackResult Refused(const TCHAR* Reason)
{
	FVandrelAttackResult Result;
	Result.Verdict = EVandrelAttackVerdict::Refused;
	Result.Reason = FName(Reason);
	Result.Detail = TEXT("the zone's words");
	return Result;
}
} // namespace

TEST(VandrelHudOpen, WithoutAControllerOrAHudClassNothingOpens)
{
	FVandrelHudTestGame Game;
	// The class is a good one here, so the missing controller is the sole reason for the null.
	EXPECT_EQ(UVandrelHudWidget::OpenHud(nullptr, UVandrelHudWidget::StaticClass(), false), nullptr);
	EXPECT_EQ(UVandrelHudWidget::OpenHud(Game.Controller, UUserWidget::StaticClass(), false), nullptr);
	EXPECT_EQ(UVandrelHudWidget::OpenHud(Game.Controller, nullptr, false), nullptr);
	EXPECT_EQ(Game.CountUILines("Error: OpenHud called with no player controller; nothing shown"), 1);
	// Two lines, because a class that is not a HUD and a null class end in the same error.
	EXPECT_EQ(
	    Game.CountUILines("Error: OpenHud called with no HUD class -- /Game/UI/WBP_VandrelHud did not load; "
	                      "run game/Scripts/make-widget-blueprints"),
	    2);
}

// Runs with none of the timing keys set, so each of them reads zero. The HUD must still open, say
// so once for each part of the screen that uses them, and fall back to eight chat lines.
TEST(VandrelHudOpen, AGameIniWithoutTheSectionWarnsOnceAndDrawsEightChatBlocks)
{
	FVandrelHudTestGame Game;
	ASSERT_NE(Game.Controller, nullptr);
	// Nine lines for eight blocks, sent before the HUD exists. The HUD has to draw them from what
	// the controller's side kept, and one of them must fall off.
	for (int32 Index = 0; Index < 9; ++Index)
	{
		Game.Controller->ClientChatLine(ZoneLine(TEXT("Sigrun"), *FString::Printf(TEXT("line %d"), Index)));
	}
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	EXPECT_TRUE(Hud->IsInViewport());
	ASSERT_NE(UVandrelPanelKeyListener::Get(Game.Controller->GetLocalPlayer()), nullptr);
	EXPECT_EQ(UVandrelPanelKeyListener::Get(Game.Controller->GetLocalPlayer())->GetHud(), Hud);
	// The warnings are counted after thirty frames, so one that was repeated on each tick would
	// show up as a count above 1.
	Game.Frame(30);
	EXPECT_EQ(Hud->ChatLinesShown, 8);
	EXPECT_EQ(Game.CountUILines(HudLine(
	              Hud, "Warning",
	              "ErrorsFrameHoldSeconds, ErrorsFrameFadeSeconds, ErrorsFrameFadePower read zero from "
	              "[/Script/VandrelUI.VandrelHudWidget] in Game.ini; the errors frame uses zero for each, so "
	              "a line "
	              "may never show or never fade")),
	          1);
	EXPECT_EQ(
	    Game.CountUILines(HudLine(
	        Hud, "Warning",
	        "CooldownFlashSeconds, CastBarHoldSeconds, CastBarFadeSeconds, CastBarFlashSeconds read zero "
	        "from [/Script/VandrelUI.VandrelHudWidget]; the bottom of the screen draws those as no time at "
	        "all")),
	    1);
	EXPECT_EQ(Game.CountUILines(HudLine(
	              Hud, "Warning",
	              "ZoneTitleFadeInSeconds, ZoneTitleHoldSeconds, ZoneTitleFadeOutSeconds read zero from "
	              "[/Script/VandrelUI.VandrelHudWidget] in Game.ini; the zone title uses zero for each")),
	          1);
	EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Log", "hud ready for " + Str(Game.Controller->GetName()))), 1);
	// The shipped Blueprint builds without a complaint.
	for (const FCapturedLogLine& Entry : Game.Capture.GetEntries())
	{
		EXPECT_NE(Entry.Category, FName(TEXT("LogUMG"))) << Str(Entry.Line);
	}
	EXPECT_EQ(TextOf(Hud->ChatLine0), "Sigrun: line 1");
	EXPECT_EQ(TextOf(Hud->ChatLine7), "Sigrun: line 8");
	Hud->CloseHud();
	EXPECT_FALSE(Hud->IsInViewport());
	// Closing must also take the HUD out of the key listener, which outlives it and would
	// otherwise go on pointing at a closed widget.
	EXPECT_EQ(UVandrelPanelKeyListener::Get(Game.Controller->GetLocalPlayer())->GetHud(), nullptr);
}

TEST(VandrelHudOpen, TheShippedConfigurationGivesEveryTimingAndNoWarning)
{
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped()};
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	EXPECT_EQ(Hud->ChatLinesShown, 8);
	EXPECT_EQ(Hud->ErrorsFrameLines, 3);
	// These floats are compared exactly, which works because 2, 0.5, 3, 0.25 and 4 have exact
	// binary forms. A setting such as 0.1 would still match its own float literal, but not a
	// double.
	EXPECT_EQ(Hud->ErrorsFrameHoldSeconds, 2.0f);
	EXPECT_EQ(Hud->ErrorsFrameFadeSeconds, 0.5f);
	EXPECT_EQ(Hud->ErrorsFrameFadePower, 3.0f);
	EXPECT_EQ(Hud->CastBarFlashSeconds, 0.25f);
	EXPECT_EQ(Hud->ZoneTitleHoldSeconds, 4.0f);
	// Every tile of the shipped Blueprint carries the cooldown swipe's material.
	for (int32 Slot = 0; Slot < 12; ++Slot)
	{
		EXPECT_NE(Hud->GetTile(Slot).SwipeMaterial, nullptr) << Slot;
	}
	// So does the minimap's disc, its own material: no warning at all.
	EXPECT_NE(Hud->HudMinimapDisc->GetDynamicMaterial(), nullptr);
	for (const std::string& Line : Game.UILines())
	{
		// A search backwards from position 0 can match only at the start, so a result of 0 means
		// the line begins with the prefix. A warning quoted further along in a line does not
		// count.
		EXPECT_NE(Line.rfind("Warning: ", 0), 0u) << Line;
	}
}

// Each case sets one chat count and one bar row, then checks the value in use, the blocks really
// filled and the exact number of warnings. Timed is passed as well, so that no zero timing adds a
// warning of its own to that number.
TEST(VandrelHudOpen, ChatLinesShownAndTheBarRowAreCheckedAtConstruction)
{
	struct FCase
	{
		const char* Lines;
		const char* Slots;
		int32 Drawn;
		// Null means that no warning is expected for this value; the same holds for the next
		// field.
		const char* LinesWarning;
		const char* SlotsWarning;
	};
	// The chat count is clamped to 1 through 8: 0 becomes 1 and 12 becomes 8, each with a warning.
	// The bar row is compared as a rounded number: 12.4 counts as the 12 tiles and stays silent,
	// while 12.5 and 10 do not and are reported as written.
	const FCase Cases[] = {
	    {"0", "12.4", 1, "ChatLinesShown reads 0 in Game.ini and the log has 8 blocks; drawing 1", nullptr},
	    {"12", "12.5", 8, "ChatLinesShown reads 12 in Game.ini and the log has 8 blocks; drawing 8",
	     "combat_action_bar_slots reads 12.5 in the bundle and this HUD draws 12 tiles; the bar is the "
	     "design's "
	     "width and the row is content's, and they disagree"},
	    {"8", "10", 8, nullptr,
	     "combat_action_bar_slots reads 10 in the bundle and this HUD draws 12 tiles; the bar is the "
	     "design's width "
	     "and the row is content's, and they disagree"},
	};
	for (const FCase& Case : Cases)
	{
		// A new game for each case gives it an empty chat log and an empty capture, so neither
		// lines nor warnings carry over from the case before.
		FVandrelHudTestGame Game(With(Timed, {{"ChatLinesShown", Case.Lines}}),
		                         {{"combat_action_bar_slots", Case.Slots}});
		for (int32 Index = 0; Index < 9; ++Index)
		{
			Game.Controller->ClientChatLine(
			    ZoneLine(TEXT("Sigrun"), *FString::Printf(TEXT("line %d"), Index)));
		}
		UVandrelHudWidget* Hud = Game.OpenHud();
		ASSERT_NE(Hud, nullptr);
		EXPECT_EQ(Hud->ChatLinesShown, Case.Drawn) << Case.Lines;
		const UTextBlock* Blocks[8] = {Hud->ChatLine0, Hud->ChatLine1, Hud->ChatLine2, Hud->ChatLine3,
		                               Hud->ChatLine4, Hud->ChatLine5, Hud->ChatLine6, Hud->ChatLine7};
		// Counts blocks that hold text, since ChatLinesShown alone would not prove that the
		// clamped number is what reaches the screen. Nine lines were sent, so even the largest
		// count, 8, can be filled.
		const int32 Drawn = static_cast<int32>(std::count_if(
		    std::begin(Blocks), std::end(Blocks),
		    [](const UTextBlock* Block) { return Block != nullptr && !Block->GetText().IsEmpty(); }));
		EXPECT_EQ(Drawn, Case.Drawn) << Case.Lines;
		int32 Warnings = 0;
		for (const std::string& Line : Game.UILines())
		{
			Warnings += Line.rfind("Warning: ", 0) == 0 ? 1 : 0;
		}
		// The total is checked besides the texts, so that a warning nobody listed fails the case
		// too.
		EXPECT_EQ(Warnings, (Case.LinesWarning ? 1 : 0) + (Case.SlotsWarning ? 1 : 0)) << Case.Lines;
		if (Case.LinesWarning != nullptr)
		{
			EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Warning", Case.LinesWarning)), 1);
		}
		if (Case.SlotsWarning != nullptr)
		{
			EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Warning", Case.SlotsWarning)), 1);
		}
	}
}

TEST(VandrelHudBand, ABoneLineClearsEightSecondsAfterTheLastLineAndARefusalGoesToTheFrame)
{
	FVandrelHudTestGame Game(Timed);
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	// Leaves old text in the refusal block by hand; a bone line must empty and hide it, not merely
	// write its own text beside it.
	Hud->HudRefusalText->SetText(FText::FromString(TEXT("stale")));
	Hud->HudRefusalText->SetVisibility(ESlateVisibility::HitTestInvisible);
	Hud->Announce(false, FText::FromString(TEXT("The tide turns.")));
	EXPECT_EQ(TextOf(Hud->HudStatusText), "The tide turns.");
	EXPECT_TRUE(Shown(Hud->HudStatusText));
	EXPECT_EQ(TextOf(Hud->HudRefusalText), "");
	EXPECT_FALSE(Shown(Hud->HudRefusalText));
	Game.Driver.StepSeconds(5.0, 0.05f);
	// The second line has to restart the wait. If the first line's timer still ran, it would clear
	// the band at 8 s, only 3 s after this line, and the check 7.9 s later would find it empty.
	Hud->Announce(false, FText::FromString(TEXT("The reeds sway.")));
	Game.Driver.StepSeconds(7.9, 0.05f);
	EXPECT_EQ(TextOf(Hud->HudStatusText), "The reeds sway.");
	// 7.9 + 0.2 = 8.1 s after the second line, just past the eight seconds.
	Game.Driver.StepSeconds(0.2, 0.05f);
	EXPECT_EQ(TextOf(Hud->HudStatusText), "");
	EXPECT_FALSE(Shown(Hud->HudStatusText));
	EXPECT_FALSE(Shown(Hud->HudRefusalText));

	Hud->Announce(false, FText::FromString(TEXT("Stays.")));
	// A refusal goes to the errors frame and leaves the band alone, so both lines are up together
	// and each is logged under its own place.
	Hud->Announce(true, FText::FromString(TEXT("Not here.")));
	EXPECT_EQ(TextOf(Hud->HudStatusText), "Stays.");
	ASSERT_EQ(Hud->GetErrorLines().Num(), 1);
	EXPECT_EQ(TextOf(Hud->HudErrorsLine0), "Not here.");
	EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Log", "band (bone): Stays.")), 1);
	EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Log", "errors frame (red): Not here.")), 1);
}

// Walks the frame through its whole life: idle, overfull, a repeat, the same text in another
// colour, the fade, and idle again. The frame has its own clock, which moves only while a line is
// up, so no ageing happens between the calls that add lines without a frame in between.
TEST(VandrelHudErrors, TheFrameHoldsFadesPushesOutAndItsClockStandsWhileEmpty)
{
	FVandrelHudTestGame Game(Timed);
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	const double Before = Hud->GetErrorsClock();
	Game.Frame(30);
	EXPECT_EQ(Hud->GetErrorsClock(), Before);

	Hud->AddErrorLine(false, FText::FromString(TEXT("You have no target.")));
	Hud->AddErrorLine(true, FText::FromString(TEXT("Reed fibre: 3/5")));
	Hud->AddErrorLine(false, FText::FromString(TEXT("Target too close.")));
	// The fourth line in a frame of three. The newest goes on top and the oldest, "You have no
	// target.", is pushed out, which leaves the yellow fibre line at the bottom.
	Hud->AddErrorLine(false, FText::FromString(TEXT("Not enough weave")));
	ASSERT_EQ(Hud->GetErrorLines().Num(), 3);
	EXPECT_EQ(TextOf(Hud->HudErrorsLine0), "Not enough weave");
	EXPECT_EQ(TextOf(Hud->HudErrorsLine2), "Reed fibre: 3/5");
	// The same text in the same colour moves the standing line back to the top instead of adding a
	// copy, so the frame now reads fibre, weave, too close.
	Hud->AddErrorLine(true, FText::FromString(TEXT("Reed fibre: 3/5")));
	EXPECT_EQ(TextOf(Hud->HudErrorsLine0), "Reed fibre: 3/5");
	// The argument true asks for the sRGB conversion, so the colour is compared as the bytes that
	// reach the screen and not as linear values.
	EXPECT_EQ(Hud->HudErrorsLine0->GetColorAndOpacity().GetSpecifiedColor().ToFColor(true),
	          FColor(255, 255, 0));
	EXPECT_EQ(
	    Game.CountUILines(HudLine(Hud, "Log", "errors frame (yellow), a repeat re-lit: Reed fibre: 3/5")), 1);
	// The same text in the other colour is a separate line, not a repeat. It goes on top as red,
	// the yellow one drops to the second block, and "Target too close." is pushed out.
	Hud->AddErrorLine(false, FText::FromString(TEXT("Reed fibre: 3/5")));
	EXPECT_EQ(Hud->GetErrorLines().Num(), 3);
	EXPECT_EQ(Hud->HudErrorsLine0->GetColorAndOpacity().GetSpecifiedColor().ToFColor(true),
	          FColor(255, 26, 26));
	EXPECT_EQ(TextOf(Hud->HudErrorsLine1), "Reed fibre: 3/5");

	// Every line now stands from the same moment: whole for 2 s, 0.875 at 2.25, gone at 2.5.
	Game.Driver.StepFrames(45, 0.05f);
	// 45 frames of 0.05 s are 2.25 s, which is half way through the 0.5 s fade. With the power 3
	// the opacity is 1 - 0.5^3 = 0.875; a straight fade would give 0.5.
	EXPECT_NEAR(Hud->HudErrorsLine0->GetRenderOpacity(), 0.875f, 1e-4);
	Game.Driver.StepFrames(5, 0.05f);
	EXPECT_TRUE(Hud->GetErrorLines().IsEmpty());
	EXPECT_FALSE(Shown(Hud->HudErrorsLine0));
	const double Emptied = Hud->GetErrorsClock();
	Game.Frame(20);
	// With the last line gone the clock must stand still again, as it did before the first line
	// came.
	EXPECT_EQ(Hud->GetErrorsClock(), Emptied);

	// Another widget of the same player reaches the HUD while it is up.
	UUserWidget* Other = CreateWidget<UUserWidget>(Game.Controller, UUserWidget::StaticClass());
	ASSERT_NE(Other, nullptr);
	EXPECT_TRUE(UVandrelHudWidget::ShowErrorFromWidget(
	    Other, FText::FromString(TEXT("You don't have enough money."))));
	EXPECT_EQ(TextOf(Hud->HudErrorsLine0), "You don't have enough money.");
	Hud->CloseHud();
	// The return value tells the caller whether a HUD took the line. It is false once the HUD is
	// closed and also for a null widget, so a caller can learn that its message was not shown.
	EXPECT_FALSE(
	    UVandrelHudWidget::ShowErrorFromWidget(Other, FText::FromString(TEXT("Nobody hears this."))));
	EXPECT_FALSE(UVandrelHudWidget::ShowErrorFromWidget(nullptr, FText::FromString(TEXT("Nobody."))));
}

// Three answers to a swing: a refusal that is only logged, one that is drawn in the HUD's own
// words, and a hit, which is logged with its damage and adds nothing to the frame.
TEST(VandrelHudAnswers, SwingRefusalsAreWordedOrKeptOffTheFrame)
{
	FVandrelHudTestGame Game(Timed);
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	Game.Controller->ClientAttackAnswered(Refused(TEXT("too_soon")));
	EXPECT_TRUE(Hud->GetErrorLines().IsEmpty());
	EXPECT_EQ(
	    Game.CountUILines(HudLine(Hud, "Log", "swing refused too_soon (the zone's words) -- not drawn")), 1);
	Game.Controller->ClientAttackAnswered(Refused(TEXT("out_of_range")));
	EXPECT_EQ(TextOf(Hud->HudErrorsLine0), "Out of range.");
	// No target name is set, so the log line has to fall back to "an unnamed creature".
	FVandrelAttackResult Hit;
	Hit.Verdict = EVandrelAttackVerdict::Landed;
	Hit.Damage = 12.5f;
	Game.Controller->ClientAttackAnswered(Hit);
	EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Log", "swing hit an unnamed creature for 12.5")), 1);
	EXPECT_EQ(Hud->GetErrorLines().Num(), 1);
}

namespace
{
// Whether the step is satisfied is worked out here from the two counts, so a test cannot build a
// step whose flag and numbers disagree: 5 of 5 is satisfied, 4 of 5 is not.
FVandrelJournalStep JournalStep(int32 No, const TCHAR* Kind, const TCHAR* Text, const TCHAR* Target,
                                int32 Required, int32 Current)
{
	FVandrelJournalStep Step;
	Step.StepNo = No;
	Step.Kind = FName(Kind);
	Step.Text = Text;
	Step.TargetRef = FName(Target);
	Step.RequiredCount = Required;
	Step.Current = Current;
	Step.bSatisfied = Current >= Required;
	return Step;
}

// Builds the whole journal as it stands, not a change to it; the HUD finds the news by comparing
// one snapshot with the one before. The first step is already done, the second stands at Fibre of
// 5, and the deer quest is present only when bDeer is set, with Walked and Deer as its progress.
FVandrelJournalSnapshot TideJournal(int32 Fibre, bool bDeer = false, int32 Walked = 0, int32 Deer = 0)
{
	FVandrelJournalSnapshot Journal;
	FVandrelJournalQuest Tide;
	Tide.QuestId = FName(TEXT("q_dezazar_arrival"));
	Tide.Name = TEXT("What the Tide Left");
	Tide.State = FName(TEXT("active"));
	Tide.Steps = {
	    JournalStep(1, TEXT("talk"), TEXT("Speak to the harbourmaster."), TEXT("npc_harbourmaster"), 1, 1),
	    JournalStep(2, TEXT("gather"), TEXT("Gather reed fibre from the flats."), TEXT("mat_reed_fibre"), 5,
	                Fibre),
	    JournalStep(3, TEXT("deliver"), TEXT("Bring the fibre back."), TEXT("npc_harbourmaster"), 1, 0)};
	Journal.Quests.Add(Tide);
	if (bDeer)
	{
		FVandrelJournalQuest Deers;
		Deers.QuestId = FName(TEXT("q_too_many_deer"));
		Deers.Name = TEXT("Too Many Deer");
		Deers.State = FName(TEXT("active"));
		Deers.Steps = {JournalStep(1, TEXT("explore"), TEXT("Walk the northern grazing line."),
		                           TEXT("explore_north"), 1, Walked),
		               JournalStep(2, TEXT("kill"), TEXT("Thin the herd."), TEXT("marsh_deer"), 6, Deer),
		               JournalStep(3, TEXT("talk"), TEXT("Tell the warden."), TEXT("npc_warden"), 1, 0)};
		Journal.Quests.Add(Deers);
	}
	return Journal;
}

// Reads the frame's list and not its text blocks, so the order is the list's own, newest first.
std::vector<std::string> FrameTexts(UVandrelHudWidget* Hud)
{
	std::vector<std::string> Texts;
	for (const FVandrelErrorLine& Line : Hud->GetErrorLines())
	{
		Texts.push_back(Str(Line.Text));
	}
	return Texts;
}
} // namespace

// Each SetJournal hands the HUD a full snapshot, and the news is the difference from the last one.
// No frames are stepped between the calls, so lines leave the frame by being pushed out, not by
// age.
TEST(VandrelHudAnswers, JournalSnapshotsFromTheZoneBecomeYellowNews)
{
	FVandrelHudTestGame Game(With(Timed, {{"ErrorsFrameHoldSeconds", "100"}}), {{"gather_reach_uu", "150"}});
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	AVandrelPlayerState* State = Game.Controller->GetPlayerState<AVandrelPlayerState>();
	ASSERT_NE(State, nullptr);
	FVandrelJournalSnapshot Empty;
	State->SetJournal(Empty);
	EXPECT_TRUE(Hud->GetErrorLines().IsEmpty());
	// A quest seen for the first time gives only its acceptance. The 2 fibres it already holds are
	// not announced as progress.
	State->SetJournal(TideJournal(2));
	EXPECT_EQ(FrameTexts(Hud), std::vector<std::string>{"Quest accepted: What the Tide Left"});
	// The known quest moved from 2 to 3 fibres, which is progress. The deer quest is new, so its
	// one deer is not reported. Tide comes first in the snapshot and its line is added first,
	// which puts the deer quest's line above it.
	State->SetJournal(TideJournal(3, true, 0, 1));
	EXPECT_EQ(FrameTexts(Hud)[0], "Quest accepted: Too Many Deer");
	EXPECT_EQ(FrameTexts(Hud)[1], "Reed fibre: 3/5");
	State->SetJournal(TideJournal(4, true, 1, 2));
	// Three changes fill the frame and push both earlier lines out. They are added in quest and
	// step order, so the last step's line is on top. The explore step is reported by its own text
	// without the full stop and with "(Complete)", not as 1/1.
	EXPECT_EQ(FrameTexts(Hud),
	          (std::vector<std::string>{"Marsh deer slain: 2/6", "Walk the northern grazing line (Complete)",
	                                    "Reed fibre: 4/5"}));
	EXPECT_EQ(Hud->HudErrorsLine0->GetColorAndOpacity().GetSpecifiedColor().ToFColor(true),
	          FColor(255, 255, 0));
}

// Covers both ways out of the chat box. Enter sends the line and empties the box, while Escape
// sends nothing and keeps the draft. Either way the keyboard must leave the box, and none of the
// keys may be taken for a panel key.
TEST(VandrelHudChat, EnterTypeEnterSendsOneLineAndEscapeGivesTheKeyboardBack)
{
	FVandrelHudTestGame Game(Timed);
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	ASSERT_NE(Hud->ChatBox, nullptr);
	int32 PanelPresses = 0;
	// The lambda holds a reference to the local counter and the delegate is static, so the handle
	// is kept and removed at the end. Left bound, it would write to a dead variable when a later
	// test presses a panel key.
	const FDelegateHandle Panels = AVandrelPlayerController::OnPanelKeyPressed.AddLambda(
	    [&](AVandrelPlayerController*, EVandrelPanel) { ++PanelPresses; });

	Hud->FocusChatBox();
	// A frame has to pass before the box holds the focus; characters typed sooner might go
	// elsewhere.
	Game.Frame();
	EXPECT_TRUE(Hud->ChatBox->HasKeyboardFocus());
	Game.Type(TEXT("stew is ready"));
	Game.Press(EKeys::Enter);
	Game.Frame();
	EXPECT_EQ(Game.Mode->ChatRequests, std::vector<std::string>{"zone||stew is ready"});
	EXPECT_EQ(Str(Hud->ChatBox->GetText().ToString()), "");
	EXPECT_FALSE(Hud->ChatBox->HasKeyboardFocus());
	// Giving the keyboard back does not leave cursor mode.
	EXPECT_TRUE(Game.Controller->IsInCursorMode());

	Hud->FocusChatBox();
	Game.Frame();
	Game.Type(TEXT("half a thought"));
	Game.Press(EKeys::Escape);
	Game.Frame();
	EXPECT_FALSE(Hud->ChatBox->HasKeyboardFocus());
	EXPECT_EQ(Str(Hud->ChatBox->GetText().ToString()), "half a thought");
	EXPECT_EQ(PanelPresses, 0);
	EXPECT_EQ(Game.Mode->ChatRequests.size(), 1u);
	// One for the Enter and one for the Escape.
	EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Log", "the chat box gave the keyboard back")), 2);
	AVandrelPlayerController::OnPanelKeyPressed.Remove(Panels);
}

// Three rules for the text in the box: a refused command is handed back for correction, a paste is
// limited to 512 units without splitting a character, and a refusal that comes late must not
// overwrite what the player has typed since.
TEST(VandrelHudChat, RefusalsComeBackIntoAnEmptyBoxAndLongPastesAreCutWhole)
{
	FVandrelHudTestGame Game(Timed);
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	ASSERT_NE(Hud->ChatBox, nullptr);
	Hud->FocusChatBox();
	Game.Frame();
	Game.Type(TEXT("/gm"));
	Game.Press(EKeys::Enter);
	Game.Frame();
	EXPECT_EQ(Str(Hud->ChatBox->GetText().ToString()), "/gm");
	EXPECT_EQ(TextOf(Hud->HudErrorsLine0), "/gm is not in this build yet");
	EXPECT_EQ(Hud->HudErrorsLine0->GetColorAndOpacity().GetSpecifiedColor().ToFColor(true),
	          FColor(255, 26, 26));
	// The command is refused on the client's side: the text returns to the box and a red line
	// explains it, but no request reaches the zone.
	EXPECT_TRUE(Game.Mode->ChatRequests.empty());

	// A 600-unit paste keeps 512, and one with a pair across unit 512 never keeps half of it.
	Hud->ChatBox->SetText(FText::GetEmpty());
	Hud->FocusChatBox();
	Game.Frame();
	Game.Type(FString::ChrN(600, TEXT('x')));
	EXPECT_EQ(Hud->ChatBox->GetText().ToString().Len(), 512);
	Hud->ChatBox->SetText(FText::GetEmpty());
	Hud->FocusChatBox();
	Game.Frame();
	// 511 + 2 + 87 = 600 units. The high half of the pair is at index 511 and the low half at
	// index 512, so a plain cut after 512 units would keep the high half alone.
	FString Paste = FString::ChrN(511, TEXT('a'));
	Paste.AppendChar(static_cast<TCHAR>(0xD83C));
	Paste.AppendChar(static_cast<TCHAR>(0xDF3E));
	Paste += FString::ChrN(87, TEXT('b'));
	Game.Type(Paste);
	const FString Kept = Hud->ChatBox->GetText().ToString();
	// Not an exact 512: leaving out the whole pair gives 511 units, which is as good.
	EXPECT_LE(Kept.Len(), 512);
	for (int32 Index = 0; Index < Kept.Len(); ++Index)
	{
		const bool bHigh = Kept[Index] >= 0xD800 && Kept[Index] <= 0xDBFF;
		const bool bLow = Kept[Index] >= 0xDC00 && Kept[Index] <= 0xDFFF;
		// A high half needs a low half right after it, and a low half needs a high half right
		// before it. Checking both directions also finds a cut that drops the first half and keeps
		// the second.
		EXPECT_FALSE(bHigh &&
		             (Index + 1 >= Kept.Len() || Kept[Index + 1] < 0xDC00 || Kept[Index + 1] > 0xDFFF))
		    << "a lone high half at " << Index;
		EXPECT_FALSE(bLow && (Index == 0 || Kept[Index - 1] < 0xD800 || Kept[Index - 1] > 0xDBFF))
		    << "a lone low half at " << Index;
	}

	// A zone refusal arriving while the next line is being typed leaves that text.
	Hud->ChatBox->SetText(FText::GetEmpty());
	Game.Type(TEXT("stew"));
	Game.Press(EKeys::Enter);
	Game.Frame();
	Hud->FocusChatBox();
	Game.Frame();
	Game.Type(TEXT("next"));
	// Only the reason and the detail are filled in, and the answer still has to be handled as a
	// refusal. Its detail is drawn as it came, while "stew" is not put back because the box
	// already holds "next".
	FVandrelChatAnswer Slow;
	Slow.Reason = FName(TEXT("too_fast"));
	Slow.Detail = TEXT("Slow down");
	Game.Controller->ClientChatAnswered(Slow);
	EXPECT_EQ(Str(Hud->ChatBox->GetText().ToString()), "next");
	EXPECT_EQ(TextOf(Hud->HudErrorsLine0), "Slow down");
}

namespace
{
// The node id is what a gather request carries to the zone. The tag is what ties the bed to its
// item, the one the prompt names as "Reed fibre".
AVandrelGatherNode* ReedBed(UWorld* World, const FVector& Where)
{
	AVandrelGatherNode* Node =
	    Cast<AVandrelGatherNode>(World->SpawnActor(AVandrelGatherNode::StaticClass(), &Where, nullptr));
	Node->SetNodeId(FName(TEXT("dezazar_reed_bed_1")));
	Node->Tags.Add(FName(TEXT("gather:mat_reed_fibre")));
	return Node;
}
} // namespace

// One pass through the gather prompt: where it shows, which key it names, what hides it, and where
// the zone's answers go. The prompt is refreshed about every 0.2 s, not on each frame, so the
// steps of 0.21 s wait for the next refresh.
TEST(VandrelHudGather, ThePromptShowsAtTheReachHidesBeyondItAndAnswersReachTheBandOrTheFrame)
{
	FVandrelHudTestGame Game(Timed, {{"gather_reach_uu", "150"}});
	ASSERT_NE(Game.Pawn, nullptr);
	// The pawn stands 100 units higher than the bed and exactly 150 away on the ground. The
	// straight distance would be about 180, beyond the reach, so the prompt shows only if height
	// is ignored and the reach itself still counts as near enough.
	Game.Pawn->SetActorLocation(FVector(0.0, 0.0, 100.0));
	ReedBed(Game.World, FVector(150.0, 0.0, 0.0));
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	Game.Driver.StepSeconds(0.25);
	EXPECT_EQ(TextOf(Hud->HudPromptText), "E  Gather Reed fibre");
	EXPECT_TRUE(Shown(Hud->HudPromptText));

	// The caption is the key the controller's mapping gives the talk action.
	UInputMappingContext* Context = Game.Controller->ControllerMappingContext;
	ASSERT_NE(Context, nullptr);
	// Counts the mappings changed, so the test stops if none belongs to the talk action instead of
	// failing later on the caption.
	int32 Remapped = 0;
	for (int32 Index = 0; Index < Context->GetMappings().Num(); ++Index)
	{
		if (Context->GetMapping(Index).Action == Game.Controller->TalkAction)
		{
			Context->GetMapping(Index).Key = EKeys::F;
			++Remapped;
		}
	}
	ASSERT_GT(Remapped, 0);
	Game.Driver.StepSeconds(0.21);
	EXPECT_EQ(TextOf(Hud->HudPromptText), "F  Gather Reed fibre");
	// The key has to go back to E, because the gathers further down are made by pressing E.
	for (int32 Index = 0; Index < Context->GetMappings().Num(); ++Index)
	{
		if (Context->GetMapping(Index).Action == Game.Controller->TalkAction)
		{
			Context->GetMapping(Index).Key = EKeys::E;
		}
	}

	// One unit further, with the game paused: hidden within 0.2 s of real time.
	Game.World->SetPaused(true);
	// Now 151 units from the bed, one more than the reach.
	Game.Pawn->SetActorLocation(FVector(-1.0, 0.0, 100.0));
	Game.Driver.StepSeconds(0.21);
	EXPECT_EQ(TextOf(Hud->HudPromptText), "");
	EXPECT_FALSE(Shown(Hud->HudPromptText));
	Game.World->SetPaused(false);

	// A person nearer than the bed claims the key.
	Game.Pawn->SetActorLocation(FVector(0.0, 0.0, 100.0));
	// 60 units away against the bed's 150, so the person is the nearer of the two and the bed's
	// prompt has to go.
	const FVector Near(60.0, 0.0, 0.0);
	AActor* Person = Game.World->SpawnActor(AVandrelNpc::StaticClass(), &Near, nullptr);
	Game.Driver.StepSeconds(0.21);
	EXPECT_EQ(TextOf(Hud->HudPromptText), "");

	// E through the viewport: the controller asks the zone, whose answer reaches the band.
	Game.World->DestroyActor(Person);
	Game.Mode->GatherAnswer.Attempt = 1;
	Game.Mode->GatherAnswer.ItemId = FName(TEXT("mat_reed_fibre"));
	Game.Mode->GatherAnswer.Quantity = 2;
	Game.Press(EKeys::E);
	Game.Frame();
	EXPECT_EQ(Game.Mode->GatherRequests, std::vector<std::string>{"dezazar_reed_bed_1"});
	EXPECT_EQ(TextOf(Hud->HudStatusText), "You receive loot: [Reed fibre]x2.");
	EXPECT_TRUE(Hud->GetErrorLines().IsEmpty());
	// The second answer is a refusal with attempt 2. Its reason, bag_full, is worded by the HUD,
	// as the detail is empty.
	Game.Mode->GatherAnswer = FVandrelGatherAnswer::Refusal(2, FName(), FName(TEXT("mat_reed_fibre")),
	                                                        FName(TEXT("bag_full")), TEXT(""));
	Game.Press(EKeys::E);
	Game.Frame();
	EXPECT_EQ(Game.Mode->GatherRequests.size(), 2u);
	EXPECT_EQ(TextOf(Hud->HudErrorsLine0), "Inventory is full.");
	// A default answer carries no reason at all, and the frame still has to say something: the
	// general sentence.
	Game.Controller->ClientGatherAnswered(FVandrelGatherAnswer());
	EXPECT_EQ(TextOf(Hud->HudErrorsLine0), "The gather was refused.");
	// Refusals go to the frame and leave the loot line of the first gather in the band.
	EXPECT_EQ(TextOf(Hud->HudStatusText), "You receive loot: [Reed fibre]x2.");
}

// Brings the pawn down and up again by setting its health share through Revive, and checks the
// countdown against stepped game time. The count is rounded up and never goes below 1, since the
// waking itself comes from the health and not from this clock.
TEST(VandrelHudFallen, TheAshLineCountsDownOnGameTimeAndTheWakeLineClears)
{
	FVandrelHudTestGame Game(Timed, {{"respawn_delay_seconds", "10"}, {"respawn_health_fraction", "0.5"}});
	ASSERT_NE(Game.Pawn, nullptr);
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	Game.Pawn->SetStats({{FName(TEXT("health")), 100.0f}});
	Game.Pawn->Revive(1.0);
	Game.Frame();
	EXPECT_EQ(TextOf(Hud->HudRefusalText), "");
	// A share of zero leaves the pawn without health, which is what the HUD reads as fallen.
	Game.Pawn->Revive(0.0);
	Game.Driver.StepFrames(1, 0.05f);
	EXPECT_EQ(TextOf(Hud->HudRefusalText), "You have fallen. You wake at the landing in 10 seconds.");
	Game.Driver.StepFrames(5, 0.05f);
	// About 0.3 s into the fall some 9.7 s remain, which rounds up to 10.
	EXPECT_EQ(TextOf(Hud->HudRefusalText), "You have fallen. You wake at the landing in 10 seconds.");
	Game.Driver.StepFrames(55, 0.05f);
	// 61 frames of 0.05 s are about 3 s, so 7 s remain.
	EXPECT_EQ(TextOf(Hud->HudRefusalText), "You have fallen. You wake at the landing in 7 seconds.");
	Game.Driver.StepFrames(130, 0.05f);
	// 191 frames are about 9.5 s. The half second left rounds up to 1, and the word turns
	// singular.
	EXPECT_EQ(TextOf(Hud->HudRefusalText), "You have fallen. You wake at the landing in 1 second.");
	Game.Driver.StepSeconds(20.0, 0.05f);
	// Long past the ten seconds and the pawn is still down: the line stays at 1 instead of showing
	// 0, a negative number or nothing.
	EXPECT_EQ(TextOf(Hud->HudRefusalText), "You have fallen. You wake at the landing in 1 second.");
	EXPECT_TRUE(Shown(Hud->HudRefusalText));

	// Any health above zero ends the fall. The ash line goes at once, and the wake line is an
	// ordinary band line that clears after eight seconds.
	Game.Pawn->Revive(0.5);
	Game.Driver.StepFrames(1, 0.05f);
	EXPECT_EQ(TextOf(Hud->HudStatusText), "You wake at the landing.");
	EXPECT_FALSE(Shown(Hud->HudRefusalText));
	Game.Driver.StepSeconds(7.9, 0.05f);
	EXPECT_EQ(TextOf(Hud->HudStatusText), "You wake at the landing.");
	Game.Driver.StepSeconds(0.2, 0.05f);
	EXPECT_FALSE(Shown(Hud->HudStatusText));
}

// A share of 0 means nobody would wake, so a countdown would promise something that does not come.
// The HUD leaves the second sentence out, and gives the reason once even though three frames pass.
TEST(VandrelHudFallen, AFractionRowOfZeroReadsOnlyThatTheCharacterFell)
{
	FVandrelHudTestGame Game(Timed, {{"respawn_delay_seconds", "10"}, {"respawn_health_fraction", "0"}});
	ASSERT_NE(Game.Pawn, nullptr);
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	Game.Pawn->SetStats({{FName(TEXT("health")), 100.0f}});
	Game.Pawn->Revive(0.0);
	Game.Frame(3);
	EXPECT_EQ(TextOf(Hud->HudRefusalText), "You have fallen.");
	EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Verbose",
	                                    "the local pawn is down; the band counts nothing, because "
	                                    "respawn_health_fraction is 0, outside (0, 1]")),
	          1);
}

namespace
{
// The process's command line for the test's life, then put back.
class FCommandLineFor
{
public:
	// Previous is initialised before the body sets the new line. It is a copy, because the pointer
	// from Get refers to the engine's own buffer, which Set overwrites. Tests declare this object
	// before the game, so the switch is there when the HUD opens and is put back only after the
	// game is gone.
	explicit FCommandLineFor(const TCHAR* Line) : Previous(FCommandLine::Get()) { FCommandLine::Set(Line); }
	~FCommandLineFor() { FCommandLine::Set(*Previous); }

private:
	FString Previous;
};

// Leaves the height out, since a pawn without a floor falls while the clocks are stepped and its Z
// would never match.
FVector2D Ground(const AActor* Actor)
{
	const FVector At = Actor->GetActorLocation();
	return FVector2D(At.X, At.Y);
}
} // namespace

TEST(VandrelHudGather, TheGatheredPreviewStandsThePawnAtTheBedAndWritesItsReadyLinePaused)
{
	FCommandLineFor Line(TEXT("-game -VandrelGatherPreview=gathered"));
	FVandrelHudTestGame Game(Timed, {{"gather_reach_uu", "150"}});
	ASSERT_NE(Game.Pawn, nullptr);
	// About 1300 units from the first bed, far outside the reach of 150, so a prompt can appear
	// only if the preview moves the pawn.
	Game.Pawn->SetActorLocation(FVector(900.0, 900.0, 100.0));
	ReedBed(Game.World, FVector(400.0, -300.0, 0.0));
	AVandrelGatherNode* Other = ReedBed(Game.World, FVector(-2000.0, 0.0, 0.0));
	// This bed's name sorts before the other, but it is roughly 3000 units away. Picking the first
	// by name would send the pawn here; the nearer bed is the one expected.
	Other->SetNodeId(FName(TEXT("a_bed_sorted_first")));
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	EXPECT_EQ(Game.CountUILines(
	              HudLine(Hud, "Warning",
	                      "-VandrelGatherPreview=gathered is a capture switch and not what a player "
	                      "would see: the pawn is stood at a bed by the preview, and the answer is the "
	                      "contract's JSON read by the zone's reader, not a zone's")),
	          1);
	// The pawn stands on nothing and falls: only where it stands on the ground plane counts.
	Game.Driver.StepSeconds(4.5);
	// Nothing has moved after 4.5 s, and the pawn is at the bed by 5.1 s: the preview waits about
	// five seconds before it acts.
	EXPECT_EQ(Ground(Game.Pawn), FVector2D(900.0, 900.0));
	Game.Driver.StepSeconds(0.6);
	EXPECT_EQ(Ground(Game.Pawn), FVector2D(400.0, -300.0));
	EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Log",
	                                    "gather preview stood the pawn at (400, -300, 100) over the bed "
	                                    "dezazar_reed_bed_1 at (400, -300, 0)")),
	          1);
	Game.Driver.StepSeconds(2.6);
	EXPECT_TRUE(Game.World->IsPaused());
	EXPECT_EQ(
	    Game.CountUILines(HudLine(Hud, "Log",
	                              "gather preview ready (gathered) after 150 frame(s): the bed is 0 uu away, "
	                              "prompt 'E  Gather Reed fibre', band 'You receive loot: [Reed fibre]x2.'; "
	                              "the world is paused")),
	    1)
	    << [&]
	{
		// Puts the complete UI log into the failure message. The streamed part of a gtest
		// expectation is evaluated only when it fails, so a passing run does not build the string.
		std::string All;
		for (const std::string& Each : Game.UILines())
		{
			All += Each + "\n";
		}
		return All;
	}();
	EXPECT_EQ(TextOf(Hud->HudStatusText), "You receive loot: [Reed fibre]x2.");
	EXPECT_EQ(TextOf(Hud->HudPromptText), "E  Gather Reed fibre");
	// The band stays for the picture: its clearing was dropped.
	Game.Driver.StepSeconds(10.0);
	EXPECT_EQ(TextOf(Hud->HudStatusText), "You receive loot: [Reed fibre]x2.");
}

TEST(VandrelHudGather, AnUnknownPreviewStageLogsItsErrorAndStagesNothing)
{
	FCommandLineFor Line(TEXT("-game -VandrelGatherPreview=harvest"));
	FVandrelHudTestGame Game(Timed, {{"gather_reach_uu", "150"}});
	ASSERT_NE(Game.Pawn, nullptr);
	Game.Pawn->SetActorLocation(FVector(900.0, 900.0, 100.0));
	ReedBed(Game.World, FVector(400.0, -300.0, 0.0));
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	// Longer than the 7.7 s in which the valid stage above has moved the pawn and paused the
	// world, so a stage that ran by mistake would be seen in the two checks below.
	Game.Driver.StepSeconds(8.0);
	EXPECT_EQ(
	    Game.CountUILines(HudLine(
	        Hud, "Error", "-VandrelGatherPreview=harvest names no stage. Try prompt, gathered or press.")),
	    1);
	EXPECT_EQ(Ground(Game.Pawn), FVector2D(900.0, 900.0));
	EXPECT_FALSE(Game.World->IsPaused());
}

namespace
{
// The attempt number is the part that matters: the cast bar accepts an ending only from the
// attempt that started it. Slot and ability are the same in each answer, so nothing else can tell
// two casts apart.
FVandrelCastAnswer CastAnswer(EVandrelCastVerdict Verdict, int32 Attempt, const TCHAR* Reason = TEXT(""))
{
	FVandrelCastAnswer Answer;
	Answer.Verdict = Verdict;
	Answer.Attempt = Attempt;
	Answer.SlotNo = 0;
	Answer.AbilityId = FName(TEXT("vaktare_calm"));
	Answer.Name = TEXT("Calm Beast");
	Answer.Reason = FName(Reason);
	return Answer;
}

// The times are in milliseconds while the HUD's clocks are in seconds: 12000 becomes a total of
// 12.0. A cast time of 0 stands for an instant ability.
FVandrelCastAnswer CastStarted(int32 Attempt, int32 CastTimeMs)
{
	FVandrelCastAnswer Answer = CastAnswer(EVandrelCastVerdict::Started, Attempt);
	Answer.CastTimeMs = CastTimeMs;
	Answer.CooldownMs = 12000;
	Answer.GcdMs = 1500;
	return Answer;
}
} // namespace

TEST(VandrelHudCast, TheBarRunsHoldsRedAndFadesOnGameTimeAndOnlyItsAttemptEndsIt)
{
	FVandrelHudTestGame Game(Timed);
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	ASSERT_NE(Hud->HudCastBar, nullptr);
	ASSERT_NE(Hud->HudCastBarFill, nullptr);
	Game.Frame();
	EXPECT_FALSE(Shown(Hud->HudCastBar));

	// An instant ability draws no bar, yet its cooldown counts.
	Game.Controller->ClientCastAnswered(CastStarted(1, 0));
	Game.Frame();
	EXPECT_FALSE(Shown(Hud->HudCastBar));
	EXPECT_GT(Hud->GetCooldownClocks().Slots[0].TotalSeconds, 11.9);

	Game.Controller->ClientCastAnswered(CastStarted(3, 1200));
	EXPECT_TRUE(Shown(Hud->HudCastBar));
	EXPECT_EQ(TextOf(Hud->HudCastText), "Calm Beast");
	EXPECT_EQ(TextOf(Hud->HudCastTime), "1.2");
	EXPECT_EQ(Hud->HudCastBarFill->FillColorAndOpacity.ToFColorSRGB(), FColor(0xFF, 0xB3, 0x00, 0xFF));
	// Six frames are 0.3 s of a 1.2 s cast: a quarter is filled and 0.9 s remain.
	Game.Driver.StepFrames(6, 0.05f);
	EXPECT_NEAR(Hud->HudCastBarFill->GetPercent(), 0.25f, 0.05f);
	EXPECT_EQ(TextOf(Hud->HudCastTime), "0.9");

	// A later press refused under another attempt leaves the bar running and
	// says so in red; a cooldown refusal is never drawn and keeps the 12 s total.
	Game.Controller->ClientCastAnswered(CastAnswer(EVandrelCastVerdict::Refused, 4, TEXT("already_casting")));
	EXPECT_EQ(Hud->GetCastBar().State, EVandrelHudCastBarState::Running);
	EXPECT_TRUE(Hud->GetErrorLines().IsEmpty()); // never drawn
	Game.Controller->ClientCastAnswered(CastAnswer(EVandrelCastVerdict::Refused, 4, TEXT("out_of_range")));
	EXPECT_EQ(Hud->GetCastBar().State, EVandrelHudCastBarState::Running);
	ASSERT_EQ(Hud->GetErrorLines().Num(), 1);
	EXPECT_EQ(TextOf(Hud->HudErrorsLine0), "Out of range.");
	FVandrelCastAnswer Cooling = CastAnswer(EVandrelCastVerdict::Refused, 5, TEXT("on_cooldown"));
	// Five seconds left of a cooldown that runs twelve. The answer moves the end of the clock to
	// now + 5 but keeps the total at 12, so the swipe stands at 5/12 and does not jump back to
	// full.
	Cooling.RemainingMs = 5000;
	Game.Controller->ClientCastAnswered(Cooling);
	EXPECT_EQ(Hud->GetErrorLines().Num(), 1);
	EXPECT_DOUBLE_EQ(Hud->GetCooldownClocks().Slots[0].TotalSeconds, 12.0);
	EXPECT_NEAR(Hud->GetCooldownClocks().Slots[0].EndsAt - Game.World->GetTimeSeconds(), 5.0, 1e-9);
	EXPECT_EQ(
	    Game.CountUILines(HudLine(Hud, "Log", "cast refused on_cooldown ()" + std::string(" -- not drawn"))),
	    1);

	// Its own interruption turns it red; it holds 1 s, fades over 0.5 s.
	Game.Controller->ClientCastAnswered(CastAnswer(EVandrelCastVerdict::Interrupted, 3, TEXT("interrupted")));
	EXPECT_EQ(TextOf(Hud->HudCastText), "Interrupted");
	EXPECT_EQ(TextOf(Hud->HudCastTime), "");
	EXPECT_EQ(Hud->HudCastBarFill->FillColorAndOpacity.ToFColorSRGB(), FColor(0x8A, 0x1C, 0x18, 0xFF));
	// A late landing of the same attempt changes nothing.
	Game.Controller->ClientCastAnswered(CastAnswer(EVandrelCastVerdict::Landed, 3));
	EXPECT_EQ(Hud->GetCastBar().State, EVandrelHudCastBarState::Interrupted);
	Game.Driver.StepFrames(18, 0.05f); // 0.9 s on
	EXPECT_TRUE(Shown(Hud->HudCastBar));
	EXPECT_FLOAT_EQ(Hud->HudCastBar->GetRenderOpacity(), 1.f);
	Game.Driver.StepFrames(7, 0.05f); // 1.25 s on
	// 25 frames are 1.25 s: 1 s held and half of the 0.5 s fade. This fade is linear, so the
	// opacity is 0.5.
	EXPECT_NEAR(Hud->HudCastBar->GetRenderOpacity(), 0.5f, 0.011f);
	// 33 frames are 1.65 s, past the 1.5 s in which hold and fade end.
	Game.Driver.StepFrames(8, 0.05f); // 1.65 s on
	EXPECT_FALSE(Shown(Hud->HudCastBar));
	EXPECT_EQ(TextOf(Hud->HudCastText), "");

	// A landing flashes and is gone after the fade.
	Game.Controller->ClientCastAnswered(CastStarted(6, 1200));
	EXPECT_EQ(TextOf(Hud->HudCastText), "Calm Beast");
	Game.Driver.StepFrames(4, 0.05f);
	// The count is taken before and after, so landing lines logged earlier in the test do not
	// matter.
	const int32 LandedBefore = Game.CountUILines(HudLine(Hud, "Log", "cast landed: Calm Beast"));
	// Lands after 0.2 s of a 1.2 s cast, and the fill still has to jump to full.
	Game.Controller->ClientCastAnswered(CastAnswer(EVandrelCastVerdict::Landed, 6));
	EXPECT_TRUE(Shown(Hud->HudCastFlash));
	EXPECT_FLOAT_EQ(Hud->HudCastBarFill->GetPercent(), 1.f);
	EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Log", "cast landed: Calm Beast")), LandedBefore + 1);
	Game.Driver.StepFrames(6, 0.05f); // 0.3 s: the flash is over
	EXPECT_FALSE(Shown(Hud->HudCastFlash));
	// A landed bar does not get the 1 s hold of a failed one: its 0.5 s fade begins at the
	// landing, so it is gone by 0.6 s.
	Game.Driver.StepFrames(6, 0.05f); // 0.6 s: faded
	EXPECT_FALSE(Shown(Hud->HudCastBar));
}

// Follows crafts from start to answer. Successes and failures are news for the band, even a craft
// that gave nothing back; only a craft the zone refused to begin goes to the errors frame.
TEST(VandrelHudCraft, StartedAndAnsweredCraftsAreBandLinesAndRefusalsRedLines)
{
	FVandrelHudTestGame Game(Timed, {{"respawn_delay_seconds", "10"}}); // with the bundle's recipes and items
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	struct FStart
	{
		const TCHAR* Recipe;
		int32 Ms;
		const char* Line;
	};
	// Milliseconds are cut to whole seconds and not rounded: 2500 gives 2 and 900 gives 0. A
	// recipe the content does not have is shown by its id.
	const FStart Starts[] = {
	    {TEXT("rcp_reed_armour"), 2500, "Crafting Reed armour (2 s)..."},
	    {TEXT("rcp_fibre_cord"), 900, "Crafting Fibre cord (0 s)..."}, // whole seconds, counted down
	    {TEXT("rcp_unknown"), 4000, "Crafting rcp_unknown (4 s)..."},
	};
	for (const FStart& Start : Starts)
	{
		Game.Controller->ClientCraftStarted(FName(Start.Recipe), Start.Ms);
		EXPECT_EQ(TextOf(Hud->HudStatusText), Start.Line);
	}
	EXPECT_FALSE(Shown(Hud->HudCastBar)); // a craft is not a cast

	FVandrelCraftResult Made;
	Made.RecipeId = FName(TEXT("rcp_reed_armour"));
	Made.Verdict = EVandrelCraftVerdict::Success;
	Game.Controller->ClientCraftAnswered(Made);
	// A success with an empty product list must not claim an item, so the sentence has its own
	// words for that.
	EXPECT_EQ(TextOf(Hud->HudStatusText), "nothing the answer listed is in your bag.");
	FVandrelCraftProduced Cuirass;
	Cuirass.ItemId = FName(TEXT("deep_chest"));
	Cuirass.Quantity = 1;
	Made.Produced = {Cuirass};
	Made.Profession.ProfessionId = FName(TEXT("smith"));
	Made.Profession.Level = 3;
	Made.Profession.bLevelled = true;
	Game.Controller->ClientCraftAnswered(Made);
	EXPECT_EQ(TextOf(Hud->HudStatusText), "1 Deepwater cuirass is in your bag. Smith is rung 3 now.");

	FVandrelCraftResult Failed;
	Failed.RecipeId = Made.RecipeId;
	Failed.Verdict = EVandrelCraftVerdict::Failure;
	FVandrelCraftIngredient Fibre;
	Fibre.ItemId = FName(TEXT("mat_reed_fibre"));
	Fibre.Required = 6;
	Fibre.Refunded = 0;
	Failed.Ingredients = {Fibre};
	Game.Controller->ClientCraftAnswered(Failed);
	EXPECT_EQ(TextOf(Hud->HudStatusText), "The craft failed; nothing came back.");
	Failed.Ingredients[0].Refunded = 3;
	// The copy keeps Required at 6 and changes the rest. Its refund of 2 must be ignored, so the
	// sentence counts the fibre alone: 3 of 6, not 5 of 12.
	FVandrelCraftIngredient Kept = Fibre;
	Kept.ItemId = FName(TEXT("mat_bog_iron"));
	Kept.bIsConsumed = false; // never used up, so never refunded
	Kept.Refunded = 2;
	Failed.Ingredients.Add(Kept);
	Game.Controller->ClientCraftAnswered(Failed);
	EXPECT_EQ(TextOf(Hud->HudStatusText), "The craft failed; 3 of 6 Reed fibre returned.");
	EXPECT_TRUE(Hud->GetErrorLines().IsEmpty());

	Game.Controller->ClientCraftAnswered(
	    FVandrelCraftResult::Refusal(Made.RecipeId, 4, FName(TEXT("no_station")), TEXT("the zone's words")));
	ASSERT_EQ(Hud->GetErrorLines().Num(), 1);
	// The frame names the missing station in the HUD's words, and the zone's detail is found only
	// in the log.
	EXPECT_EQ(TextOf(Hud->HudErrorsLine0), "Requires Forge");
	EXPECT_EQ(Game.CountUILines(HudLine(Hud, "Log", "craft refused no_station (the zone's words)")), 1);
}

namespace
{
// The cost of 20 is a share of the pool in percent, as the resource bar test shows: with 60
// stamina it comes to 12.
FVandrelBarSlot BarSlot(int32 SlotNo, const TCHAR* Ability, const TCHAR* Name)
{
	FVandrelBarSlot Slot;
	Slot.SlotNo = SlotNo;
	Slot.AbilityId = FName(Ability);
	Slot.Name = Name;
	Slot.CostResource = FName(TEXT("stamina"));
	Slot.Cost = 20;
	return Slot;
}

// Finds the piece anywhere in a line and counts that line once, however often the piece occurs. It
// serves where the rest of the line is not under test. The lines are held in a local so that both
// iterators belong to the same vector.
int32 LinesContaining(const FVandrelHudTestGame& Game, const std::string& Piece)
{
	const std::vector<std::string> Lines = Game.UILines();
	return static_cast<int32>(std::count_if(Lines.begin(), Lines.end(),
	                                        [&](const std::string& Line)
	                                        { return Line.find(Piece) != std::string::npos; }));
}
} // namespace

// Goes from drawing the row to pressing it to its cooldowns. The tiles count from 0 while the keys
// in the log count from 1.
TEST(VandrelHudBarRow, TilesDrawInitialsPressTheirSlotAndCoolOnTheAnswersClocks)
{
	// A missing icon is warned once a process: forget the paths earlier tests
	// in this process warned about, so the count below is this test's own.
	VandrelUI::WarnedAbilityIconPaths().Empty();
	FVandrelHudTestGame Game(Timed, {{"respawn_delay_seconds", "10"}});
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	AVandrelPlayerState* State = Game.Controller->GetPlayerState<AVandrelPlayerState>();
	ASSERT_NE(State, nullptr);
	FVandrelBar Bar;
	Bar.BarSlots = 12;
	Bar.Version = 1;
	// The first two abilities are in the content and the third is not, so the last tile has to
	// draw from the name the bar itself carries.
	Bar.Slots = {BarSlot(0, TEXT("vaktare_calm"), TEXT("Calm Beast")),
	             BarSlot(1, TEXT("vaktare_stand"), TEXT("Stand Fast")),
	             BarSlot(2, TEXT("no_such_ability"), TEXT("Lost Song"))};
	State->SetBar(Bar);
	// The bundle names icons the game has not imported: initials, one warning per path.
	EXPECT_EQ(TextOf(Hud->HudSlot0Initial), "CB");
	EXPECT_EQ(TextOf(Hud->HudSlot1Initial), "SF");
	EXPECT_EQ(TextOf(Hud->HudSlot2Initial), "LS");
	EXPECT_EQ(TextOf(Hud->HudSlot3Initial), "");
	EXPECT_FALSE(Shown(Hud->HudSlot1Icon));
	// The same slots under a new version make the HUD draw the row again; the counts of 1 below
	// show that neither the icon warning nor the missing ability is logged a second time.
	Bar.Version = 2;
	State->SetBar(Bar);
	EXPECT_EQ(
	    Game.CountUILines("Warning: ability vaktare_stand names the icon "
	                      "/Game/UI/Icons/Abilities/vaktare_stand.vaktare_stand and nothing is there; its "
	                      "tile draws the ability's initials"),
	    1);
	EXPECT_EQ(LinesContaining(Game, "ability no_such_ability is on the bar and not in content version"), 1);
	EXPECT_EQ(
	    Game.CountUILines(HudLine(Hud, "Log",
	                              "bar version 2 drawn against content version 89: 0 icon(s), 3 initial(s), "
	                              "3 slot(s) named of 12")),
	    1);

	// Pressing: a slot outside the bar warns, an empty one logs, a filled one
	// reaches the controller's cast request (here refused by the test's zone).
	Hud->PressSlot(12);
	EXPECT_EQ(
	    Game.CountUILines(HudLine(Hud, "Warning", "slot 12 pressed and the bar has 12; nothing to press")),
	    1);
	Hud->PressSlot(5);
	EXPECT_EQ(LinesContaining(Game, "slot 5 (key 6) pressed and it is empty; nothing sent"), 1);
	EXPECT_TRUE(Hud->GetErrorLines().IsEmpty());
	EXPECT_EQ(LinesContaining(Game, "cast refused"), 0);
	// A tile's own button presses its slot.
	ASSERT_NE(Hud->GetTile(0).Button, nullptr);
	Hud->GetTile(0).Button->OnClicked.Broadcast();
	EXPECT_EQ(LinesContaining(Game, "slot 0 (key 1) pressed"), 1);
	// The single entry also proves that the presses on slots 12 and 5 sent nothing.
	EXPECT_EQ(Game.Mode->CastRequests, (std::vector<std::string>{"0 none"}))
	    << "one request, nothing selected";
	EXPECT_EQ(LinesContaining(Game, "cast refused"), 1);

	// Slot 1 started with a 12 s cooldown and a 1.5 s global one.
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	ASSERT_NE(Settings, nullptr);
	Settings->SetCountdownForCooldowns(true);
	// Carries no ability id; the slot number alone decides which tile's clock starts.
	FVandrelCastAnswer Go;
	Go.Verdict = EVandrelCastVerdict::Started;
	Go.Attempt = 2;
	Go.SlotNo = 1;
	Go.CooldownMs = 12000;
	Go.GcdMs = 1500;
	Game.Controller->ClientCastAnswered(Go);
	Game.Driver.StepFrames(10, 0.05f); // 0.5 s: the global swipe on filled tiles at rest only
	// After 0.5 s the 1.5 s global clock has 1.0 s left: 1.0 / 1.5 is 67 percent. Slot 1 shows its
	// own longer clock instead, 11.5 / 12 or 96 percent, and the empty slot 5 shows nothing.
	EXPECT_EQ(Hud->GetTile(0).FillPercent, 67);
	EXPECT_EQ(Hud->GetTile(2).FillPercent, 67);
	EXPECT_EQ(Hud->GetTile(5).FillPercent, 0);
	EXPECT_EQ(Hud->GetTile(1).FillPercent, 96);
	EXPECT_EQ(TextOf(Hud->HudSlot0Seconds), "1");
	Game.Driver.StepFrames(70, 0.05f); // 4 s
	EXPECT_EQ(Hud->GetTile(0).FillPercent, 0);
	// At 4 s the global clock is long over, and slot 1 has 8 of 12 s left, again 67 percent.
	EXPECT_EQ(Hud->GetTile(1).FillPercent, 67);
	EXPECT_EQ(TextOf(Hud->HudSlot1Seconds), "8");
	EXPECT_FALSE(Shown(Hud->HudSlot0Seconds));
	// The setting is read while the HUD runs: one frame later the number is gone, though the
	// cooldown still has about 8 s to go.
	Settings->SetCountdownForCooldowns(false);
	Game.Frame();
	EXPECT_FALSE(Shown(Hud->HudSlot1Seconds));
	// The flash starts on the frame the slot's own clock ends.
	EXPECT_LT(Hud->GetTile(1).FlashStartedAt, 0.0);
	// 4 + 7.9 s, plus the one frame above, is just short of the 12 s cooldown; the next 0.2 s
	// carry it past the end.
	Game.Driver.StepSeconds(7.9, 0.05f);
	EXPECT_LT(Hud->GetTile(1).FlashStartedAt, 0.0);
	Game.Driver.StepSeconds(0.2, 0.05f);
	EXPECT_GE(Hud->GetTile(1).FlashStartedAt, 0.0);
	EXPECT_LT(Game.World->GetTimeSeconds() - Hud->GetTile(1).FlashStartedAt, 0.2);
	EXPECT_LT(Hud->GetTile(0).FlashStartedAt, 0.0); // the global cooldown's end never flashes
}

TEST(VandrelHudBarRow, ContentArrivingLaterBringsTheIconsOnTheNextTickAndARowWithoutOneDrawsItsInitials)
{
	FVandrelHudTestGame Game(Timed); // no bundle yet
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	FVandrelBar Bar;
	Bar.BarSlots = 12;
	Bar.Version = 1;
	Bar.Slots = {BarSlot(0, TEXT("vaktare_calm"), TEXT("Calming Word")),
	             BarSlot(1, TEXT("vaktare_stand"), TEXT("Stand Fast"))};
	Game.Controller->GetPlayerState<AVandrelPlayerState>()->SetBar(Bar);
	// Without content the initials come from the names in the bar record.
	EXPECT_EQ(TextOf(Hud->HudSlot0Initial), "CW");
	EXPECT_EQ(TextOf(Hud->HudSlot1Initial), "SF");
	EXPECT_EQ(LinesContaining(Game, "is on the bar and not in content version"), 0)
	    << "no bundle to miss it from";

	// The bundle arrives: one row names a picture the game has, the other none.
	std::string Bundle = HudBundle({});
	// Changes the first match only. A failed ASSERT leaves just this lambda and not the test, but
	// the failure is recorded with the text that was not found.
	const auto Replace = [&Bundle](const std::string& From, const std::string& To)
	{
		const size_t At = Bundle.find(From);
		ASSERT_NE(At, std::string::npos) << From;
		Bundle.replace(At, From.size(), To);
	};
	Replace("\"/Game/UI/Icons/Abilities/vaktare_calm\"", "\"/Game/UI/Art/T_Calling_vaktare\"");
	Replace("\"/Game/UI/Icons/Abilities/vaktare_stand\"", "\"\"");
	// Parsed into the content object the HUD is already using, and the bar is not sent again. The
	// one frame after it must be enough for the HUD to notice the new content and redraw.
	VandrelContent::ParseBundle(*Game.Content, FString(std::string_view(Bundle)));
	Game.Frame();
	EXPECT_TRUE(Shown(Hud->HudSlot0Icon));
	EXPECT_EQ(TextOf(Hud->HudSlot0Initial), "");
	EXPECT_FALSE(Shown(Hud->HudSlot1Icon));
	EXPECT_EQ(TextOf(Hud->HudSlot1Initial), "SF");
	EXPECT_EQ(LinesContaining(Game, "names the icon"), 0)
	    << "a row without an icon draws its initials silently";
	EXPECT_EQ(LinesContaining(Game, "drawn against content version 89: 1 icon(s), 1 initial(s)"), 1);
}

// Checks two uses of one pool: the bar's figures and the tint of tiles whose cost is more than
// what is left. The pawn has no Calling, so the resource has to be taken from what the bar's
// abilities cost.
TEST(VandrelHudBottom, TheResourceBarReadsThePawnsPoolAndTintsTilesThatCannotPay)
{
	FVandrelHudTestGame Game(Timed, {{"respawn_delay_seconds", "10"}});
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	ASSERT_NE(Hud->HudResourceStack, nullptr);
	Game.Frame();
	EXPECT_FALSE(Shown(Hud->HudResourceStack)); // no Calling and no bar: no pool
	Game.Pawn->SetStats({{FName(TEXT("health")), 100.0f}, {FName(TEXT("stamina")), 60.0f}});
	// Reviving to 1.0 fills the pools to the new stats, 60 stamina here, so that spending 50
	// leaves exactly 10.
	Game.Pawn->Revive(1.0);
	ASSERT_TRUE(Game.Pawn->SpendPool(FName(TEXT("stamina")), 50));
	FVandrelBar Bar;
	Bar.BarSlots = 12;
	Bar.Version = 1;
	FVandrelBarSlot Cheap = BarSlot(1, TEXT("vaktare_stand"), TEXT("Stand Fast"));
	Cheap.Cost = 10; // 6 of 60: payable
	Bar.Slots = {BarSlot(0, TEXT("vaktare_calm"), TEXT("Calm Beast")), Cheap};
	Game.Controller->GetPlayerState<AVandrelPlayerState>()->SetBar(Bar);
	Game.Frame();
	EXPECT_TRUE(Shown(Hud->HudResourceStack));
	EXPECT_EQ(TextOf(Hud->HudResourceFigures), "10 / 60");
	// 10 / 60 is 0.1667, and the expected 0.17 shows that the fill is rounded to whole percents.
	EXPECT_FLOAT_EQ(Hud->HudResourceBar->GetPercent(), 0.17f);
	EXPECT_EQ(Hud->HudResourceBar->FillColorAndOpacity, FLinearColor(1.f, 1.f, 0.f, 1.f));
	EXPECT_EQ(
	    Game.CountUILines(HudLine(Hud, "Log", "the resource bar draws stamina (the Calling's word '')")), 1);
	// A cost of 20 percent of 60 is 12, more than the 10 left, so slot 0 is tinted blue. Slot 1
	// needs only 6 and keeps its plain colour.
	EXPECT_EQ(Hud->HudSlot0Icon->GetColorAndOpacity(), FLinearColor(0.5f, 0.5f, 1.0f, 1.0f));
	EXPECT_EQ(Hud->HudSlot1Icon->GetColorAndOpacity(), FLinearColor(1.f, 1.f, 1.f, 1.f));
	Game.Pawn->Revive(1.0);
	Game.Frame();
	EXPECT_EQ(TextOf(Hud->HudResourceFigures), "60 / 60");
	EXPECT_EQ(Hud->HudSlot0Icon->GetColorAndOpacity(), FLinearColor(1.f, 1.f, 1.f, 1.f));
}

// The centre column must keep clear of the chat panel on its left and the toolbar on its right, at
// a narrow and a wide screen. The HUD may shrink and shift the column to manage this but never
// enlarge it.
TEST(VandrelHudBottom, TheColumnFitsBetweenChatAndToolbarAndIsLoggedOnlyOnAChange)
{
	for (const FIntPoint Size : {FIntPoint(1024, 768), FIntPoint(1920, 1080)})
	{
		FVandrelHudTestGame Game(Timed, {}, Size);
		UVandrelHudWidget* Hud = Game.OpenHud();
		ASSERT_NE(Hud, nullptr);
		ASSERT_NE(Hud->HudCentre, nullptr);
		// Cached geometry is filled by layout, so frames must pass before it is read. Several are
		// run so that a fit logged on each of them would be counted more than once.
		Game.Frame(5);
		const FGeometry& Own = Hud->GetCachedGeometry();
		const FGeometry& Chat = Hud->ChatPanel->GetCachedGeometry();
		const FGeometry& Glyphs = Hud->HudToolbar->GetCachedGeometry();
		// The local size taken as a point is the panel's far corner, so its X is the right edge.
		// Both edges are brought into the HUD's own space, where they can be compared with the
		// column's width.
		const double ChatEnd = Own.AbsoluteToLocal(Chat.LocalToAbsolute(Chat.GetLocalSize())).X;
		const double GlyphStart = Own.AbsoluteToLocal(Glyphs.LocalToAbsolute(FVector2D(0.0, 0.0))).X;
		// The desired size is measured before scaling, so the scale has to be applied here to get
		// the width on the screen.
		const double Half = Hud->HudCentre->GetDesiredSize().X * Hud->GetColumnScale() * 0.5;
		const double Middle = Own.GetLocalSize().X * 0.5 + Hud->GetColumnShift();
		EXPECT_GE(Middle - Half, ChatEnd + 15.5) << Size.X;
		EXPECT_LE(Middle + Half, GlyphStart - 15.5) << Size.X;
		EXPECT_LE(Hud->GetColumnScale(), 1.f);
		EXPECT_EQ(LinesContaining(Game, "the bottom column fits at scale"), 1) << Size.X;
	}
}
