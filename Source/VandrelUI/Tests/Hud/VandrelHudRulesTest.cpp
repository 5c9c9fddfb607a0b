// The HUD's pure rules: the refusal tables, the errors frame's lines, alpha and
// expiry, journal news, the chat log's blocks, words, inks and length cut, the
// fallen line's seconds and the respawn rows both ends read.

#include "VandrelChatLog.h"
#include "VandrelCombatWords.h"
#include "VandrelCraft.h"
#include "VandrelErrorsFrame.h"
#include "VandrelFallenLine.h"
#include "VandrelJournalNews.h"
#include "VandrelRefusalWords.h"
#include "VandrelRespawnRows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// The conversion gives a std::string, so gtest compares contents and prints readable text when an
// expectation fails.
std::string Str(const FString& Text)
{
	return Text.ToUtf8();
}

// Folds the drawn flag into the text, so one string comparison checks both. A row whose flag flips
// fails even when its sentence is unchanged.
std::string Words(const FVandrelRefusalWording& Wording)
{
	return Str(Wording.Text.ToString()) + (Wording.bNeverDrawn ? " [never drawn]" : "");
}

// A raw reason key such as no_target gives itself away by its underscore, and a count or code by
// its digit. Finding either in a sentence meant for the player shows that a key leaked through
// instead of being worded.
bool HasUnderscoreOrDigit(const std::string& Text)
{
	for (char Each : Text)
	{
		if (Each == '_' || (Each >= '0' && Each <= '9'))
		{
			return true;
		}
	}
	return false;
}

// The pointer must not be null, because a std::string_view cannot be built from a null pointer. An
// empty string is fine, and the gather row with no reason relies on it.
FName Word(const char* Text)
{
	return FName(FString(std::string_view(Text)));
}
} // namespace

TEST(VandrelRefusalWords, EachTableWordsItsRowsAndSaysWhatIsNeverDrawn)
{
	struct FCase
	{
		const char* Table;
		const char* Reason;
		const char* Expected;
	};
	// Rows marked never drawn still carry a full sentence, so the flag alone decides whether the
	// player sees it. A cast reason that no row knows falls back to a general sentence, and an
	// empty gather reason still gets wording.
	const FCase Cases[] = {
	    {"cast", "dead", "You can't do that when you're dead."},
	    {"cast", "no_target", "You have no target."},
	    {"swing", "no_target", "You have no target."},
	    {"swing", "too_close", "Target too close."},
	    {"swing", "not_facing", "Target needs to be in front of you."},
	    {"swing", "out_of_range", "Out of range."},
	    {"swing", "too_soon", "Your next swing is not ready yet. [never drawn]"},
	    {"swing", "no_damage", "You have nothing to strike with."},
	    {"swing", "NOT_BUILT", "Nothing can be fought in this world."},
	    {"cast", "insufficient_weave", "Not enough weave"},
	    {"cast", "insufficient_stamina", "Not enough stamina"},
	    {"cast", "insufficient_focus", "Not enough focus"},
	    {"cast", "on_cooldown", "Ability is not ready yet. [never drawn]"},
	    {"cast", "on_global_cooldown", "Ability is not ready yet. [never drawn]"},
	    {"cast", "already_casting", "Another action is in progress. [never drawn]"},
	    {"cast", "empty_slot", "That button is empty. [never drawn]"},
	    {"cast", "interrupted", "Interrupted"},
	    {"cast", "a_word_no_build_knows", "You can't do that right now."},
	    {"craft", "not_at_station", "Requires Forge"},
	    {"craft", "bag_full", "Inventory is full."},
	    {"craft", "no_quality_rows", "Crafting is unavailable right now. Nothing was used."},
	    {"craft", "no_roll_secret", "Crafting is unavailable right now. Nothing was used."},
	    {"craft", "cancelled", "You stopped crafting. [never drawn]"},
	    {"craft", "already_crafting", "Another action is in progress. [never drawn]"},
	    {"gather", "dead", "You can't do that when you're dead."},
	    {"gather", "bag_full", "Inventory is full."},
	    {"gather", "out_of_reach", "You are too far away!"},
	    {"gather", "spent", "The reeds here have already been cut."},
	    {"gather", "", "The gather was refused."},
	};
	for (const FCase& Case : Cases)
	{
		const FName Reason = Word(Case.Reason);
		// Held as a std::string so that the == tests below compare characters; on the const char*
		// they would compare addresses.
		const std::string Table = Case.Table;
		// The last branch takes any other table name, so a mistyped name in a row is checked
		// against Gather's wording instead of being reported as unknown.
		const FVandrelRefusalWording Wording = Table == "cast"    ? VandrelRefusalWords::Cast(Reason)
		                                       : Table == "swing" ? VandrelRefusalWords::Swing(Reason)
		                                       : Table == "craft"
		                                           ? VandrelRefusalWords::Craft(Reason, TEXT("Forge"))
		                                           : VandrelRefusalWords::Gather(Reason);
		EXPECT_EQ(Words(Wording), Case.Expected) << Case.Table << " " << Case.Reason;
		EXPECT_EQ(Wording.Source, EVandrelWordingSource::Own);
	}
	// The station name comes from the caller and is placed into the sentence. With an empty name
	// the wording turns to a generic station, so the line doesn't end after "Requires".
	EXPECT_EQ(Words(VandrelRefusalWords::Craft(Word("no_station"), TEXT("Herb Bench"))),
	          "Requires Herb Bench");
	EXPECT_EQ(Words(VandrelRefusalWords::Craft(Word("no_station"), FString())),
	          "Requires a crafting station");
}

