// The conversation frame over the game's controller, player state, content
// bundle and shipped HUD, its zone a talk host in the world that records each
// request: answers reach the frame through the controller's client call and
// the panel-key listener; row and button clicks go through the viewport;
// walking away and dying close it on the test's clock.

#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "Components/WrapBox.h"
#include "Engine/LocalPlayer.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/GameModeBase.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/ClassBuilder.h"
#include "VandrelCharacter.h"
#include "VandrelChoiceHost.h"
#include "VandrelHudTestGame.h"
#include "VandrelHudWidget.h"
#include "VandrelNpc.h"
#include "VandrelNpcDefinition.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelRewardTiles.h"
#include "VandrelTalkHost.h"
#include "VandrelTalkLines.h"
#include "VandrelTalkPreview.h"
#include "VandrelTalkWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A zone's talk and choice host that only records: "talk <npc>", "act <npc>
// <quest> <Accept|TurnIn>", "choice <npc> <choice> <option>".
class AVandrelTalkRecordingHost : public AGameModeBase, public IVandrelTalkHost, public IVandrelChoiceHost
{
	DECLARE_VANDREL_CLASS(AVandrelTalkRecordingHost, AGameModeBase)

public:
	void RequestTalk(APlayerController* Requester, FName NpcId) override
	{
		(void)Requester;
		// Each record is one flat string built from ids, so a test compares whole strings. The
		// requester is left out, so the record does not tell which controller asked.
		Requests.push_back("talk " + Str(NpcId.ToString()));
	}
	void RequestTalkAct(APlayerController* Requester, FName NpcId, FName QuestId,
	                    EVandrelTalkAct Act) override
	{
		(void)Requester;
		// Accept is the only act tested for by name. Any other value is written as TurnIn, so a
		// new kind of act needs its own word here before a test can tell it apart.
		Requests.push_back("act " + Str(NpcId.ToString()) + " " + Str(QuestId.ToString()) +
		                   (Act == EVandrelTalkAct::Accept ? " Accept" : " TurnIn"));
	}
	void RequestChoice(APlayerController* Requester, FName NpcId, FName ChoiceId, FName OptionId) override
	{
		(void)Requester;
		Requests.push_back("choice " + Str(NpcId.ToString()) + " " + Str(ChoiceId.ToString()) + " " +
		                   Str(OptionId.ToString()));
	}
	// Kept in call order and never emptied by this host. A test that compares the whole vector
	// therefore also proves that nothing else was sent before, while one that reads back() checks
	// the latest request alone.
	std::vector<std::string> Requests;
};

IMPLEMENT_VANDREL_CLASS(AVandrelTalkRecordingHost, VandrelUITests)
{
	// Both interfaces are named here as well as in the C++ base list, so the two lists have to
	// change together.
	Class.Implements<IVandrelTalkHost>().Implements<IVandrelChoiceHost>();
}

