// The small rules of the seat's saves and chat membership: the periodic save's
// interval, slots, phases and verdicts, which answer moves the baseline; the
// membership step after a refused line, the arrival's wait, and the order in
// which a chat request's refusal words are tried.

#include "Containers/StringConv.h"
#include "VandrelChat.h"
#include "VandrelGameMode.h"
#include "VandrelPositionSave.h"
#include "VandrelZoneChat.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using V = EVandrelPositionSaveVerdict;
using S = EVandrelChatMembershipStep;

// The interval is first stretched to a multiple of the pump's tick, then divided by the tick to
// give its slots. The table is float-exact, so both results must come out as whole multiples with
// no residue.
TEST(VandrelZoneSeatRules, AnIntervalIsRoundedUpToWholeTicksAndSpreadOverItsSlots)
{
	struct FCase
	{
		float Interval;
		float Tick;
		float Effective;
		int32 Slots;
	};
	// With a 15 s tick, 20 becomes 30 and has 2 slots, 29.9 becomes 30 as well, and 301 just
	// spills over 20 ticks into 21, which is 315. Anything above zero gets at least one tick, so
	// 0.5 becomes 15. A zero or negative interval, or a zero tick, gives 0 s and 0 slots, which
	// means off.
	for (const FCase& Case :
	     {FCase{60, 15, 60, 4}, FCase{30, 15, 30, 2}, FCase{15, 15, 15, 1}, FCase{20, 15, 30, 2},
	      FCase{0.5f, 15, 15, 1}, FCase{29.9f, 15, 30, 2}, FCase{300, 15, 300, 20}, FCase{301, 15, 315, 21},
	      FCase{0, 15, 0, 0}, FCase{-30, 15, 0, 0}, FCase{60, 0, 0, 0}, FCase{5, 15, 15, 1}})
	{
		EXPECT_EQ(VandrelPositionSave::RoundUpToTicks(Case.Interval, Case.Tick), Case.Effective)
		    << Case.Interval;
		// Takes the expected effective value from the row, not the one just computed, so a
		// rounding failure does not also show up as a slot failure.
		EXPECT_EQ(VandrelPositionSave::SlotsPerInterval(Case.Effective, Case.Tick), Case.Slots)
		    << Case.Interval;
	}
	// The rows pass an already rounded interval, so a negative interval and a zero tick beside a
	// real interval are tried directly here.
	EXPECT_EQ(VandrelPositionSave::SlotsPerInterval(-60, 15), 0);
	EXPECT_EQ(VandrelPositionSave::SlotsPerInterval(60, 0), 0);
}

TEST(VandrelZoneSeatRules, ACharactersPhaseComesFromTheEnginesCaseInsensitiveCrcOfItsId)
{
	EXPECT_EQ(VandrelPositionSave::CaseInsensitiveCrc(TEXT("abc")), 0xC05C9C7Bu);
	// The pinned phase matches the CRC's low 16 bits taken as a fraction of the interval: 0x9C7B
	// is 40059, and 40059 / 65536 * 60 is about 36.675.
	EXPECT_NEAR(VandrelPositionSave::PhaseSeconds(TEXT("abc"), 60.0f), 36.675f, 0.0005f);
	EXPECT_EQ(VandrelPositionSave::PhaseSeconds(TEXT("ABC"), 60.0f),
	          VandrelPositionSave::PhaseSeconds(TEXT("abc"), 60.0f));
	EXPECT_EQ(VandrelPositionSave::PhaseSeconds(TEXT("abc"), 0.0f), 0.0f);
	// The ids differ only in their last twelve hex digits, the hard case for spreading characters
	// over the interval.
	std::set<int32> Quarters;
	for (int32 N = 0; N < 400; ++N)
	{
		const FString Id = FString::Printf(TEXT("fd270fe8-1c4b-4a3d-9f2e-%012x"), N);
		const float Phase = VandrelPositionSave::PhaseSeconds(Id, 60.0f);
		ASSERT_GE(Phase, 0.0f) << N;
		// The phase must stay below the interval itself; at exactly 60 the cast below would
		// produce a fifth quarter, 4.
		ASSERT_LT(Phase, 60.0f) << N;
		EXPECT_EQ(Phase, VandrelPositionSave::PhaseSeconds(Id, 60.0f));
		Quarters.insert(static_cast<int32>(Phase / 15.0f));
	}
	EXPECT_EQ(Quarters.size(), 4u) << "every quarter of the interval holds some";
	EXPECT_NE(VandrelPositionSave::PhaseSeconds(TEXT("fd270fe8-1c4b-4a3d-9f2e-000000000001"), 60.0f),
	          VandrelPositionSave::PhaseSeconds(TEXT("fd270fe8-1c4b-4a3d-9f2e-000000000002"), 60.0f));
}

