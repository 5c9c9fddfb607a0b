// The rules combat feedback and other windows share: the cue's plan and its
// words, number texts and lanes, the envelopes, the capture stages, and the
// stat number, filter chip and pool rules.

#include "Internationalization/Internationalization.h"
#include "Math/Quat.h"
#include "VandrelCombatFeedbackRules.h"
#include "VandrelCraftingFilter.h"
#include "VandrelItem.h"
#include "VandrelItemText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
using namespace VandrelCombatFeedback;

// Turns engine text into std::string, so gtest compares it by content with plain literals and
// prints it readably when a check fails.
std::string Str(const FString& Text)
{
	return Text.ToUtf8();
}

// NaN compares false with everything, so a guard such as Amount <= 0 would let it through. The
// tests pass it in to hold the rules to an explicit answer.
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Infinity = std::numeric_limits<float>::infinity();
} // namespace

// Walks the full product of kind, subject, other side and ability, and states the rule a second
// time in the expectations. A change to MakePlan has to be matched here.
TEST(VandrelCombatPlan, EveryKindSubjectAndSideOfABlowPlansByTheRule)
{
	const EVandrelActionCueKind Kinds[] = {EVandrelActionCueKind::Swing, EVandrelActionCueKind::Cast,
	                                       EVandrelActionCueKind::Hit, EVandrelActionCueKind::Died};
	const EVandrelCueSubject Subjects[] = {EVandrelCueSubject::LocalPlayer, EVandrelCueSubject::RemotePlayer,
	                                       EVandrelCueSubject::Creature, EVandrelCueSubject::Actor};
	int32 Seen = 0;
	for (EVandrelActionCueKind Kind : Kinds)
	{
		for (EVandrelCueSubject Subject : Subjects)
		{
			for (bool bOtherIsLocal : {false, true})
			{
				for (bool bAbility : {false, true})
				{
					// Counted before the early continue below, so swings and casts are part of the
					// total too.
					++Seen;
					const FVandrelFeedbackPlan Plan = MakePlan(Kind, Subject, bOtherIsLocal, bAbility, 8.0f);
					// EXPECT failures do not stop the loops, so each message carries the
					// combination as numbers: kind/subject/other is local/ability.
					const std::string Case = std::to_string(static_cast<int>(Kind)) + "/" +
					                         std::to_string(static_cast<int>(Subject)) + "/" +
					                         std::to_string(bOtherIsLocal) + "/" + std::to_string(bAbility);
					// Swings and casts must plan nothing even though the amount passed is 8, so a
					// blow gives feedback when it lands, not when it starts.
					const bool bLanded =
					    Kind == EVandrelActionCueKind::Hit || Kind == EVandrelActionCueKind::Died;
					const bool bCreature = Subject == EVandrelCueSubject::Creature;
					const bool bLocal = Subject == EVandrelCueSubject::LocalPlayer;
					if (!bLanded)
					{
						EXPECT_TRUE(Plan.IsEmpty()) << Case;
						EXPECT_FALSE(Plan.bTaken) << Case;
						continue;
					}
					EXPECT_EQ(Plan.bFlash, bCreature) << Case;
					// A killing blow still flashes the creature but does not stagger it.
					EXPECT_EQ(Plan.bStagger, bCreature && Kind == EVandrelActionCueKind::Hit) << Case;
					// A number needs the local player on one side of the blow. A creature hit by
					// someone else flashes and sounds, but shows no number.
					EXPECT_EQ(Plan.bNumber, bLocal || bOtherIsLocal) << Case;
					EXPECT_EQ(Plan.bTaken, bLocal) << Case;
					// The order of these choices is the rule: a kill outranks a taken blow, and a
					// taken blow outranks an ability. An ability that hits the local player sounds
					// Taken, and one that kills them sounds Kill.
					const EVandrelImpactSound Want = Kind == EVandrelActionCueKind::Died
					                                     ? EVandrelImpactSound::Kill
					                                 : bLocal   ? EVandrelImpactSound::Taken
					                                 : bAbility ? EVandrelImpactSound::Ability
					                                            : EVandrelImpactSound::Weapon;
					EXPECT_EQ(Plan.Sound, Want) << Case;
				}
			}
		}
	}
	// 4 kinds x 4 subjects x 2 sides x 2 ability flags = 64, which guards against a loop that
	// silently skips cases.
	EXPECT_EQ(Seen, 64);
}