namespace
{
std::string Text(const FText& In)
{
	// Expected strings in the tests are UTF-8 bytes, so widget text is converted before it is
	// compared.
	return In.ToString().ToUtf8();
}

// How many lines LogVandrelUI wrote that hold Part.
int32 Lines(const FVandrelHudTestGame& Game, const std::string& Part)
{
	int32 Count = 0;
	for (const std::string& Line : Game.UILines())
	{
		// A line counts once however often it holds Part, and Part may sit anywhere in it.
		// Expecting 1 therefore proves both that the message was written and that it was not
		// repeated.
		Count += Line.find(Part) != std::string::npos ? 1 : 0;
	}
	return Count;
}

// These ids also appear spelled out in the expected log lines and request records, so changing one
// here means changing those strings too.
const FName Harbourmaster(TEXT("npc_harbourmaster"));
const FName Arrival(TEXT("q_dezazar_arrival"));

// The line key has two forms only: TurnIn takes the "complete" key, while Accept and None both
// take "offer". A test that wants a quest in hand has to replace the key itself, as the journal
// test does.
FVandrelTalkEntry Entry(const TCHAR* Quest, const TCHAR* Name, EVandrelTalkOffer Offer,
                        bool bRepeatable = false, bool bTrivial = false)
{
	FVandrelTalkEntry Out;
	Out.QuestId = FName(Quest);
	Out.QuestName = Name;
	Out.Offer = Offer;
	Out.bRepeatable = bRepeatable;
	Out.bTrivial = bTrivial;
	Out.LineKey = VandrelTalk::QuestLineKey(
	    Offer == EVandrelTalkOffer::TurnIn ? TEXT("complete") : TEXT("offer"), Out.QuestId);
	Out.Line = TEXT("Something is out on the flats that should not float.");
	return Out;
}

// The base the other answers are copied from. It leaves the vendor, the entries, the choice, the
// quest and bActed untouched, so each caller adds only what its case is about. The farewell is set
// here, which is why saying Goodbye has words to put on the band.
FVandrelTalkAnswer Greeting()
{
	FVandrelTalkAnswer Answer;
	Answer.Attempt = 1;
	Answer.NpcId = Harbourmaster;
	Answer.Name = TEXT("Halla Tideward");
	Answer.LineKey = FName(TEXT("greeting"));
	Answer.Line = TEXT("Hello.");
	Answer.Farewell = TEXT("Mind the north flats after dark.");
	return Answer;
}

// The harbourmaster offering the arrival quest beside her counter.
FVandrelTalkAnswer OfferAndCounter()
{
	FVandrelTalkAnswer Answer = Greeting();
	Answer.VendorId = FName(TEXT("vend_dezazar_harbour"));
	Answer.Entries.Add(
	    Entry(TEXT("q_dezazar_arrival"), TEXT("What the Tide Left"), EVandrelTalkOffer::Accept));
	return Answer;
}

// The key is what tells an accept from a hand-in once bActed is set. With "progress" the frame
// closes and the band reports the accepted quest; the first test swaps in "complete" and gets the
// completed view instead.
FVandrelTalkAnswer Accepted()
{
	FVandrelTalkAnswer Answer = Greeting();
	Answer.bActed = true;
	Answer.QuestId = Arrival;
	Answer.QuestName = TEXT("What the Tide Left");
	Answer.LineKey = VandrelTalk::QuestLineKey(TEXT("progress"), Arrival);
	Answer.Line = TEXT("Reed first, then we talk.");
	return Answer;
}

// One complete game for one test: the constructor puts the recording host and the key listener in
// place, and the helpers then play the server's part (Say), the player's part (Click) and the
// person's part (Person).
struct FTalkGame
{
	// The default row gives a reach of 500. With the close margin of 100 the frame stays open up
	// to 600 uu. Passing an empty vector instead leaves the bundle without a reach.
	explicit FTalkGame(const std::vector<std::pair<std::string, std::string>>& Rows = {{"npc_talk_reach_uu",
	                                                                                    "500"}})
	    : Game({}, Rows)
	{
		Host = Game.World->SpawnActor<AVandrelTalkRecordingHost>(AVandrelTalkRecordingHost::StaticClass());
		// Spawning the host does not make it the world's game mode, so it is set explicitly; the
		// talk and choice requests are then recorded by it.
		Game.World->SetAuthGameMode(Host);
		Listener = UVandrelPanelKeyListener::Get(Game.Controller->GetLocalPlayer());
		// As the listener binds itself to a zone client's controller.
		Game.Controller->OnTalkAnswered.AddUniqueDynamic(Listener,
		                                                 &UVandrelPanelKeyListener::HandleTalkAnswered);
	}

	// The answer is handled within this call, so tests read the frame on the very next line
	// without running a frame first.
	void Say(const FVandrelTalkAnswer& Answer) { Game.Controller->ClientTalkAnswered(Answer); }
	// The cached geometry comes from the last layout, so a widget that has just been shown or
	// moved needs frames run before it is clicked. The move, press and release are sent through
	// Slate at one point, so whatever lies on top there receives them.
	void Click(const UWidget* Widget)
	{
		const FGeometry& Geometry = Widget->GetCachedGeometry();
		// The middle of the widget in absolute coordinates: a row at (100, 40) sized (200, 30) is
		// clicked at (200, 55).
		const FVector2D At = Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
		Game.App().SetCursorPos(At);
		Game.App().ProcessMouseMoveEvent(Game.App().MakePointerEvent(At));
		Game.App().ProcessMouseButtonDownEvent(Game.App().MakePointerEvent(At, EKeys::LeftMouseButton));
		Game.App().ProcessMouseButtonUpEvent(Game.App().MakePointerEvent(At, EKeys::LeftMouseButton));
	}
	// Null when no conversation is open or when the open widget is of another class, so tests
	// assert on the result before using it.
	UVandrelTalkWidget* Frame(const UVandrelHudWidget* Hud) const
	{
		return Cast<UVandrelTalkWidget>(Hud->GetOpenTalk());
	}
	AVandrelNpc* Person(const FVector& Offset)
	{
		FActorSpawnParameters Parameters;
		// The person must stand exactly at the given offset even if something is in the way,
		// because the distance cases depend on half a unit.
		Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		AVandrelNpc* Out = Game.World->SpawnActor<AVandrelNpc>(Game.Pawn->GetActorLocation() + Offset,
		                                                       FRotator::ZeroRotator, Parameters);
		FVandrelNpcDefinition Row;
		// The same id as the NpcId in the answers, which ties this actor to the conversation.
		Row.Id = Harbourmaster;
		Row.DisplayName = TEXT("Halla Tideward");
		Out->InitialiseFromContent(Row);
		return Out;
	}