TEST(VandrelRefusalWords, EveryWordTheZoneRefusesWithReadsAsASentence)
{
	// This is the sentence a cast reason without a row falls back to, as the table test above pins
	// down. Getting it for a listed reason means that reason has no wording of its own, so the
	// text must be changed in both tests together.
	const std::string Other = "You can't do that right now.";
	const auto Check = [&](const char* Table, FName Reason, const FVandrelRefusalWording& Wording)
	{
		const std::string Text = Str(Wording.Text.ToString());
		EXPECT_FALSE(Text.empty() || HasUnderscoreOrDigit(Text))
		    << Table << " " << Str(Reason.ToString()) << ": " << Text;
		EXPECT_NE(Text, Other) << Table << " " << Str(Reason.ToString());
	};
	TArray<FName> Swings = VandrelCombat::AttackReasons();
	// The count is pinned so that a reason added to or removed from the list stops the test here
	// until someone has looked at its wording. The same holds for the 21 cast reasons below.
	ASSERT_EQ(Swings.Num(), 17);
	for (FName Reason : Swings)
	{
		Check("swing", Reason, VandrelRefusalWords::Swing(Reason));
	}
	TArray<FName> Casts = VandrelCombat::CastReasons();
	ASSERT_EQ(Casts.Num(), 21);
	// These words are added by hand on top of the listed cast reasons, so the loop holds them to
	// the same rule. They come after the count check, which covers only the list itself.
	Casts.Append({Word("no_combat_host"), Word("interrupted"), Word("target_lost")});
	for (FName Reason : Casts)
	{
		Check("cast", Reason, VandrelRefusalWords::Cast(Reason));
	}
	// Both lists go through the one craft table. The station name is passed for each reason,
	// though only sentences that mention a station have a use for it.
	TArray<FName> Crafts = VandrelCraft::ZoneReasons();
	Crafts.Append(VandrelCraft::ServiceReasons());
	for (FName Reason : Crafts)
	{
		Check("craft", Reason, VandrelRefusalWords::Craft(Reason, TEXT("Forge")));
	}
}

