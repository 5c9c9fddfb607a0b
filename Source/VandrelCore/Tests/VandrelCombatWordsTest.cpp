// The shared vocabularies of swings and casts as tables: the attack and cast
// refusal words, the cast outcome labels, the effect keys with their policies,
// the pool refusal words, and the spawn tag and seeded draw of the creature
// spawner.

#include "VandrelCombatWords.h"
#include "Containers/StringConv.h"
#include "VandrelAttackRefusal.h"
#include "VandrelEffectKeys.h"
#include "VandrelSpawnDraws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
// Pins the attack, cast and effect vocabularies by comparing them, in order, with tables written
// out here, then checks spawn tags and seeded draws by worked cases. Words turns an FName array
// into UTF-8 strings, so a list is compared with a plain vector in one assertion, and
// ExpectDistinctSnakeWords adds the rule on shape and repeats. The tests need no world and share
// no fixture. Since order is compared too, adding or moving a word in the program needs the same
// edit in the table.
std::vector<std::string> Words(const TArray<FName>& Names)
{
	std::vector<std::string> Out;
	for (const FName& Name : Names)
	{
		Out.push_back(TCHAR_TO_UTF8(*Name.ToString()));
	}
	return Out;
}

// An empty word fails, and so does a capital, digit or space: too_soon passes, Focus does not. A
// vocabulary word with a digit would need this rule widened first.
bool IsSnakeWord(const std::string& Word)
{
	if (Word.empty())
	{
		return false;
	}
	for (const char Letter : Word)
	{
		if (!((Letter >= 'a' && Letter <= 'z') || Letter == '_'))
		{
			return false;
		}
	}
	return true;
}

void ExpectDistinctSnakeWords(const std::vector<std::string>& List)
{
	// The set drops repeats, so the sizes agree only when no word occurs twice; 17 words with one
	// repeated would give 16 against 17.
	EXPECT_EQ(std::set<std::string>(List.begin(), List.end()).size(), List.size());
	for (const std::string& Word : List)
	{
		EXPECT_TRUE(IsSnakeWord(Word)) << Word;
	}
}
} // namespace

TEST(VandrelCombatWords, ListsHoldTheirWordsInOrder)
{
	const std::vector<std::string> Attack = {
	    "not_admitted",        "no_pawn",   "dead",         "too_soon",
	    "no_target",           "no_damage", "no_reach_row", "no_interval_row",
	    "no_combat_host",      "not_built", "target_gone",  "invalid_target",
	    "target_dead",         "too_close", "out_of_range", "not_facing",
	    "not_in_line_of_sight"};
	const std::vector<std::string> Cast = {"not_admitted",
	                                       "no_pawn",
	                                       "dead",
	                                       "empty_slot",
	                                       "unknown_ability",
	                                       "already_casting",
	                                       "on_global_cooldown",
	                                       "on_cooldown",
	                                       "locked_out",
	                                       "insufficient_stamina",
	                                       "insufficient_focus",
	                                       "insufficient_weave",
	                                       "no_target",
	                                       "too_close",
	                                       "not_facing",
	                                       "target_gone",
	                                       "invalid_target",
	                                       "target_dead",
	                                       "out_of_range",
	                                       "not_in_line_of_sight",
	                                       "effect_not_built"};
	const std::vector<std::string> Outcomes = {"landed", "refused", "interrupted", "target_lost"};

	EXPECT_EQ(Words(VandrelCombat::AttackReasons()), Attack);
	EXPECT_EQ(Words(VandrelCombat::CastReasons()), Cast);
	EXPECT_EQ(Words(VandrelCombat::CastOutcomeLabels()), Outcomes);
	for (const auto* List : {&Attack, &Cast, &Outcomes})
	{
		ExpectDistinctSnakeWords(*List);
	}
	// A fresh attack list on every call; the others are the same object.
	TArray<FName> Changed = VandrelCombat::AttackReasons();
	// Changed is the test's own copy, so the next call must still return all 17 words of the table
	// above.
	Changed.Empty();
	EXPECT_EQ(VandrelCombat::AttackReasons().Num(), 17);
	// Equal addresses show that one lasting object is returned by reference; returned by value,
	// this line would not compile.
	EXPECT_EQ(&VandrelCombat::CastReasons(), &VandrelCombat::CastReasons());
	// The controller's own word is an attack word and no cast word.
	EXPECT_EQ(std::count(Cast.begin(), Cast.end(), "no_combat_host"), 0);

	struct FPoolCase
	{
		const TCHAR* Resource;
		const char* Word;
	};
	// FName compares without regard to case, so Focus finds the focus pool. A name outside the
	// three pools gives the none name, whose text is None.
	for (const FPoolCase& Case : std::vector<FPoolCase>{{TEXT("stamina"), "insufficient_stamina"},
	                                                    {TEXT("Focus"), "insufficient_focus"},
	                                                    {TEXT("weave"), "insufficient_weave"},
	                                                    {TEXT("health"), "None"},
	                                                    {TEXT("mana"), "None"}})
	{
		EXPECT_EQ(TCHAR_TO_UTF8(*VandrelCombat::InsufficientPoolReason(FName(Case.Resource)).ToString()),
		          std::string(Case.Word))
		    << TCHAR_TO_UTF8(Case.Resource);
	}
	EXPECT_EQ(VandrelCombat::DamageKey(), FName(TEXT("damage")));

	const FVandrelAttackResult Refusal = VandrelCombat::MakeAttackRefusal(
	    4, FName(TEXT("too_soon")), TEXT("your next swing is in 1400 ms"), 2000);
	EXPECT_EQ(Refusal.Attempt, 4);
	EXPECT_FALSE(Refusal.Landed());
	EXPECT_EQ(Refusal.IntervalMs, 2000);
}

