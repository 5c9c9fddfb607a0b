// The corpse's own rules, without a world: the back-off of a row's retried
// messages, when a corpse is emptied, what owes a service, how a take's
// answer moves its row, and what the ledger plans at expiry and at the stop.

#include "Containers/StringConv.h"
#include "VandrelCorpseLedger.h"
#include "VandrelLootAnswers.h"
#include "VandrelLootKeeper.h"
#include "VandrelLootRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using EStage = EVandrelCorpseRowStage;

// Builds a corpse with one row per listed stage, in the order given and with all else at its
// default. An empty list gives a corpse without rows.
FVandrelCorpse WithStages(std::initializer_list<EStage> Stages)
{
	FVandrelCorpse Record;
	for (const EStage Stage : Stages)
	{
		Record.Rows.AddDefaulted_GetRef().Stage = Stage;
	}
	return Record;
}

// A 409 that carries the service's word. Claim stays 0 when the refusal names no claim, which is
// what tells the two already_granted cases apart.
FVandrelLootTakeAnswer Refused(const TCHAR* Word, int64 Claim = 0)
{
	FVandrelLootTakeAnswer Answer;
	Answer.HttpStatus = 409;
	Answer.Reason = FName(Word);
	Answer.ClaimId = Claim;
	return Answer;
}
} // namespace

TEST(VandrelCorpseRules, TheBackOffDoublesFromOneSecondToSixteen)
{
	// Counts 0 and 1 both wait one second, then each further message doubles the wait: 2 gives 2
	// s, 3 gives 4 s, 5 gives 16 s. 9 and 1000 stay at 16 s, so the cap has to hold for counts at
	// which plain doubling would have run far out of range.
	const std::vector<std::pair<int32, double>> Cases = {{0, 1.0}, {1, 1.0},  {2, 2.0},  {3, 4.0},
	                                                     {4, 8.0}, {5, 16.0}, {9, 16.0}, {1000, 16.0}};
	for (const auto& [Sent, Seconds] : Cases)
	{
		// Exact equality is fine here, because these powers of two have exact values in a double.
		EXPECT_EQ(VandrelLoot::RetryDelaySeconds(Sent), Seconds) << Sent;
	}
}

TEST(VandrelCorpseRules, OnlyARowDrawingReadyOrTakingKeepsACorpseFromBeingEmptied)
{
	// A corpse without rows counts as emptied, as nothing in it is left to wait for.
	EXPECT_TRUE(WithStages({}).IsEmptied());
	EXPECT_TRUE(WithStages({EStage::Taken, EStage::Taken}).IsEmptied());
	EXPECT_TRUE(WithStages({EStage::Nothing, EStage::Forfeited, EStage::Gone, EStage::Taken}).IsEmptied());
	// One open row is enough to keep the corpse, whatever the other rows have come to.
	EXPECT_FALSE(WithStages({EStage::Taken, EStage::Ready}).IsEmptied());
	EXPECT_FALSE(WithStages({EStage::Taken, EStage::Taking}).IsEmptied());
	EXPECT_FALSE(WithStages({EStage::Drawing, EStage::Nothing}).IsEmptied());
}

