// character-service, the zone's surface for a character's progress: choices,
// experience, and the journal with its quest acts (accept, complete, marks).

#include "Backend.h"
#include "Bag.h"
#include "Characters.h"

namespace VandrelBackend
{
namespace
{
// Stores a character's pick for a choice. The body, the character, the published choice and the
// offered option are checked in that order, and nothing is written until all of them hold.
FAnswer PostChoice(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string ChoiceId = Body.String("choice_id");
	const std::string OptionId = Body.String("option_id");
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, Call.Params[0]);
	if (!Character)
	{
		return Characters::NoSuchCharacter();
	}
	const FJson* Choice = Call.Backend.GetContent().FindChoice(ChoiceId);
	if (Choice == nullptr)
	{
		return FAnswer::Refusal(404, "no_such_choice", FJson{{"choice_id", ChoiceId}});
	}
	bool bOffered = false;
	for (const FJson& Option : Choice->value("options", FJson::array()))
	{
		// One matching id anywhere in the list is enough. A choice without options offers nothing,
		// so any option id then ends in the 422 below.
		bOffered = bOffered || StringOr(Option, "id") == OptionId;
	}
	if (!bOffered)
	{
		return FAnswer::Refusal(422, "no_such_option", FJson{{"option_id", OptionId}});
	}
	// An earlier row blocks a second pick even when it names the same option. The refusal carries
	// the option that is already stored.
	if (const std::optional<std::string> Earlier =
	        Call.Database.ScalarText("SELECT option_id FROM choices WHERE character_id = ? AND choice_id = ?",
	                                 Character->Id, ChoiceId))
	{
		return FAnswer::Refusal(409, "choice_already_made", FJson{{"option_id", *Earlier}});
	}
	// Read once, so that the stored row and the answer show the same time.
	const std::string ChosenAt = Call.Backend.GetClock().NowIso();
	// Has to come before the insert, because the choices row stores the id returned here.
	const long long Mutation =
	    Characters::RecordMutation(Call.Backend, Call.Database, Character->Id, "choice", 0,
	                               FJson{{"choice_id", ChoiceId}, {"option_id", OptionId}});
	Call.Database.Run("INSERT INTO choices (character_id, choice_id, option_id, chosen_at, mutation_id) "
	                  "VALUES (?, ?, ?, ?, ?)",
	                  Character->Id, ChoiceId, OptionId, ChosenAt, Mutation);
	return FAnswer::Json(200, FJson{{"choice_id", ChoiceId},
	                                {"option_id", OptionId},
	                                {"chosen_at", ChosenAt},
	                                {"mutation_id", Mutation}});
}

// Adds experience to a character and records the award with its reason. An amount of 0 is accepted
// and still records a mutation; the level in the answer comes from the result of AddExperience.
FAnswer AwardExperience(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const long long Amount = Body.Integer("amount");
	const std::string Reason = Body.String("reason");
	// A negative amount is reported through the body reader, so it leaves by the same path as a
	// missing or mistyped field. The test is skipped when reading has already failed, as Amount
	// then holds no usable input.
	if (!Body.Failed() && Amount < 0)
	{
		Body.Problem("amount", "greater_than_equal", "Input should be greater than or equal to 0");
	}
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, Call.Params[0]);
	if (!Character)
	{
		return Characters::NoSuchCharacter();
	}
	const Characters::FExperienceResult Result =
	    Characters::AddExperience(Call.Backend, Call.Database, *Character, Amount);
	const long long Mutation =
	    Characters::RecordMutation(Call.Backend, Call.Database, Character->Id, "experience", 0,
	                               FJson{{"amount", Amount}, {"reason", Reason}});
	return FAnswer::Json(200, FJson{{"experience", Result.Experience},
	                                {"level", Result.Level},
	                                {"levelled", Result.bLevelled},
	                                {"mutation_id", Mutation}});
}

// One quest step with its definition and the character's count side by side. It is a snapshot
// built by StepsOf, so Current does not follow a later update of quest_steps.
struct FJournalStep
{
	long long StepNo = 0;
	std::string Kind;
	std::string TargetRef;
	long long Required = 1;
	long long Current = 0;
};