TEST(VandrelCombatWords, EffectKeysCarryTheirPolicies)
{
	using EPolicy = EVandrelEffectKeyPolicy;
	struct FKeyCase
	{
		const char* Key;
		EPolicy Policy;
	};
	// Order matters here as well. The first eleven keys are Interpreted, binds alone is Refused,
	// and threat_flat, diminishing_returns and scales_with are Counted.
	const std::vector<FKeyCase> Vocabulary = {{"damage_flat", EPolicy::Interpreted},
	                                          {"damage_scale", EPolicy::Interpreted},
	                                          {"heal_flat", EPolicy::Interpreted},
	                                          {"heal_scale", EPolicy::Interpreted},
	                                          {"duration_ms", EPolicy::Interpreted},
	                                          {"tick_ms", EPolicy::Interpreted},
	                                          {"radius_m", EPolicy::Interpreted},
	                                          {"targets", EPolicy::Interpreted},
	                                          {"damage_taken_scale", EPolicy::Interpreted},
	                                          {"damage_dealt_scale", EPolicy::Interpreted},
	                                          {"haste_scale", EPolicy::Interpreted},
	                                          {"threat_flat", EPolicy::Counted},
	                                          {"binds", EPolicy::Refused},
	                                          {"diminishing_returns", EPolicy::Counted},
	                                          {"scales_with", EPolicy::Counted}};
	std::vector<std::string> Keys;
	for (const FKeyCase& Case : Vocabulary)
	{
		Keys.push_back(Case.Key);
		EXPECT_EQ(VandrelAbility::EffectKeyPolicy(FName(Case.Key)), Case.Policy) << Case.Key;
	}
	EXPECT_EQ(Words(VandrelAbility::KnownEffectKeys()), Keys);
	// The labels are the fifteen keys in the same order with two extra words at the end, 17 in
	// all.
	std::vector<std::string> Labels = Keys;
	Labels.push_back("unknown_to_this_build");
	Labels.push_back("redirect_no_neighbour");
	EXPECT_EQ(Words(VandrelAbility::EffectKeyLabels()), Labels);
	ExpectDistinctSnakeWords(Labels);
	// duration_s is unknown although duration_ms is known, so the unit is part of the key.
	// unknown_to_this_build is a label only and has no policy of its own.
	for (const char* Outside : {"ecosystem_pressure", "duration_s", "unknown_to_this_build"})
	{
		EXPECT_EQ(VandrelAbility::EffectKeyPolicy(FName(Outside)), EPolicy::Unknown) << Outside;
	}

	// Numbers, then flags, then words.
	FVandrelAbility Row;
	// The maps are filled in the reverse of the order expected back, so the result cannot come
	// from the order of insertion. duration_s is listed although its policy is Unknown:
	// EffectKeysOf reports what the row holds and filters nothing.
	Row.EffectWords.Add(FName(TEXT("scales_with")), TEXT("strength"));
	Row.EffectFlags.Add(FName(TEXT("binds")), true);
	Row.EffectNumbers.Add(FName(TEXT("damage_flat")), 12.0);
	Row.EffectNumbers.Add(FName(TEXT("duration_s")), 3.0);
	EXPECT_EQ(Words(VandrelAbility::EffectKeysOf(Row)),
	          (std::vector<std::string>{"damage_flat", "duration_s", "binds", "scales_with"}));
	EXPECT_TRUE(VandrelAbility::EffectKeysOf(FVandrelAbility()).IsEmpty());
}

TEST(VandrelCombatWords, SpawnTagAndSeededDraws)
{
	const FName Tag = VandrelCreatures::SpawnTag(FName(TEXT("sumphjort")));
	EXPECT_EQ(Tag, FName(TEXT("spawn:sumphjort")));
	EXPECT_EQ(Tag.ToString().Left(6), FString(TEXT("spawn:")));

	// Two streams with one seed must agree draw by draw, which holds only while the loop calls
	// DrawInRange once on each stream in every pass.
	FRandomStream Stream(4711);
	FRandomStream Again(4711);
	std::set<int32> Seen;
	for (int32 Draw = 0; Draw < 200; ++Draw)
	{
		const int32 Value = VandrelCreatures::DrawInRange(2, 6, Stream);
		EXPECT_GE(Value, 2);
		EXPECT_LE(Value, 6);
		EXPECT_EQ(VandrelCreatures::DrawInRange(2, 6, Again), Value);
		Seen.insert(Value);
	}
	// Both ends are inclusive: 200 draws over the five values 2 to 6 must reach 2 and 6. The seed
	// is fixed, so the outcome does not vary between runs.
	EXPECT_TRUE(Seen.count(2) == 1 && Seen.count(6) == 1);

	struct FDrawCase
	{
		int32 Lower;
		int32 Upper;
		int32 Expected;
	};
	// A reversed range gives its first argument, so 6..2 yields 6; 0..0 yields 1 and not 0; 4..4
	// yields 4.
	for (const FDrawCase& Case : std::vector<FDrawCase>{{6, 2, 6}, {0, 0, 1}, {4, 4, 4}})
	{
		FRandomStream Fixed(99);
		EXPECT_EQ(VandrelCreatures::DrawInRange(Case.Lower, Case.Upper, Fixed), Case.Expected)
		    << Case.Lower << ".." << Case.Upper;
	}
	// A reversed range leaves the stream where it was.
	FRandomStream Left(7);
	FRandomStream Untouched(7);
	VandrelCreatures::DrawInRange(6, 2, Left);
	// The next fractions are equal only if the reversed draw took nothing; one hidden draw would
	// put Left a step ahead.
	EXPECT_EQ(Left.GetFraction(), Untouched.GetFraction());
}
