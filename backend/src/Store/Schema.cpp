/*
 * Creates all tables of a new database in one transaction, or checks that an existing one carries
 * the expected version. The settings table serves as the marker: it is created together with the
 * rest, so finding it means that the whole schema was committed. The tables lean on constraints
 * for rules that must hold whatever the calling code does: the unique mutation_id in ledger lets a
 * mutation be entered there once, and the partial index on character names frees a name as soon as
 * deleted_at is set. References between tables are enforced because FDatabase::Open turns foreign
 * keys on.
 */
#include "Schema.h"

namespace VandrelBackend
{
namespace
{
// Times are whole milliseconds of the program's clock (Unix epoch). Bearer
// secrets (access and refresh tokens, service tokens, tickets, assertions) are
// kept only as SHA-256 digests; passwords as salted PBKDF2 digests.
const char* const SchemaSql = R"SQL(
CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);

CREATE TABLE accounts (
  id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE COLLATE NOCASE, password_hash TEXT NOT NULL,
  display_name TEXT NOT NULL, birth_date TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'active',
  created_at INTEGER NOT NULL);
CREATE TABLE login_failures (email TEXT NOT NULL COLLATE NOCASE, at INTEGER NOT NULL);
CREATE TABLE invites (code TEXT PRIMARY KEY, used_at INTEGER, used_by TEXT);
CREATE TABLE credentials (
  id TEXT PRIMARY KEY, invite TEXT NOT NULL, label TEXT NOT NULL, credential TEXT NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE enrolment_challenges (invite TEXT PRIMARY KEY, challenge TEXT NOT NULL, issued_at INTEGER NOT NULL);
CREATE TABLE principals (id TEXT PRIMARY KEY, assertion_digest TEXT NOT NULL UNIQUE, scopes TEXT NOT NULL);
CREATE TABLE tokens (
  digest TEXT PRIMARY KEY, kind TEXT NOT NULL, subject TEXT NOT NULL, audience TEXT NOT NULL,
  scope TEXT NOT NULL DEFAULT '', refresh_digest TEXT, expires_at INTEGER NOT NULL);
CREATE TABLE refresh_tokens (
  digest TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id), expires_at INTEGER NOT NULL,
  revoked_at INTEGER);

CREATE TABLE characters (
  id TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id), name TEXT NOT NULL,
  calling_id TEXT NOT NULL, people_id TEXT NOT NULL, level INTEGER NOT NULL DEFAULT 1,
  experience INTEGER NOT NULL DEFAULT 0, stats_version INTEGER NOT NULL DEFAULT 1,
  bag_slots INTEGER NOT NULL DEFAULT 16, appearance TEXT, appearance_revision INTEGER NOT NULL DEFAULT 0,
  appearance_confirmed_at TEXT, arrival_marker TEXT NOT NULL DEFAULT '', region_id TEXT,
  position_x REAL, position_y REAL, position_z REAL, position_recorded_at TEXT,
  created_at INTEGER NOT NULL, deleted_at INTEGER);
CREATE UNIQUE INDEX uq_characters_name_active ON characters (name COLLATE NOCASE) WHERE deleted_at IS NULL;
CREATE TABLE items (
  instance_id TEXT PRIMARY KEY, character_id TEXT NOT NULL REFERENCES characters(id), item_id TEXT NOT NULL,
  quantity INTEGER NOT NULL, slot_index INTEGER, worn_slot_id TEXT, worn_position INTEGER,
  quality INTEGER NOT NULL DEFAULT 1, durability INTEGER, durability_max INTEGER, bound_to TEXT);
CREATE TABLE loadouts (
  character_id TEXT NOT NULL REFERENCES characters(id), slot_no INTEGER NOT NULL, ability_id TEXT NOT NULL,
  PRIMARY KEY (character_id, slot_no));
CREATE TABLE quests (
  character_id TEXT NOT NULL REFERENCES characters(id), quest_id TEXT NOT NULL,
  character_quest_id TEXT NOT NULL, state TEXT NOT NULL, accepted_at INTEGER NOT NULL, completed_at INTEGER,
  PRIMARY KEY (character_id, quest_id));