// Chat takes the reason, the name that was addressed and the detail sent along. When a missing
// player was named, the name wins over the detail.
TEST(VandrelRefusalWords, ChatShowsTheZonesSentenceAndNamesAMissingPlayer)
{
	EXPECT_EQ(Words(VandrelRefusalWords::Chat(Word("target_not_here"), TEXT("Bram"),
	                                          TEXT("Nobody called Bram is here"))),
	          "No player named 'Bram' is currently playing.");
	EXPECT_EQ(Words(VandrelRefusalWords::Chat(Word("no_such_character"), TEXT("Bram"), FString())),
	          "No player named 'Bram' is currently playing.");
	// The detail is trimmed but otherwise left as written: it gains no full stop here, unlike text
	// that goes through AsSentence.
	EXPECT_EQ(Words(VandrelRefusalWords::Chat(Word("too_fast"), FString(), TEXT("  Slow down "))),
	          "Slow down");
	// The reason "empty" stays undrawn even with a detail to show. A missing player with neither a
	// name nor a detail beyond spaces is undrawn too, as there is nothing to say.
	EXPECT_TRUE(VandrelRefusalWords::Chat(Word("empty"), FString(), TEXT("anything")).bNeverDrawn);
	EXPECT_TRUE(VandrelRefusalWords::Chat(Word("target_not_here"), FString(), TEXT("   ")).bNeverDrawn);
}

TEST(VandrelRefusalWords, AsSentenceTrimsCapitalisesAndEndsTheDetail)
{
	FVandrelRefusalWording Fallback;
	Fallback.Text = FText::FromString(TEXT("They cannot help you with that."));
	// Set so that the blank row below proves a point: its expected text has no never drawn mark,
	// so AsSentence borrows the fallback's sentence but not its flag.
	Fallback.bNeverDrawn = true;
	// Existing end marks are kept and a missing one becomes a full stop. "9 left" has no letter at
	// the front to raise, so it only gains the stop. A detail of spaces trims to nothing and takes
	// the fallback's sentence.
	const std::map<std::string, std::string> Cases = {
	    {"  the corpse is gone  ", "The corpse is gone."},
	    {"Already looted!", "Already looted!"},
	    {"who are you?", "Who are you?"},
	    {"9 left", "9 left."},
	    {"   ", "They cannot help you with that."},
	};
	for (const auto& [Detail, Expected] : Cases)
	{
		const FVandrelRefusalWording Wording =
		    VandrelRefusalWords::AsSentence(FString(std::string_view(Detail)), Fallback);
		EXPECT_EQ(Words(Wording), Expected) << Detail;
	}
	// The same key is given twice on purpose: the table keeps one row and the later one replaces
	// the earlier, so the order of the rows matters.
	const TMap<FName, FVandrelRefusalWording> Table = VandrelRefusalWords::BuildTable(
	    {{Word("gone"), VandrelRefusalWords::AsSentence(TEXT("first"), Fallback)},
	     {Word("gone"), VandrelRefusalWords::AsSentence(TEXT("second"), Fallback)}});
	ASSERT_EQ(Table.Num(), 1);
	EXPECT_EQ(Words(*Table.Find(Word("gone"))), "Second.");
}