// Joins the quest's published steps with the character's stored counts, running one query for each
// step. The result is sorted by step number, which CompleteQuest relies on to find the closing
// step and MarkStep to report the lowest unfinished one.
std::vector<FJournalStep> StepsOf(FCall& Call, const std::string& CharacterId, const FJson& Quest)
{
	std::vector<FJournalStep> Steps;
	for (const FJson& Row : Quest.value("steps", FJson::array()))
	{
		FJournalStep Step;
		Step.StepNo = IntegerOr(Row, "step_no", 0);
		Step.Kind = StringOr(Row, "kind");
		Step.TargetRef = StringOr(Row, "target_ref");
		// At least 1, since a required count of 0 or less would make a step satisfied before any
		// progress was made.
		Step.Required = std::max(1LL, IntegerOr(Row, "required_count", 1));
		// A step without a stored row counts as not begun.
		Step.Current =
		    Call.Database
		        .ScalarInt("SELECT current FROM quest_steps WHERE character_id = ? AND quest_id = ? AND "
		                   "step_no = ?",
		                   CharacterId, StringOr(Quest, "id"), Step.StepNo)
		        .value_or(0);
		Steps.push_back(Step);
	}
	// The published list may be in any order. Steps that share a number keep the order they have
	// there.
	std::stable_sort(Steps.begin(), Steps.end(),
	                 [](const FJournalStep& A, const FJournalStep& B) { return A.StepNo < B.StepNo; });
	return Steps;
}

// Answers with the quests a character has taken, whatever their state, and the choices made. State
// and counts come from the database, while names, texts and required counts come from the
// published content.
FAnswer Journal(FCall& Call)
{
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, Call.Params[0]);
	if (!Character)
	{
		return Characters::NoSuchCharacter();
	}
	struct FHeld
	{
		std::string QuestId, CharacterQuestId, State;
	};
	// The rows are copied out and the statement goes out of scope before the loop below, where
	// StepsOf runs further queries on the same database.
	std::vector<FHeld> Held;
	{
		FStatement Rows = Call.Database.Query("SELECT quest_id, character_quest_id, state FROM quests WHERE "
		                                      "character_id = ? ORDER BY accepted_at, quest_id",
		                                      Character->Id);
		while (Rows.Step())
		{
			Held.push_back(FHeld{Rows.Text(0), Rows.Text(1), Rows.Text(2)});
		}
	}
	FJson Quests = FJson::array();
	for (const FHeld& Entry : Held)
	{
		const FJson* Quest = Call.Backend.GetContent().FindQuest(Entry.QuestId);
		const FJson Row = Quest != nullptr ? *Quest : FJson{{"id", Entry.QuestId}};
		FJson Steps = FJson::array();
		// FJournalStep carries no text, so the texts are kept by step number and matched up again
		// after StepsOf has sorted the steps. If two steps share a number, the later text is used
		// for both.
		std::map<long long, std::string> Texts;
		for (const FJson& Step : Row.value("steps", FJson::array()))
		{
			Texts[IntegerOr(Step, "step_no", 0)] = StringOr(Step, "text");
		}
		for (const FJournalStep& Step : StepsOf(Call, Character->Id, Row))
		{
			Steps.push_back(FJson{{"step_no", Step.StepNo},
			                      {"kind", Step.Kind},
			                      {"text", Texts[Step.StepNo]},
			                      {"target_ref", Step.TargetRef},
			                      {"required_count", Step.Required},
			                      {"current", Step.Current},
			                      {"satisfied", Step.Current >= Step.Required}});
		}
		Quests.push_back(FJson{{"quest_id", Entry.QuestId},
		                       {"character_quest_id", Entry.CharacterQuestId},
		                       {"name", StringOr(Row, "name")},
		                       {"state", Entry.State},
		                       {"min_level", IntegerOr(Row, "min_level", 1)},
		                       {"steps", Steps}});
	}
	FJson Choices = FJson::array();
	FStatement Rows = Call.Database.Query("SELECT choice_id, option_id, chosen_at FROM choices WHERE "
	                                      "character_id = ? ORDER BY chosen_at, choice_id",
	                                      Character->Id);
	while (Rows.Step())
	{
		Choices.push_back(
		    FJson{{"choice_id", Rows.Text(0)}, {"option_id", Rows.Text(1)}, {"chosen_at", Rows.Text(2)}});
	}
	return FAnswer::Json(200, FJson{{"id", Character->Id}, {"quests", Quests}, {"choices", Choices}});
}

// Empty when the character has no row for the quest, meaning it was not accepted. The states
// written here are "active", by AcceptQuest, and "completed", by CompleteQuest.
std::optional<std::string> QuestState(FCall& Call, const std::string& CharacterId, const std::string& QuestId)
{
	return Call.Database.ScalarText("SELECT state FROM quests WHERE character_id = ? AND quest_id = ?",
	                                CharacterId, QuestId);
}