TEST(VandrelCorpseRules, ATakesAnswerMovesItsRowByTheServicesWord)
{
	// The first two fields are the input and the rest is what the row must look like afterwards.
	// The table fills them by position, so a new field has to be added to each row of it at the
	// same place.
	struct FCase
	{
		FVandrelLootTakeAnswer Answer;
		bool bExpired;
		EStage Stage;
		EVandrelLootTakeVerdict Verdict;
		int64 Claim;
		bool bUnanswered;
		int32 Tries;
		bool bForfeit;
		bool bLinkGivenUp;
	};
	FVandrelLootTakeAnswer Granted;
	Granted.HttpStatus = 200;
	Granted.bTaken = true;
	Granted.ClaimId = 9001;
	FVandrelLootTakeAnswer Silent;
	Silent.Reason = FName(TEXT("unanswered"));
	using EVerdict = EVandrelLootTakeVerdict;
	// Rows that go back to Ready end with bForfeitWanted equal to bExpired: bag_full gives false
	// before expiry and true after it. Only the unanswered take keeps bTakeUnanswered and counts a
	// try. An already_granted without a claim still ends in Taken, but with claim 0 its link is
	// given up. An unknown word is treated as one to try again, so a new refusal from the service
	// does not lose the row.
	const std::vector<FCase> Cases = {
	    {Granted, false, EStage::Taken, EVerdict::Recorded, 9001, false, 0, true, false},
	    {Silent, false, EStage::Ready, EVerdict::Again, 0, true, 1, false, false},
	    {Refused(TEXT("already_granted"), 8800), false, EStage::Taken, EVerdict::AlreadyHeld, 8800, false, 0,
	     true, false},
	    {Refused(TEXT("already_granted")), false, EStage::Taken, EVerdict::AlreadyHeld, 0, false, 0, true,
	     true},
	    {Refused(TEXT("forfeited")), false, EStage::Forfeited, EVerdict::Final, 0, false, 0, false, false},
	    {Refused(TEXT("roll_produced_nothing")), false, EStage::Nothing, EVerdict::Final, 0, false, 0, true,
	     false},
	    {Refused(TEXT("no_such_roll")), false, EStage::Gone, EVerdict::Final, 0, false, 0, true, false},
	    {Refused(TEXT("roll_not_yours")), false, EStage::Gone, EVerdict::Final, 0, false, 0, true, false},
	    {Refused(TEXT("no_such_character")), false, EStage::Gone, EVerdict::Final, 0, false, 0, true, false},
	    {Refused(TEXT("bag_full")), false, EStage::Ready, EVerdict::Again, 0, false, 0, false, false},
	    {Refused(TEXT("bag_full")), true, EStage::Ready, EVerdict::Again, 0, false, 0, true, false},
	    {Refused(TEXT("a_word_from_later")), false, EStage::Ready, EVerdict::Again, 0, false, 0, false,
	     false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(*Case.Answer.Reason.ToString()));
		// bag_full is in the table twice, so the word alone would not tell which of the two
		// failed.
		SCOPED_TRACE(Case.bExpired);
		FVandrelCorpse Record;
		Record.bExpired = Case.bExpired;
		FVandrelCorpseRow Row;
		// The row starts with values that most answers must change: an unanswered flag to clear, a
		// wait until 50.0 to reset and a wanted forfeit to keep or drop. Starting from defaults,
		// an answer that wrote nothing could pass unnoticed.
		Row.Stage = EStage::Taking;
		Row.TakeKey = TEXT("k-1");
		Row.bTakeUnanswered = true;
		Row.bForfeitWanted = true;
		Row.NextTryAt = 50.0;
		EXPECT_EQ(VandrelLoot::ApplyTakeAnswer(Record, Row, Case.Answer), Case.Verdict);
		EXPECT_EQ(Row.Stage, Case.Stage);
		EXPECT_EQ(Row.ClaimId, Case.Claim);
		EXPECT_EQ(Row.bTakeUnanswered, Case.bUnanswered);
		EXPECT_EQ(Row.TakeTries, Case.Tries);
		EXPECT_EQ(Row.bForfeitWanted, Case.bForfeit);
		EXPECT_EQ(Row.bLinkGivenUp, Case.bLinkGivenUp);
		// This holds for the unanswered take too, so the answer itself sets no wait.
		EXPECT_EQ(Row.NextTryAt, 0.0);
		EXPECT_EQ(Row.TakeKey, FString(TEXT("k-1"))) << "the key outlives every answer";
	}
}