TEST(VandrelErrorsFrame, LinesComeNewestFirstRepeatsReLightAndTheOtherInkIsANewLine)
{
	TArray<FVandrelErrorLine> Lines;
	EXPECT_TRUE(
	    VandrelErrorsFrame::AddLine(Lines, TEXT("You have no target."), EVandrelErrorInk::Red, 0.0, 3));
	EXPECT_TRUE(
	    VandrelErrorsFrame::AddLine(Lines, TEXT("Reed fibre: 3/5"), EVandrelErrorInk::Yellow, 0.5, 3));
	EXPECT_TRUE(VandrelErrorsFrame::AddLine(Lines, TEXT("Target too close."), EVandrelErrorInk::Red, 1.0, 3));
	ASSERT_EQ(Lines.Num(), 3);
	EXPECT_EQ(Str(Lines[0].Text), "Target too close.");
	EXPECT_EQ(Str(Lines[2].Text), "You have no target.");
	// The list is already at its cap of 3, so this line goes in at the front and the oldest one,
	// "You have no target.", drops off the end.
	EXPECT_TRUE(VandrelErrorsFrame::AddLine(Lines, TEXT("Not enough weave"), EVandrelErrorInk::Red, 1.5, 3));
	ASSERT_EQ(Lines.Num(), 3);
	EXPECT_EQ(Str(Lines[0].Text), "Not enough weave");
	EXPECT_EQ(Str(Lines[2].Text), "Reed fibre: 3/5");
	// Same text and same ink: no line is added, the old one moves from the end to the front and
	// its birth time becomes 2.0, which restarts its hold and fade. The false result means "not a
	// new line", not that nothing changed.
	EXPECT_FALSE(
	    VandrelErrorsFrame::AddLine(Lines, TEXT("Reed fibre: 3/5"), EVandrelErrorInk::Yellow, 2.0, 3));
	ASSERT_EQ(Lines.Num(), 3);
	EXPECT_EQ(Str(Lines[0].Text), "Reed fibre: 3/5");
	EXPECT_EQ(Lines[0].BornAt, 2.0);
	// Ink is part of what makes a line a repeat. The red copy is new and sits above the yellow
	// one, and at the cap "Target too close." falls out.
	EXPECT_TRUE(VandrelErrorsFrame::AddLine(Lines, TEXT("Reed fibre: 3/5"), EVandrelErrorInk::Red, 2.1, 3));
	EXPECT_EQ(Lines[0].Ink, EVandrelErrorInk::Red);
	EXPECT_EQ(Lines[1].Ink, EVandrelErrorInk::Yellow);
	// Empty text and a cap of zero are both turned away with the list untouched, so the count
	// below is still 3.
	EXPECT_FALSE(VandrelErrorsFrame::AddLine(Lines, FString(), EVandrelErrorInk::Red, 3.0, 3));
	EXPECT_FALSE(VandrelErrorsFrame::AddLine(Lines, TEXT("x"), EVandrelErrorInk::Red, 3.0, 0));
	EXPECT_EQ(Lines.Num(), 3);
}

TEST(VandrelErrorsFrame, AlphaHoldsThenFadesAlongThePowerAndLinesExpire)
{
	struct FCase
	{
		double Age, Hold, Fade, Power;
		float Alpha;
	};
	// Past the hold, alpha is 1 - t^Power, where t is the share of the fade used up. At age 2.25
	// with hold 2 and fade 0.5, t is 0.5, and power 3 gives 1 - 0.125 = 0.875. A power of 0 acts
	// as a straight fade, giving 0.5. A fade of 0 drops to nothing once the hold is over, and a
	// negative hold counts as 0, so age -1 is still fully lit.
	const FCase Cases[] = {{0.0, 2, 0.5, 3, 1.0f}, {2.0, 2, 0.5, 3, 1.0f},  {2.25, 2, 0.5, 3, 0.875f},
	                       {2.5, 2, 0.5, 3, 0.0f}, {2.25, 2, 0.5, 0, 0.5f}, {2.01, 2, 0.0, 3, 0.0f},
	                       {0.1, 0, 0.5, 1, 0.8f}, {-1.0, -2, 0.5, 3, 1.0f}};
	for (const FCase& Case : Cases)
	{
		EXPECT_NEAR(VandrelErrorsFrame::LineAlpha(Case.Age, Case.Hold, Case.Fade, Case.Power), Case.Alpha,
		            1e-6)
		    << Case.Age << " " << Case.Hold << " " << Case.Fade << " " << Case.Power;
	}
	TArray<FVandrelErrorLine> Lines;
	VandrelErrorsFrame::AddLine(Lines, TEXT("Older"), EVandrelErrorInk::Red, 0.0, 3);
	VandrelErrorsFrame::AddLine(Lines, TEXT("Newer"), EVandrelErrorInk::Red, 1.0, 3);
	// A line goes once its age reaches hold plus fade, here 2.5 seconds, and the call returns how
	// many went. At 2.4 both stay; at 2.5 "Older" goes on the exact boundary, while "Newer" is
	// only 1.5 seconds old.
	EXPECT_EQ(VandrelErrorsFrame::ExpireLines(Lines, 2.4, 2.0, 0.5), 0);
	EXPECT_EQ(VandrelErrorsFrame::ExpireLines(Lines, 2.5, 2.0, 0.5), 1);
	ASSERT_EQ(Lines.Num(), 1);
	EXPECT_EQ(Str(Lines[0].Text), "Newer");
	// The true argument asks for sRGB encoding, so the comparison is made on the encoded bytes and
	// not on the linear values.
	EXPECT_EQ(VandrelErrorsFrame::InkColour(EVandrelErrorInk::Red).ToFColor(true), FColor(255, 26, 26, 255));
	EXPECT_EQ(VandrelErrorsFrame::InkColour(EVandrelErrorInk::Yellow).ToFColor(true),
	          FColor(255, 255, 0, 255));
}