	// Declared first so that it is built before the constructor body uses its world and
	// controller. Host and Listener are plain pointers that this struct does not delete.
	FVandrelHudTestGame Game;
	AVandrelTalkRecordingHost* Host = nullptr;
	UVandrelPanelKeyListener* Listener = nullptr;
};

// Null when the name is unknown or the widget is not a T. Callers that use the result directly
// rely on the name being right.
template <typename T> T* Child(UVandrelTalkWidget* Frame, const FString& Name)
{
	return Frame->WidgetTree->FindWidget<T>(FName(*Name));
}

// A text child's words, or "-" when collapsed.
std::string Words(UVandrelTalkWidget* Frame, const FString& Name)
{
	const UTextBlock* Block = Child<UTextBlock>(Frame, Name);
	// A missing block gets its own word so that a renamed widget fails loudly and does not pass
	// for a collapsed one. Only the block's own visibility is read: text inside a collapsed parent
	// still comes back as words.
	return Block == nullptr                                        ? "<missing>"
	       : Block->GetVisibility() == ESlateVisibility::Collapsed ? "-"
	                                                               : Text(Block->GetText());
}

bool Shown(UVandrelTalkWidget* Frame, const FString& Name)
{
	const UWidget* Widget = Child<UWidget>(Frame, Name);
	// Only Collapsed counts as not shown, and only on the widget itself. A Hidden widget, or one
	// inside a collapsed parent, is still reported as shown.
	return Widget != nullptr && Widget->GetVisibility() != ESlateVisibility::Collapsed;
}

// The drawn slots as "number glyph-or-mark words"; a mark is "<ink>:<glyph>".
std::vector<std::string> Slots(UVandrelTalkWidget* Frame)
{
	std::vector<std::string> Out;
	for (int32 Slot = 0; Slot < UVandrelTalkWidget::RowSlots; ++Slot)
	{
		if (!Shown(Frame, FString::Printf(TEXT("TalkRow%d"), Slot)))
		{
			// Skipped slots leave no gap in the result, so its size is the number of rows drawn.
			continue;
		}
		// Starts as the plain glyph and is replaced by whichever inked mark is not collapsed. For
		// an ordinary offer in slot 0 the gold block holds "!" and the other two give "-", so the
		// slot reads "1. Gold:! What the Tide Left". If two inks were visible, the later one in
		// the list would win.
		std::string Mark = Words(Frame, FString::Printf(TEXT("TalkRowGlyph%d"), Slot));
		for (const char* Ink : {"Gold", "Grey", "Blue"})
		{
			const std::string Glyph =
			    Words(Frame, FString::Printf(TEXT("TalkRowMark%s%d"), *FString(Ink), Slot));
			if (Glyph != "-")
			{
				Mark = std::string(Ink) + ":" + Glyph;
			}
		}
		Out.push_back(Words(Frame, FString::Printf(TEXT("TalkRowNumber%d"), Slot)) + " " + Mark + " " +
		              Words(Frame, FString::Printf(TEXT("TalkRowWords%d"), Slot)));
	}
	return Out;
}
} // namespace