// The published quest QuestId when the character has it active; else null,
// with the refusal in OutRefusal (not published, or not active).
const FJson* ActiveQuest(FCall& Call, const std::string& CharacterId, const std::string& QuestId,
                         FAnswer& OutRefusal)
{
	// The content is asked first, so an unpublished quest gives a 404 even if the character still
	// has a row for it.
	const FJson* Quest = Call.Backend.GetContent().FindQuest(QuestId);
	if (Quest == nullptr)
	{
		OutRefusal = FAnswer::Refusal(404, "no_such_quest", FJson{{"quest_id", QuestId}});
		return nullptr;
	}
	// A quest that was not accepted and one already completed get the same refusal.
	if (QuestState(Call, CharacterId, QuestId).value_or("") != "active")
	{
		OutRefusal = FAnswer::Refusal(409, "not_active");
		return nullptr;
	}
	return Quest;
}

// Starts a quest for a character, or starts a repeatable one afresh. The giver, level,
// prerequisites and present state are all checked before the first write, so a refusal leaves the
// character's rows as they were.
FAnswer AcceptQuest(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string QuestId = Body.String("quest_id");
	const std::string NpcId = Body.String("npc_id");
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, Call.Params[0]);
	if (!Character)
	{
		return Characters::NoSuchCharacter();
	}
	const FJson* Quest = Call.Backend.GetContent().FindQuest(QuestId);
	if (Quest == nullptr)
	{
		return FAnswer::Refusal(404, "no_such_quest", FJson{{"quest_id", QuestId}});
	}
	const std::string Giver = StringOr(*Quest, "giver_npc_id");
	if (Giver.empty())
	{
		return FAnswer::Refusal(409, "no_giver");
	}
	if (Giver != NpcId)
	{
		return FAnswer::Refusal(409, "wrong_person");
	}
	const long long MinLevel = IntegerOr(*Quest, "min_level", 1);
	if (Character->Level < MinLevel)
	{
		return FAnswer::Refusal(409, "under_level", FJson{{"min_level", MinLevel}});
	}
	if (Quest->contains("prerequisites") && (*Quest)["prerequisites"].contains("quests"))
	{
		for (const FJson& Before : (*Quest)["prerequisites"]["quests"])
		{
			// A prerequisite with no row reads as an empty state and so counts as missing, just
			// like one that is still active. Entries that are not strings are passed over.
			if (Before.is_string() &&
			    QuestState(Call, Character->Id, Before.get<std::string>()).value_or("") != "completed")
			{
				return FAnswer::Refusal(409, "prerequisite_missing", FJson{{"quest_id", Before}});
			}
		}
	}
	const std::optional<std::string> State = QuestState(Call, Character->Id, QuestId);
	if (State && *State == "active")
	{
		return FAnswer::Refusal(409, "already_active");
	}
	// A completed quest goes on to a new start only if its content marks it repeatable; without
	// that entry it counts as not repeatable.
	if (State && *State == "completed" && !Quest->value("is_repeatable", false))
	{
		return FAnswer::Refusal(409, "already_completed");
	}
	// Each acceptance gets its own id, so a second run of a repeatable quest can be told from the
	// first.
	const std::string CharacterQuestId = Call.Backend.GetRandom().Uuid();
	// Clears the finished run of a repeatable quest, both its state and its step counts. Old
	// counts left in place would make the new run look partly done. On a first acceptance both
	// deletes match nothing.
	Call.Database.Run("DELETE FROM quests WHERE character_id = ? AND quest_id = ?", Character->Id, QuestId);
	Call.Database.Run("DELETE FROM quest_steps WHERE character_id = ? AND quest_id = ?", Character->Id,
	                  QuestId);
	Call.Database.Run(
	    "INSERT INTO quests (character_id, quest_id, character_quest_id, state, accepted_at) VALUES (?, ?, "
	    "?, 'active', ?)",
	    Character->Id, QuestId, CharacterQuestId, Call.Backend.GetClock().NowMs());
	// Every step gets its row now, starting at 0, because MarkStep advances a step with an UPDATE
	// and creates no row itself.
	for (const FJson& Step : Quest->value("steps", FJson::array()))
	{
		Call.Database.Run(
		    "INSERT INTO quest_steps (character_id, quest_id, step_no, current) VALUES (?, ?, ?, 0)",
		    Character->Id, QuestId, IntegerOr(Step, "step_no", 0));
	}
	const long long Mutation = Characters::RecordMutation(Call.Backend, Call.Database, Character->Id,
	                                                      "quest_accept", 0, FJson{{"quest_id", QuestId}});
	return FAnswer::Json(200, FJson{{"quest_id", QuestId},
	                                {"character_quest_id", CharacterQuestId},
	                                {"state", "active"},
	                                {"mutation_id", Mutation}});
}

