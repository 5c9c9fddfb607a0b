// Quest-mark signs: the glyph and ink of every mark, plain and repeatable, the
// inks' colours, the talk rows' marks and inks, the trivial gap as a client
// reads it from a bundle served over loopback, and the local player's mark
// over a person from the held bundle and the player state.

#include "VandrelQuestMarks.h"
#include "Components/BoxComponent.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "Misc/FileHelper.h"
#include "Rendering/SlateImage.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelHudTestGame.h"
#include "VandrelNpc.h"
#include "VandrelNpcDefinition.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelQuestDefinition.h"
#include "VandrelQuestMarkPreview.h"
#include "VandrelTalkAnswer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// Gives the mark's word as a std::string, so that a failing check in the table loop below names
// the mark that broke it.
std::string Word(EVandrelQuestMark Mark)
{
	return VandrelQuestMark::Word(Mark).ToUtf8();
}
} // namespace

TEST(VandrelQuestMarks, EachMarkWearsItsGlyphAndInkPlainAndRepeatable)
{
	struct FCase
	{
		EVandrelQuestMark Mark;
		const TCHAR* Glyph;
		EVandrelMarkInk Plain;
		EVandrelMarkInk Repeatable;
	};
	// Trivial has no glyph and no ink here although it is a real mark. The last row casts 9 to the
	// enum: a value without a row of its own must come out like None, with an empty glyph and no
	// ink. Grey and silver stay the same when the quest is repeatable; gold alone turns blue.
	const FCase Cases[] = {
	    {EVandrelQuestMark::Available, TEXT("!"), EVandrelMarkInk::Gold, EVandrelMarkInk::Blue},
	    {EVandrelQuestMark::ReadyToTurnIn, TEXT("?"), EVandrelMarkInk::Gold, EVandrelMarkInk::Blue},
	    {EVandrelQuestMark::InProgress, TEXT("?"), EVandrelMarkInk::Grey, EVandrelMarkInk::Grey},
	    {EVandrelQuestMark::Unavailable, TEXT("!"), EVandrelMarkInk::Silver, EVandrelMarkInk::Silver},
	    {EVandrelQuestMark::Trivial, TEXT(""), EVandrelMarkInk::None, EVandrelMarkInk::None},
	    {EVandrelQuestMark::None, TEXT(""), EVandrelMarkInk::None, EVandrelMarkInk::None},
	    {static_cast<EVandrelQuestMark>(9), TEXT(""), EVandrelMarkInk::None, EVandrelMarkInk::None},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelQuestMarks::Glyph(Case.Mark), FString(Case.Glyph)) << Word(Case.Mark);
		// Built afresh for each case, because the plain check relies on bRepeatable starting out
		// false. A judgement shared between cases would carry the flag raised at the end of one
		// turn into the plain check of the next.
		FVandrelQuestMarkJudgement Judgement;
		Judgement.Mark = Case.Mark;
		EXPECT_EQ(VandrelQuestMarks::InkFor(Judgement), Case.Plain) << Word(Case.Mark);
		Judgement.bRepeatable = true;
		EXPECT_EQ(VandrelQuestMarks::InkFor(Judgement), Case.Repeatable) << Word(Case.Mark) << " repeatable";
	}
}

