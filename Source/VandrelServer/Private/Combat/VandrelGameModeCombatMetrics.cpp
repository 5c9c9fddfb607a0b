// The fighting families of the zone's metrics page: swings, target claims and
// sight traces, casts, and the rows the zone judges them against. A word list
// prints one line per word in its order, zeros included.

#include "VandrelCombatWords.h"
#include "VandrelContentClient.h"
#include "VandrelEffectKeys.h"
#include "VandrelGameMode.h"
#include "VandrelZoneMetrics.h"

using VandrelZoneMetrics::Count;
using VandrelZoneMetrics::Family;
using VandrelZoneMetrics::Label;

namespace
{
// Takes the region apart from the other labels, so a family with no label of its own passes an
// empty string and still names its zone.
void Line(FString& Page, const TCHAR* Name, const FString& Region, const FString& Labels,
          const FString& Value)
{
	VandrelZoneMetrics::Sample(Page, Name, Region, Labels, Value);
}
} // namespace

// The fighting families of the metrics page, every word of a list in its order.
void AVandrelGameMode::AppendCombatMetrics(FString& Page)
{
	// Read once and handed to both halves, so every sample of one page carries the same region
	// text.
	const FString Region = RegionText();
	AppendFightingFamilies(Page, Region);
	AppendSwingRowFamilies(Page, Region);
}

// Appends to Page and reads the running counts of SwingState, CastState and TargetState. Each
// Family call comes before the samples of the same name, and that name is typed again in every
// Line call: change one and the others must follow, or the samples lose their family.
void AVandrelGameMode::AppendFightingFamilies(FString& Page, const FString& Region)
{
	const UVandrelContentClient* Content = GetContentClient();
	Family(Page, TEXT("vandrel_zone_attacks_total"), TEXT("counter"),
	       TEXT("Basic attacks that landed in this zone, by whether the creature stood or fell."));
	Line(Page, TEXT("vandrel_zone_attacks_total"), Region, Label(TEXT("result"), TEXT("landed")),
	     Count(SwingState.AttacksLanded));
	Line(Page, TEXT("vandrel_zone_attacks_total"), Region, Label(TEXT("result"), TEXT("killed")),
	     Count(SwingState.AttacksKilled));

	Family(Page, TEXT("vandrel_zone_attack_refusals_total"), TEXT("counter"),
	       TEXT("Basic attacks a player was refused, by the word they were told."));
	// The loop walks the word list and not the counted words, so a refusal counted under a word
	// that AttackReasons lacks would get no line.
	for (const FName& Word : VandrelCombat::AttackReasons())
	{
		Line(Page, TEXT("vandrel_zone_attack_refusals_total"), Region, Label(TEXT("reason"), Word.ToString()),
		     Count(VandrelZone::ReadCount(SwingState.AttackRefusals, Word)));
	}

	Family(
	    Page, TEXT("vandrel_zone_casts_total"), TEXT("counter"),
	    TEXT("Casts this zone accepted or refused, by what came of each; refused is the sum of the refusal "
	         "words."));
	const TArray<FName>& Outcomes = VandrelCombat::CastOutcomeLabels();
	// The label list and CastResults are matched by position alone. LandCast raises index 0 for a
	// landing and 3 for a lost target, and InterruptCast raises 2, so a label moved in the list
	// would rename another outcome's count, and the list must not grow longer than CastResults.
	for (int32 Index = 0; Index < Outcomes.Num(); ++Index)
	{
		// Index 2 also holds casts cut short by their player leaving, and index 3 damage casts
		// whose amount could not be computed.
		Line(Page, TEXT("vandrel_zone_casts_total"), Region,
		     Label(TEXT("result"), Outcomes[Index].ToString()), Count(CastState.CastResults[Index]));
	}
	Family(Page, TEXT("vandrel_zone_cast_refusals_total"), TEXT("counter"),
	       TEXT("Casts a player was refused, by the word they were told."));
	// Interruptions and lost targets are not among these words' counts: the code that ends such
	// casts raises CastResults, not CastRefusalsByWord.
	for (const FName& Word : VandrelCombat::CastReasons())
	{
		Line(Page, TEXT("vandrel_zone_cast_refusals_total"), Region, Label(TEXT("reason"), Word.ToString()),
		     Count(VandrelZone::ReadCount(CastState.CastRefusalsByWord, Word)));
	}
	Family(
	    Page, TEXT("vandrel_zone_targets_total"), TEXT("counter"),
	    TEXT(
	        "Casts and swings this zone accepted, by where their target came from: chosen by the player, the "
	        "soft pick, or the caster."));
	// Rows follow Acts and columns follow SourceWords, so all three must be reordered together.
	// Sources[1][2], for example, is SwingTargetsSelf and prints with act swing and source self.
	const int64 Sources[2][3] = {
	    {CastState.CastTargetsChosen, CastState.CastTargetsSoft, CastState.CastTargetsSelf},
	    {SwingState.SwingTargetsChosen, SwingState.SwingTargetsSoft, SwingState.SwingTargetsSelf}};
	const TCHAR* const Acts[2] = {TEXT("cast"), TEXT("swing")};
	const TCHAR* const SourceWords[3] = {TEXT("chosen"), TEXT("soft"), TEXT("self")};
	for (int32 Act = 0; Act < 2; ++Act)
	{
		for (int32 Source = 0; Source < 3; ++Source)
		{
			Line(Page, TEXT("vandrel_zone_targets_total"), Region,
			     Label(TEXT("act"), Acts[Act]) + Label(TEXT("source"), SourceWords[Source]),
			     Count(Sources[Act][Source]));
		}
	}

	Family(Page, TEXT("vandrel_zone_target_claims_unsent_total"), TEXT("counter"),
	       TEXT("Target claims naming a pawn this zone never sent to the requester, counted at the press."));
	// UnsentClaims is indexed by act, 0 for a cast and 1 for a swing, the same order as Acts
	// above.
	Line(Page, TEXT("vandrel_zone_target_claims_unsent_total"), Region, Label(TEXT("act"), TEXT("cast")),
	     Count(TargetState.UnsentClaims[0]));
	Line(Page, TEXT("vandrel_zone_target_claims_unsent_total"), Region, Label(TEXT("act"), TEXT("swing")),
	     Count(TargetState.UnsentClaims[1]));
	Family(
	    Page, TEXT("vandrel_zone_target_sight_traces_total"), TEXT("counter"),
	    TEXT("Line traces this zone spent judging sight for a chosen target or a soft pick: at most two per "
	         "chosen claim that every other word let stand."));
	Line(Page, TEXT("vandrel_zone_target_sight_traces_total"), Region, FString(),
	     Count(TargetState.SightTraces));

	// Starts at zero so that the gauge has a defined value even if the call leaves it untouched.
	float SoftArc = 0.f;
	GetSoftTargetArc(Content, SoftArc);
	Family(Page, TEXT("vandrel_zone_soft_target_arc_degrees"), TEXT("gauge"),
	       TEXT("The whole span the soft pick searches for an ability with no arc of its own; zero when the "
	            "bundle "
	            "lacks combat_soft_target_arc_degrees."));
	Line(Page, TEXT("vandrel_zone_soft_target_arc_degrees"), Region, FString(),
	     FString::Printf(TEXT("%.1f"), SoftArc));
	// Counted afresh for each page, so no running number has to be kept in step with EndCast. An
	// entry whose controller is gone stays in Casts until InterruptCast sweeps it out, and is
	// passed over here: three entries with one such key give 2.
	int32 InProgress = 0;
	for (const auto& Entry : CastState.Casts)
	{
		InProgress += Entry.Key.IsValid() ? 1 : 0;
	}
	Family(Page, TEXT("vandrel_zone_casts_in_progress"), TEXT("gauge"),
	       TEXT("Casts whose timer is running."));
	Line(Page, TEXT("vandrel_zone_casts_in_progress"), Region, FString(),
	     FString::Printf(TEXT("%d"), InProgress));
	Family(Page, TEXT("vandrel_zone_cast_effects_not_interpreted_total"), TEXT("counter"),
	       TEXT("Effect keys a cast carried that this zone accepted as content and did not act on, by key; "
	            "unknown_to_this_build is a key outside the vocabulary and redirect_no_neighbour a calm with "
	            "nowhere "
	            "to send the creature."));
	// The two special words named in the help text are printed only if EffectKeyLabels lists them,
	// since keys are taken from that list and not from the counts.
	for (const FName& Key : VandrelAbility::EffectKeyLabels())
	{
		Line(Page, TEXT("vandrel_zone_cast_effects_not_interpreted_total"), Region,
		     Label(TEXT("key"), Key.ToString()),
		     Count(VandrelZone::ReadCount(CastState.CastEffectsNotInterpreted, Key)));
	}
}