// Hands in an active quest. The person and the steps are checked first, then the item rewards go
// into the bag, the experience is added, and the quest is marked completed. Copper is reported as
// copper_owed and recorded with the mutation; no balance is changed in this function.
FAnswer CompleteQuest(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string NpcId = Body.String("npc_id");
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, Call.Params[0]);
	if (!Character)
	{
		return Characters::NoSuchCharacter();
	}
	const std::string QuestId = Call.Params[1];
	FAnswer Refusal;
	const FJson* Quest = ActiveQuest(Call, Character->Id, QuestId, Refusal);
	if (Quest == nullptr)
	{
		return Refusal;
	}
	// A quest is handed in to the person its closing talk or deliver step
	// names, else to its giver.
	const std::vector<FJournalStep> Steps = StepsOf(Call, Character->Id, *Quest);
	// The steps are sorted, so back() is the one with the highest number. If steps 1 explore and 2
	// talk name a marker and an NPC, the quest is handed in to that NPC, even when someone else
	// gave it.
	const bool bClosedByPerson = !Steps.empty() &&
	                             (Steps.back().Kind == "talk" || Steps.back().Kind == "deliver") &&
	                             !Steps.back().TargetRef.empty();
	const std::string Taker = bClosedByPerson ? Steps.back().TargetRef : StringOr(*Quest, "giver_npc_id");
	if (Taker != NpcId)
	{
		return FAnswer::Refusal(409, "wrong_person");
	}
	// A deliver step is the hand-in itself: it never has to be done first.
	for (const FJournalStep& Step : Steps)
	{
		// Steps are tested in ascending order, so the refusal names the lowest one still open.
		// With 2 of 3 done on step 1, the answer is steps_unsatisfied for step 1.
		if (Step.Kind != "deliver" && Step.Current < Step.Required)
		{
			return FAnswer::Refusal(409, "steps_unsatisfied", FJson{{"step_no", Step.StepNo}});
		}
	}
	const FJson Rewards = Quest->value("rewards", FJson::object());
	// Shared by all the Bag::Add calls below, and turned into the "produced" list of the answer at
	// the end.
	std::vector<FProduced> Produced;
	// The list is walked entry by entry, so an item id listed twice is added twice.
	for (const FJson& ItemId : Rewards.value("items", FJson::array()))
	{
		const std::string Id = ItemId.is_string() ? ItemId.get<std::string>() : std::string();
		const FJson* Item = Call.Backend.GetContent().FindItem(Id);
		if (Item == nullptr)
		{
			return FAnswer::Refusal(409, "reward_unknown", FJson{{"item_id", Id}});
		}
		FBagShortfall Short;
		if (!Bag::Add(Call.Backend, Call.Database, Character->Id, Character->BagSlots, Id, 1, 1,
		              Bag::PickupBinding(*Item, Character->Id), Produced, Short))
		{
			return Bag::FullRefusal(Short);
		}
	}
	const long long Copper = IntegerOr(Rewards, "copper", 0);
	const Characters::FExperienceResult Result = Characters::AddExperience(
	    Call.Backend, Call.Database, *Character, IntegerOr(Rewards, "experience", 0));
	// From here on ActiveQuest refuses this quest with not_active, which keeps a second hand-in
	// from granting the rewards again.
	Call.Database.Run(
	    "UPDATE quests SET state = 'completed', completed_at = ? WHERE character_id = ? AND quest_id = ?",
	    Call.Backend.GetClock().NowMs(), Character->Id, QuestId);
	const long long Mutation = Characters::RecordMutation(
	    Call.Backend, Call.Database, Character->Id, "quest_complete", Copper, FJson{{"quest_id", QuestId}});
	return FAnswer::Json(200, FJson{{"quest_id", QuestId},
	                                {"experience", Result.Experience},
	                                {"level", Result.Level},
	                                {"levelled", Result.bLevelled},
	                                {"copper_owed", Copper},
	                                {"mutation_id", Mutation},
	                                {"produced", Bag::ProducedJson(Produced, false)}});
}

