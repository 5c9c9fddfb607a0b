#pragma once

// The harbour of the talk tests: Halla Tideward (the harbourmaster, who keeps
// the harbour counter), Vessa (the tracker) and Orm Bogiron (the smith, who
// keeps the forge counter), the two quests whose cards the tests read
// (q_arrival and q_errand, each a gathering and a delivery to Halla), and two
// quests Halla gives for the acts (q_dezazar_arrival, closing with a walk, and
// q_reed_tally, closing with a talk to her), which no card offers.

#include <string>
#include <vector>

namespace VandrelHarbour
{
inline std::string Line(const std::string& Key, const std::string& Text, int Order = 1)
{
	return R"({"key": ")" + Key + R"(", "text": ")" + Text + R"(", "sort_order": )" + std::to_string(Order) +
	       "}";
}

inline std::string PersonRow(const std::string& Id, const std::string& Name, const std::string& Marker,
                             const std::vector<std::string>& Lines)
{
	std::string Text = R"({"id": ")" + Id + R"(", "name": ")" + Name +
	                   R"(", "region_id": "dezazar", "people_id": "reedfolk", "marker": ")" + Marker +
	                   R"(", "lines": [)";
	for (size_t Index = 0; Index < Lines.size(); ++Index)
	{
		Text += (Index ? "," : "") + Lines[Index];
	}
	return Text + "]}";
}

// A quest of minimum level 1; Steps written as JSON.
inline std::string QuestRow(const std::string& Id, const std::string& Name, const std::string& Giver,
                            const std::string& Prerequisites, const std::string& Steps)
{
	return R"({"id": ")" + Id + R"(", "name": ")" + Name + R"(", "region_id": "dezazar", "giver_npc_id": ")" +
	       Giver + R"(", "min_level": 1, "prerequisites": {"quests": [)" + Prerequisites +
	       R"(]}, "rewards": {"experience": 150, "copper": 40, "items": []}, "is_repeatable": false, "steps": )" +
	       Steps + "}";
}

inline const std::string GatherThenDeliver =
    R"([{"step_no": 1, "kind": "gather", "text": "Cut reed.", "target_ref": "mat_reed_fibre", "required_count": 5},)"
    R"( {"step_no": 2, "kind": "deliver", "text": "Bring it.", "target_ref": "npc_harbourmaster"}])";

// Text, a content bundle, with its people, quests and counters replaced by the harbour's.
inline std::string WithHarbour(std::string Text)
{
	const std::string People =
	    PersonRow("npc_harbourmaster", "Halla Tideward", "harbourmaster",
	              {Line("greeting", "The tide brings us what it likes."),
	               Line("offer:q_arrival", "Cut me five lengths of reed."),
	               Line("progress:q_arrival", "Five. Not four."),
	               Line("complete:q_arrival", "Take it to the forge."),
	               Line("complete:q_errand", "So Vessa sent you."),
	               Line("progress:q_dezazar_arrival", "Then off you go."),
	               Line("complete:q_reed_tally", "That squares the tally."),
	               Line("farewell", "And the south ones too.", 2),
	               Line("farewell", "Mind the north flats after dark.", 1)}) +
	    "," +
	    PersonRow("npc_tracker", "Vessa", "tracker",
	              {Line("greeting", "Tracker greeting."),
	               Line("offer:q_errand", "Take this to the harbourmaster."),
	               Line("progress:q_errand", "The harbourmaster has it now, not me.")}) +
	    "," + PersonRow("npc_smith", "Orm Bogiron", "smith", {Line("greeting", "A forge in a marsh.")});
	// The acts' own quests wait on one nobody has done, so no card offers them.
	const std::string Quests =
	    QuestRow("q_arrival", "What the Tide Left", "npc_harbourmaster", "", GatherThenDeliver) + "," +
	    QuestRow("q_errand", "An Errand", "npc_tracker", "", GatherThenDeliver) + "," +
	    QuestRow(
	        "q_dezazar_arrival", "Arrival at Dezazar", "npc_harbourmaster", R"("q_founding")",
	        R"([{"step_no": 1, "kind": "explore", "text": "Walk.", "target_ref": "dezazar_north_line"}])") +
	    "," +
	    QuestRow(
	        "q_reed_tally", "The Reed Tally", "npc_harbourmaster", R"("q_founding")",
	        R"([{"step_no": 1, "kind": "gather", "text": "Cut.", "target_ref": "mat_reed_fibre"},)"
	        R"( {"step_no": 2, "kind": "talk", "text": "Tell Halla.", "target_ref": "npc_harbourmaster"}])");
	const std::string Vendors =
	    R"({"id": "vend_dezazar_harbour", "name": "The harbour trade", "region_id": "dezazar",)"
	    R"( "npc_id": "npc_harbourmaster", "stock": []},)"
	    R"({"id": "vendor_smith", "name": "The forge counter", "region_id": "dezazar", "npc_id": "npc_smith",)"
	    R"( "stock": []})";
	const std::string From = "\"npcs\": [";
	const size_t Start = Text.find(From);
	Text.replace(Start, Text.find("\"choices\": [") - Start,
	             "\"npcs\": [" + People + "],\n  \"quests\": [" + Quests + "],\n  \"vendors\": [" + Vendors +
	                 "],\n  ");
	return Text;
}
} // namespace VandrelHarbour