// All cases are said to one HUD in turn, so each also proves that the rows and marks of the case
// before are cleared away.
TEST(VandrelTalkWindow, RowsAndMarksAreDrawnFromTheAnswer)
{
	FTalkGame Talk;
	UVandrelHudWidget* Hud = Talk.Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	Talk.Person(FVector(200.0, 0.0, 0.0));

	using EOffer = EVandrelTalkOffer;
	FVandrelTalkAnswer Marks = Greeting();
	// One entry for each mark: a plain offer is a gold "!", a trivial one grey and a repeatable
	// one blue; a turn-in is a gold "?" and a quest in hand a grey one. Entry takes repeatable
	// before trivial, so the second row passes false, true.
	Marks.Entries = {Entry(TEXT("q_a"), TEXT("An offer"), EOffer::Accept),
	                 Entry(TEXT("q_b"), TEXT("A trivial offer"), EOffer::Accept, false, true),
	                 Entry(TEXT("q_c"), TEXT("A repeatable offer"), EOffer::Accept, true),
	                 Entry(TEXT("q_d"), TEXT("A turn-in"), EOffer::TurnIn),
	                 Entry(TEXT("q_e"), TEXT("A quest in hand"), EOffer::None)};
	struct FCase
	{
		const char* Name;
		FVandrelTalkAnswer Answer;
		std::vector<std::string> Want;
	};
	FVandrelTalkAnswer Options = Greeting();
	Options.VendorId = FName(TEXT("vend_dezazar_harbour"));
	Options.Choice.ChoiceId = FName(TEXT("ch_causeway"));
	Options.Choice.Prompt = TEXT("Which way?");
	for (const TCHAR* Id : {TEXT("north"), TEXT("south")})
	{
		FVandrelChoiceOption Option;
		Option.Id = FName(Id);
		Option.Label = FString(TEXT("Go ")) + Id;
		Options.Choice.Options.Add(Option);
	}
	FVandrelTalkAnswer Twenty = Greeting();
	// More entries than the frame has rows for, to show that the list is cut and Goodbye still
	// gets a slot.
	for (int32 Index = 0; Index < 20; ++Index)
	{
		Twenty.Entries.Add(Entry(*FString::Printf(TEXT("q_%d"), Index),
		                         *FString::Printf(TEXT("Quest %d"), Index), EOffer::Accept));
	}
	FVandrelTalkAnswer Five = Greeting();
	// Copies the two options made above and adds three, giving five. The vendor is not copied, so
	// no wares row takes a number.
	Five.Choice = Options.Choice;
	for (const TCHAR* Id : {TEXT("east"), TEXT("west"), TEXT("up")})
	{
		FVandrelChoiceOption Option;
		Option.Id = FName(Id);
		Option.Label = FString(TEXT("Go ")) + Id;
		Five.Choice.Options.Add(Option);
	}
	const std::string Wares = "\xC2\xA4 Show me your wares.";
	const std::string Bye = "\xC2\xBB Goodbye.";
	const std::string Quote = "\xE2\x80\x9C";
	// Numbers run on across quests, wares, options and Goodbye, which comes last. Twenty entries
	// are cut to seven quest rows, so Goodbye is row 8; five options are cut to three, so Goodbye
	// is row 4.
	const FCase Cases[] = {
	    {"the harbourmaster",
	     OfferAndCounter(),
	     {"1. Gold:! What the Tide Left", "2. " + Wares, "3. " + Bye}},
	    {"a counter and two options",
	     Options,
	     {"1. " + Wares, "2. " + Quote + " Go north", "3. " + Quote + " Go south", "4. " + Bye}},
	    {"the marks",
	     Marks,
	     {"1. Gold:! An offer", "2. Grey:! A trivial offer", "3. Blue:! A repeatable offer",
	      "4. Gold:? A turn-in", "5. Grey:? A quest in hand", "6. " + Bye}},
	    {"twenty entries",
	     Twenty,
	     {"1. Gold:! Quest 0", "2. Gold:! Quest 1", "3. Gold:! Quest 2", "4. Gold:! Quest 3",
	      "5. Gold:! Quest 4", "6. Gold:! Quest 5", "7. Gold:! Quest 6", "8. " + Bye}},
	    {"five options",
	     Five,
	     {"1. " + Quote + " Go north", "2. " + Quote + " Go south", "3. " + Quote + " Go east", "4. " + Bye}},
	};
	for (const FCase& Case : Cases)
	{
		Talk.Say(Case.Answer);
		UVandrelTalkWidget* Frame = Talk.Frame(Hud);
		ASSERT_NE(Frame, nullptr) << Case.Name;
		// The tests see three views by number: 1 is the list, 2 a quest's page, 3 what is left
		// after a completed act.
		EXPECT_EQ(Frame->GetView(), 1) << Case.Name;
		EXPECT_EQ(Slots(Frame), Case.Want) << Case.Name;
		// With entries the line is the bundle's greeting, else the name; without, the answer's line.
		EXPECT_EQ(Words(Frame, TEXT("TalkLine")), Case.Answer.Entries.IsEmpty()
		                                              ? "\xE2\x80\x9CHello.\xE2\x80\x9D"
		                                              : "\xE2\x80\x9CHalla Tideward\xE2\x80\x9D")
		    << Case.Name;
		EXPECT_EQ(Words(Frame, TEXT("TalkName")), "Halla Tideward");
	}
	// Five options less the three drawn leaves two. The frame reports the cut in the log, so
	// options do not vanish without a trace.
	EXPECT_EQ(
	    Lines(Talk.Game,
	          "npc_harbourmaster asks ch_causeway with 5 option(s) and the frame draws 3; 2 are not shown"),
	    1);
	// The five-option case was said last, so this is the prompt still on the frame.
	EXPECT_EQ(Words(Talk.Frame(Hud), TEXT("ChoicePrompt")), "Which way?");

	// An acted answer lists Goodbye alone; an empty line stays empty.
	FVandrelTalkAnswer Acted = Accepted();
	// Turns the accept into a completed hand-in. Left at "progress", the answer would close the
	// frame, and there would be no view to look at.
	Acted.LineKey = VandrelTalk::QuestLineKey(TEXT("complete"), Arrival);
	Acted.Line.Empty();
	Talk.Say(Acted);
	UVandrelTalkWidget* Frame = Talk.Frame(Hud);
	ASSERT_NE(Frame, nullptr);
	EXPECT_EQ(Frame->GetView(), 3);
	EXPECT_EQ(Slots(Frame), (std::vector<std::string>{"1. " + Bye}));
	EXPECT_EQ(Words(Frame, TEXT("TalkLine")), "-");
	EXPECT_EQ(Words(Frame, TEXT("StatusOutcomeText")), "What the Tide Left completed.");
}

