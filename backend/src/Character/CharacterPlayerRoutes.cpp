// character-service, the player's surface: the roster, character creation, the
// admission ticket, and the appearance catalogue and look confirmation.

#include "Backend.h"
#include "Characters.h"
#include "Secrets.h"

#include <cmath>
#include <map>

namespace VandrelBackend
{
namespace
{
// Counts living characters only, so a deleted one frees its place.
constexpr long long CharacterLimit = 8;
constexpr long long NameHoldDays = 30;
// Both bounds are in code points, as CodePoints counts them, and Roster sends them along so that a
// client can apply the same limits.
constexpr long long NameMinLength = 3;
constexpr long long NameMaxLength = 24;
// Per account, over all its characters; tickets that were redeemed or have expired don't count.
constexpr long long PendingTicketsAllowed = 5;

// Used by Roster and CreateCharacter, so both describe a character alike. A look or confirmation
// time that isn't there is sent as JSON null, and the key stays in place.
FJson RosterEntry(const FCharacter& Character)
{
	return FJson{{"id", Character.Id},
	             {"name", Character.Name},
	             {"calling_id", Character.CallingId},
	             {"people_id", Character.PeopleId},
	             {"level", Character.Level},
	             {"appearance", Character.Appearance ? *Character.Appearance : FJson()},
	             {"appearance_revision", Character.AppearanceRevision},
	             {"appearance_confirmed_at",
	              Character.AppearanceConfirmedAt ? FJson(*Character.AppearanceConfirmedAt) : FJson()}};
}

// The account's own living character, or nothing.
std::optional<FCharacter> OwnCharacter(FCall& Call, const std::string& Id)
{
	std::optional<FCharacter> Character = Characters::Find(Call.Database, Id);
	// Call.Principal is the account's id on these routes. This comparison is what keeps a player
	// from reaching another account's character by its id.
	if (!Character || Character->AccountId != Call.Principal)
	{
		return std::nullopt;
	}
	return Character;
}

// The same 404 answers an id that doesn't exist and one that belongs to someone else, so it
// doesn't give away which ids are in use.
FAnswer NotOnThisAccount()
{
	return FAnswer::Refusal(404, "no_such_character",
	                        FJson{{"message", "That character is not on this account."}});
}

FAnswer Roster(FCall& Call)
{
	FJson Entries = FJson::array();
	std::vector<std::string> Ids;
	{
		// The ids are gathered first, and the block ends this statement before Find runs its own
		// queries. Rows created at the same moment fall back to rowid, which keeps the order
		// steady between calls.
		FStatement Rows = Call.Database.Query("SELECT id FROM characters WHERE account_id = ? AND deleted_at "
		                                      "IS NULL ORDER BY created_at, rowid",
		                                      Call.Principal);
		while (Rows.Step())
		{
			Ids.push_back(Rows.Text(0));
		}
	}
	for (const std::string& Id : Ids)
	{
		// An id that Find no longer returns is left out of the list without failing the whole
		// roster.
		if (const std::optional<FCharacter> Character = Characters::Find(Call.Database, Id))
		{
			Entries.push_back(RosterEntry(*Character));
		}
	}
	return FAnswer::Json(200, FJson{{"characters", Entries},
	                                {"limit", CharacterLimit},
	                                {"name_hold_days", NameHoldDays},
	                                {"name_min_length", NameMinLength},
	                                {"name_max_length", NameMaxLength}});
}

// Code points of UTF-8 text; -1 when it is not UTF-8.
long long CodePoints(const std::string& Text)
{
	long long Count = 0;
	for (size_t Index = 0; Index < Text.size();)
	{
		const unsigned char Lead = static_cast<unsigned char>(Text[Index]);
		// The lead byte's high bits give the length: 0xC3 shifted right by 5 is 6, so two bytes;
		// 0xE2 by 4 is 14, so three; 0xF0 by 3 is 30, so four. A continuation byte such as 0x80
		// fits none and gives 0.
		const size_t Length = Lead < 0x80         ? 1
		                      : (Lead >> 5) == 6  ? 2
		                      : (Lead >> 4) == 14 ? 3
		                      : (Lead >> 3) == 30 ? 4
		                                          : 0;
		// The second test stops a character cut off at the end of the text from carrying Index
		// past it.
		if (Length == 0 || Index + Length > Text.size())
		{
			return -1;
		}
		Index += Length;
		// Counts one per character and not per byte: "Zoë" is four bytes but 3 code points, just
		// long enough for a name.
		++Count;
	}
	return Count;
}

// Letters (any letter outside ASCII counts as one), apostrophes and hyphens,
// beginning with a letter.
bool NameHasItsShape(const std::string& Name)
{
	for (size_t Index = 0; Index < Name.size(); ++Index)
	{
		const unsigned char Char = static_cast<unsigned char>(Name[Index]);
		// The test goes byte by byte, so both bytes of "ë" pass as letters. The unsigned type
		// matters: isalpha is undefined for negative values, and a signed char would not reach
		// 0x80.
		const bool bLetter = std::isalpha(Char) != 0 || Char >= 0x80;
		// The first place takes a letter only, later ones an apostrophe or hyphen too: "O'Brien"
		// passes and "-Ana" fails.
		if (Index == 0 ? !bLetter : !(bLetter || Char == '\'' || Char == '-'))
		{
			return false;
		}
	}
	return !Name.empty();
}

// Looks at types alone: a flat object of strings and finite numbers, where an empty one passes and
// a boolean, null or nested value fails. Which traits and options exist is JudgeLook's business.
bool IsLookDocument(const FJson& Look)
{
	if (!Look.is_object())
	{
		return false;
	}
	for (const auto& [Key, Value] : Look.items())
	{
		if (!(Value.is_string() || (Value.is_number() && std::isfinite(Value.get<double>()))))
		{
			return false;
		}
	}
	return true;
}

// Creates a character for the calling account. Problems in the body are collected into one answer;
// after that each rule returns its own 409 at once, and nothing is written until all have passed.
FAnswer CreateCharacter(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string Name = Body.String("name");
	const std::string PeopleId = Body.String("people_id");
	const std::string CallingId = Body.String("calling_id");
	std::optional<FJson> Appearance;
	// The look is optional here and checked only for its shape; ConfirmLook judges it against the
	// catalogue later.
	if (Body.Has("appearance"))
	{
		if (!IsLookDocument(Call.Body["appearance"]))
		{
			Body.Problem("appearance", "look_type",
			             "A look is an object of trait keys to option ids or finite numbers");
		}
		else
		{
			Appearance = Call.Body["appearance"];
		}
	}
	if (!Body.Failed())
	{
		// CodePoints gives -1 for text it can't read, which is below the minimum, so such a name
		// is reported as too short and doesn't reach the shape check.
		const long long Length = CodePoints(Name);
		if (Length < NameMinLength)
		{
			Body.Problem("name", "string_too_short",
			             "String should have at least " + std::to_string(NameMinLength) + " characters");
		}
		else if (Length > NameMaxLength)
		{
			Body.Problem("name", "string_too_long",
			             "String should have at most " + std::to_string(NameMaxLength) + " characters");
		}
		else if (!NameHasItsShape(Name))
		{
			Body.Problem("name", "string_pattern_mismatch",
			             "A name holds letters, apostrophes and hyphens, and begins with a letter");
		}
	}
	if (Body.Failed())
	{
		return Body.Answer();
	}
	// The account is read again because its status can be something other than active by now; a
	// missing row is treated the same way.
	const std::optional<std::string> Status =
	    Call.Database.ScalarText("SELECT status FROM accounts WHERE id = ?", Call.Principal);
	if (!Status || *Status != "active")
	{
		return FAnswer::Refusal(409, "account_not_active");
	}
	FContent& Content = Call.Backend.GetContent();
	if (!Content.HasPeople(PeopleId))
	{
		return FAnswer::Refusal(409, "no_such_referent", FJson{{"constraint", "fk_characters_people"}});
	}
	if (!Content.HasCalling(CallingId))
	{
		return FAnswer::Refusal(409, "no_such_referent", FJson{{"constraint", "fk_characters_calling"}});
	}
	const long long Held =
	    Call.Database
	        .ScalarInt("SELECT count(*) FROM characters WHERE account_id = ? AND deleted_at IS NULL",
	                   Call.Principal)
	        .value_or(0);
	// At eight living characters the ninth is refused, and the answer carries the limit for the
	// client to show.
	if (Held >= CharacterLimit)
	{
		return FAnswer::Refusal(409, "character_limit", FJson{{"limit", CharacterLimit}});
	}
	// NOCASE makes "ANA" clash with "Ana". The search covers all accounts, since a living
	// character's name is unique in the whole world and not just on one roster.
	if (Call.Database.ScalarInt(
	        "SELECT 1 FROM characters WHERE name = ? COLLATE NOCASE AND deleted_at IS NULL", Name))
	{
		return FAnswer::Refusal(409, "conflict", FJson{{"constraint", "uq_characters_name_active"}});
	}
	FNewCharacter New;
	New.Id = Call.Backend.GetRandom().Uuid();
	New.AccountId = Call.Principal;
	New.Name = Name;
	New.PeopleId = PeopleId;
	New.CallingId = CallingId;
	New.Appearance = Appearance;
	// The arrival marker follows from the people, which is one reason HasPeople must have passed
	// first.
	New.ArrivalMarker = Content.ArrivalMarkerFor(PeopleId);
	Characters::Create(Call.Backend, Call.Database, New);
	// Read back so that the answer shows what was stored, including values this method doesn't
	// set, such as the level. Should the row not be found, the id and name still reach the client.
	const std::optional<FCharacter> Created = Characters::Find(Call.Database, New.Id);
	return FAnswer::Json(201, Created ? RosterEntry(*Created) : FJson{{"id", New.Id}, {"name", Name}});
}

// Issues a ticket for one of the account's own characters. The number waiting is limited per
// account, so a client that keeps asking without using its tickets is told to wait.
FAnswer RequestAdmission(FCall& Call)
{
	const std::optional<FCharacter> Character = OwnCharacter(Call, Call.Params[0]);
	if (!Character)
	{
		return NotOnThisAccount();
	}
	const long long Now = Call.Backend.GetClock().NowMs();
	const long long Pending = Call.Database
	                              .ScalarInt("SELECT count(*) FROM tickets WHERE account_id = ? AND "
	                                         "redeemed_at IS NULL AND expires_at > ?",
	                                         Call.Principal, Now)
	                              .value_or(0);
	if (Pending >= PendingTicketsAllowed)
	{
		// The ticket that expires first is the first to free a place. Its bound is the same as the
		// count's, so it picks from the very tickets that were counted.
		const long long Soonest =
		    Call.Database
		        .ScalarInt(
		            "SELECT min(expires_at) FROM tickets WHERE account_id = ? AND redeemed_at IS NULL AND "
		            "expires_at > ?",
		            Call.Principal, Now)
		        .value_or(Now);
		return FAnswer::Refusal(429, "too_many_pending_entries",
		                        FJson{{"message", "Too many entries are waiting to be used."}})
		    .WithHeader("Retry-After", std::to_string(std::max(1LL, (Soonest - Now + 999) / 1000)));
	}
	const std::string Ticket = Secrets::NewToken();
	const long long Lifetime = Call.Backend.GetOptions().TicketSeconds;
	// Only the digest is stored, so the plain ticket exists in this answer alone. Lifetime is in
	// seconds and the columns are in milliseconds, hence the factor of 1000.
	Call.Database.Run("INSERT INTO tickets (digest, character_id, account_id, issued_at, expires_at) "
	                  "VALUES (?, ?, ?, ?, ?)",
	                  Secrets::Digest(Ticket), Character->Id, Call.Principal, Now, Now + Lifetime * 1000);
	return FAnswer::Json(
	    201, FJson{{"ticket", Ticket}, {"character_id", Character->Id}, {"expires_in", Lifetime}});
}

FAnswer AppearanceCatalogue(FCall& Call)
{
	return FAnswer::Json(200, Call.Backend.GetContent().GetAppearance());
}

// Returns a pointer into the catalogue, not a copy, so it holds only as long as the catalogue
// passed in does; null means there is no such trait.
const FJson* FindTrait(const FJson& Catalogue, const std::string& Id)
{
	if (!Catalogue.contains("traits") || !Catalogue["traits"].is_array())
	{
		return nullptr;
	}
	for (const FJson& Trait : Catalogue["traits"])
	{
		if (StringOr(Trait, "id") == Id)
		{
			return &Trait;
		}
	}
	return nullptr;
}

// The options a people has for a trait; an empty list when it has none.
const FJson& OptionsFor(const FJson& Catalogue, const std::string& PeopleId, const std::string& TraitId)
{
	// Static because the function returns a reference, which must still be valid after the call.
	static const FJson None = FJson::array();
	// Each level is tested before it is indexed: reading a missing key of a const JSON object with
	// [] is undefined.
	if (!Catalogue.contains("options") || !Catalogue["options"].contains(PeopleId) ||
	    !Catalogue["options"][PeopleId].contains(TraitId))
	{
		return None;
	}
	const FJson& Options = Catalogue["options"][PeopleId][TraitId];
	return Options.is_array() ? Options : None;
}

// The kind is compared without regard to case. Anything but "choice", a missing kind included,
// makes JudgeLook treat the trait as a number.
bool IsChoice(const FJson& Trait)
{
	std::string Kind = StringOr(Trait, "kind");
	for (char& Char : Kind)
	{
		Char = static_cast<char>(std::tolower(static_cast<unsigned char>(Char)));
	}
	return Kind == "choice";
}

// Checks a look against the catalogue for the character's people, filling the
// defaults of required traits it leaves out. A refusal word, or empty.
std::string JudgeLook(const FJson& Catalogue, const std::string& PeopleId, FJson& Look, std::string& OutTrait)
{
	if (!Catalogue.contains("traits") || !Catalogue["traits"].is_array() || Catalogue["traits"].empty())
	{
		return "appearance_catalogue_is_empty";
	}
	// Read before the loop because the other traits are compared with it, and the loop may reach
	// them before it reaches base_body itself.
	const std::string BaseBody = StringOr(Look, "base_body");
	for (const auto& [Key, Value] : Look.items())
	{
		// Set before the checks, so whichever refusal follows, the caller knows which trait it is
		// about.
		OutTrait = Key;
		const FJson* Trait = FindTrait(Catalogue, Key);
		if (Trait == nullptr)
		{
			return "appearance_unknown_trait";
		}
		if (!IsChoice(*Trait))
		{
			if (!Value.is_number())
			{
				return "appearance_value_is_not_a_number";
			}
			// NaN stands for a missing bound. It fails the isfinite test below, so a trait without
			// both bounds is refused as having no range and doesn't accept any number.
			const double Minimum = NumberOr(*Trait, "minimum", NAN);
			const double Maximum = NumberOr(*Trait, "maximum", NAN);
			if (!(std::isfinite(Minimum) && std::isfinite(Maximum) && Minimum < Maximum))
			{
				return "appearance_trait_has_no_range";
			}
			// Both ends belong to the range: with 0 and 1 as bounds, 0 and 1 themselves are
			// accepted.
			if (Value.get<double>() < Minimum || Value.get<double>() > Maximum)
			{
				return "appearance_out_of_range";
			}
			continue;
		}
		if (!Value.is_string())
		{
			return "appearance_value_is_not_a_choice";
		}
		const FJson* Chosen = nullptr;
		for (const FJson& Option : OptionsFor(Catalogue, PeopleId, Key))
		{
			if (StringOr(Option, "id") == Value.get<std::string>())
			{
				Chosen = &Option;
			}
		}
		if (Chosen == nullptr)
		{
			return "appearance_option_not_offered";
		}
		const std::string OptionBase = StringOr(*Chosen, "base_body");
		// An option may be tied to one base body and must then match the one chosen. It passes
		// when it names no base or the look has none, and base_body isn't compared with itself.
		if (Key != "base_body" && !OptionBase.empty() && !BaseBody.empty() && OptionBase != BaseBody)
		{
			return "appearance_option_not_on_base";
		}
	}
	// Second pass, over the catalogue this time, to find required traits the look leaves out.
	// Values the player gave were judged above and aren't touched.
	for (const FJson& Trait : Catalogue["traits"])
	{
		const std::string Id = StringOr(Trait, "id");
		OutTrait = Id;
		if (!Trait.value("required", false) || Look.contains(Id))
		{
			continue;
		}
		if (!IsChoice(Trait))
		{
			if (!Trait.contains("default") || !Trait["default"].is_number())
			{
				return "appearance_trait_has_no_default";
			}
			// Adding to the look is possible here because this loop walks the catalogue; doing it
			// in the loop above would change the object being walked.
			Look[Id] = Trait["default"];
			continue;
		}
		const FJson* Default = nullptr;
		for (const FJson& Option : OptionsFor(Catalogue, PeopleId, Id))
		{
			// The first option marked as default wins if a people has several.
			if (Option.value("is_default", false) && Default == nullptr)
			{
				Default = &Option;
			}
		}
		if (Default == nullptr)
		{
			return "appearance_trait_has_no_default";
		}
		Look[Id] = StringOr(*Default, "id");
	}
	// The loop leaves the last trait's id behind, so it is cleared: a look that passes names no
	// trait.
	OutTrait.clear();
	return std::string();
}

// The look with its keys in code-unit order, as every side prints it.
FJson SortedLook(const FJson& Look)
{
	// The map sorts the keys byte by byte, so capitals come before small letters: "Zed",
	// "base_body", "hair". Filling Out in that order gives a sorted result even if the JSON type
	// keeps insertion order.
	std::map<std::string, FJson> Sorted;
	for (const auto& [Key, Value] : Look.items())
	{
		Sorted.emplace(Key, Value);
	}
	FJson Out = FJson::object();
	for (auto& [Key, Value] : Sorted)
	{
		Out[Key] = Value;
	}
	return Out;
}

// Settles a character's look, which can be done once. The look is judged, completed with defaults,
// sorted and stored, and the revision goes up by one.
FAnswer ConfirmLook(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const FJson& Appearance = Body.Object("appearance");
	const long long ExpectedRevision = Body.Integer("expected_revision");
	if (!Body.Failed() && !IsLookDocument(Appearance))
	{
		Body.Problem("appearance", "look_type",
		             "A look is an object of trait keys to option ids or finite numbers");
	}
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const std::optional<FCharacter> Character = OwnCharacter(Call, Call.Params[0]);
	if (!Character)
	{
		return NotOnThisAccount();
	}
	// Compared before the confirmation is looked at. A client repeating a successful call with its
	// old revision therefore gets stale_revision and the current number; with the current number
	// it gets appearance_already_confirmed.
	if (ExpectedRevision != Character->AppearanceRevision)
	{
		return FAnswer::Refusal(409, "stale_revision", FJson{{"revision", Character->AppearanceRevision}});
	}
	if (Character->AppearanceConfirmedAt)
	{
		return FAnswer::Refusal(409, "appearance_already_confirmed",
		                        FJson{{"confirmed_at", *Character->AppearanceConfirmedAt}});
	}
	// A copy, because JudgeLook adds defaults to it while Appearance is a const reference.
	FJson Look = Appearance;
	std::string Trait;
	const std::string Word =
	    JudgeLook(Call.Backend.GetContent().GetAppearance(), Character->PeopleId, Look, Trait);
	if (!Word.empty())
	{
		FJson Extra = FJson::object();
		// Trait stays empty when the catalogue has no traits at all, and the answer then leaves
		// the key out.
		if (!Trait.empty())
		{
			Extra["trait"] = Trait;
		}
		return FAnswer::Refusal(422, Word, Extra);
	}
	Look = SortedLook(Look);
	const long long Revision = Character->AppearanceRevision + 1;
	const std::string ConfirmedAt = Call.Backend.GetClock().NowIso();
	// The look is stored as sorted above, defaults included, and the answer returns that same
	// document, so the client sees what was filled in for it.
	Call.Database.Run("UPDATE characters SET appearance = ?, appearance_revision = ?, "
	                  "appearance_confirmed_at = ? WHERE id = ?",
	                  WriteJson(Look), Revision, ConfirmedAt, Character->Id);
	// Recorded after the update, with the new revision as its detail; the answer carries the
	// mutation's number as text.
	const long long Mutation = Characters::RecordMutation(
	    Call.Backend, Call.Database, Character->Id, "appearance_confirm", 0, FJson{{"revision", Revision}});
	return FAnswer::Json(200, FJson{{"appearance", Look},
	                                {"appearance_revision", Revision},
	                                {"appearance_confirmed_at", ConfirmedAt},
	                                {"mutation_id", std::to_string(Mutation)}});
}
} // namespace

// All of these require a player, and the handlers rely on it: they use Call.Principal as the
// account id without checking it. The {id} in a path arrives as Call.Params[0].
void AddCharacterPlayerRoutes(FRouteTable& Table)
{
	Table.Add({"character.roster", "character", "GET", "/player/characters", EAccess::Player, false,
	           EReplayMark::Header, Roster});
	Table.Add({"character.create", "character", "POST", "/player/characters", EAccess::Player, true,
	           EReplayMark::Header, CreateCharacter});
	Table.Add({"character.admission_ticket", "character", "POST", "/player/characters/{id}/admission",
	           EAccess::Player, false, EReplayMark::Header, RequestAdmission});
	Table.Add({"character.appearance_catalogue", "character", "GET", "/player/appearance", EAccess::Player,
	           false, EReplayMark::Header, AppearanceCatalogue});
	Table.Add({"character.confirm_look", "character", "PUT", "/player/characters/{id}/appearance",
	           EAccess::Player, true, EReplayMark::Header, ConfirmLook});
}
} // namespace VandrelBackend