TEST(VandrelCombatPlan, NoDamagePlansNothingAndThePartsReadInTheirOrder)
{
	// Both calls would plan something at a positive amount: the creature hit a flash, stagger,
	// number and sound, the player's death a number and the kill sound. An empty plan can
	// therefore come only from the amount.
	for (float Amount : {0.0f, -3.0f, NaN})
	{
		EXPECT_TRUE(MakePlan(EVandrelActionCueKind::Hit, EVandrelCueSubject::Creature, true, false, Amount)
		                .IsEmpty());
		EXPECT_TRUE(
		    MakePlan(EVandrelActionCueKind::Died, EVandrelCueSubject::LocalPlayer, false, false, Amount)
		        .IsEmpty());
	}
	struct FCase
	{
		EVandrelActionCueKind Kind;
		EVandrelCueSubject Subject;
		bool bOtherIsLocal;
		bool bAbility;
		float Amount;
		const char* Expected;
	};
	// The strings fix the order of the parts as flash, stagger, number, sound. Parts that are not
	// planned leave no gap, and an empty plan reads "nothing".
	const FCase Cases[] = {
	    {EVandrelActionCueKind::Swing, EVandrelCueSubject::Creature, true, false, 8.0f, "nothing"},
	    {EVandrelActionCueKind::Hit, EVandrelCueSubject::Creature, true, false, 8.0f,
	     "flash, stagger, number 8 (dealt), sound weapon"},
	    {EVandrelActionCueKind::Hit, EVandrelCueSubject::Creature, false, true, 8.0f,
	     "flash, stagger, sound ability"},
	    {EVandrelActionCueKind::Hit, EVandrelCueSubject::LocalPlayer, false, false, 5.0f,
	     "number 5 (taken), sound taken"},
	    {EVandrelActionCueKind::Died, EVandrelCueSubject::Creature, true, false, 100.0f,
	     "flash, number 100 (dealt), sound kill"},
	};
	for (const FCase& Case : Cases)
	{
		const FVandrelFeedbackPlan Plan =
		    MakePlan(Case.Kind, Case.Subject, Case.bOtherIsLocal, Case.bAbility, Case.Amount);
		EXPECT_EQ(Str(DescribePlan(Plan, Plan.bNumber ? NumberText(Case.Amount) : FString())), Case.Expected);
	}
	// A plan built by hand with a number but no text: the dash stands in for the missing text. The
	// result also pins the defaults, since nothing but a dealt number is described.
	FVandrelFeedbackPlan NoText;
	NoText.bNumber = true;
	EXPECT_EQ(Str(DescribePlan(NoText, FString())), "number - (dealt)");

	std::string Words;
	for (EVandrelImpactSound Sound :
	     {EVandrelImpactSound::Weapon, EVandrelImpactSound::Ability, EVandrelImpactSound::Taken,
	      EVandrelImpactSound::Kill, EVandrelImpactSound::None})
	{
		Words += (Words.empty() ? "" : " ") + Str(ImpactWord(Sound));
	}
	EXPECT_EQ(Words, "weapon ability taken kill none");
	EXPECT_TRUE(RunsFeedback(false));
	EXPECT_FALSE(RunsFeedback(true));
}

TEST(VandrelCombatNumbers, TextsRoundHalvesUpShowAtLeastOneAndNeverOverflow)
{
	struct FCase
	{
		float Amount;
		const char* Expected;
	};
	// Halves go up (7.5 gives 8, 7.49 gives 7), and a positive amount that would round to 0 shows
	// 1. Zero, negative, NaN and infinite amounts give no text, while finite amounts too large for
	// a signed 64-bit integer stop at its maximum.
	const FCase Cases[] = {
	    {8.0f, "8"},
	    {7.5f, "8"},
	    {7.49f, "7"},
	    {120.0f, "120"},
	    {0.4f, "1"},
	    {0.01f, "1"},
	    {0.0f, ""},
	    {-5.0f, ""},
	    {NaN, ""},
	    {Infinity, ""},
	    {1e30f, "9223372036854775807"},
	    {std::numeric_limits<float>::max(), "9223372036854775807"},
	    // The largest float below 2^63 still converts exactly.
	    {9.2233715e18f, "9223371487098961920"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Str(NumberText(Case.Amount)), Case.Expected) << Case.Amount;
	}
	// Lanes repeat 0, 1, -1 with a period of three, also below zero. C++ gives a negative
	// remainder for a negative index, so it has to be shifted: -2 % 3 is -2, plus 3 is 1, which is
	// lane 1.
	const std::pair<int32, int32> Lanes[] = {{0, 0}, {1, 1},   {2, -1}, {3, 0},
	                                         {4, 1}, {-1, -1}, {-2, 1}, {-3, 0}};
	for (const auto& [N, Lane] : Lanes)
	{
		EXPECT_EQ(NumberLane(N), Lane) << N;
	}
}

