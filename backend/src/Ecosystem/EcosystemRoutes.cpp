// ecosystem-service: a region's neighbours (read by anyone), and the zone's
// encounters, opened when a fight starts and resolved when it ends. Both writes
// carry no key: an encounter's id makes a repeat recognisable.

#include "Backend.h"

#include <algorithm>
#include <strings.h>

namespace VandrelBackend
{
namespace
{
// Answers with three chosen keys of the row, so its other keys are not sent; a row without
// populations or neighbours yields empty arrays.
FAnswer Region(FCall& Call)
{
	const FJson* Region = Call.Backend.GetContent().FindEcosystemRegion(Call.Params[0]);
	if (Region == nullptr)
	{
		return FAnswer::Refusal(404, "no_such_region", FJson{{"region", Call.Params[0]}});
	}
	return FAnswer::Json(200, FJson{{"region", StringOr(*Region, "region")},
	                                {"populations", Region->value("populations", FJson::array())},
	                                {"neighbours", Region->value("neighbours", FJson::array())}});
}

// Opening can be repeated, as the id decides whether the fight is known. The same id with the same
// region, creature and level gets a 200 with replayed true; with other details it gets a 409.
FAnswer OpenEncounter(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string Id = Body.String("id");
	const std::string RegionId = Body.String("region");
	const std::string Creature = Body.String("creature");
	const long long Level = Body.Integer("creature_level");
	if (!Body.Failed() && Id.empty())
	{
		Body.Problem("id", "string_too_short", "String should have at least 1 character");
	}
	if (Body.Failed())
	{
		return Body.Answer();
	}
	FStatement Held = Call.Database.Query(
	    "SELECT id, region, creature, creature_level FROM encounters WHERE id = ? COLLATE NOCASE", Id);
	if (Held.Step())
	{
		const FJson Stored{{"id", Held.Text(0)},
		                   {"region", Held.Text(1)},
		                   {"creature", Held.Text(2)},
		                   {"creature_level", Held.Int(3)}};
		// The id was matched without regard to case, but region and creature must match exactly,
		// so Wolf after wolf is a conflict.
		if (Held.Text(1) != RegionId || Held.Text(2) != Creature || Held.Int(3) != Level)
		{
			return FAnswer::Refusal(409, "encounter_exists", FJson{{"id", Held.Text(0)}});
		}
		FJson Answer = Stored;
		Answer["replayed"] = true;
		return FAnswer::Json(200, Answer);
	}
	Call.Database.Run(
	    "INSERT INTO encounters (id, region, creature, creature_level, opened_at) VALUES (?, ?, ?, ?, ?)", Id,
	    RegionId, Creature, Level, Call.Backend.GetClock().NowMs());
	return FAnswer::Json(201, FJson{{"id", Id},
	                                {"region", RegionId},
	                                {"creature", Creature},
	                                {"creature_level", Level},
	                                {"replayed", false}});
}

// character-service advances kill steps from what ecosystem records: a
// killed encounter credits every participant who dealt damage with one kill
// on each active quest's kill step that names the creature, once its earlier
// steps are done and while it is short of its count. A resolution is recorded
// once, so a kill is credited once however often its resolution is sent.
void CreditKillSteps(FCall& Call, const std::string& Creature, const FJson& Participants)
{
	for (const FJson& Entry : Participants)
	{
		if (Entry["damage_dealt"].get<long long>() < 1)
		{
			continue;
		}
		std::vector<std::pair<std::string, std::string>> Active;
		FStatement Quests = Call.Database.Query(
		    "SELECT character_id, quest_id FROM quests WHERE character_id = ? COLLATE NOCASE AND state = "
		    "'active' ORDER BY quest_id",
		    Entry["character_id"].get<std::string>());
		// The quest list is read to its end before the loop below starts to write. The id kept is
		// the one stored with the quest, because the participant's may differ in case and the step
		// queries do not ask for a match that ignores it.
		while (Quests.Step())
		{
			Active.emplace_back(Quests.Text(0), Quests.Text(1));
		}
		for (const auto& [CharacterId, QuestId] : Active)
		{
			const FJson* Quest = Call.Backend.GetContent().FindQuest(QuestId);
			if (Quest == nullptr)
			{
				continue;
			}
			const FJson Rows = Quest->value("steps", FJson::array());
			std::vector<FJson> Steps(Rows.begin(), Rows.end());
			// The walk below needs the steps in step_no order, whatever order the bundle has them
			// in. Sorting a copy leaves the shared content untouched, and steps with equal numbers
			// keep their bundle order.
			std::stable_sort(Steps.begin(), Steps.end(),
			                 [](const FJson& A, const FJson& B)
			                 { return IntegerOr(A, "step_no", 0) < IntegerOr(B, "step_no", 0); });
			for (const FJson& Step : Steps)
			{
				const long long StepNo = IntegerOr(Step, "step_no", 0);
				// A step needs a count of at least 1: a required_count of 0 is treated as 1, so it
				// still holds back the steps after it.
				const long long Required = std::max(1LL, IntegerOr(Step, "required_count", 1));
				const long long Current =
				    Call.Database
				        .ScalarInt(
				            "SELECT current FROM quest_steps WHERE character_id = ? AND quest_id = ? AND "
				            "step_no = ?",
				            CharacterId, QuestId, StepNo)
				        .value_or(0);
				const bool bNamesIt = StringOr(Step, "kind") == "kill" &&
				                      strcasecmp(StringOr(Step, "target_ref").c_str(), Creature.c_str()) == 0;
				if (bNamesIt && Current < Required)
				{
					Call.Database.Run(
					    "UPDATE quest_steps SET current = current + 1 WHERE character_id = ? AND "
					    "quest_id = ? AND step_no = ?",
					    CharacterId, QuestId, StepNo);
				}
				// Current is the count from before the update, so even the kill that completes a
				// step ends the walk. Take steps 1 (needs 3) and 2 (needs 2) that both name the
				// creature: at 2 of 3 this kill makes 3 and stops, and only the next kill reaches
				// step 2. An unfinished step of another kind stops the walk the same way.
				if (Current < Required)
				{
					break;
				}
			}
		}
	}
}

// Checks the whole body before it looks up the encounter, then stores the resolution once.
// Participants and kill credit are written only on that first pass; a replay returns before it can
// touch them.
FAnswer ResolveEncounter(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string Resolution = Body.String("resolution");
	const long long Heads = Body.Integer("heads");
	// These two values are not used on their own here; they are read for the reader's checks and
	// kept inside resolution_body with the rest of the body.
	Body.Number("scorch");
	Body.StringOrNull("ability_id");
	const FJson& Participants = Body.Array("participants");
	if (!Body.Failed())
	{
		if (Resolution != "killed" && Resolution != "disengaged" && Resolution != "abandoned" &&
		    Resolution != "redirected")
		{
			Body.Problem("resolution", "literal_error",
			             "Input should be 'killed', 'disengaged', 'abandoned' or 'redirected'");
		}
		if (Resolution == "redirected" && StringOr(Call.Body, "redirected_to").empty())
		{
			Body.Problem("redirected_to", "missing", "A redirected encounter names where it went");
		}
		if (Heads < 0)
		{
			Body.Problem("heads", "greater_than_equal", "Input should be greater than or equal to 0");
		}
		for (size_t Index = 0; Index < Participants.size(); ++Index)
		{
			const FJson& Entry = Participants[Index];
			// Each key's presence is tested before it is indexed, because a const JSON object must
			// not be indexed with a missing key. The inserts below and CreditKillSteps call get on
			// these fields without further checks and rely on this test.
			const bool bFits =
			    Entry.is_object() && Entry.contains("character_id") && Entry["character_id"].is_string() &&
			    Entry.contains("calling_id") && Entry["calling_id"].is_string() && Entry.contains("died") &&
			    Entry["died"].is_boolean() && Entry.contains("damage_dealt") &&
			    Entry["damage_dealt"].is_number_integer() && Entry["damage_dealt"].get<long long>() >= 0 &&
			    Entry.contains("is_loot_eligible") && Entry["is_loot_eligible"].is_boolean();
			if (!bFits)
			{
				// The loop goes on after a bad entry, so one answer can list several, each with
				// its index in the path.
				Body.ProblemAt(
				    FJson::array({"body", "participants", Index}), "participant",
				    "A participant has character_id, calling_id, died, damage_dealt (0 or more) and "
				    "is_loot_eligible");
			}
		}
	}
	if (Body.Failed())
	{
		return Body.Answer();
	}
	FStatement Held = Call.Database.Query(
	    "SELECT id, resolution, resolution_body, creature FROM encounters WHERE id = ? COLLATE NOCASE",
	    Call.Params[0]);
	if (!Held.Step())
	{
		return FAnswer::Refusal(404, "no_such_encounter");
	}
	const std::string Id = Held.Text(0);
	const std::string Creature = Held.Text(3);
	if (const std::optional<std::string> Earlier = Held.OptionalText(1))
	{
		// A repeat counts as one only if the whole body matches as WriteJson writes it. The same
		// resolution with another number of heads is a 409 that reports the earlier resolution.
		if (Held.Text(2) != WriteJson(Call.Body))
		{
			return FAnswer::Refusal(409, "already_resolved", FJson{{"resolution", *Earlier}});
		}
		return FAnswer::Json(200, FJson{{"id", Id}, {"resolution", *Earlier}, {"replayed", true}});
	}
	Call.Database.Run(
	    "UPDATE encounters SET resolution = ?, resolution_body = ?, resolved_at = ? WHERE id = ?", Resolution,
	    WriteJson(Call.Body), Call.Backend.GetClock().NowMs(), Id);
	// The rows carry the stored id, not the one from the path, which may differ in case.
	for (const FJson& Entry : Participants)
	{
		Call.Database.Run(
		    "INSERT OR REPLACE INTO encounter_participants (encounter_id, character_id, calling_id, died, "
		    "damage_dealt, is_loot_eligible) VALUES (?, ?, ?, ?, ?, ?)",
		    Id, Entry["character_id"].get<std::string>(), Entry["calling_id"].get<std::string>(),
		    Entry["died"].get<bool>(), Entry["damage_dealt"].get<long long>(),
		    Entry["is_loot_eligible"].get<bool>());
	}
	// Other outcomes keep their participants too, but move no quest.
	if (Resolution == "killed")
	{
		CreditKillSteps(Call, Creature, Participants);
	}
	return FAnswer::Json(200, FJson{{"id", Id}, {"resolution", Resolution}, {"replayed", false}});
}
} // namespace

void AddEcosystemRoutes(FRouteTable& Table)
{
	Table.Add({"ecosystem.region", "ecosystem", "GET", "/ecosystem/regions/{region}", EAccess::Anyone, false,
	           EReplayMark::Header, Region});
	Table.Add({"ecosystem.encounter_open", "ecosystem", "POST", "/ecosystem/encounters", EAccess::Service,
	           false, EReplayMark::Header, OpenEncounter});
	Table.Add({"ecosystem.encounter_resolution", "ecosystem", "POST", "/ecosystem/encounters/{id}/resolution",
	           EAccess::Service, false, EReplayMark::Header, ResolveEncounter});
}
} // namespace VandrelBackend