TEST(VandrelQuestMarks, InksAreTheirLinearColoursAndNoneIsTransparent)
{
	// Each ink is held to two forms of the same colour: the linear floats that InkColour returns,
	// and the 8-bit sRGB bytes they encode to. Grey shows the link: 0x80 is 128/255 = 0.50196, and
	// ((0.50196 + 0.055) / 1.055) to the power 2.4 gives 0.215861.
	struct FCase
	{
		EVandrelMarkInk Ink;
		FLinearColor Linear;
		FColor Srgb;
	};
	const FCase Cases[] = {
	    {EVandrelMarkInk::Gold, FLinearColor(1.0f, 0.637597f, 0.0f, 1.0f), FColor(0xFF, 0xD1, 0x00)},
	    {EVandrelMarkInk::Grey, FLinearColor(0.215861f, 0.215861f, 0.215861f, 1.0f),
	     FColor(0x80, 0x80, 0x80)},
	    {EVandrelMarkInk::Silver, FLinearColor(0.527115f, 0.527115f, 0.527115f, 1.0f),
	     FColor(0xC0, 0xC0, 0xC0)},
	    {EVandrelMarkInk::Blue, FLinearColor(0.0f, 0.456411f, 1.0f, 1.0f), FColor(0x00, 0xB4, 0xFF)},
	};
	for (const FCase& Case : Cases)
	{
		const FLinearColor Colour = VandrelQuestMarks::InkColour(Case.Ink);
		// Compared for equality, not nearness, so the literals in the table must be the very
		// floats InkColour gives. Changing an ink means changing both its linear and its sRGB
		// column.
		EXPECT_EQ(Colour, Case.Linear) << static_cast<int>(Case.Ink);
		const FColor Encoded = Colour.ToFColorSRGB();
		EXPECT_EQ(Encoded.R, Case.Srgb.R) << static_cast<int>(Case.Ink);
		EXPECT_EQ(Encoded.G, Case.Srgb.G) << static_cast<int>(Case.Ink);
		EXPECT_EQ(Encoded.B, Case.Srgb.B) << static_cast<int>(Case.Ink);
	}
	EXPECT_EQ(VandrelQuestMarks::InkColour(EVandrelMarkInk::None), FLinearColor(0.0f, 0.0f, 0.0f, 0.0f));
	// A value outside the inks in the table is answered like None, with alpha 0, so it draws
	// nothing rather than a stray colour.
	EXPECT_EQ(VandrelQuestMarks::InkColour(static_cast<EVandrelMarkInk>(7)),
	          FLinearColor(0.0f, 0.0f, 0.0f, 0.0f));
}

TEST(VandrelQuestMarks, TalkRowsWearTheMarkAndInkOfTheirOffer)
{
	struct FCase
	{
		EVandrelTalkOffer Offer;
		bool bTrivial;
		bool bRepeatable;
		EVandrelQuestMark Mark;
		// Kept apart from the entry's own bRepeatable, because the two differ for a quest in hand:
		// the entry may say true while the judgement says false.
		bool bMarkRepeatable;
		EVandrelMarkInk Ink;
	};
	// bTrivial counts only on an Accept row: the second TurnIn row is trivial and still wears
	// ReadyToTurnIn in blue. A trivial Accept is grey here, while InkFor gives the Trivial mark no
	// ink at all, so InkForTalkEntry can't simply pass its judgement on to InkFor. The offer cast
	// from 5 is treated like None.
	const FCase Cases[] = {
	    {EVandrelTalkOffer::Accept, false, false, EVandrelQuestMark::Available, false, EVandrelMarkInk::Gold},
	    {EVandrelTalkOffer::Accept, false, true, EVandrelQuestMark::Available, true, EVandrelMarkInk::Blue},
	    {EVandrelTalkOffer::Accept, true, false, EVandrelQuestMark::Trivial, false, EVandrelMarkInk::Grey},
	    {EVandrelTalkOffer::Accept, true, true, EVandrelQuestMark::Trivial, true, EVandrelMarkInk::Grey},
	    {EVandrelTalkOffer::TurnIn, false, false, EVandrelQuestMark::ReadyToTurnIn, false,
	     EVandrelMarkInk::Gold},
	    {EVandrelTalkOffer::TurnIn, true, true, EVandrelQuestMark::ReadyToTurnIn, true,
	     EVandrelMarkInk::Blue},
	    // A quest in hand: never repeatable, whatever the row says.
	    {EVandrelTalkOffer::None, false, true, EVandrelQuestMark::InProgress, false, EVandrelMarkInk::Grey},
	    {static_cast<EVandrelTalkOffer>(5), true, true, EVandrelQuestMark::InProgress, false,
	     EVandrelMarkInk::Grey},
	};
	for (const FCase& Case : Cases)
	{
		FVandrelTalkEntry Entry;
		Entry.QuestId = FName(TEXT("q_dezazar_arrival"));
		Entry.Offer = Case.Offer;
		Entry.bTrivial = Case.bTrivial;
		Entry.bRepeatable = Case.bRepeatable;
		const FVandrelQuestMarkJudgement Judgement = VandrelQuestMarks::MarkForTalkEntry(Entry);
		const std::string What = std::to_string(static_cast<int>(Case.Offer)) +
		                         (Case.bTrivial ? " trivial" : "") + (Case.bRepeatable ? " repeatable" : "");
		EXPECT_EQ(Judgement.Mark, Case.Mark) << What;
		EXPECT_EQ(Judgement.bRepeatable, Case.bMarkRepeatable) << What;
		// The judgement must carry the entry's quest along for every kind of offer, the unknown
		// one included.
		EXPECT_EQ(Judgement.QuestId, Entry.QuestId) << What;
		EXPECT_EQ(VandrelQuestMarks::InkForTalkEntry(Entry), Case.Ink) << What;
	}
}