namespace
{
// bSatisfied is passed in and not worked out from Current and Required, so callers must keep the
// three in agreement.
FVandrelJournalStep Step(int32 No, const char* Kind, const char* Text, const char* Target, int32 Required,
                         int32 Current, bool bSatisfied)
{
	FVandrelJournalStep Each;
	Each.StepNo = No;
	Each.Kind = Word(Kind);
	Each.Text = FString(std::string_view(Text));
	Each.TargetRef = Word(Target);
	Each.RequiredCount = Required;
	Each.Current = Current;
	Each.bSatisfied = bSatisfied;
	return Each;
}

// "What the Tide Left" with the gather step at Fibre, and "Too Many Deer" with
// its explore step done or not and Deer deer slain.
FVandrelJournalSnapshot Journal(int32 Version, const char* TideState, int32 Fibre, bool bDeerQuest = false,
                                bool bWalked = false, int32 Deer = 0)
{
	FVandrelJournalSnapshot Snapshot;
	Snapshot.Version = Version;
	// A null state leaves the quest out altogether, which is how a test builds the journal from
	// before the quest was accepted.
	if (TideState != nullptr)
	{
		FVandrelJournalQuest Tide;
		Tide.QuestId = Word("q_dezazar_arrival");
		Tide.Name = TEXT("What the Tide Left");
		Tide.State = Word(TideState);
		// Only the gather step varies, so any step news from this quest comes from Fibre. The
		// count isn't capped at 5: Fibre 6 gives a current count of 6 on a step that is already
		// satisfied.
		Tide.Steps = {
		    Step(1, "talk", "Speak to the harbourmaster.", "npc_harbourmaster", 1, 1, true),
		    Step(2, "gather", "Gather reed fibre from the flats.", "mat_reed_fibre", 5, Fibre, Fibre >= 5),
		    Step(3, "deliver", "Bring the fibre back.", "npc_harbourmaster", 1, 0, false)};
		Snapshot.Quests.Add(Tide);
	}
	// Added after the tide quest, so a snapshot holding both has a fixed quest order for the news
	// to follow.
	if (bDeerQuest)
	{
		FVandrelJournalQuest Deers;
		Deers.QuestId = Word("q_too_many_deer");
		Deers.Name = TEXT("Too Many Deer");
		Deers.State = Word("active");
		Deers.Steps = {Step(1, "explore", "Walk the northern grazing line.", "explore_grazing", 1,
		                    bWalked ? 1 : 0, bWalked),
		               Step(2, "kill", "Thin the herd.", "marsh_deer", 6, Deer, Deer >= 6),
		               Step(3, "talk", "Tell the warden.", "npc_warden", 1, 0, false)};
		Snapshot.Quests.Add(Deers);
	}
	return Snapshot;
}

// Runs the diff and words each item in the order it came back, so the expected lists check order
// as well as text. With bNames false, or for a target not named here, Wording gets an empty name
// and has to fall back to the step's own text.
std::vector<std::string> News(const FVandrelJournalSnapshot& Before, const FVandrelJournalSnapshot& After,
                              bool bNames = true)
{
	std::vector<std::string> Lines;
	for (const FVandrelJournalNews& Item : VandrelJournalNews::Diff(Before, After))
	{
		FString Target;
		if (bNames)
		{
			Target = Item.TargetRef == Word("mat_reed_fibre") ? TEXT("Reed fibre")
			         : Item.TargetRef == Word("marsh_deer")   ? TEXT("Marsh deer")
			                                                  : FString();
		}
		Lines.push_back(Str(VandrelJournalNews::Wording(Item, Target).ToString()));
	}
	return Lines;
}
} // namespace