TEST(VandrelTalkWindow, ThePersonsAnswersOpenPagesSendActsAndChoicesAndClose)
{
	FTalkGame Talk;
	UVandrelHudWidget* Hud = Talk.Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	// Starts from game-only input with the cursor off. The checks after closing can then tell
	// input that was given back from input that was left in the frame's mode.
	Talk.Game.Controller->ClearCursorModeFlag();
	Talk.Game.Controller->SetInputMode(FInputModeGameOnly());
	Talk.Game.Controller->bShowMouseCursor = false;
	Talk.Person(FVector(200.0, 0.0, 0.0));

	// The answer opens the frame over everything with the keys on it.
	Talk.Say(OfferAndCounter());
	UVandrelTalkWidget* Frame = Talk.Frame(Hud);
	ASSERT_NE(Frame, nullptr);
	EXPECT_EQ(Frame->GetViewportZOrder(), 1000);
	EXPECT_EQ(Frame->GetHud(), Hud);
	EXPECT_TRUE(Talk.Game.Controller->bShowMouseCursor);
	EXPECT_EQ(Lines(Talk.Game,
	                "npc_harbourmaster answers with 1 quest row(s), a counter -- the list, 3 row(s) drawn"),
	          1);
	// The 100 is the configured margin. Added to the bundle's reach of 500 it makes the 600 uu
	// that the walking test measures against.
	EXPECT_EQ(Lines(Talk.Game, "the frame closes on walking 100 uu past the bundle's reach"), 1);
	// Lets the new frame be laid out, since Click aims by cached geometry. The same wait comes
	// before the other clicks, after each change of view.
	Talk.Game.Frame(2);

	// Row 1 opens the quest's page from the list: the bundle's summary and
	// rewards, ACCEPT and DECLINE.
	Talk.Click(Child<UWidget>(Frame, TEXT("TalkRow0")));
	EXPECT_EQ(Frame->GetView(), 2);
	EXPECT_EQ(Frame->GetPageKind(), EVandrelQuestFramePage::Detail);
	EXPECT_TRUE(Frame->IsFromList());
	EXPECT_EQ(Words(Frame, TEXT("TalkQuestName")), "What the Tide Left");
	EXPECT_EQ(Words(Frame, TEXT("AcceptButtonLabel")), "ACCEPT");
	EXPECT_EQ(Words(Frame, TEXT("DeclineButtonLabel")), "DECLINE");
	EXPECT_TRUE(Child<UButton>(Frame, TEXT("AcceptButton"))->GetIsEnabled());
	EXPECT_TRUE(Slots(Frame).empty());
	EXPECT_EQ(Lines(Talk.Game, "the detail page of q_dezazar_arrival, from the list"), 1);
	EXPECT_EQ(Lines(Talk.Game, "quest frame on the detail page for q_dezazar_arrival -- the bundle's row"),
	          1);

	// DECLINE goes back to the list; the row again, then ACCEPT sends the act.
	Talk.Game.Frame(2);
	Talk.Click(Child<UWidget>(Frame, TEXT("DeclineButton")));
	EXPECT_EQ(Frame->GetView(), 1);
	EXPECT_EQ(Slots(Frame).size(), 3u);
	Talk.Game.Frame(2);
	Talk.Click(Child<UWidget>(Frame, TEXT("TalkRow0")));
	Talk.Game.Frame(2);
	Talk.Click(Child<UWidget>(Frame, TEXT("AcceptButton")));
	// Comparing the whole vector shows that opening the page twice and declining once sent
	// nothing; ACCEPT made the only request.
	EXPECT_EQ(Talk.Host->Requests,
	          (std::vector<std::string>{"act npc_harbourmaster q_dezazar_arrival Accept"}));
	EXPECT_EQ(Lines(Talk.Game, ": accept sent for q_dezazar_arrival at npc_harbourmaster"), 1);
	EXPECT_EQ(Words(Frame, TEXT("StatusQuietText")), "Accepting...");

	// A refused act leaves the page and shows the talk words, red on the display too.
	FVandrelTalkAnswer Refused = Greeting();
	// A reason without bActed is a refusal. The player reads words chosen for the reason, not the
	// Detail text with its distances, and the "Accepting..." note is cleared.
	Refused.Reason = FName(TEXT("out_of_reach"));
	Refused.Detail = TEXT("the person is 912 uu away and the reach is 300");
	Talk.Say(Refused);
	EXPECT_EQ(Frame->GetView(), 2);
	EXPECT_EQ(Words(Frame, TEXT("StatusRefusalText")), "You are too far away to talk to them.");
	EXPECT_EQ(Words(Frame, TEXT("StatusQuietText")), "-");
	EXPECT_EQ(Lines(Talk.Game, "errors frame (red): You are too far away to talk to them."), 1);

	// The accept's answer closes the frame and says so on the band, no farewell.
	Talk.Say(Accepted());
	// Frame still points at the closed widget, so its own state can be checked beside the HUD's.
	// The next answer needs a fresh look-up through the HUD.
	EXPECT_FALSE(Frame->IsOpen());
	EXPECT_FALSE(Frame->IsInViewport());
	EXPECT_EQ(Hud->GetOpenTalk(), nullptr);
	EXPECT_EQ(Text(Hud->HudStatusText->GetText()), "Quest accepted: What the Tide Left");
	EXPECT_FALSE(Talk.Game.Controller->bShowMouseCursor) << "the input is given back as found";

	// A question: an option row sends the choice; Goodbye says the farewell.
	FVandrelTalkAnswer Asks = Greeting();
	Asks.Choice.ChoiceId = FName(TEXT("ch_causeway"));
	FVandrelChoiceOption North;
	North.Id = FName(TEXT("north"));
	North.Label = TEXT("Go north");
	Asks.Choice.Options.Add(North);
	Talk.Say(Asks);
	Frame = Talk.Frame(Hud);
	ASSERT_NE(Frame, nullptr);
	Talk.Game.Frame(2);
	Talk.Click(Child<UWidget>(Frame, TEXT("TalkRow0")));
	// Only the latest record is read, because the accept sent earlier is still in the vector.
	EXPECT_EQ(Talk.Host->Requests.back(), "choice npc_harbourmaster ch_causeway north");
	EXPECT_EQ(Words(Frame, TEXT("StatusQuietText")), "Choosing...");
	FVandrelTalkAnswer Chosen = Greeting();
	Chosen.Choice.ChoiceId = Asks.Choice.ChoiceId;
	// The answer to a choice carries an outcome and no options, so the option rows go away.
	Chosen.Choice.Outcome = EVandrelChoiceOutcome::Chosen;
	Chosen.Choice.RecordedLabel = TEXT("Go north");
	Talk.Say(Chosen);
	EXPECT_EQ(Words(Frame, TEXT("StatusOutcomeText")), "You chose: Go north.");
	Talk.Game.Frame(2);
	// With no options left, Goodbye has moved up to slot 0. The same row that sent the choice now
	// ends the talk.
	Talk.Click(Child<UWidget>(Frame, TEXT("TalkRow0")));
	EXPECT_FALSE(Frame->IsOpen());
	EXPECT_EQ(Text(Hud->HudStatusText->GetText()), "Halla Tideward: Mind the north flats after dark.");
	EXPECT_EQ(Lines(Talk.Game, "conversation with npc_harbourmaster closed; the band says: Halla Tideward: "
	                           "Mind the north flats after dark."),
	          1);

	// One quest alone opens its page at once; DECLINE then closes the frame.
	FVandrelTalkAnswer Alone = OfferAndCounter();
	// Without the counter a single quest is the only thing to talk about, so the list is skipped.
	// IsFromList is then false, and that is why DECLINE closes the frame here when earlier it went
	// back to the list.
	Alone.VendorId = NAME_None;
	Talk.Say(Alone);
	Frame = Talk.Frame(Hud);
	ASSERT_NE(Frame, nullptr);
	EXPECT_EQ(Frame->GetView(), 2);
	EXPECT_FALSE(Frame->IsFromList());
	// Calls the handler directly, so no layout frames are needed first.
	Frame->HandleDeclineClicked();
	EXPECT_FALSE(Frame->IsOpen());
	EXPECT_EQ(Lines(Talk.Game, "declined q_dezazar_arrival at npc_harbourmaster; closed"), 1);

	// Escape closes the frame and gives the input back.
	Talk.Say(OfferAndCounter());
	Frame = Talk.Frame(Hud);
	ASSERT_NE(Frame, nullptr);
	Talk.Game.Frame(2);
	// Key presses go to the focused widget, so the frame takes the focus before Escape is sent.
	Frame->SetKeyboardFocus();
	Talk.Game.Press(EKeys::Escape);
	EXPECT_FALSE(Frame->IsOpen());
	EXPECT_FALSE(Talk.Game.Controller->bShowMouseCursor);
	EXPECT_FALSE(Talk.Game.Controller->GetInputMode().bUIInput);
}