namespace
{
using namespace VandrelFrontEndTest;

// Adds nothing to FFrontEnd; it gives the served-bundle test a suite name of its own.
class VandrelQuestMarkGap : public FFrontEnd
{
};
} // namespace

TEST_F(VandrelQuestMarkGap, AClientReadsTheWholePartOfTheServedGap)
{
	// Asserted rather than expected, as everything below goes through Game and the content client.
	ASSERT_NE(Start(), nullptr);
	// Before any bundle, and without a world, no quest is trivial.
	EXPECT_EQ(VandrelQuestMarks::TrivialLevelGap(Game->World), 0);
	EXPECT_EQ(VandrelQuestMarks::TrivialLevelGap(nullptr), 0);

	struct FCase
	{
		const char* Value; // null: no row
		int32 Gap;
	};
	// The values are text, as a bundle's balance row carries them. "2.9" loses its fraction and
	// gives 2, "0.5" gives 0, and "-1" is held at 0 instead of becoming a negative gap. The
	// closing "3" shows that the gap can rise again after a bundle that had no row.
	const FCase Cases[] = {{"2.9", 2}, {"0.5", 0}, {"-1", 0}, {nullptr, 0}, {"3", 3}};
	// Raised before each use, so the five bundles are versions 101 to 105. Each must differ from
	// the one before, or the wait below would be over at once, with the previous bundle still
	// held.
	int32 Version = 100;
	for (const FCase& Case : Cases)
	{
		++Version;
		std::string Bundle =
		    Case.Value != nullptr ? HudBundle({{"quest_trivial_level_gap", Case.Value}}) : HudBundle({});
		const std::string Mark = "\"version\": 89";
		// Swaps the version HudBundle writes for this turn's number. The searched text must match
		// to the space: if it isn't found, find returns npos and std::string::replace throws
		// std::out_of_range.
		Bundle.replace(Bundle.find(Mark), Mark.size(), "\"version\": " + std::to_string(Version));
		// The version answer and the bundle must name the same number, and both must be in place
		// before Refresh asks for them.
		Content.Set("GET", VersionPath,
		            FFakeAnswer::Json(200, "{\"version\":" + std::to_string(Version) + "}"));
		Content.Set("GET", "/api/content/content/bundle", FFakeAnswer::Json(200, Bundle));
		ContentClient()->Refresh();
		// The answers come back over HTTP, so frames are ticked until the client reports this
		// version. Reading the gap straight after Refresh could still see the old one.
		ASSERT_TRUE(
		    FHttpTestFrame::TickUntil([&] { return ContentClient()->GetContentVersion() == Version; }))
		    << (Case.Value != nullptr ? Case.Value : "no row");
		EXPECT_EQ(VandrelQuestMarks::TrivialLevelGap(Game->World), Case.Gap)
		    << (Case.Value != nullptr ? Case.Value : "no row");
	}
	// The menu's player holds no player state of the game's class: no mark,
	// though the warden has an offer in the bundle.
	EXPECT_EQ(VandrelQuestMarks::MarkForNpc(Game->World, FName(TEXT("warden_osk"))).Mark,
	          EVandrelQuestMark::None);
}

TEST(VandrelQuestMarks, GapsFromBalanceValuesRoundDown)
{
	// Rounding down meets the floor of 0 for negatives: -0.5 gives 0, not -1. 1e12 is held at
	// 2147483647, the largest int32, and NaN gives 0. Both need handling before the conversion,
	// since casting a double that doesn't fit into an int32 is undefined in C++.
	const std::pair<double, int32> Cases[] = {{2.9, 2},  {2.0, 2},  {0.5, 0},           {0.0, 0},
	                                          {-1.0, 0}, {-0.5, 0}, {1e12, 2147483647}, {std::nan(""), 0}};
	for (const auto& [Value, Gap] : Cases)
	{
		EXPECT_EQ(VandrelQuestMarks::GapFromBalance(Value), Gap) << Value;
	}
}