TEST(VandrelCorpseRules, TheLedgerPlansExpiryEmptyingAndTheStopFromScratch)
{
	FVandrelCorpseLedger Ledger;
	int32 Keys = 0;
	// Counts its calls, so Keys shows how many keys the ledger has asked for.
	const auto MakeKey = [&Keys] { return FString::Printf(TEXT("key-%d"), ++Keys); };
	const TArray<TPair<FName, int32>> OneRoll = {TPair<FName, int32>(FName(TEXT("loot_marsh_common")), 1)};
	ASSERT_EQ(Ledger.Add(TEXT(""), FName(TEXT("marsh_deer")), TEXT("Deer"), FVector::ZeroVector, 100.0, 120.0,
	                     {TEXT("c-1")}, OneRoll, MakeKey),
	          nullptr)
	    << "no record without an encounter";
	// The corpse starts at 100.0 and stands 120 s, so it expires at 220.0. Four characters with
	// one roll each give four rows.
	FVandrelCorpse* Record =
	    Ledger.Add(TEXT("E-1"), FName(TEXT("marsh_deer")), TEXT("Deer"), FVector::ZeroVector, 100.0, 120.0,
	               {TEXT("c-1"), TEXT("c-2"), TEXT("c-3"), TEXT("c-4")}, OneRoll, MakeKey);
	ASSERT_NE(Record, nullptr);
	EXPECT_EQ(Ledger.Add(TEXT("e-1"), FName(TEXT("marsh_deer")), TEXT("Deer"), FVector::ZeroVector, 101.0,
	                     120.0, {TEXT("c-1")}, OneRoll, MakeKey),
	          nullptr)
	    << "one record per encounter, ignoring case";
	// Four rows took four keys. The two refused calls, one before and one after, took none.
	EXPECT_EQ(Keys, 4);
	EXPECT_TRUE(Ledger.PlanWork(100.5, 10.0, 1.0).IsEmpty()) << "no draw half a second after";
	// One full second after the start, all four draws fall due together.
	EXPECT_EQ(Ledger.PlanWork(101.0, 10.0, 1.0).Num(), 4);

	// The hunter's roll drawn and untaken; a roll taken under claim 9002 and
	// not linked; a draw never answered; a draw on the wire.
	Record = Ledger.FindByEncounter(TEXT("E-1"));
	// Points straight into the record's array and is used across the ledger calls below. It holds
	// only while no row is added or removed.
	FVandrelCorpseRow* Rows = Record->Rows.GetData();
	Rows[0].Stage = EStage::Ready;
	Rows[0].RollId = 501;
	Rows[1].Stage = EStage::Taken;
	Rows[1].RollId = 502;
	Rows[1].ClaimId = 9002;
	Rows[1].bLinkInFlight = true;
	// A wait until 300.0 reaches past the expiry at 220.0. The draw is therefore not due at 219.0,
	// and at expiry the row goes to Gone without waiting for it.
	Rows[2].NextTryAt = 300.0;
	Rows[3].bDrawInFlight = true;
	EXPECT_TRUE(Ledger.PlanWork(219.0, 10.0, 1.0).IsEmpty()) << "nothing is owed before the clock runs out";
	// 100.0 + 120.0 = 220.0, the first moment of expiry. Row 0 yields the forfeit and the corpse
	// its end. Row 1 adds nothing because its link is already on the wire, row 2 is given up, and
	// row 3 waits for its answer.
	const TArray<FVandrelLootWork> AtExpiry = Ledger.PlanWork(220.0, 10.0, 1.0);
	ASSERT_EQ(AtExpiry.Num(), 2);
	EXPECT_EQ(AtExpiry[0].Kind, EVandrelLootWorkKind::Forfeit);
	EXPECT_EQ(AtExpiry[0].RowIndex, 0);
	EXPECT_EQ(AtExpiry[1].Kind, EVandrelLootWorkKind::EndCorpse);
	EXPECT_EQ(Record->EndReason, FString(TEXT("expired")));
	EXPECT_EQ(Rows[2].Stage, EStage::Gone);
	EXPECT_EQ(Rows[3].Stage, EStage::Drawing) << "its answer decides";
	Record->bGone = true;
	EXPECT_EQ(Ledger.PruneSettled(), 0) << "the forfeit, the link and the draw are owed";
	// The forfeit's and the draw's answers are written in by hand, which leaves the link as the
	// only thing that holds the record.
	Rows[0].bForfeitWanted = false;
	Rows[0].Stage = EStage::Forfeited;
	Rows[3].bDrawInFlight = false;
	Rows[3].Stage = EStage::Gone;
	EXPECT_EQ(Ledger.PruneSettled(), 0) << "the link is owed";
	Rows[1].bLinkInFlight = false;
	Rows[1].bLinked = true;
	EXPECT_EQ(Ledger.CountLinksPending(), 0);
	// Record and Rows are stale once the record is pruned. Record is set anew below, and Rows is
	// not used again.
	EXPECT_EQ(Ledger.PruneSettled(), 1);

	// At the stop, a re-take of an unanswered take is owed at once and only the untouched row is forfeited.
	Record = Ledger.Add(TEXT("e-2"), FName(TEXT("marsh_deer")), TEXT("Deer"), FVector::ZeroVector, 300.0,
	                    120.0, {TEXT("c-1"), TEXT("c-2")}, OneRoll, MakeKey);
	ASSERT_NE(Record, nullptr);
	Record->Rows[0].Stage = EStage::Ready;
	Record->Rows[0].RollId = 601;
	Record->Rows[0].TakeKey = TEXT("take-1");
	Record->Rows[0].bTakeUnanswered = true;
	// The back-off runs to 340.0 but the stop comes at 310.0, so the re-take is planned only if
	// closing overrides the wait.
	Record->Rows[0].NextTryAt = 340.0;
	Record->Rows[1].Stage = EStage::Ready;
	Record->Rows[1].RollId = 602;
	EXPECT_EQ(Ledger.CloseAll(310.0), 1);
	const TArray<FVandrelLootWork> AtStop = Ledger.PlanWork(310.0, 0.0, 1.0);
	ASSERT_EQ(AtStop.Num(), 3);
	// Row 0 is asked again rather than forfeited, since its unanswered take may have been granted.
	EXPECT_EQ(AtStop[0].Kind, EVandrelLootWorkKind::Retake);
	EXPECT_EQ(AtStop[1].Kind, EVandrelLootWorkKind::Forfeit);
	EXPECT_EQ(AtStop[1].RowIndex, 1);
	EXPECT_EQ(AtStop[2].Kind, EVandrelLootWorkKind::EndCorpse);
	EXPECT_EQ(Record->EndReason, FString(TEXT("shutdown")));
	// Planning the corpse's end does not take it down: the record still counts as standing.
	EXPECT_EQ(Ledger.CountStanding(), 1);
}