TEST(VandrelZoneSeatRules, EachControllerGetsTheFirstVerdictThatHoldsAndOnlyARecordedSaveMovesTheBaseline)
{
	// The rows follow the order of the checks: untracked, not due, unreadable, no baseline, then
	// distance. Each early row also carries a later fact that would have decided otherwise, such
	// as 9000 uu moved while not due.
	struct FCase
	{
		bool bTracked;
		bool bDue;
		bool bReadable;
		bool bBaseline;
		double Moved;
		V Verdict;
	};
	// The threshold is inclusive: 49.99 is unmoved and 50 is written. Without a baseline the
	// distance means nothing, so 0 moved still writes.
	for (const FCase& Case :
	     {FCase{false, false, true, false, 0, V::FirstSample},
	      FCase{false, true, false, false, 0, V::FirstSample},
	      FCase{true, false, true, true, 9000, V::NotDue},
	      FCase{true, true, false, true, 4000, V::NoPosition}, FCase{true, true, true, false, 0, V::Write},
	      FCase{true, true, true, true, 0, V::Unmoved}, FCase{true, true, true, true, 49.99, V::Unmoved},
	      FCase{true, true, true, true, 50, V::Write}, FCase{true, true, true, true, 10000, V::Write}})
	{
		EXPECT_EQ(VandrelPositionSave::Judge(Case.bTracked, Case.bDue, Case.bReadable, Case.bBaseline,
		                                     Case.Moved, VandrelPositionSave::MovementThreshold),
		          Case.Verdict)
		    << Case.bTracked << Case.bDue << Case.bReadable << Case.bBaseline << " " << Case.Moved;
	}
	EXPECT_TRUE(VandrelPositionSave::ShouldAdvanceBaseline(EVandrelWriteVerdict::Done));
	// Final and RetryLater both leave the old baseline, so the distance is still measured from the
	// last recorded place and the next due pass tries again.
	EXPECT_FALSE(VandrelPositionSave::ShouldAdvanceBaseline(EVandrelWriteVerdict::Final));
	EXPECT_FALSE(VandrelPositionSave::ShouldAdvanceBaseline(EVandrelWriteVerdict::RetryLater));
}