// The rows are read again on each call, so these gauges show what ReadAttackRows gives when the
// page is built, not a total gathered over time.
void AVandrelGameMode::AppendSwingRowFamilies(FString& Page, const FString& Region)
{
	const UVandrelContentClient* Content = GetContentClient();
	const FVandrelAttackRows Rows = ReadAttackRows(Content);
	Family(Page, TEXT("vandrel_zone_basic_attack_reach_m"), TEXT("gauge"),
	       TEXT("The balance_config.combat_basic_attack_reach_m this zone judges a swing against, in metres; "
	            "0 means "
	            "the bundle carries no row and every swing is refused no_reach_row."));
	// The row is held in centimetres and the family is in metres: 250 prints as 2.50.
	Line(Page, TEXT("vandrel_zone_basic_attack_reach_m"), Region, FString(),
	     FString::Printf(TEXT("%.2f"), Rows.ReachCm / 100.0f));
	Family(Page, TEXT("vandrel_zone_basic_attack_interval_ms"), TEXT("gauge"),
	       TEXT("The balance_config.combat_basic_attack_interval_ms this zone keeps between two swings; 0 "
	            "means the "
	            "bundle carries no row and every swing is refused no_interval_row."));
	Line(Page, TEXT("vandrel_zone_basic_attack_interval_ms"), Region, FString(),
	     FString::Printf(TEXT("%d"), Rows.IntervalMs));
	Family(
	    Page, TEXT("vandrel_zone_basic_attack_arc_degrees"), TEXT("gauge"),
	    TEXT("The balance_config.combat_basic_attack_arc_degrees this zone judges a swing against, the whole "
	         "span; 0 means the bundle carries no row."));
	// Printed to the whole degree, so an arc below half a degree would read 0, the same as a
	// missing row.
	Line(Page, TEXT("vandrel_zone_basic_attack_arc_degrees"), Region, FString(),
	     FString::Printf(TEXT("%.0f"), Rows.ArcDegrees));
}