TEST(VandrelJournalNews, AJournalChangeBecomesNewsInQuestAndStepOrder)
{
	using FLines = std::vector<std::string>;
	// A snapshot at version 0 counts as no journal yet, so the first load is silent even though it
	// brings a quest with progress.
	EXPECT_EQ(News(Journal(0, nullptr, 0), Journal(1, "active", 2)), FLines{});
	// From version 1 on, the same change is news. Only the acceptance is told; the 2 fibres
	// already gathered get no line of their own.
	EXPECT_EQ(News(Journal(1, nullptr, 0), Journal(2, "active", 2)),
	          FLines{"Quest accepted: What the Tide Left"});
	EXPECT_EQ(News(Journal(2, "active", 2), Journal(3, "active", 3)), FLines{"Reed fibre: 3/5"});
	// A newer version with the same count says nothing, and neither does a count that falls, as
	// from 3 to 2 below.
	EXPECT_EQ(News(Journal(3, "active", 3), Journal(4, "active", 3)), FLines{});
	EXPECT_EQ(News(Journal(3, "active", 3), Journal(4, "active", 2)), FLines{});
	EXPECT_EQ(News(Journal(4, "active", 4), Journal(5, "active", 5)), FLines{"Reed fibre: 5/5 (Complete)"});
	// The step was already complete at 5 of 5, so a sixth fibre is not news.
	EXPECT_EQ(News(Journal(5, "active", 5), Journal(6, "active", 6)), FLines{});
	EXPECT_EQ(News(Journal(6, "active", 5), Journal(7, "completed", 5)),
	          FLines{"What the Tide Left completed."});
	// Quests come in journal order and steps in order within each. The explore step has no target
	// name, so its text is used without its full stop and without a count, while the kill step
	// adds "slain". The parentheses keep the commas inside the braces from splitting the macro's
	// arguments.
	EXPECT_EQ(
	    News(Journal(7, "active", 3, true, false, 1), Journal(8, "active", 4, true, true, 2)),
	    (FLines{"Reed fibre: 4/5", "Walk the northern grazing line (Complete)", "Marsh deer slain: 2/6"}));
	// Without a target name the gather step shows its own text, again with the full stop dropped
	// before the count.
	EXPECT_EQ(News(Journal(2, "active", 2), Journal(3, "active", 3), false),
	          FLines{"Gather reed fibre from the flats: 3/5"});
}

TEST(VandrelChatLog, BlocksDrawTheNewestLinesAtTheBottom)
{
	struct FCase
	{
		int32 Kept, Shown, Block, Row;
	};
	// Block 7 is the bottom one and holds the newest row, so a filled block shows row Kept - 8 +
	// Block. With 3 kept, block 5 shows row 0 and the blocks above it give -1. With 200 kept and 4
	// shown, only blocks 4 to 7 are filled, with rows 196 to 199. Block numbers outside 0 to 7
	// also give -1.
	const FCase Cases[] = {{9, 8, 0, 1},  {9, 8, 7, 8},    {3, 8, 0, -1},    {3, 8, 4, -1},    {3, 8, 5, 0},
	                       {3, 8, 7, 2},  {200, 4, 3, -1}, {200, 4, 4, 196}, {200, 4, 7, 199}, {0, 8, 7, -1},
	                       {9, 8, 8, -1}, {9, 8, -1, -1},  {9, 0, 7, -1},    {9, 1, 7, 8},     {9, 1, 6, -1}};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelChatLog::RowForBlock(Case.Kept, Case.Shown, 8, Case.Block), Case.Row)
		    << Case.Kept << " kept, " << Case.Shown << " shown, block " << Case.Block;
	}
}

