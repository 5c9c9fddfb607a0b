// Fresh protocol records and the refusal makers that belong to them.

#include "VandrelActionCue.h"
#include "VandrelAttackRefusal.h"
#include "VandrelCastAnswer.h"
#include "VandrelChatRecords.h"
#include "VandrelCraftResult.h"
#include "VandrelEquipResult.h"
#include "VandrelGatherAnswer.h"
#include "VandrelLogoutAnswer.h"
#include "VandrelLootAnswer.h"
#include "VandrelTalkRefusal.h"
#include "VandrelTargetChoice.h"
#include "VandrelVendorAnswer.h"

#include <gtest/gtest.h>

namespace
{
// A record nobody has filled in reads as a refusal, so it cannot be mistaken for a success, and
// attempt 0 means that none was opened. The refusal tests further down build on these defaults:
// each maker sets a handful of fields and must leave the rest as a fresh record has them.
TEST(VandrelProtocolRecords, FreshRecordsAreRefusalsThatOpenedNoAttempt)
{
	const FVandrelAttackResult Attack;
	EXPECT_EQ(Attack.Verdict, EVandrelAttackVerdict::Refused);
	EXPECT_EQ(Attack.Attempt, 0);
	EXPECT_EQ(Attack.IntervalMs, 0);
	EXPECT_TRUE(Attack.Reason.IsNone());
	EXPECT_FALSE(Attack.Landed());
	EXPECT_EQ(Attack.Target, nullptr);

	const FVandrelCastAnswer Cast;
	EXPECT_EQ(Cast.SlotNo, -1);
	EXPECT_EQ(Cast.Verdict, EVandrelCastVerdict::Refused);
	EXPECT_FALSE(Cast.IsAccepted());

	const FVandrelCraftResult Craft;
	EXPECT_EQ(Craft.Verdict, EVandrelCraftVerdict::Refused);
	EXPECT_EQ(Craft.Attempt, 0);
	EXPECT_TRUE(Craft.Reason.IsNone());

	const FVandrelLogoutAnswer Logout;
	EXPECT_EQ(Logout.State, EVandrelLogoutState::Refused);
	EXPECT_EQ(Logout.Kind, EVandrelLogoutKind::Logout);
	EXPECT_EQ(Logout.RemainingMs, 0);

	// Several defaults from here on are not zero or empty, such as a consumed ingredient and a
	// sort order of 1, so clearing a record by hand is no substitute for building a fresh one.
	EXPECT_TRUE(FVandrelCraftIngredient().bIsConsumed);
	EXPECT_EQ(FVandrelChoiceOption().SortOrder, 1);
	EXPECT_EQ(FVandrelLootRow().State, EVandrelLootRowState::Rolling);
	EXPECT_EQ(FVandrelTalkAnswer().Offer, EVandrelTalkOffer::None);
	EXPECT_EQ(FVandrelTalkAnswer().Choice.Outcome, EVandrelChoiceOutcome::None);
	EXPECT_EQ(FVandrelVendorAnswer().Operation, EVandrelVendorOperation::Sell);
	EXPECT_EQ(FVandrelActionCue().Kind, EVandrelActionCueKind::Swing);
	EXPECT_FALSE(FVandrelTargetChoice().bChosen);
	EXPECT_EQ(FVandrelTargetChoice().Pawn, nullptr);
	EXPECT_FALSE(FVandrelEquipResult().bUnequip);
	EXPECT_TRUE(FVandrelGatherAnswer().NodeId.IsNone());
	EXPECT_FALSE(FVandrelChatLine().bOutgoing);
}

// Both answers cover more than one verdict: a killing blow counts as landed, and a cast is
// accepted under four different values.
TEST(VandrelProtocolRecords, VerdictsThatCountAsLandedOrAccepted)
{
	FVandrelAttackResult Attack;
	const struct
	{
		EVandrelAttackVerdict Verdict;
		bool bLanded;
	} Attacks[] = {{EVandrelAttackVerdict::Refused, false},
	               {EVandrelAttackVerdict::Landed, true},
	               {EVandrelAttackVerdict::Killed, true}};
	for (const auto& Case : Attacks)
	{
		// Only the verdict changes between cases while damage and target keep their defaults, so
		// Landed has to judge by the verdict alone.
		Attack.Verdict = Case.Verdict;
		EXPECT_EQ(Attack.Landed(), Case.bLanded) << static_cast<int>(Case.Verdict);
	}
	FVandrelCastAnswer Cast;
	for (uint8 Value = 0; Value <= 4; ++Value)
	{
		Cast.Verdict = static_cast<EVandrelCastVerdict>(Value);
		// Among these five values 0 alone is not accepted, so the numbering of EVandrelCastVerdict
		// matters. The value is streamed as an int because a uint8 would print as a character.
		EXPECT_EQ(Cast.IsAccepted(), Value != 0) << int(Value);
	}
}

// The four fields are the arguments: attempt, reason, detail and interval. The detail speaks of
// 1400 ms while the interval is 2000; the maker keeps both as given and does not derive one from
// the other.
TEST(VandrelProtocolRecords, AttackRefusalSetsOnlyItsFourFields)
{
	const FVandrelAttackResult Refusal = VandrelCombat::MakeAttackRefusal(
	    4, FName(TEXT("too_soon")), TEXT("your next swing is in 1400 ms"), 2000);
	EXPECT_EQ(Refusal.Attempt, 4);
	EXPECT_EQ(Refusal.Verdict, EVandrelAttackVerdict::Refused);
	EXPECT_FALSE(Refusal.Landed());
	EXPECT_EQ(Refusal.Reason, FName(TEXT("too_soon")));
	EXPECT_EQ(Refusal.Detail, FString(TEXT("your next swing is in 1400 ms")));
	EXPECT_EQ(Refusal.IntervalMs, 2000);
	EXPECT_TRUE(Refusal.CreatureId.IsNone());
	EXPECT_TRUE(Refusal.CreatureName.IsEmpty());
	EXPECT_EQ(Refusal.CreatureLevel, 0);
	// Exact float comparison holds here because these are untouched defaults, not the result of
	// arithmetic.
	EXPECT_EQ(Refusal.Damage, 0.f);
	EXPECT_EQ(Refusal.HealthFractionAfter, 0.f);
	EXPECT_EQ(Refusal.Target, nullptr);
	EXPECT_FALSE(Refusal.bSoftTarget);

	// With no attempt to answer, the caller passes 0, the same value a fresh record carries.
	const FVandrelAttackResult NoHost = VandrelCombat::MakeAttackRefusal(
	    0, FName(TEXT("no_combat_host")), TEXT("this world does not fight"), 0);
	EXPECT_EQ(NoHost.Attempt, 0);
	EXPECT_EQ(NoHost.IntervalMs, 0);
}

// Seven arguments go in and the fields that describe an outcome stay at their defaults. Slot 1
// replaces the fresh record's -1, so a refusal can still be matched to the slot that was pressed.
TEST(VandrelProtocolRecords, CastRefusalSetsOnlyItsSevenFields)
{
	const FVandrelCastAnswer Refusal =
	    FVandrelCastAnswer::Refusal(7, 1, FName(TEXT("vaktare_stand")), TEXT("Stand Fast"),
	                                FName(TEXT("on_cooldown")), TEXT("Stand Fast is ready in 8000 ms"), 8000);
	EXPECT_EQ(Refusal.Attempt, 7);
	EXPECT_EQ(Refusal.SlotNo, 1);
	EXPECT_EQ(Refusal.AbilityId, FName(TEXT("vaktare_stand")));
	EXPECT_EQ(Refusal.Name, FString(TEXT("Stand Fast")));
	EXPECT_EQ(Refusal.Verdict, EVandrelCastVerdict::Refused);
	EXPECT_EQ(Refusal.Reason, FName(TEXT("on_cooldown")));
	EXPECT_EQ(Refusal.Detail, FString(TEXT("Stand Fast is ready in 8000 ms")));
	// On a refusal the wait is in RemainingMs; CooldownMs stays 0 even when the reason is a
	// cooldown.
	EXPECT_EQ(Refusal.RemainingMs, 8000);
	EXPECT_EQ(Refusal.CastTimeMs, 0);
	EXPECT_EQ(Refusal.CooldownMs, 0);
	EXPECT_EQ(Refusal.GcdMs, 0);
	EXPECT_TRUE(Refusal.CostResource.IsNone());
	EXPECT_EQ(Refusal.Spent, 0);
	EXPECT_EQ(Refusal.PoolAfter, 0.f);
	EXPECT_EQ(Refusal.PoolMax, 0.f);
	EXPECT_EQ(Refusal.Damage, 0.f);
	EXPECT_EQ(Refusal.Healing, 0.f);
	EXPECT_EQ(Refusal.DurationMs, 0);
	EXPECT_TRUE(Refusal.TargetName.IsEmpty());
	EXPECT_FALSE(Refusal.bTargetDied);
	EXPECT_EQ(Refusal.Target, nullptr);
	EXPECT_FALSE(Refusal.bSoftTarget);
}

// What is missing is told only in the detail text. The ingredient list stays empty on a refusal,
// so it must not be read as "nothing was needed".
TEST(VandrelProtocolRecords, CraftRefusalSetsOnlyItsFourFields)
{
	const FVandrelCraftResult Refusal =
	    FVandrelCraftResult::Refusal(FName(TEXT("rcp_wpn_reed_bow")), 3, FName(TEXT("missing_ingredients")),
	                                 TEXT("you are short 4 mat_reed_fibre"));
	EXPECT_EQ(Refusal.RecipeId, FName(TEXT("rcp_wpn_reed_bow")));
	EXPECT_EQ(Refusal.Attempt, 3);
	EXPECT_EQ(Refusal.Verdict, EVandrelCraftVerdict::Refused);
	EXPECT_EQ(Refusal.Reason, FName(TEXT("missing_ingredients")));
	EXPECT_EQ(Refusal.Detail, FString(TEXT("you are short 4 mat_reed_fibre")));
	EXPECT_EQ(Refusal.Roll.Value, 0);
	EXPECT_EQ(Refusal.Roll.Threshold, 0);
	EXPECT_EQ(Refusal.Roll.Total, 0);
	EXPECT_EQ(Refusal.Ingredients.Num(), 0);
	EXPECT_EQ(Refusal.Produced.Num(), 0);
	EXPECT_TRUE(Refusal.Profession.ProfessionId.IsNone());
	EXPECT_EQ(Refusal.Profession.Level, 0);
	EXPECT_FALSE(Refusal.Profession.bLevelled);
	EXPECT_EQ(Refusal.TimesCrafted, 0);
	EXPECT_FALSE(Refusal.bReplayed);
	EXPECT_EQ(Refusal.AttemptCostCopper, 0);
	// The number and its flag are checked together, since a bare 0 does not say whether an id was
	// given.
	EXPECT_EQ(Refusal.MutationId, 0);
	EXPECT_FALSE(Refusal.bHasMutationId);
	EXPECT_EQ(Refusal.Quality, 0);
}

// Make keeps the time only for Counting and raises a negative one to 0: 30000 stays 30000, -5
// becomes 0, and 5000 with Refused becomes 0. State, kind and reason pass through as given.
TEST(VandrelProtocolRecords, LogoutAnswerKeepsMillisecondsOnlyWhileCounting)
{
	const struct
	{
		EVandrelLogoutState State;
		int32 Given;
		int32 Kept;
	} Cases[] = {
	    {EVandrelLogoutState::Counting, 30000, 30000}, {EVandrelLogoutState::Counting, -5, 0},
	    {EVandrelLogoutState::Refused, 5000, 0},       {EVandrelLogoutState::Finished, 100, 0},
	    {EVandrelLogoutState::Cancelled, 100, 0},
	};
	for (const auto& Case : Cases)
	{
		const FVandrelLogoutAnswer Answer = FVandrelLogoutAnswer::Make(Case.State, EVandrelLogoutKind::Exit,
		                                                               Case.Given, FName(TEXT("in_combat")));
		EXPECT_EQ(Answer.State, Case.State);
		EXPECT_EQ(Answer.Kind, EVandrelLogoutKind::Exit);
		EXPECT_EQ(Answer.RemainingMs, Case.Kept) << static_cast<int>(Case.State) << " " << Case.Given;
		EXPECT_EQ(Answer.Reason, FName(TEXT("in_combat")));
	}
}

// The refusal is a complete answer of its own, so putting it in place of an earlier one leaves no
// old line, entry or choice behind.
TEST(VandrelProtocolRecords, TalkRefusalResetsTheAnswer)
{
	const FVandrelTalkAnswer Refusal =
	    VandrelTalk::MakeRefusal(FName(TEXT("npc_smith")), 3, FName(TEXT("out_of_reach")), TEXT("too far"));
	EXPECT_EQ(Refusal.NpcId, FName(TEXT("npc_smith")));
	EXPECT_EQ(Refusal.Attempt, 3);
	EXPECT_EQ(Refusal.Reason, FName(TEXT("out_of_reach")));
	EXPECT_EQ(Refusal.Detail, FString(TEXT("too far")));
	EXPECT_EQ(Refusal.Offer, EVandrelTalkOffer::None);
	EXPECT_TRUE(Refusal.Line.IsEmpty());
	EXPECT_TRUE(Refusal.LineKey.IsNone());
	EXPECT_TRUE(Refusal.Name.IsEmpty());
	EXPECT_FALSE(Refusal.bActed);
	EXPECT_EQ(Refusal.Entries.Num(), 0);
	EXPECT_TRUE(Refusal.Choice.ChoiceId.IsNone());
	// A fresh answer has no reason; a set reason is what tells the refusal apart from it.
	EXPECT_TRUE(FVandrelTalkAnswer().Reason.IsNone());
}

// The copy is changed in two ways, an edited element and an added one, because storage shared with
// the source could show up through either.
TEST(VandrelProtocolRecords, CopiesShareNothingWithTheirSource)
{
	FVandrelCraftResult Source;
	// The values are matched to fields by position, so reordering the struct's fields changes what
	// this row means.
	Source.Ingredients.Add(FVandrelCraftIngredient{FName(TEXT("mat_reed_fibre")), 4, true, 4, 0});
	FVandrelCraftResult Copy = Source;
	Copy.Ingredients[0].Consumed = 1;
	Copy.Ingredients.Add(FVandrelCraftIngredient());
	EXPECT_EQ(Source.Ingredients.Num(), 1);
	EXPECT_EQ(Source.Ingredients[0].Consumed, 4);
}
} // namespace