TEST(VandrelTalkWindow, WalkingAwayOrDyingClosesTheFrameOnTheClock)
{
	struct FCase
	{
		const char* Name;
		FVector Offset; // where the person stands from the pawn; zero: nobody
		bool bLeaves;   // the person leaves the world
		bool bDies;     // the pawn's health empties
		bool bClosed;
		const char* Line;
	};
	// The limit is 500 + 100 = 600 uu, measured on the ground and passed only when exceeded. The
	// first person is exactly 600 away on the ground and stays in reach, though the straight line
	// with 900 of height is about 1082. At 600.5 the frame closes, with the distance logged as
	// 600. A person who has left the world is logged at 0 uu and closes it too.
	const FCase Cases[] = {
	    {"600 uu on the ground, far above", FVector(600.0, 0.0, 900.0), false, false, false, nullptr},
	    {"600.5 uu", FVector(0.0, 600.5, 0.0), false, false, true,
	     "walked away from npc_harbourmaster (600 uu; the reach 500 and the margin 100)"},
	    {"the person leaves", FVector(100.0, 0.0, 0.0), true, false, true,
	     "walked away from npc_harbourmaster (0 uu; the reach 500 and the margin 100)"},
	    {"the pawn dies", FVector(100.0, 0.0, 0.0), false, true, true,
	     "the player died while talking to npc_harbourmaster"},
	};
	for (const FCase& Case : Cases)
	{
		// A new game for each case, so nothing an earlier case logged or closed can affect the
		// count of 1 below.
		FTalkGame Talk;
		UVandrelHudWidget* Hud = Talk.Game.OpenHud();
		ASSERT_NE(Hud, nullptr);
		AVandrelNpc* Person = Talk.Person(Case.Offset);
		Talk.Say(OfferAndCounter());
		UVandrelTalkWidget* Frame = Talk.Frame(Hud);
		ASSERT_NE(Frame, nullptr) << Case.Name;
		Talk.Game.Frame(3);
		// Only these two cases are still open for certain at this point; the 600.5 uu case may
		// already have closed during the frames above.
		if (Case.bLeaves || Case.bDies)
		{
			EXPECT_TRUE(Frame->IsOpen()) << Case.Name << ": the pawn lives with no health pool (MaxHealth 0)";
		}
		if (Case.bLeaves)
		{
			Person->Destroy();
		}
		if (Case.bDies)
		{
			// Dying takes two steps. The pawn first gets a health pool of 100 and the frame must
			// stay open, which shows that having a pool closes nothing. Reviving with 0.0 then
			// empties it, and the next frames close the talk.
			Talk.Game.Pawn->SetStats({{FName(TEXT("health")), 100.0f}});
			Talk.Game.Frame(2);
			EXPECT_TRUE(Frame->IsOpen()) << Case.Name;
			Talk.Game.Pawn->Revive(0.0);
		}
		Talk.Game.Frame(2);
		EXPECT_EQ(!Frame->IsOpen(), Case.bClosed) << Case.Name;
		// The case that stays open has no line to look for.
		if (Case.Line != nullptr)
		{
			EXPECT_EQ(Lines(Talk.Game, Case.Line), 1) << Case.Name;
		}
	}
}