TEST(VandrelChatLog, LinesReadAndInkByTheirChannel)
{
	struct FCase
	{
		const char* Channel;
		const char* Sender;
		const char* Recipient;
		bool bOutgoing;
		const char* Text;
		FColor Ink;
	};
	// An outgoing whisper names its recipient and an incoming one its sender. "trade" stands for a
	// channel without a style of its own: it reads and inks just like zone.
	const FCase Cases[] = {
	    {"zone", "Sigrun", "", false, "Sigrun: stew", FColor(0xA9, 0xA7, 0xA1, 255)},
	    {"guild", "Halla", "", false, "[Guild] Halla: reeds", FColor(0xE8, 0xE6, 0xE1, 255)},
	    {"whisper", "Bram", "", false, "[From Bram] hi", FColor(0xC0, 0xB8, 0xA8, 255)},
	    {"whisper", "Me", "Bram", true, "[To Bram] hi", FColor(0xC0, 0xB8, 0xA8, 255)},
	    {"system", "", "", false, "Halla has left", FColor(0xF9, 0x73, 0x16, 255)},
	    {"trade", "Sigrun", "", false, "Sigrun: stew", FColor(0xA9, 0xA7, 0xA1, 255)},
	};
	for (const FCase& Case : Cases)
	{
		FVandrelChatLine Line;
		Line.Channel = Word(Case.Channel);
		Line.Sender = FString(std::string_view(Case.Sender));
		Line.Recipient = FString(std::string_view(Case.Recipient));
		Line.bOutgoing = Case.bOutgoing;
		const std::string Channel = Case.Channel;
		// The message body is chosen by channel to match the expected text in the row, so a row
		// for a new channel gets "hi" unless it is added here.
		Line.Text = Channel == "zone" || Channel == "trade" ? TEXT("stew")
		            : Channel == "guild"                    ? TEXT("reeds")
		            : Channel == "system"                   ? TEXT("Halla has left")
		                                                    : TEXT("hi");
		EXPECT_EQ(Str(VandrelChatLog::LineText(Line)), Case.Text);
		EXPECT_EQ(VandrelChatLog::LineInk(Line).ToFColor(true), Case.Ink) << Case.Channel;
		// The same line is checked again as history: the wording must not change, and the ink's
		// alpha drops to 0.75.
		Line.bHistory = true;
		EXPECT_EQ(Str(VandrelChatLog::LineText(Line)), Case.Text);
		EXPECT_FLOAT_EQ(VandrelChatLog::LineInk(Line).A, 0.75f);
	}
}

TEST(VandrelChatLog, TheBoxCutNeverSplitsASurrogatePair)
{
	const FString Plain = FString::ChrN(600, TEXT('a'));
	EXPECT_EQ(VandrelChatLog::CutToUnits(Plain, 512).Len(), 512);
	// A pair at units 511 and 512 would be cut in half: it goes whole.
	FString Paired = FString::ChrN(511, TEXT('a'));
	// A high surrogate followed by a low one makes a single character out of two UTF-16 units. The
	// limit counts units, not characters.
	Paired.AppendChar(static_cast<TCHAR>(0xD83C));
	Paired.AppendChar(static_cast<TCHAR>(0xDF3E));
	Paired += FString::ChrN(80, TEXT('b'));
	const FString Cut = VandrelChatLog::CutToUnits(Paired, 512);
	// Cutting at 512 would keep the high half alone at index 511, so the cut steps back by one and
	// the last unit kept is the final 'a' at index 510.
	EXPECT_EQ(Cut.Len(), 511);
	EXPECT_EQ(Cut[510], TEXT('a'));
	// A pair ending at unit 512 stays.
	FString Ends = FString::ChrN(510, TEXT('a'));
	Ends.AppendChar(static_cast<TCHAR>(0xD83C));
	Ends.AppendChar(static_cast<TCHAR>(0xDF3E));
	Ends += TEXT("bbb");
	// Here the pair fills indexes 510 and 511 and lies wholly within the limit, so nothing more
	// than the trailing letters is lost.
	EXPECT_EQ(VandrelChatLog::CutToUnits(Ends, 512).Len(), 512);
	EXPECT_EQ(Str(VandrelChatLog::CutToUnits(TEXT("short"), 512)), "short");
}