TEST(VandrelCombatEnvelopes, NumbersFlashStaggerAndFallFollowTheirCurves)
{
	// Numbers over a life of 1.2 s.
	FVandrelNumberEnvelope Start = NumberEnvelope(0.0, 1.2);
	EXPECT_TRUE(Start.bDrawn);
	EXPECT_FLOAT_EQ(Start.Rise, 0.0f);
	EXPECT_FLOAT_EQ(Start.Opacity, 1.0f);
	// 0.72 s is 60% of the life and still fully opaque; at 0.96 s, or 80%, the fade must have
	// begun.
	EXPECT_FLOAT_EQ(NumberEnvelope(0.72, 1.2).Opacity, 1.0f);
	EXPECT_LT(NumberEnvelope(0.96, 1.2).Opacity, 1.0f);
	// The rise is fast first and slow later: halfway through the life it has covered three
	// quarters of the way, as 1 - (1 - 0.5)^2 = 0.75 does.
	EXPECT_NEAR(NumberEnvelope(0.6, 1.2).Rise, 0.75f, 1e-6);
	// The life excludes its end, so an age of exactly 1.2 is already gone, as is an age before the
	// start.
	for (double Age : {1.2, -0.1, 5.0})
	{
		EXPECT_FALSE(NumberEnvelope(Age, 1.2).bDrawn) << Age;
	}
	EXPECT_FALSE(NumberEnvelope(0.0, 0.0).bDrawn);
	EXPECT_FALSE(NumberEnvelope(std::nan(""), 1.2).bDrawn);
	// Starts below any expected rise so that step 0 passes. The last step is at 1.1 s, still
	// inside the life.
	float LastRise = -1.0f;
	for (int32 Step = 0; Step <= 11; ++Step)
	{
		const FVandrelNumberEnvelope Each = NumberEnvelope(Step * 0.1, 1.2);
		EXPECT_GE(Each.Rise, LastRise) << Step;
		EXPECT_GE(Each.Opacity, 0.0f);
		EXPECT_LE(Each.Opacity, 1.0f);
		LastRise = Each.Rise;
	}

	// A flash of 0.12 s.
	const std::pair<double, bool> Flashes[] = {{0.0, true}, {0.119, true}, {0.12, false}, {-0.01, false}};
	for (const auto& [Age, bDraws] : Flashes)
	{
		EXPECT_EQ(FlashDraws(Age, 0.12), bDraws) << Age;
	}
	EXPECT_FALSE(FlashDraws(0.0, 0.0));
	EXPECT_FALSE(FlashDraws(std::nan(""), 0.12));
	EXPECT_FALSE(FlashDraws(0.05, std::nan("")));

	// A stagger of 0.25 s: out at a quarter, back at its end, never out again.
	EXPECT_FLOAT_EQ(StaggerOut(0.0, 0.25), 0.0f);
	// 0.0625 is a quarter of 0.25, where the stagger reaches its full extent.
	EXPECT_FLOAT_EQ(StaggerOut(0.0625, 0.25), 1.0f);
	EXPECT_FLOAT_EQ(StaggerOut(0.25, 0.25), 0.0f);
	EXPECT_FLOAT_EQ(StaggerOut(0.1, 0.0), 0.0f);
	EXPECT_FLOAT_EQ(StaggerOut(std::nan(""), 0.25), 0.0f);
	// Starts above the highest allowed value, so the first sample compared passes. From the peak
	// on, each sample may exceed the one before it only by rounding error.
	float Last = 2.0f;
	for (int32 Step = 0; Step <= 20; ++Step)
	{
		const double Age = Step * 0.0125;
		const float Out = StaggerOut(Age, 0.25);
		EXPECT_GE(Out, 0.0f) << Age;
		EXPECT_LE(Out, 1.0f) << Age;
		if (Age >= 0.0625)
		{
			EXPECT_LE(Out, Last + 1e-6f) << Age;
			Last = Out;
		}
	}

	// A fall of 0.6 s: slow at the tip, lying from its end on.
	EXPECT_FLOAT_EQ(FallFraction(0.0, 0.6), 0.0f);
	EXPECT_FLOAT_EQ(FallFraction(0.6, 0.6), 1.0f);
	// Unlike the flash and the stagger, the fall holds its end value, so a body stays down long
	// after the 0.6 s.
	EXPECT_FLOAT_EQ(FallFraction(30.0, 0.6), 1.0f);
	EXPECT_LT(FallFraction(0.3, 0.6), 0.5f);
	// A fall without length is complete at once, where the stagger of no length above gives 0.
	EXPECT_FLOAT_EQ(FallFraction(0.0, 0.0), 1.0f);
	EXPECT_FLOAT_EQ(FallSide(0.7), 1.0f);
	EXPECT_FLOAT_EQ(FallSide(-0.7), -1.0f);
	// Zero has no sign to follow and counts as the positive side.
	EXPECT_FLOAT_EQ(FallSide(0.0), 1.0f);
}