CREATE TABLE quest_steps (
  character_id TEXT NOT NULL, quest_id TEXT NOT NULL, step_no INTEGER NOT NULL, current INTEGER NOT NULL,
  PRIMARY KEY (character_id, quest_id, step_no));
CREATE TABLE choices (
  character_id TEXT NOT NULL REFERENCES characters(id), choice_id TEXT NOT NULL, option_id TEXT NOT NULL,
  chosen_at TEXT NOT NULL, mutation_id INTEGER NOT NULL, PRIMARY KEY (character_id, choice_id));
CREATE TABLE professions (
  character_id TEXT NOT NULL REFERENCES characters(id), profession_id TEXT NOT NULL,
  level INTEGER NOT NULL, experience INTEGER NOT NULL, PRIMARY KEY (character_id, profession_id));
CREATE TABLE known_recipes (
  character_id TEXT NOT NULL REFERENCES characters(id), recipe_id TEXT NOT NULL,
  times_crafted INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (character_id, recipe_id));
CREATE TABLE tickets (
  digest TEXT PRIMARY KEY, character_id TEXT NOT NULL REFERENCES characters(id), account_id TEXT NOT NULL,
  issued_at INTEGER NOT NULL, expires_at INTEGER NOT NULL, redeemed_at INTEGER, region_id TEXT);

-- Every change character-service records is a mutation: the claim economy settles.
CREATE TABLE mutations (
  id INTEGER PRIMARY KEY AUTOINCREMENT, character_id TEXT NOT NULL, operation TEXT NOT NULL,
  delta_copper INTEGER NOT NULL DEFAULT 0, reference TEXT NOT NULL DEFAULT '{}', created_at INTEGER NOT NULL);
CREATE TABLE idempotency (
  service TEXT NOT NULL, principal TEXT NOT NULL, key TEXT NOT NULL, fingerprint TEXT NOT NULL,
  status INTEGER NOT NULL, content_type TEXT NOT NULL, body TEXT NOT NULL, created_at INTEGER NOT NULL,
  PRIMARY KEY (service, principal, key));

CREATE TABLE balances (character_id TEXT PRIMARY KEY REFERENCES characters(id), copper INTEGER NOT NULL);
CREATE TABLE ledger (
  entry_id INTEGER PRIMARY KEY AUTOINCREMENT, character_id TEXT NOT NULL, delta_copper INTEGER NOT NULL,
  balance_after INTEGER NOT NULL, reason TEXT NOT NULL, mutation_id INTEGER NOT NULL UNIQUE,
  reference TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE loot_rolls (
  roll_id INTEGER PRIMARY KEY AUTOINCREMENT, encounter_id TEXT NOT NULL, character_id TEXT NOT NULL,
  loot_table_id TEXT NOT NULL, roll_no INTEGER NOT NULL, item_id TEXT, quantity INTEGER NOT NULL,
  roll_value INTEGER NOT NULL, weight_total INTEGER NOT NULL, content_version INTEGER NOT NULL,
  granted_at TEXT, granted_mutation_id INTEGER UNIQUE, forfeited_at TEXT,
  UNIQUE (encounter_id, character_id, loot_table_id, roll_no));

CREATE TABLE encounters (
  id TEXT PRIMARY KEY COLLATE NOCASE, region TEXT NOT NULL, creature TEXT NOT NULL,
  creature_level INTEGER NOT NULL, opened_at INTEGER NOT NULL, resolution TEXT, resolution_body TEXT,
  resolved_at INTEGER);
CREATE TABLE encounter_participants (
  encounter_id TEXT NOT NULL, character_id TEXT NOT NULL, calling_id TEXT NOT NULL, died INTEGER NOT NULL,
  damage_dealt INTEGER NOT NULL, is_loot_eligible INTEGER NOT NULL, PRIMARY KEY (encounter_id, character_id));

CREATE TABLE chat_channels (
  id TEXT PRIMARY KEY, kind TEXT NOT NULL, guild_id TEXT, name TEXT NOT NULL, region_id TEXT UNIQUE);
CREATE TABLE chat_members (
  channel_id TEXT NOT NULL REFERENCES chat_channels(id), character_id TEXT NOT NULL REFERENCES characters(id),
  joined_at INTEGER NOT NULL, PRIMARY KEY (channel_id, character_id));
CREATE TABLE chat_messages (
  seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, channel_id TEXT, sender_id TEXT NOT NULL,
  recipient_id TEXT, body TEXT NOT NULL, sent_at INTEGER NOT NULL);

CREATE TABLE bug_reports (
  id INTEGER PRIMARY KEY AUTOINCREMENT, account_id TEXT NOT NULL, document TEXT NOT NULL,
  received_at INTEGER NOT NULL);
CREATE TABLE telemetry_events (
  id INTEGER PRIMARY KEY AUTOINCREMENT, event_type TEXT NOT NULL, time TEXT NOT NULL, character_id TEXT,
  region_id TEXT NOT NULL, document TEXT NOT NULL, received_at INTEGER NOT NULL);
CREATE TABLE launcher_reports (
  id INTEGER PRIMARY KEY AUTOINCREMENT, install TEXT NOT NULL, document TEXT NOT NULL,
  received_at INTEGER NOT NULL);
)SQL";
} // namespace