TEST(VandrelFallenLine, TheCountRoundsUpAndNeverReadsZero)
{
	struct FCase
	{
		double Delay, Elapsed;
		int32 Seconds;
		const char* Text;
	};
	// The remaining time is rounded up: 9.75 shows 10, and 0.5 shows 1 with the singular "second".
	// Once the delay has passed the count holds at 1, and a negative elapsed time counts as none.
	// A delay of zero or less gives 0 seconds, and the text then leaves out the waking sentence so
	// that no zero is shown.
	const FCase Cases[] = {
	    {10, 0, 10, "You have fallen. You wake at the landing in 10 seconds."},
	    {10, 0.25, 10, "You have fallen. You wake at the landing in 10 seconds."},
	    {10, 3, 7, "You have fallen. You wake at the landing in 7 seconds."},
	    {10, 9.5, 1, "You have fallen. You wake at the landing in 1 second."},
	    {10, 10.4, 1, "You have fallen. You wake at the landing in 1 second."},
	    {10, -3, 10, "You have fallen. You wake at the landing in 10 seconds."},
	    {0, 1, 0, "You have fallen."},
	    {-2, 0, 0, "You have fallen."},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelFallenLine::SecondsLeft(Case.Delay, Case.Elapsed), Case.Seconds)
		    << Case.Delay << " " << Case.Elapsed;
		EXPECT_EQ(Str(VandrelFallenLine::Text(true, Case.Delay, Case.Elapsed)), Case.Text);
	}
	// A false first argument leaves out the waking sentence even when there is a positive delay to
	// count down.
	EXPECT_EQ(Str(VandrelFallenLine::Text(false, 10, 0)), "You have fallen.");
	EXPECT_EQ(Str(VandrelFallenLine::WakeText()), "You wake at the landing.");
}

TEST(VandrelRespawn, TheRowsReadTogetherOrNotAtAll)
{
	struct FCase
	{
		std::map<std::string, double> Rows;
		bool bRead;
		const char* Reason;
	};
	// The fraction may be exactly 1 but not 0, and the delay must be above 0. When both rows fail,
	// the reason names both, joined by a semicolon, so one read reports every problem.
	const FCase Cases[] = {
	    {{{"respawn_delay_seconds", 10}, {"respawn_health_fraction", 0.5}}, true, ""},
	    {{{"respawn_delay_seconds", 10}, {"respawn_health_fraction", 1}}, true, ""},
	    {{{"respawn_delay_seconds", 10}, {"respawn_health_fraction", 0}},
	     false,
	     "respawn_health_fraction is 0, outside (0, 1]"},
	    {{{"respawn_delay_seconds", -2}, {"respawn_health_fraction", 0.5}},
	     false,
	     "respawn_delay_seconds is -2, not a positive number of seconds"},
	    {{},
	     false,
	     "the bundle carries no respawn_delay_seconds; the bundle carries no respawn_health_fraction"},
	};
	for (const FCase& Case : Cases)
	{
		FVandrelRespawnRows Rows;
		// Starts at a value no case expects, so a failed read has to reset the field and not just
		// leave it alone.
		Rows.DelaySeconds = 99;
		FString Reason;
		// ReadRows gets its values through this callback, so a plain map can stand in for the
		// bundle. A missing key returns false and leaves Out unset.
		const bool bRead = VandrelRespawn::ReadRows(
		    [&](FName Key, double& Out)
		    {
			    const auto Found = Case.Rows.find(Str(Key.ToString()));
			    if (Found == Case.Rows.end())
			    {
				    return false;
			    }
			    Out = Found->second;
			    return true;
		    },
		    Rows, Reason);
		EXPECT_EQ(bRead, Case.bRead);
		EXPECT_EQ(Str(Reason), Case.Reason);
		// A failure clears the delay even when its own row was good, as with delay 10 and fraction
		// 0, so no half-read pair remains. The 10 works for each readable case because they all
		// use that delay.
		EXPECT_EQ(Rows.DelaySeconds, bRead ? 10.0 : 0.0);
	}
}