TEST(VandrelQuestMarks, ThePersonsMarkIsJudgedFromTheBundleAndThePlayersState)
{
	// No bundle yet: nobody wears a mark.
	{
		// Lives in a block of its own, so this game is torn down before the one with a bundle is
		// built.
		FVandrelHudTestGame Empty;
		EXPECT_EQ(VandrelQuestMarks::MarkForNpc(Empty.World, FName(TEXT("warden_osk"))).Mark,
		          EVandrelQuestMark::None);
	}
	FVandrelHudTestGame Game({}, {{"quest_trivial_level_gap", "2.9"}});
	ASSERT_GT(Game.Content->GetContentVersion(), 0);
	AVandrelPlayerState* State = Game.Controller->GetPlayerState<AVandrelPlayerState>();
	ASSERT_NE(State, nullptr);
	// Asked through the controller here and through the world elsewhere; both must lead to the
	// same held bundle.
	EXPECT_EQ(VandrelQuestMarks::TrivialLevelGap(Game.Controller), 2);

	// The warden offers the arrival quest from level 1; two levels above it,
	// the offer is trivial.
	struct FCase
	{
		int32 Level;
		EVandrelQuestMark Mark;
	};
	// The gap read from "2.9" is 2. At level 2 the player is 2 - 1 = 1 above the quest and it
	// still counts; at level 3 the difference is 3 - 1 = 2, which reaches the gap. The boundary
	// itself is therefore already trivial.
	const FCase Cases[] = {{1, EVandrelQuestMark::Available},
	                       {2, EVandrelQuestMark::Available},
	                       {3, EVandrelQuestMark::Trivial},
	                       {9, EVandrelQuestMark::Trivial}};
	for (const FCase& Case : Cases)
	{
		State->SetCharacterLevel(Case.Level);
		const FVandrelQuestMarkJudgement Judgement =
		    VandrelQuestMarks::MarkForNpc(Game.World, FName(TEXT("warden_osk")));
		EXPECT_EQ(Judgement.Mark, Case.Mark) << Case.Level;
		// The quest stays named even when its mark is Trivial and shows no glyph.
		EXPECT_EQ(Judgement.QuestId, FName(TEXT("q_dezazar_arrival"))) << Case.Level;
		// MarkForNpc must agree in full with the plain rule in ForNpc when that is handed the same
		// quests, journal, level and gap. This catches a wrong input being gathered, which the
		// mark alone might not show.
		EXPECT_EQ(Judgement, VandrelQuestMark::ForNpc(FName(TEXT("warden_osk")), Game.Content->GetQuests(),
		                                              State->GetJournal().Quests, Case.Level, 2))
		    << Case.Level;
	}
	// A person who isn't in the bundle and a missing world are both answered with None, not with a
	// failure.
	EXPECT_EQ(VandrelQuestMarks::MarkForNpc(Game.World, FName(TEXT("nobody"))).Mark, EVandrelQuestMark::None);
	EXPECT_EQ(VandrelQuestMarks::MarkForNpc(nullptr, FName(TEXT("warden_osk"))).Mark,
	          EVandrelQuestMark::None);
}