TEST(VandrelCombatEnvelopes, TheFallRollsAboutTheParentsForwardAxisTowardItsSide)
{
	// The rest yaw of -90 tells the two possible axes apart. A roll about the parent's X axis
	// sends the up vector along Y, while a roll about the turned body's own forward axis would
	// send it along X.
	const FRotator Rest(0.0, -90.0, 0.0);
	const FVector Right = FallenRotation(Rest, 1.0f, 1.0f).Quaternion().GetUpVector();
	const FVector Left = FallenRotation(Rest, -1.0f, 1.0f).Quaternion().GetUpVector();
	EXPECT_GT(Right.Y, 0.99);
	EXPECT_LT(Left.Y, -0.99);
	EXPECT_NEAR(Right.X, 0.0, 0.01);
	EXPECT_NEAR(Left.X, 0.0, 0.01);

	const FRotator Standing = FallenRotation(Rest, 1.0f, 0.0f);
	// Normalizing the difference makes equal angles compare equal, for example 270 and -90, which
	// differ by 360.
	EXPECT_NEAR(FRotator::NormalizeAxis(Standing.Yaw - Rest.Yaw), 0.0, 0.01);
	EXPECT_NEAR(Standing.Pitch, 0.0, 0.01);
	EXPECT_NEAR(Standing.Roll, 0.0, 0.01);

	// With no rest rotation to combine with, the full fall is a plain roll of 90 degrees.
	const FRotator Lying = FallenRotation(FRotator(0.0, 0.0, 0.0), 1.0f, 1.0f);
	EXPECT_NEAR(Lying.Pitch, 0.0, 0.01);
	EXPECT_NEAR(Lying.Yaw, 0.0, 0.01);
	EXPECT_NEAR(Lying.Roll, 90.0, 0.01);
}

TEST(VandrelCombatPreviewStages, EachStageSettlesWhereItsPictureNeedsIt)
{
	EXPECT_EQ(PreviewStages().Num(), 6);
	// Several fall lengths show that the settle time follows the fall passed in and is not a fixed
	// number that happens to fit 0.6.
	for (double Fall : {0.6, 0.3, 1.5})
	{
		const FVandrelPreviewPlan Death = FindPreviewStage(TEXT("death"), Fall);
		ASSERT_TRUE(Death.bFound);
		// ASSERT leaves the test on failure, so Last() below is not called on an empty array.
		ASSERT_EQ(Death.Events.Num(), 3);
		EXPECT_FLOAT_EQ(Death.Events.Last().Amount, 100.0f);
		EXPECT_GE(Death.SettleSeconds - Death.LastEventSeconds, Fall);
		// Feeds the plan's own wait back into the fall curve: at the moment of settling the body
		// must lie fully down.
		EXPECT_FLOAT_EQ(FallFraction(Death.SettleSeconds - Death.LastEventSeconds, Fall), 1.0f) << Fall;
	}
	// Stage names are found regardless of case. With a fall of 0.6 the settle time comes to 2.05
	// s.
	const FVandrelPreviewPlan Capital = FindPreviewStage(TEXT("Death"), 0.6);
	EXPECT_TRUE(Capital.bFound);
	EXPECT_DOUBLE_EQ(Capital.SettleSeconds, 1.4 + 0.6 + 0.05);

	const FVandrelPreviewPlan Hit = FindPreviewStage(TEXT("hit"), 0.6);
	ASSERT_TRUE(Hit.bFound);
	EXPECT_DOUBLE_EQ(Hit.SettleSeconds, 0.46);
	const FVandrelPreviewPlan Numbers = FindPreviewStage(TEXT("numbers"), 0.6);
	ASSERT_EQ(Numbers.Events.Num(), 3);
	EXPECT_DOUBLE_EQ(Numbers.SettleSeconds, 1.47);

	const FVandrelPreviewPlan Down = FindPreviewStage(TEXT("down"), 0.6);
	ASSERT_TRUE(Down.bFound);
	EXPECT_TRUE(Down.bBitesPlayer);
	EXPECT_FALSE(Down.bWake);
	// The bites are summed, so how they are split is left open while their total must stay 120.
	float Bites = 0.0f;
	for (const FVandrelPreviewEvent& Event : Down.Events)
	{
		Bites += Event.Amount;
	}
	EXPECT_FLOAT_EQ(Bites, 120.0f);
	EXPECT_GE(Down.SettleSeconds - Down.LastEventSeconds, 0.6);

	const FVandrelPreviewPlan Wake = FindPreviewStage(TEXT("wake"), 0.6);
	EXPECT_TRUE(Wake.bBitesPlayer && Wake.bWake);
	EXPECT_GT(Wake.SettleSeconds, 0.0);
	const FVandrelPreviewPlan Standing = FindPreviewStage(TEXT("standing"), 0.6);
	// A stage without events is still a found stage, which bFound tells apart from an unknown
	// name.
	EXPECT_TRUE(Standing.bFound);
	EXPECT_TRUE(Standing.Events.IsEmpty());
	EXPECT_DOUBLE_EQ(Standing.SettleSeconds, 0.5);
	EXPECT_FALSE(FindPreviewStage(TEXT("fallen"), 0.6).bFound);
	EXPECT_FALSE(FindPreviewStage(FString(), 0.6).bFound);
}