TEST(VandrelTalkWindow, WithoutAReachOrAMarginTheFrameWarns)
{
	// The empty vector replaces the default reach row, so the bundle has no npc_talk_reach_uu at
	// all.
	FTalkGame Talk(std::vector<std::pair<std::string, std::string>>{});
	// Set before the HUD and the frame are opened, so the frame finds a margin of 0 when it reads
	// its settings.
	GConfig->SetFloat(TEXT("/Script/VandrelUI.VandrelTalkWidget"), TEXT("CloseMarginUu"), 0.0f, GGameIni);
	UVandrelHudWidget* Hud = Talk.Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	// Far beyond the usual 600 uu, so the frame would close if any default reach were used in
	// place of the missing one.
	Talk.Person(FVector(5000.0, 0.0, 0.0));
	Talk.Say(OfferAndCounter());
	UVandrelTalkWidget* Frame = Talk.Frame(Hud);
	ASSERT_NE(Frame, nullptr);
	Talk.Game.Frame(5);
	EXPECT_TRUE(Frame->IsOpen()) << "without a reach walking away closes nothing";
	EXPECT_EQ(Lines(Talk.Game, "this bundle carries no positive npc_talk_reach_uu, so walking away closes "
	                           "nothing"),
	          1);
	EXPECT_EQ(Lines(Talk.Game,
	                "CloseMarginUu is 0 -- DefaultGame.ini's [/Script/VandrelUI.VandrelTalkWidget] "
	                "has no margin"),
	          1);
}