TEST(VandrelQuestMarkPreview, StageWordsAndTheStubJournalRow)
{
	struct FCase
	{
		const TCHAR* Word;
		bool bKnown;
		int32 Level;
		const TCHAR* State;
		int32 StepsDone;
		const TCHAR* Person;
		const TCHAR* Second;
		bool bOffersHandedIn;
	};
	// Case doesn't matter, as "TURNIN" and "Deer" show. An unknown or empty word gives the same
	// values as "offer" and differs only in bKnown, so a caller has to check that flag before
	// using the rest. Only "soon" hands in the offers; "deer" leaves them open at level 8.
	const FCase Cases[] = {
	    {TEXT("offer"), true, 1, TEXT(""), 0, TEXT("npc_harbourmaster"), TEXT(""), false},
	    {TEXT("progress"), true, 1, TEXT("active"), 1, TEXT("npc_harbourmaster"), TEXT(""), false},
	    {TEXT("TURNIN"), true, 1, TEXT("active"), 2, TEXT("npc_harbourmaster"), TEXT(""), false},
	    {TEXT("soon"), true, 3, TEXT("completed"), 0, TEXT("npc_tracker"), TEXT("npc_harbourmaster"), true},
	    {TEXT("Deer"), true, 8, TEXT("completed"), 0, TEXT("npc_tracker"), TEXT("npc_harbourmaster"), false},
	    {TEXT("dusk"), false, 1, TEXT(""), 0, TEXT("npc_harbourmaster"), TEXT(""), false},
	    {TEXT(""), false, 1, TEXT(""), 0, TEXT("npc_harbourmaster"), TEXT(""), false},
	};
	for (const FCase& Case : Cases)
	{
		const FVandrelQuestMarkStage Stage = VandrelQuestMarkPreview::ParseStage(Case.Word);
		const std::string What = FString(Case.Word).ToUtf8();
		EXPECT_EQ(Stage.bKnown, Case.bKnown) << What;
		EXPECT_EQ(Stage.Level, Case.Level) << What;
		// An empty string in the table stands for the nameless FName(), which is how a stage says
		// that there is no journal row. The second person below is read the same way.
		EXPECT_EQ(Stage.QuestState, *Case.State != 0 ? FName(Case.State) : FName()) << What;
		EXPECT_EQ(Stage.StepsDone, Case.StepsDone) << What;
		EXPECT_EQ(Stage.Person, FName(Case.Person)) << What;
		EXPECT_EQ(Stage.SecondPerson, *Case.Second != 0 ? FName(Case.Second) : FName()) << What;
		EXPECT_EQ(Stage.bOffersHandedIn, Case.bOffersHandedIn) << What;
	}

	FVandrelQuestDefinition Quest;
	Quest.Id = FName(TEXT("q_dezazar_arrival"));
	Quest.Name = TEXT("What the Tide Left");
	Quest.MinLevel = 2;
	// Step numbers count from 1 while the array counts from 0. The middle step differs from its
	// neighbours in kind and needs 5 where they need 1, so a count filled in as a plain 1, or
	// taken from the wrong step, would be noticed.
	for (int32 No = 1; No <= 3; ++No)
	{
		FVandrelQuestStep& Step = Quest.Steps.AddDefaulted_GetRef();
		Step.StepNo = No;
		Step.Kind = FName(No == 2 ? TEXT("gather") : TEXT("talk"));
		Step.Text = FString::Printf(TEXT("Step %d."), No);
		Step.TargetRef = FName(TEXT("npc_tracker"));
		Step.RequiredCount = No == 2 ? 5 : 1;
	}
	struct FRow
	{
		const TCHAR* State;
		int32 StepsDone;
		bool bSatisfied[3];
		int32 Current[3];
	};
	// The first StepsDone steps are satisfied and their Current is filled up to RequiredCount: two
	// steps done gives 1 and 5, then 0 for the last. A completed quest has every step filled,
	// whatever StepsDone says; its row passes 0 and still expects 1, 5, 1.
	const FRow Rows[] = {{TEXT("active"), 1, {true, false, false}, {1, 0, 0}},
	                     {TEXT("active"), 2, {true, true, false}, {1, 5, 0}},
	                     {TEXT("completed"), 0, {true, true, true}, {1, 5, 1}},
	                     {TEXT("active"), 0, {false, false, false}, {0, 0, 0}}};
	for (const FRow& Row : Rows)
	{
		const FVandrelJournalQuest Made =
		    VandrelQuestMarkPreview::MakeJournalQuest(Quest, FName(Row.State), Row.StepsDone);
		const std::string What = FString(Row.State).ToUtf8() + " " + std::to_string(Row.StepsDone);
		// The made row always carries this one fixed id, for every state and quest.
		EXPECT_EQ(Made.CharacterQuestId, TEXT("preview-0000-4000-8000-000000000240"));
		EXPECT_EQ(Made.QuestId, Quest.Id);
		EXPECT_EQ(Made.Name, Quest.Name);
		EXPECT_EQ(Made.MinLevel, 2);
		EXPECT_EQ(Made.State, FName(Row.State));
		// Asserted, because the loop below indexes the three steps.
		ASSERT_EQ(Made.Steps.Num(), 3) << What;
		for (int32 Index = 0; Index < 3; ++Index)
		{
			EXPECT_EQ(Made.Steps[Index].StepNo, Quest.Steps[Index].StepNo);
			EXPECT_EQ(Made.Steps[Index].Kind, Quest.Steps[Index].Kind);
			EXPECT_EQ(Made.Steps[Index].Text, Quest.Steps[Index].Text);
			EXPECT_EQ(Made.Steps[Index].TargetRef, Quest.Steps[Index].TargetRef);
			EXPECT_EQ(Made.Steps[Index].RequiredCount, Quest.Steps[Index].RequiredCount);
			EXPECT_EQ(Made.Steps[Index].bSatisfied, Row.bSatisfied[Index]) << What << " step " << Index;
			EXPECT_EQ(Made.Steps[Index].Current, Row.Current[Index]) << What << " step " << Index;
		}
	}
}