// Has three outcomes. On an empty file the count is 0, the tables and the version row are written,
// and it returns true with bOutCreated true. On the next start the count is 1 and the stored "1"
// matches, so it returns true with bOutCreated false. A file that stores "2" gives false and a
// message naming both versions. The database should hold no earlier error when this is called,
// because Run returns false while one is remembered, and that would undo a creation that had gone
// well.
bool CreateSchema(FDatabase& Database, bool& bOutCreated, std::string& Error)
{
	// Cleared first, so that the existing-database and failure paths need not set it.
	bOutCreated = false;
	// Asks SQLite's own catalogue, which can be read even in an empty file; selecting from
	// settings directly would fail there and leave an error behind.
	const std::optional<long long> Tables =
	    Database.ScalarInt("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='settings'");
	// A count gives one row even when nothing matches, so an empty optional here means that the
	// query itself failed, not that the table is absent.
	if (!Tables)
	{
		Error = Database.TakeError();
		return false;
	}
	if (*Tables > 0)
	{
		const std::optional<std::string> Version =
		    Database.ScalarText("SELECT value FROM settings WHERE key='schema_version'");
		// Compared as text, because the value column is TEXT and the version was written with
		// std::to_string. A settings table without a version row is refused too, and shows as
		// "(none)" in the message. Nothing is migrated: raising SchemaVersion makes each database
		// written before that unusable for the program.
		if (!Version || *Version != std::to_string(SchemaVersion))
		{
			Error = "the database holds schema version " + Version.value_or("(none)") +
			        ", and this program writes " + std::to_string(SchemaVersion) + "; start it on a new file";
			return false;
		}
		return true;
	}
	// The chain stops at the first step that fails. BEGIN IMMEDIATE takes the write lock at once
	// rather than at the first CREATE. SQLite rolls back table creation like any other change, so
	// a crash or error midway leaves no half-built schema that the count above would take for a
	// complete one. If another process creates the tables between the count and this lock, the
	// first CREATE TABLE fails and the call returns false.
	if (!Database.Exec("BEGIN IMMEDIATE") || !Database.Exec(SchemaSql) ||
	    !Database.Run("INSERT INTO settings (key, value) VALUES ('schema_version', ?)",
	                  std::to_string(SchemaVersion)) ||
	    !Database.Exec("COMMIT"))
	{
		// Taken before the rollback, so that the caller gets the cause and the error slot is empty
		// again.
		Error = Database.TakeError();
		// This fails itself when BEGIN was the step that failed, since no transaction is open
		// then.
		Database.Exec("ROLLBACK");
		// Throws away an error left by the rollback; otherwise HasFailed would stay true for
		// whoever uses the database next.
		Database.TakeError();
		return false;
	}
	// Set only after COMMIT, so true means that the new tables are in the file.
	bOutCreated = true;
	return true;
}
} // namespace VandrelBackend