TEST(VandrelItemText, StatNumbersAreInvariantWholeOrOneDigitAndNeverGrouped)
{
	FInternationalization& I18n = FInternationalization::Get();
	// The current culture is shared by the whole process, so its name is kept here and set back at
	// the end; otherwise later tests would format in German.
	const FString Before = I18n.GetCurrentCulture()->GetName();
	ASSERT_TRUE(I18n.SetCurrentCulture(TEXT("de")));
	// The player's culture writes a comma; the stat numbers do not follow it.
	EXPECT_EQ(Str(FText::AsNumber(12.5f).ToString()), "12,5");
	// 2.25 gives "2.2", so an exact half goes to the even digit here, unlike the combat numbers,
	// which round halves up. Whole values drop the decimal, and 1234 stays free of the separator
	// German grouping would add.
	const std::pair<float, const char*> Cases[] = {
	    {12.5f, "12.5"}, {7.0f, "7"},   {30.0f, "30"}, {1234.0f, "1234"}, {0.5f, "0.5"},
	    {-1.5f, "-1.5"}, {12.0f, "12"}, {7.5f, "7.5"}, {16.0f, "16"},     {1234567.0f, "1234567"},
	    {2.25f, "2.2"},  {0.0f, "0"},
	};
	for (const auto& [Value, Expected] : Cases)
	{
		EXPECT_EQ(Str(VandrelItemText::FormatStatNumber(Value).ToString()), Expected) << Value;
	}
	I18n.SetCurrentCulture(Before);
}

TEST(VandrelCraftingFilter, TheOffHandSlotComesFirstThenTheItemType)
{
	struct FCase
	{
		const TCHAR* Type;
		const TCHAR* Slot;
		EVandrelCraftingChip Expected;
	};
	// Weapon and armour in off_hand both land on OffHand, so the slot is asked before the type.
	// Other slots leave the choice to the type, and a type without its own chip, or none at all,
	// falls to Other. The capitalised rows must match as well.
	const FCase Cases[] = {
	    {TEXT("weapon"), TEXT("main_hand"), EVandrelCraftingChip::Weapons},
	    {TEXT("weapon"), TEXT("ranged"), EVandrelCraftingChip::Weapons},
	    {TEXT("weapon"), TEXT("off_hand"), EVandrelCraftingChip::OffHand},
	    {TEXT("armour"), TEXT("off_hand"), EVandrelCraftingChip::OffHand},
	    {TEXT("armour"), TEXT("chest"), EVandrelCraftingChip::Armour},
	    {TEXT("Armour"), nullptr, EVandrelCraftingChip::Armour},
	    {TEXT("consumable"), nullptr, EVandrelCraftingChip::Consumables},
	    {TEXT("material"), nullptr, EVandrelCraftingChip::Other},
	    {nullptr, nullptr, EVandrelCraftingChip::Other},
	    {TEXT("WEAPON"), TEXT("OFF_HAND"), EVandrelCraftingChip::OffHand},
	};
	for (const FCase& Case : Cases)
	{
		FVandrelItem Item;
		// A null in the table stands for an unset field and becomes NAME_None, so no name is built
		// from a null pointer.
		Item.ItemType = Case.Type != nullptr ? FName(Case.Type) : FName(NAME_None);
		Item.SlotId = Case.Slot != nullptr ? FName(Case.Slot) : FName(NAME_None);
		EXPECT_EQ(VandrelCraftingFilter::ChipOfItem(Item), Case.Expected)
		    << Item.ItemType.ToString().ToUtf8() << "/" << Item.SlotId.ToString().ToUtf8();
	}
}