TEST(VandrelQuestMarkPreview, AWordThatNamesNoStageIsOneErrorAndThePreviewNeverTicks)
{
	{
		// Without the switch the subsystem isn't created at all, so GetSubsystem gives null. The
		// block ends this game before the switch is put on the command line.
		FVandrelHudTestGame Plain;
		EXPECT_EQ(Plain.GameInstance->GetSubsystem<UVandrelQuestMarkPreview>(), nullptr)
		    << "no switch, no preview";
	}
	// Must stand before Game: the preview exists only if the switch is there when the game
	// instance comes up. Being declared first, it is also destroyed last, so the switch outlasts
	// the game.
	const VandrelFrontEndTest::FCommandLineScope Switch(TEXT("-VandrelQuestMarkPreview=dusk"));
	FVandrelHudTestGame Game({}, {{"quest_trivial_level_gap", "2"}});
	UVandrelQuestMarkPreview* Preview = Game.GameInstance->GetSubsystem<UVandrelQuestMarkPreview>();
	ASSERT_NE(Preview, nullptr);
	EXPECT_FALSE(Preview->IsTickable());
	// Runs the game for a while, so that a preview ticking against its own IsTickable would have
	// time to settle or to repeat its error.
	Game.Driver.StepSeconds(10.0);
	EXPECT_FALSE(Preview->HasSettled());
	EXPECT_EQ(
	    Game.CountUILines("Error: quest mark preview: -VandrelQuestMarkPreview=dusk names no stage. Try "
	                      "offer, progress, turnin, soon or deer."),
	    1);
	for (const std::string& Line : Game.UILines())
	{
		// With an unknown word the preview may not go on to stage the fallback values, so neither
		// of these lines may appear after the error.
		EXPECT_EQ(Line.find("quest mark preview: stage="), std::string::npos) << Line;
		EXPECT_EQ(Line.find("capture switch"), std::string::npos) << Line;
	}
}

namespace
{
// A person of the held bundle stood at Location, as the zone stands one.
AVandrelNpc* StandPerson(FVandrelHudTestGame& Game, const TCHAR* NpcId, const FVector& Location)
{
	FVandrelNpcDefinition Row;
	// EXPECT and not ASSERT, here and in the next helper: a gtest ASSERT returns without a value,
	// which doesn't compile in a function that returns a pointer.
	EXPECT_TRUE(Game.Content->FindNpc(FName(NpcId), Row)) << FString(NpcId).ToUtf8();
	FActorSpawnParameters Parameters;
	// Construction is held back so that the definition is in place first. The order is spawn,
	// InitialiseFromContent, FinishSpawning; finishing earlier would construct a person who has no
	// content yet.
	Parameters.bDeferConstruction = true;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	AVandrelNpc* Person = Game.World->SpawnActor<AVandrelNpc>(Location, FRotator::ZeroRotator, Parameters);
	EXPECT_TRUE(Person->InitialiseFromContent(Row));
	Person->FinishSpawning(FTransform(FRotator::ZeroRotator, Location));
	return Person;
}

// The shipped bundle held, the ground the zone map gives under the pawn and
// both people, and the harbourmaster and the tracker standing on it; the
// tracker.
AVandrelNpc* StandTheHarbour(FVandrelHudTestGame& Game)
{
	FString Bundle;
	EXPECT_TRUE(
	    FFileHelper::LoadFileToString(Bundle, *FString(VANDREL_PROJECT_DIR "/backend/content/bundle.json")));
	// Has to come before the people are stood, because StandPerson looks each of them up in this
	// content.
	VandrelContent::ParseBundle(*Game.Content, Bundle);
	AActor* Floor = Game.World->SpawnActor<AActor>(FVector(0.0, 0.0, -20.0), FRotator::ZeroRotator);
	UBoxComponent* Box = NewObject<UBoxComponent>(Floor, FName(TEXT("Floor")));
	// These are half sizes. Centred at Z -20 with a half height of 20, the box has its top at
	// exactly 0, and it reaches 6000 units each way, well past both people.
	Box->SetBoxExtent(FVector(6000.0, 6000.0, 20.0));
	Box->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
	Box->SetCollisionResponseToAllChannels(ECR_Block);
	Floor->SetRootComponent(Box);
	Box->RegisterComponent();
	// A bare AActor has no root component to hold the location given at spawn, so it is set again
	// now that the box is the root.
	Floor->SetActorLocation(FVector(0.0, 0.0, -20.0));
	StandPerson(Game, TEXT("npc_harbourmaster"), FVector(600.0, -800.0, 100.0));
	// The world keeps both people; only the tracker is handed back, as the tests need him alone.
	return StandPerson(Game, TEXT("npc_tracker"), FVector(2400.0, 900.0, 100.0));
}
} // namespace