TEST(VandrelTalkWindow, ThePageFollowsTheJournalAndTheHandIn)
{
	FTalkGame Talk;
	UVandrelHudWidget* Hud = Talk.Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	Talk.Person(FVector(200.0, 0.0, 0.0));
	FVandrelTalkAnswer InHand = Greeting();
	InHand.QuestId = Arrival;
	InHand.QuestName = TEXT("What the Tide Left");
	InHand.LineKey = VandrelTalk::QuestLineKey(TEXT("progress"), Arrival);
	FVandrelTalkEntry Held =
	    Entry(TEXT("q_dezazar_arrival"), TEXT("What the Tide Left"), EVandrelTalkOffer::None);
	// Entry gave the None offer an "offer" key; a quest in hand speaks its "progress" line.
	Held.LineKey = InHand.LineKey;
	InHand.Entries.Add(Held);
	Talk.Say(InHand);
	UVandrelTalkWidget* Frame = Talk.Frame(Hud);
	ASSERT_NE(Frame, nullptr);
	// One entry and no counter opens the page at once, and an offer of None makes it the progress
	// page. CONTINUE is drawn but disabled because there is nothing to act on.
	EXPECT_EQ(Frame->GetPageKind(), EVandrelQuestFramePage::Progress);
	EXPECT_EQ(Words(Frame, TEXT("AcceptButtonLabel")), "CONTINUE");
	EXPECT_FALSE(Child<UButton>(Frame, TEXT("AcceptButton"))->GetIsEnabled());
	EXPECT_EQ(Words(Frame, TEXT("DeclineButtonLabel")), "CANCEL");
	EXPECT_FALSE(Shown(Frame, TEXT("QuestProgressPanel"))) << "the quest is not in the journal yet";

	// The journal changes under the open page: the unmet steps follow.
	Frame->HandleJournalChanged(VandrelTalkPreview::JournalInProgress());
	EXPECT_TRUE(Shown(Frame, TEXT("QuestProgressPanel")));
	EXPECT_EQ(Words(Frame, TEXT("QuestProgressText")), "Cut five lengths of reed fibre. (2/5)");
	EXPECT_FALSE(Shown(Frame, TEXT("QuestRewardsPanel")));

	// Nothing is offered on a progress page, so the button sends nothing.
	Frame->HandleActClicked();
	// The handler was called directly because the disabled button cannot be clicked. It checks the
	// offer for itself, so the request is stopped even without the button's help.
	EXPECT_TRUE(Talk.Host->Requests.empty());
	EXPECT_EQ(Words(Frame, TEXT("StatusRefusalText")), "Nothing was offered.");

	// The turn-in's page sends the hand-in; its answer leaves the completed view.
	Talk.Say(VandrelTalkPreview::TurnInAnswer());
	EXPECT_EQ(Frame->GetView(), 1) << "the turn-in comes with the counter, so the list";
	// Slots count from 0 while the drawn numbers start at 1, so this is the row marked "1.".
	Frame->ClickRow(0);
	EXPECT_EQ(Frame->GetPageKind(), EVandrelQuestFramePage::Reward);
	EXPECT_EQ(Words(Frame, TEXT("AcceptButtonLabel")), "COMPLETE QUEST");
	EXPECT_EQ(Words(Frame, TEXT("DeclineButtonLabel")), "CANCEL");
	Frame->HandleActClicked();
	EXPECT_EQ(Talk.Host->Requests,
	          (std::vector<std::string>{"act npc_harbourmaster q_dezazar_arrival TurnIn"}));
	EXPECT_EQ(Words(Frame, TEXT("StatusQuietText")), "Handing over...");
	Talk.Say(VandrelTalkPreview::CompletedAnswer());
	// Unlike an accept, a completed hand-in keeps the frame open so that the outcome can be read;
	// the page's buttons and rewards are put away.
	EXPECT_TRUE(Frame->IsOpen());
	EXPECT_EQ(Frame->GetView(), 3);
	EXPECT_EQ(Words(Frame, TEXT("StatusOutcomeText")), "What the Tide Left completed.");
	EXPECT_FALSE(Shown(Frame, TEXT("TalkButtons")));
	EXPECT_FALSE(Shown(Frame, TEXT("QuestRewardsPanel")));
}
