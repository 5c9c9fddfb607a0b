/*
 * Fills a database from a JSON seed file: settings, accounts, invites, principals, then characters
 * with their items and progress. Everything runs between one BEGIN and one COMMIT, so a seed is
 * applied whole or not at all. Single inserts are not checked; a failure is remembered by the
 * database and looked at just before the commit. Missing ids are drawn from the program's random
 * stream, whose position is saved after the last draw.
 */
#include "Seed.h"

#include "Backend.h"
#include "Characters.h"
#include "Secrets.h"

#include <fstream>
#include <sstream>

namespace VandrelBackend
{
namespace
{
// Returns false in every case, so that a caller can set the message and leave in one statement.
bool Fail(std::string& Error, const std::string& Path, const std::string& What)
{
	Error = "the seed file " + Path + ": " + What;
	return false;
}

// Bag rows fill slot_index and worn rows fill worn_slot_id and worn_position; the other columns
// stay null, which tells the two kinds apart. The character's row must exist first, because items
// refers to it.
void SeedItems(FBackend& Backend, FDatabase& Database, const std::string& CharacterId, const FJson& Character)
{
	long long NextCell = 0;
	if (Character.contains("bag"))
	{
		for (const FJson& Stack : Character["bag"])
		{
			const long long Cell = IntegerOr(Stack, "slot_index", NextCell);
			// A stack that names no cell goes after the highest one used so far. The maximum keeps
			// a lower cell from pulling the counter back: cells 0, 5 and 2 leave it at 1, 6 and 6.
			NextCell = std::max(NextCell, Cell + 1);
			// The fallback Uuid is drawn even when the file gives an instance_id, because
			// arguments are evaluated before the call. Adding an id to the file therefore does not
			// shift the ids drawn after it.
			Database.Run(
			    "INSERT INTO items (instance_id, character_id, item_id, quantity, slot_index, quality, "
			    "bound_to) VALUES (?, ?, ?, ?, ?, ?, ?)",
			    StringOr(Stack, "instance_id", Backend.GetRandom().Uuid()), CharacterId,
			    StringOr(Stack, "item_id"), IntegerOr(Stack, "quantity", 1), Cell,
			    IntegerOr(Stack, "quality", 1),
			    Stack.contains("bound_to") && Stack["bound_to"].is_string()
			        ? std::optional<std::string>(Stack["bound_to"].get<std::string>())
			        : std::nullopt);
		}
	}
	if (Character.contains("worn"))
	{
		for (const FJson& Worn : Character["worn"])
		{
			// Durability comes from the content's item, not from the seed. The same value goes in
			// as current and maximum, so a worn item starts undamaged; an unknown item, or one
			// without that stat, gets null in both.
			const FJson* Item = Backend.GetContent().FindItem(StringOr(Worn, "item_id"));
			const std::optional<long long> Durability =
			    Item != nullptr && Item->contains("stats") && (*Item)["stats"].contains("durability")
			        ? std::optional<long long>(IntegerOr((*Item)["stats"], "durability", 0))
			        : std::nullopt;
			Database.Run(
			    "INSERT INTO items (instance_id, character_id, item_id, quantity, worn_slot_id, "
			    "worn_position, "
			    "quality, durability, durability_max, bound_to) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?)",
			    StringOr(Worn, "instance_id", Backend.GetRandom().Uuid()), CharacterId,
			    StringOr(Worn, "item_id"), StringOr(Worn, "slot_id"), IntegerOr(Worn, "slot_position", 0),
			    IntegerOr(Worn, "quality", 1), Durability, Durability,
			    Worn.contains("bound_to") && Worn["bound_to"].is_string()
			        ? std::optional<std::string>(Worn["bound_to"].get<std::string>())
			        : std::nullopt);
		}
	}
}

void SeedProgress(FBackend& Backend, FDatabase& Database, const std::string& CharacterId,
                  const FJson& Character)
{
	const long long Now = Backend.GetClock().NowMs();
	if (Character.contains("loadout"))
	{
		// Slot numbers start at 0 again and are part of the primary key, so rows already there
		// would clash. Without a "loadout" key they are left alone.
		Database.Run("DELETE FROM loadouts WHERE character_id = ?", CharacterId);
		long long SlotNo = 0;
		for (const FJson& Ability : Character["loadout"])
		{
			if (Ability.is_string())
			{
				Database.Run("INSERT INTO loadouts (character_id, slot_no, ability_id) VALUES (?, ?, ?)",
				             CharacterId, SlotNo, Ability.get<std::string>());
			}
			// Counts entries that are not strings too, so they leave a gap: ["a", null, "b"] fills
			// slots 0 and 2.
			++SlotNo;
		}
	}
	if (Character.contains("professions"))
	{
		for (const FJson& Profession : Character["professions"])
		{
			Database.Run("INSERT INTO professions (character_id, profession_id, level, experience) VALUES "
			             "(?, ?, ?, ?)",
			             CharacterId, StringOr(Profession, "profession_id"),
			             IntegerOr(Profession, "level", 1), IntegerOr(Profession, "experience", 0));
		}
	}
	if (Character.contains("known_recipes"))
	{
		for (const FJson& Recipe : Character["known_recipes"])
		{
			if (Recipe.is_string())
			{
				Database.Run("INSERT INTO known_recipes (character_id, recipe_id) VALUES (?, ?)", CharacterId,
				             Recipe.get<std::string>());
			}
		}
	}
	if (Character.contains("quests"))
	{
		for (const FJson& Quest : Character["quests"])
		{
			const std::string QuestId = StringOr(Quest, "quest_id");
			const std::string State = StringOr(Quest, "state", "active");
			// A completed quest gets the same instant for accepted_at and completed_at; in other
			// states completed_at is null.
			Database.Run(
			    "INSERT INTO quests (character_id, quest_id, character_quest_id, state, accepted_at, "
			    "completed_at) VALUES (?, ?, ?, ?, ?, ?)",
			    CharacterId, QuestId, Backend.GetRandom().Uuid(), State, Now,
			    State == "completed" ? std::optional<long long>(Now) : std::nullopt);
			// The content decides which steps get a row; the seed only supplies their progress. A
			// quest the content does not know gets its quests row but no steps.
			if (const FJson* Row = Backend.GetContent().FindQuest(QuestId);
			    Row != nullptr && Row->contains("steps"))
			{
				for (const FJson& Step : (*Row)["steps"])
				{
					const std::string StepNo = std::to_string(IntegerOr(Step, "step_no", 0));
					// Progress is looked up by step number as text: "steps": {"2": 3} sets step 2
					// to 3 and the quest's other steps to 0.
					const long long Current =
					    Quest.contains("steps") ? IntegerOr(Quest["steps"], StepNo.c_str(), 0) : 0;
					Database.Run("INSERT INTO quest_steps (character_id, quest_id, step_no, current) VALUES "
					             "(?, ?, ?, ?)",
					             CharacterId, QuestId, IntegerOr(Step, "step_no", 0), Current);
				}
			}
		}
	}
	if (Character.contains("choices"))
	{
		for (const FJson& Choice : Character["choices"])
		{
			// Recorded first, because the choices row has to store the mutation's id.
			const long long Mutation =
			    Characters::RecordMutation(Backend, Database, CharacterId, "choice", 0,
			                               FJson{{"choice_id", StringOr(Choice, "choice_id")}});
			Database.Run("INSERT INTO choices (character_id, choice_id, option_id, chosen_at, mutation_id) "
			             "VALUES (?, ?, ?, ?, ?)",
			             CharacterId, StringOr(Choice, "choice_id"), StringOr(Choice, "option_id"),
			             Backend.GetClock().NowIso(), Mutation);
		}
	}
}
} // namespace

bool ApplySeed(FBackend& Backend, FDatabase& Database, const std::string& Path, std::string& Error)
{
	std::ifstream Stream(Path, std::ios::binary);
	if (!Stream)
	{
		return Fail(Error, Path, "cannot be read");
	}
	std::stringstream Text;
	Text << Stream.rdbuf();
	// The file is read and parsed before the transaction opens, so these early returns have
	// nothing to roll back.
	const std::optional<FJson> Parsed = ParseJson(Text.str());
	if (!Parsed || !Parsed->is_object())
	{
		return Fail(Error, Path, "is not a JSON object");
	}
	const FJson& Seed = *Parsed;
	const long long Now = Backend.GetClock().NowMs();
	// A failure here is remembered like any other and stops the commit at the end.
	Database.Exec("BEGIN IMMEDIATE");
	if (Seed.contains("settings") && Seed["settings"].is_object())
	{
		for (auto Setting = Seed["settings"].begin(); Setting != Seed["settings"].end(); ++Setting)
		{
			// A string is stored without its JSON quotes; other values are stored as JSON text.
			Backend.WriteSetting(Setting.key(), Setting.value().is_string()
			                                        ? Setting.value().get<std::string>()
			                                        : WriteJson(Setting.value()));
		}
	}
	// Accounts come before characters, whose account_id must refer to an existing account. A
	// missing list counts as empty.
	for (const FJson& Account : Seed.value("accounts", FJson::array()))
	{
		if (StringOr(Account, "id").empty() || StringOr(Account, "email").empty() ||
		    StringOr(Account, "password").empty())
		{
			// The transaction is open by now, so this return has to close it; otherwise the next
			// BEGIN would fail.
			Database.Exec("ROLLBACK");
			return Fail(Error, Path, "an account needs an id, an email and a password");
		}
		Database.Run("INSERT INTO accounts (id, email, password_hash, display_name, birth_date, created_at) "
		             "VALUES (?, ?, ?, ?, ?, ?)",
		             StringOr(Account, "id"), StringOr(Account, "email"),
		             Secrets::HashPassword(StringOr(Account, "password")), StringOr(Account, "display_name"),
		             StringOr(Account, "birth_date", "2000-01-01"), Now);
	}
	for (const FJson& Invite : Seed.value("invites", FJson::array()))
	{
		if (Invite.is_string())
		{
			Database.Run("INSERT INTO invites (code) VALUES (?)", Invite.get<std::string>());
		}
	}
	for (const FJson& Principal : Seed.value("principals", FJson::array()))
	{
		std::string Scopes;
		for (const FJson& Scope : Principal.value("scopes", FJson::array()))
		{
			// Joins the scopes with single spaces: ["a", "b"] becomes "a b".
			Scopes += (Scopes.empty() ? "" : " ") + Scope.get<std::string>();
		}
		// Only the digest of the assertion is stored, so the file's plain value cannot be read
		// back from the database.
		Database.Run("INSERT INTO principals (id, assertion_digest, scopes) VALUES (?, ?, ?)",
		             StringOr(Principal, "id"), Secrets::Digest(StringOr(Principal, "assertion")), Scopes);
	}
	for (const FJson& Character : Seed.value("characters", FJson::array()))
	{
		FNewCharacter New;
		New.Id = StringOr(Character, "id", Backend.GetRandom().Uuid());
		New.AccountId = StringOr(Character, "account_id");
		New.Name = StringOr(Character, "name");
		New.PeopleId = StringOr(Character, "people_id");
		New.CallingId = StringOr(Character, "calling_id");
		if (Character.contains("appearance") && Character["appearance"].is_object())
		{
			New.Appearance = Character["appearance"];
		}
		New.AppearanceRevision = IntegerOr(Character, "appearance_revision", 0);
		if (Character.contains("appearance_confirmed_at") && Character["appearance_confirmed_at"].is_string())
		{
			New.AppearanceConfirmedAt = Character["appearance_confirmed_at"].get<std::string>();
		}
		New.Level = IntegerOr(Character, "level", 1);
		New.Experience = IntegerOr(Character, "experience", 0);
		New.BagSlots = IntegerOr(Character, "bag_slots", 16);
		New.Copper = IntegerOr(Character, "copper", 0);
		// The fallback depends on PeopleId, which must be set before this line.
		New.ArrivalMarker =
		    StringOr(Character, "arrival_marker", Backend.GetContent().ArrivalMarkerFor(New.PeopleId));
		// Must come before the position update, which finds the row by id, and before the items
		// and progress, which refer to it.
		Characters::Create(Backend, Database, New);
		if (Character.contains("position") && Character["position"].is_object())
		{
			const FJson& Position = Character["position"];
			Database.Run(
			    "UPDATE characters SET region_id = ?, position_x = ?, position_y = ?, position_z = ?, "
			    "position_recorded_at = ? WHERE id = ?",
			    StringOr(Position, "region"), NumberOr(Position, "x", 0.0), NumberOr(Position, "y", 0.0),
			    NumberOr(Position, "z", 0.0), StringOr(Position, "recorded_at", Backend.GetClock().NowIso()),
			    New.Id);
		}
		SeedItems(Backend, Database, New.Id, Character);
		SeedProgress(Backend, Database, New.Id, Character);
	}
	// Read after the last id is drawn. An earlier position would make a restarted program draw
	// some of the seeded ids again.
	Backend.WriteSetting("random_position", std::to_string(Backend.GetRandom().GetPosition()));
	Backend.WriteSetting("seeded", Backend.GetClock().NowIso());
	// HasFailed is tested first because a failed insert does not end an SQLite transaction: COMMIT
	// alone would keep the rows that did go in.
	if (Database.HasFailed() || !Database.Exec("COMMIT"))
	{
		// Taken before the rollback, whose own error is then dropped, so that the message names
		// the first cause.
		const std::string Problem = Database.TakeError();
		Database.Exec("ROLLBACK");
		Database.TakeError();
		return Fail(Error, Path, Problem);
	}
	return true;
}
} // namespace VandrelBackend