// The shipped tracker also hands out a level-1 letter that wants no earlier
// quest. The stage hands in what is on offer at level 3, so what the tracker
// still holds waits for level 5 (the hides) and 8: the silver "!", never the
// gold.
TEST(VandrelQuestMarkPreview, TheSoonStageSettlesWithTheTrackersOffersWaitingForAHigherLevel)
{
	const VandrelFrontEndTest::FCommandLineScope Switch(TEXT("-VandrelQuestMarkPreview=soon"));
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
	StandTheHarbour(Game);

	// Settling takes a number of frames, so the game is stepped until the preview reports it.
	// Asserted, since the log lines and the state read below exist only from then on.
	ASSERT_TRUE(Game.Driver.StepUntil(
	    [&] { return Game.GameInstance->GetSubsystem<UVandrelQuestMarkPreview>()->HasSettled(); }, 400,
	    0.05f));
	int32 Staged = 0;
	int32 Settled = 0;
	for (const std::string& Line : Game.UILines())
	{
		// rfind with position 0 looks only at the start of the line, so this is a starts-with
		// test. The text stops at the semicolon, leaving the rest of the line free to change.
		Staged +=
		    Line.rfind("Log: quest mark preview: stage=soon stubbed level 3 and 2 journal row(s); ", 0) == 0
		        ? 1
		        : 0;
		Settled +=
		    Line.rfind("Log: quest mark preview settled -- stage=soon: npc_tracker wears unavailable for "
		               "q_marsh_hides (glyph '!'); the world is paused",
		               0) == 0
		        ? 1
		        : 0;
	}
	EXPECT_EQ(Staged, 1);
	// gtest evaluates what is streamed only when the check fails, so the whole log is joined just
	// for a failure message.
	EXPECT_EQ(Settled, 1) << [&]
	{
		std::string All;
		for (const std::string& Line : Game.UILines())
		{
			All += Line + "\n";
		}
		return All;
	}();
	const AVandrelPlayerState* State = Game.Controller->GetPlayerState<AVandrelPlayerState>();
	ASSERT_NE(State, nullptr);
	EXPECT_EQ(State->GetCharacterLevel(), 3);
	const TArray<FVandrelJournalQuest> Rows = State->GetJournal().Quests;
	// One row is the arrival quest and the other the letter, which the stage hands in because it
	// is on offer at level 3. Their order matters to the checks that follow.
	ASSERT_EQ(Rows.Num(), 2);
	EXPECT_EQ(Rows[0].QuestId, FName(TEXT("q_dezazar_arrival")));
	EXPECT_EQ(Rows[1].QuestId, FName(TEXT("q_tide_letter")));
	for (const FVandrelJournalQuest& Row : Rows)
	{
		EXPECT_EQ(Row.State, FName(TEXT("completed"))) << Row.QuestId.ToString().ToUtf8();
	}
	const FVandrelQuestMarkJudgement Mark =
	    VandrelQuestMarks::MarkForNpc(Game.World, FName(TEXT("npc_tracker")));
	// The glyph can't tell this case apart, since an available quest also wears "!". The silver
	// ink is what proves that the offer is waiting.
	EXPECT_EQ(VandrelQuestMarks::InkFor(Mark), EVandrelMarkInk::Silver);
	EXPECT_EQ(VandrelQuestMarks::Glyph(Mark.Mark), TEXT("!"));
}