// Reports progress on a talk or explore step, one count per call. A talk step is reported with the
// NPC's id, an explore step with its marker; steps of other kinds are refused here. Marking a step
// that is already full is no error: it answers 200 with advanced false and writes nothing.
FAnswer MarkStep(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const long long StepNo = Body.Integer("step_no");
	const std::optional<std::string> NpcId = Body.OptionalString("npc_id");
	const std::optional<std::string> Marker = Body.OptionalString("marker");
	// The two flags are equal when both fields are given or both are missing, and either case is
	// refused. The checks below can therefore count on exactly one of them being set.
	if (!Body.Failed() && NpcId.has_value() == Marker.has_value())
	{
		Body.Problem("npc_id", "one_of", "A mark names either an npc_id or a marker");
	}
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, Call.Params[0]);
	if (!Character)
	{
		return Characters::NoSuchCharacter();
	}
	const std::string QuestId = Call.Params[1];
	FAnswer Refusal;
	const FJson* Quest = ActiveQuest(Call, Character->Id, QuestId, Refusal);
	if (Quest == nullptr)
	{
		return Refusal;
	}
	const std::vector<FJournalStep> Steps = StepsOf(Call, Character->Id, *Quest);
	// Points into Steps, which is const and outlives it, so the pointer stays valid to the end of
	// the function. If two steps share the number, the last one is taken.
	const FJournalStep* Target = nullptr;
	for (const FJournalStep& Step : Steps)
	{
		if (Step.StepNo == StepNo)
		{
			Target = &Step;
		}
	}
	// Besides the kind, this covers an unknown step number, which leaves Target null. The later
	// lines use Target without testing it, so this check has to stay ahead of them.
	const bool bKindFits =
	    Target != nullptr && ((NpcId && Target->Kind == "talk") || (Marker && Target->Kind == "explore"));
	if (!bKindFits)
	{
		return FAnswer::Refusal(409, "step_not_reportable", FJson{{"step_no", StepNo}});
	}
	if (NpcId && Target->TargetRef != *NpcId)
	{
		return FAnswer::Refusal(409, "wrong_person");
	}
	if (Marker && Target->TargetRef != *Marker)
	{
		return FAnswer::Refusal(409, "wrong_marker");
	}
	// Every step with a lower number must be full first. Marking step 3 while step 2 stands at 1
	// of 2 is refused with step_no 2.
	for (const FJournalStep& Step : Steps)
	{
		if (Step.StepNo < StepNo && Step.Current < Step.Required)
		{
			return FAnswer::Refusal(409, "out_of_order", FJson{{"step_no", Step.StepNo}});
		}
	}
	// Stops the count at the required number, so repeated marks can't push it beyond that.
	const bool bAdvanced = Target->Current < Target->Required;
	if (bAdvanced)
	{
		Call.Database.Run("UPDATE quest_steps SET current = current + 1 WHERE character_id = ? AND quest_id "
		                  "= ? AND step_no = ?",
		                  Character->Id, QuestId, StepNo);
		Characters::RecordMutation(Call.Backend, Call.Database, Character->Id, "quest_mark", 0,
		                           FJson{{"quest_id", QuestId}, {"step_no", StepNo}});
	}
	// Target still holds the count read before the update, so the new one is added here. With 2 of
	// 3 stored, a mark answers current 3 and satisfied true; the next mark answers advanced false
	// and current 3.
	const long long Current = Target->Current + (bAdvanced ? 1 : 0);
	return FAnswer::Json(200, FJson{{"advanced", bAdvanced},
	                                {"step_no", StepNo},
	                                {"current", Current},
	                                {"satisfied", Current >= Target->Required}});
}
} // namespace

// Binds the handlers above to their paths. They read the path values by position, Params[0] as the
// character and Params[1] as the quest, so {id} must stay ahead of {quest}.
void AddProgressRoutes(FRouteTable& Table)
{
	Table.Add({"character.choice", "character", "POST", "/characters/{id}/choices", EAccess::Service, true,
	           EReplayMark::Header, PostChoice});
	Table.Add({"character.experience", "character", "POST", "/characters/{id}/experience", EAccess::Service,
	           true, EReplayMark::Header, AwardExperience});
	// Shares its path with the accept route below, and the method tells the two apart. Journal is
	// the one handler here that writes nothing.
	Table.Add({"character.journal", "character", "GET", "/characters/{id}/quests", EAccess::Service, false,
	           EReplayMark::Header, Journal});
	Table.Add({"character.quest_accept", "character", "POST", "/characters/{id}/quests", EAccess::Service,
	           true, EReplayMark::Header, AcceptQuest});
	Table.Add({"character.quest_complete", "character", "POST", "/characters/{id}/quests/{quest}/complete",
	           EAccess::Service, true, EReplayMark::Header, CompleteQuest});
	Table.Add({"character.quest_mark", "character", "POST", "/characters/{id}/quests/{quest}/marks",
	           EAccess::Service, true, EReplayMark::Header, MarkStep});
}
} // namespace VandrelBackend