TEST(VandrelZoneSeatRules, ARefusedLinesWordDecidesTheMembershipStepAndTheArrivalWaitsOnlyForHistory)
{
	struct FCase
	{
		const TCHAR* Word;
		bool bZoneLine;
		bool bKnown;
		S Step;
	};
	// For not_in_channel both flags must hold to join the zone's channel directly; otherwise the
	// list is read first. For no_such_channel only the zone-line flag counts, and an unknown word
	// does nothing.
	for (const FCase& Case :
	     {FCase{TEXT("channel_answered"), true, true, S::JoinZone},
	      FCase{TEXT("channel_answered"), true, false, S::JoinZone},
	      FCase{TEXT("channel_answered"), false, true, S::JoinZone},
	      FCase{TEXT("not_in_channel"), true, true, S::JoinZone},
	      FCase{TEXT("NOT_IN_CHANNEL"), true, false, S::ReadChannelList},
	      FCase{TEXT("not_in_channel"), false, true, S::ReadChannelList},
	      FCase{TEXT("no_such_channel"), true, true, S::ForgetZoneChannel},
	      FCase{TEXT("no_such_channel"), true, false, S::ForgetZoneChannel},
	      FCase{TEXT("no_such_channel"), false, true, S::Nothing},
	      FCase{TEXT("muted"), true, true, S::Nothing}, FCase{TEXT("something_new"), true, true, S::Nothing}})
	{
		// The word goes through FName, which compares without case, so the upper-case row behaves
		// like the lower-case one.
		EXPECT_EQ(VandrelZoneChat::MembershipStepFor(FName(Case.Word), Case.bZoneLine, Case.bKnown),
		          Case.Step)
		    << TCHAR_TO_UTF8(Case.Word) << Case.bZoneLine << Case.bKnown;
	}
	// Both arguments have to ask for the wait: a false flag or a history of 0 lets the arrival go
	// at once.
	EXPECT_TRUE(VandrelZoneChat::ArrivalWaits(true, 20));
	EXPECT_FALSE(VandrelZoneChat::ArrivalWaits(true, 0));
	EXPECT_FALSE(VandrelZoneChat::ArrivalWaits(false, 20));
	EXPECT_FALSE(VandrelZoneChat::ArrivalWaits(false, 0));
}

TEST(VandrelZoneSeatRules, AChatRequestsRefusalIsTheFirstWordWhoseFactHolds)
{
	// Every fact failing, then one failure cleared at a time from the top.
	const char* Words[] = {"not_admitted",    "empty",          "too_fast",   "muted",   "no_guild",
	                       "target_not_here", "target_is_self", "no_channel", "not_sent"};
	const TArray<FName> ZoneWords = VandrelChat::ZoneReasons();
	for (int32 Cleared = 0; Cleared <= 9; ++Cleared)
	{
		bool Fails[9];
		for (int32 Index = 0; Index < 9; ++Index)
		{
			// With Cleared at 2, facts 0 and 1 pass and the rest fail, so the answer must be the
			// third word, too_fast.
			Fails[Index] = Index >= Cleared;
		}
		// The first and last arguments state that something is in order, the seven between state a
		// fault, hence the two negations.
		const FName Word = AVandrelGameMode::ChatRefusalWord(
		    !Fails[0], Fails[1], Fails[2], Fails[3], Fails[4], Fails[5], Fails[6], Fails[7], !Fails[8]);
		if (Cleared == 9)
		{
			// This branch also keeps Cleared from indexing past the nine words.
			EXPECT_EQ(Word, NAME_None) << "every fact passing: post it";
			continue;
		}
		EXPECT_EQ(Word, FName(Words[Cleared])) << Cleared;
		// A refusal word outside the zone's own list of reasons would fail here.
		EXPECT_TRUE(ZoneWords.Contains(Word)) << Words[Cleared];
	}
	// With the social client ready and one other fact failing.
	EXPECT_EQ(AVandrelGameMode::ChatRefusalWord(true, false, true, false, false, false, false, false, true),
	          FName(TEXT("too_fast")));
	// In the loop everything below the chosen word fails too; these calls show that a word is also
	// found when it is the only failure.
	EXPECT_EQ(AVandrelGameMode::ChatRefusalWord(true, false, false, true, false, false, false, false, true),
	          FName(TEXT("muted")));
	EXPECT_EQ(AVandrelGameMode::ChatRefusalWord(true, false, false, false, false, true, false, false, true),
	          FName(TEXT("target_not_here")));
	EXPECT_EQ(AVandrelGameMode::ChatRefusalWord(true, false, false, false, false, false, false, true, true),
	          FName(TEXT("no_channel")));
}
} // namespace