TEST(VandrelQuestMarkPreview, TheDeerStageSettlesWithTheTrackersBodyWhereTheCameraProjectsIt)
{
	const VandrelFrontEndTest::FCommandLineScope Switch(TEXT("-VandrelQuestMarkPreview=deer"));
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
	AVandrelNpc* Tracker = StandTheHarbour(Game);

	ASSERT_TRUE(Game.Driver.StepUntil(
	    [&] { return Game.GameInstance->GetSubsystem<UVandrelQuestMarkPreview>()->HasSettled(); }, 400,
	    0.05f));
	int32 Settled = 0;
	for (const std::string& Line : Game.UILines())
	{
		// Only the start and the end of the line are checked. The quest named between them is left
		// open.
		Settled += Line.rfind("Log: quest mark preview settled -- stage=deer: npc_tracker wears available ",
		                      0) == 0 &&
		                   Line.find("(glyph '!'); the world is paused") != std::string::npos
		               ? 1
		               : 0;
	}
	EXPECT_EQ(Settled, 1);
	EXPECT_TRUE(Game.World->IsPaused());
	const FVector Gap = Game.Pawn->GetActorLocation() - Tracker->GetActorLocation();
	// Measured on the ground plane only, so that a difference in height between the pawn and the
	// tracker doesn't count towards the 900 units.
	EXPECT_NEAR(FVector2D(Gap.X, Gap.Y).Size(), 900.0, 0.5);

	// The picture: where the camera projects the tracker's middle the picture
	// changes when his body is hidden; as far to either side it does not.
	Game.Frame(2);
	// Taken before the tracker is hidden. The world is paused by now, which keeps the scene still
	// between the two pictures, so what differs between them can be put down to his body.
	FSlateImage Shown;
	ASSERT_TRUE(FSlateApplication::Get().DrawGameWindow(Shown, true));
	FVector2D Middle;
	ASSERT_TRUE(Game.Controller->ProjectWorldLocationToScreen(Tracker->GetActorLocation(), Middle));
	Tracker->SetActorHiddenInGame(true);
	Game.Frame(2);
	FSlateImage Hidden;
	ASSERT_TRUE(FSlateApplication::Get().DrawGameWindow(Hidden, true));
	const int32 X = static_cast<int32>(Middle.X);
	const int32 Y = static_cast<int32>(Middle.Y);
	// Keeps every pixel read below inside the picture. The side windows reach 250 + 4 columns from
	// the middle, within the margin of 300, and 10 rows up and down, within the margin of 20.
	ASSERT_TRUE(X > 300 && X < Shown.Width - 300 && Y > 20 && Y < Shown.Height - 20) << X << "," << Y;
	// Counts changed pixels in a window 8 columns wide and 20 rows high around CentreX, 160 in
	// all. A pixel counts when its three channel differences add up to more than 30: 12, 10 and 9
	// make 31 and count, while 10, 10 and 10 don't.
	const auto Changed = [&](int32 CentreX)
	{
		int32 Count = 0;
		for (int32 Row = Y - 10; Row < Y + 10; ++Row)
		{
			for (int32 Column = CentreX - 4; Column < CentreX + 4; ++Column)
			{
				const FColor A = Shown.GetPixel(Column, Row);
				const FColor B = Hidden.GetPixel(Column, Row);
				Count += std::abs(A.R - B.R) + std::abs(A.G - B.G) + std::abs(A.B - B.B) > 30 ? 1 : 0;
			}
		}
		return Count;
	};
	// More than half of the window's 160 pixels must change, so a thin edge of the body wouldn't
	// be enough.
	EXPECT_GT(Changed(X), 80) << "the tracker's body at " << X << "," << Y;
	EXPECT_EQ(Changed(X - 250), 0) << "left of him";
	EXPECT_EQ(Changed(X + 250), 0) << "right of him";
}
