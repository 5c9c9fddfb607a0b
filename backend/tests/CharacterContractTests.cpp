// character-service's player surface (roster, creation, the admission ticket,
// the appearance catalogue and look confirmation) and the zone's admission,
// sheet and departure routes.

#include "BackendProcess.h"

#include <gtest/gtest.h>

namespace VandrelBackendTests
{
namespace
{
// The order counts: the list is compared as a vector with the keys in the order the body gives
// them.
const std::vector<std::string> RosterEntryMembers{
    "id",    "name",       "calling_id",          "people_id",
    "level", "appearance", "appearance_revision", "appearance_confirmed_at"};

// Each call mints its own key, so two creations never share an Idempotency-Key, even with equal
// bodies.
FReply Create(const FBackendProcess& Backend, const std::string& Bearer, const FJson& Body)
{
	return Backend.Post("/api/character/player/characters", Body,
	                    {{"Authorization", Bearer}, {"Idempotency-Key", NewKey()}});
}

// The people and calling are ones the program accepts, so a test that varies only the name is
// refused for the name alone.
FJson NewCharacter(const std::string& Name)
{
	return FJson{{"name", Name}, {"people_id", "savfolk"}, {"calling_id", "vaktare"}};
}

// A refusal is recorded as a failure but the test goes on, with an empty ticket when the answer's
// object has none.
std::string Ticket(const FBackendProcess& Backend, const std::string& Bearer, const std::string& Character)
{
	const FReply Issued = Backend.Post("/api/character/player/characters/" + Character + "/admission",
	                                   FJson::object(), {{"Authorization", Bearer}});
	EXPECT_EQ(Issued.Status, 201) << Issued.Body;
	return Issued.Json.value("ticket", "");
}

// Goes through Zone, so it carries the character service's own token. No idempotency key is given,
// so a second call with the same ticket is a request of its own.
FReply Redeem(const FBackendProcess& Backend, const std::string& Ticket)
{
	return Backend.Zone("POST", "character", "/zone/admissions",
	                    FJson{{"ticket", Ticket}, {"region_id", "dezazar"}});
}
} // namespace

// Signs in both seeded accounts in turn and checks that each sees just its own character, then
// that a missing credential and a zone's credential are turned away with different codes.
TEST(CharacterContract, TheRosterListsTheAccountsOwnCharactersWithItsLimits)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	// Without a running program every later check would fail for the wrong reason, so the test
	// ends here and shows what the program printed.
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	const FReply Roster =
	    Backend.Get("/api/character/player/characters", {{"Authorization", Backend.SignIn()}});
	ASSERT_EQ(Roster.Status, 200) << Roster.Body;
	// Comparing whole vectors makes an added, a missing and a reordered member fail alike.
	EXPECT_EQ(Roster.Keys(), (std::vector<std::string>{"characters", "limit", "name_hold_days",
	                                                   "name_min_length", "name_max_length"}));
	ASSERT_EQ(Roster.Json["characters"].size(), 1u) << "Maren is another account's";
	const FJson& Entry = Roster.Json["characters"][0];
	std::vector<std::string> Members;
	for (auto It = Entry.begin(); It != Entry.end(); ++It)
	{
		Members.push_back(It.key());
	}
	EXPECT_EQ(Members, RosterEntryMembers);
	EXPECT_EQ(Entry["id"], Ysolde);
	EXPECT_EQ(Entry["appearance"]["hair_style"], "loose");
	EXPECT_EQ(Entry["appearance_revision"], 2);

	const FReply Other =
	    Backend.Get("/api/character/player/characters",
	                {{"Authorization", Backend.SignIn("tracker@vandrel.test", "local-dev-password-2")}});
	ASSERT_EQ(Other.Json["characters"].size(), 1u);
	// A character without a confirmed look still carries both members, as null; they are not left
	// out.
	EXPECT_TRUE(Other.Json["characters"][0]["appearance"].is_null());
	EXPECT_TRUE(Other.Json["characters"][0]["appearance_confirmed_at"].is_null());
	// No credential at all gives 401, while a valid one of the wrong kind gives 403.
	EXPECT_EQ(Backend.Get("/api/character/player/characters").Status, 401);
	EXPECT_EQ(Backend
	              .Get("/api/character/player/characters",
	                   {{"Authorization", "Bearer " + Backend.ServiceToken("character")}})
	              .Status,
	          403)
	    << "a zone's token is no player's";
	// Zero means the program ended by itself after SIGTERM; a death by signal or a missed deadline
	// would give -1.
	EXPECT_EQ(Backend.Stop(), 0);
}

// The steps share one account and their order counts: one creation succeeds, a row of refusals
// follows, and then the account is filled to its limit. The last part works only if no refusal
// took up a place.
TEST(CharacterContract, CreationRefusesWithTheWordsTheCreatorReads)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	const std::string Bearer = Backend.SignIn();

	const FReply Made = Create(Backend, Bearer,
	                           FJson{{"name", "Reedsinger"},
	                                 {"people_id", "savfolk"},
	                                 {"calling_id", "vaktare"},
	                                 {"appearance", FJson{{"base_body", "feminine"}, {"face_jaw", 0.25}}}});
	ASSERT_EQ(Made.Status, 201) << Made.Body;
	EXPECT_EQ(Made.Json["name"], "Reedsinger");
	EXPECT_EQ(Made.Json["level"], 1);
	// 0.25 has an exact binary form, so plain equality holds after the trip through JSON.
	EXPECT_EQ(Made.Json["appearance"]["face_jaw"], 0.25);

	struct FCase
	{
		FJson Body;
		int Status;
		const char* Reason;
		const char* Constraint;
	};
	// The first case takes a name already held, written in capitals. The other two each have one
	// unknown id, so the constraint tells which of them was refused.
	const FCase Cases[] = {
	    {NewCharacter("YSOLDE"), 409, "conflict", "uq_characters_name_active"},
	    {FJson{{"name", "Brannoc"}, {"people_id", "elves"}, {"calling_id", "vaktare"}}, 409,
	     "no_such_referent", "fk_characters_people"},
	    {FJson{{"name", "Brannoc"}, {"people_id", "savfolk"}, {"calling_id", "bard"}}, 409,
	     "no_such_referent", "fk_characters_calling"},
	};
	for (const FCase& Case : Cases)
	{
		const FReply Refused = Create(Backend, Bearer, Case.Body);
		EXPECT_EQ(Refused.Status, Case.Status) << Case.Body.dump();
		// Reason gives a std::string, so this compares the text and not the pointers.
		EXPECT_EQ(Refused.Reason(), Case.Reason);
		EXPECT_EQ(Refused.Json["detail"].value("constraint", ""), Case.Constraint);
	}
	// A name the rule refuses is a validation list naming the field.
	for (const char* Name : {"Yo", "Averyveryverylongnameforacharacter", "9lives", "Reed singer"})
	{
		// In turn a name of two letters, a very long one, one that opens with a digit and one with
		// a space.
		const FReply Refused = Create(Backend, Bearer, NewCharacter(Name));
		EXPECT_EQ(Refused.Status, 422) << Name;
		// Stops the test unless detail is a list, because the next check takes its first element.
		// The refusals above had an object there instead.
		ASSERT_TRUE(Refused.Json["detail"].is_array()) << Refused.Body;
		EXPECT_EQ(Refused.Json["detail"][0]["loc"], FJson::array({"body", "name"})) << Name;
	}
	const FReply NotALook = Create(Backend, Bearer,
	                               FJson{{"name", "Brannoc"},
	                                     {"people_id", "savfolk"},
	                                     {"calling_id", "vaktare"},
	                                     {"appearance", FJson{{"hair_colour", false}}}});
	EXPECT_EQ(NotALook.Status, 422);
	// The location ends at the appearance as a whole and does not name the trait hair_colour.
	EXPECT_EQ(NotALook.Json["detail"][0]["loc"], FJson::array({"body", "appearance"}));

	// Eight characters are the account's limit.
	for (const char* Name : {"Aska", "Brannoc", "Cedda", "Dagny", "Eirik", "Frode"})
	{
		// The seeded character and Reedsinger make two, and these six bring the account to eight.
		// Brannoc is accepted now although three creations with that name were refused above, so a
		// refused creation does not hold its name.
		ASSERT_EQ(Create(Backend, Bearer, NewCharacter(Name)).Status, 201) << Name;
	}
	const FReply Ninth = Create(Backend, Bearer, NewCharacter("Gudrun"));
	EXPECT_EQ(Ninth.Status, 409);
	EXPECT_EQ(Ninth.Reason(), "character_limit");
	// The refusal states the limit itself, next to the reason.
	EXPECT_EQ(Ninth.Json["detail"]["limit"], 8);
	EXPECT_EQ(Backend.Stop(), 0);
}

// Follows tickets through redemption, a second use, expiry and a wrong credential, then fills the
// account's allowance. Each earlier ticket has to be spent or expired by then, or the count at the
// end would be off.
TEST(CharacterContract, ATicketAdmitsItsCharacterOnceAndOnlyBeforeItExpires)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	const std::string Bearer = Backend.SignIn();

	const FReply Issued = Backend.Post("/api/character/player/characters/" + Ysolde + "/admission",
	                                   FJson::object(), {{"Authorization", Bearer}});
	ASSERT_EQ(Issued.Status, 201) << Issued.Body;
	const std::string Granted = Issued.Json["ticket"];
	EXPECT_EQ(Granted.size(), 43u);
	// The answer is the same 404 as for something that does not exist, not a 403.
	EXPECT_EQ(Backend
	              .Post("/api/character/player/characters/" + Maren + "/admission", FJson::object(),
	                    {{"Authorization", Bearer}})
	              .Status,
	          404)
	    << "another account's character";

	const FReply Admitted = Redeem(Backend, Granted);
	ASSERT_EQ(Admitted.Status, 200) << Admitted.Body;
	EXPECT_EQ(Admitted.Keys(),
	          (std::vector<std::string>{"account_id", "character_id", "name", "calling_id", "people_id",
	                                    "arrival_marker", "level", "stats_version", "position", "appearance",
	                                    "appearance_revision", "appearance_confirmed_at"}));
	// Redeem sends only the ticket and a region, so the account and character in the answer come
	// from the ticket.
	EXPECT_EQ(Admitted.Json["account_id"], YsoldeAccount);
	EXPECT_EQ(Admitted.Json["character_id"], Ysolde);
	EXPECT_EQ(Admitted.Json["arrival_marker"], "dezazar_harbour");
	// No departure has been posted in this fresh database, so this is the seeded position.
	// ordered_json compares members in order, so their sequence is checked too.
	EXPECT_EQ(Admitted.Json["position"], (FJson{{"x", 350.0},
	                                            {"y", -420.0},
	                                            {"z", 92.0},
	                                            {"region", "dezazar"},
	                                            {"recorded_at", "2026-09-01T10:30:00.000Z"}}));

	const FReply Twice = Redeem(Backend, Granted);
	EXPECT_EQ(Twice.Status, 404) << "a ticket redeems once";
	EXPECT_EQ(Twice.Reason(), "no_such_ticket");

	// Six characters are refused for their length with 422, before the question of whether such a
	// ticket exists could give 404.
	const FReply Short = Redeem(Backend, "probeB");
	EXPECT_EQ(Short.Status, 422);
	EXPECT_EQ(Short.Json["detail"][0]["loc"], FJson::array({"body", "ticket"}));
	EXPECT_EQ(Short.Json["detail"][0]["type"], "string_too_short");

	const std::string Late = Ticket(Backend, Bearer, Ysolde);
	// Moves the program's clock and not the test's, so the expiry is reached without waiting. The
	// clock stays moved for the rest of the test.
	Backend.MoveClock(121);
	EXPECT_EQ(Redeem(Backend, Late).Status, 404) << "expired";

	// Without the zone's own credential nothing is redeemed.
	const std::string Kept = Ticket(Backend, Bearer, Ysolde);
	// One body serves both refused calls, so they differ only in the credential: none for 401, a
	// player's for 403.
	const std::string Body = FJson{{"ticket", Kept}, {"region_id", "dezazar"}}.dump();
	EXPECT_EQ(Backend.Call("POST", "/api/character/zone/admissions", Body).Status, 401);
	EXPECT_EQ(
	    Backend.Call("POST", "/api/character/zone/admissions", Body, {{"Authorization", Bearer}}).Status,
	    403);
	// The ticket still works, so the two refused calls did not spend it.
	EXPECT_EQ(Redeem(Backend, Kept).Status, 200);

	// Five tickets may wait at once; the sixth is asked to wait.
	for (int Index = 0; Index < 5; ++Index)
	{
		// Nothing is pending at this point: Granted and Kept are redeemed and Late has expired. If
		// one of them still counted, the fifth call would be refused and the check inside Ticket
		// would fail.
		Ticket(Backend, Bearer, Ysolde);
	}
	const FReply Crowded = Backend.Post("/api/character/player/characters/" + Ysolde + "/admission",
	                                    FJson::object(), {{"Authorization", Bearer}});
	EXPECT_EQ(Crowded.Status, 429);
	EXPECT_EQ(Crowded.Reason(), "too_many_pending_entries");
	EXPECT_EQ(Crowded.Header("Retry-After"), "120");
	EXPECT_EQ(Backend.Stop(), 0);
}

// Reads the character's sheet as the zone does, then posts departures that are accepted or
// refused, and finally reads the stored position back through an admission.
TEST(CharacterContract, TheSheetAndTheDepartureAreTheZonesWhereabouts)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	EXPECT_EQ(Backend.Get("/api/character/health").Status, 200) << "the health probe needs no credential";

	const FReply Sheet = Backend.Zone("GET", "character", "/characters/" + Ysolde, FJson());
	ASSERT_EQ(Sheet.Status, 200) << Sheet.Body;
	EXPECT_EQ(Sheet.Keys(), (std::vector<std::string>{"id", "level", "stats_version", "calling_id",
	                                                  "experience", "stats"}));
	EXPECT_EQ(Sheet.Json["level"], 3);
	EXPECT_EQ(Sheet.Json["experience"], 320);
	EXPECT_EQ(Sheet.Json["stats"]["values"]["health"], 140.0);
	EXPECT_EQ(Sheet.Json["stats"]["values"]["armour"], 14.0) << "the worn jerkin";
	EXPECT_EQ(Sheet.Json["stats"]["values"]["focus"], 102.0) << "the worn ring";
	// An id that is not in the form of the seeded ones is reported as an unknown character, not as
	// a validation error.
	EXPECT_EQ(Backend.Zone("GET", "character", "/characters/nobody", FJson()).Reason(), "no_such_character");

	struct FCase
	{
		FJson Body;
		int Status;
	};
	// The order matters, as all cases write to the same character. The accepted ones set x to
	// 10.5, then 11.5, then give no position. The refused ones have x as text, no z, an unknown
	// kind and no region_id; the third case shows that region_id may be null, but it may not be
	// absent.
	const FCase Cases[] = {
	    {FJson{{"region_id", "dezazar"}, {"position", FJson{{"x", 10.5}, {"y", -2.25}, {"z", 90.0}}}}, 204},
	    {FJson{{"region_id", "dezazar"},
	           {"position", FJson{{"x", 11.5}, {"y", -3.25}, {"z", 91.0}}},
	           {"kind", "periodic_save"}},
	     204},
	    {FJson{{"region_id", nullptr}, {"position", nullptr}}, 204},
	    {FJson{{"region_id", "dezazar"}, {"position", FJson{{"x", "1"}, {"y", 2}, {"z", 3}}}}, 422},
	    {FJson{{"region_id", "dezazar"}, {"position", FJson{{"x", 1}, {"y", 2}}}}, 422},
	    {FJson{{"region_id", "dezazar"}, {"position", nullptr}, {"kind", "whenever"}}, 422},
	    {FJson{{"position", nullptr}}, 422},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Backend.Zone("POST", "character", "/characters/" + Ysolde + "/departure", Case.Body).Status,
		          Case.Status)
		    << Case.Body.dump();
	}
	// The last saved point stands: a departure without a position moves nothing.
	const FReply Admitted = Redeem(Backend, Ticket(Backend, Backend.SignIn(), Ysolde));
	// 11.5 comes from the second case. The null position after it did not clear it, and the
	// refused case with x of 1 did not store anything.
	EXPECT_EQ(Admitted.Json["position"]["x"], 11.5);
	EXPECT_EQ(Admitted.Json["position"]["y"], -3.25);
	// Exactly the --clock value the program was started with, since this test never moves the
	// clock.
	EXPECT_EQ(Admitted.Json["position"]["recorded_at"], "2026-09-26T08:00:00.000Z");
	EXPECT_EQ(Backend.Stop(), 0);
}

// Uses the second account because its character has no confirmed look yet. Refusals come first,
// then the one confirmation that succeeds, then proof that it is final.
TEST(CharacterContract, ALookIsConfirmedOnceAgainstTheCatalogue)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	const std::string Bearer = Backend.SignIn("tracker@vandrel.test", "local-dev-password-2");
	const FReply Catalogue = Backend.Get("/api/character/player/appearance", {{"Authorization", Bearer}});
	ASSERT_EQ(Catalogue.Status, 200);
	EXPECT_TRUE(Catalogue.Json["traits"].is_array());
	EXPECT_TRUE(Catalogue.Json["options"]["savfolk"].is_object());

	const std::string Path = "/api/character/player/characters/" + Maren + "/appearance";
	// Revision is the one the caller believes to be current. Every call has a new key, so a repeat
	// is judged afresh.
	const auto Confirm = [&](const FJson& Look, long long Revision)
	{
		return Backend.Call("PUT", Path, FJson{{"appearance", Look}, {"expected_revision", Revision}}.dump(),
		                    {{"Authorization", Bearer}, {"Idempotency-Key", NewKey()}});
	};
	struct FCase
	{
		FJson Look;
		long long Revision;
		int Status;
		const char* Reason;
	};
	// All but the last send revision 0, the current one, so only the look can be refused. "mohawk"
	// is not offered at all, while "crop" is offered but not for this base body. The last case has
	// the wrong revision, 3.
	const FCase Cases[] = {
	    {FJson{{"base_body", "feminine"}, {"tail", "long"}}, 0, 422, "appearance_unknown_trait"},
	    {FJson{{"base_body", "feminine"}, {"face_jaw", "wide"}}, 0, 422, "appearance_value_is_not_a_number"},
	    {FJson{{"base_body", "feminine"}, {"face_jaw", 1.5}}, 0, 422, "appearance_out_of_range"},
	    {FJson{{"base_body", 1}}, 0, 422, "appearance_value_is_not_a_choice"},
	    {FJson{{"base_body", "feminine"}, {"hair_style", "mohawk"}}, 0, 422, "appearance_option_not_offered"},
	    {FJson{{"base_body", "feminine"}, {"hair_style", "crop"}}, 0, 422, "appearance_option_not_on_base"},
	    {FJson{{"base_body", "feminine"}}, 3, 409, "stale_revision"},
	};
	for (const FCase& Case : Cases)
	{
		const FReply Refused = Confirm(Case.Look, Case.Revision);
		EXPECT_EQ(Refused.Status, Case.Status) << Case.Look.dump();
		EXPECT_EQ(Refused.Reason(), Case.Reason) << Refused.Body;
	}
	// Revision 2 is the one the roster shows for this character, so the revision is not what gets
	// the call refused.
	EXPECT_EQ(Backend
	              .Call("PUT", "/api/character/player/characters/" + Ysolde + "/appearance",
	                    FJson{{"appearance", FJson::object()}, {"expected_revision", 2}}.dump(),
	                    {{"Authorization", Bearer}, {"Idempotency-Key", NewKey()}})
	              .Status,
	          404)
	    << "another account's character";

	// Required traits left out take their defaults; the look comes back sorted.
	const FReply Confirmed =
	    Confirm(FJson{{"hair_style", "braid"}, {"base_body", "masculine"}, {"face_jaw", -0.5}}, 0);
	// Revision 0 is still accepted here, so none of the refused attempts raised it.
	ASSERT_EQ(Confirmed.Status, 200) << Confirmed.Body;
	EXPECT_EQ(Confirmed.Keys(), (std::vector<std::string>{"appearance", "appearance_revision",
	                                                      "appearance_confirmed_at", "mutation_id"}));
	// Comparing the dumped text checks the order as well: hair_style was sent first and comes back
	// third. skin_tone was not sent and appears with its default, 0.5.
	EXPECT_EQ(Confirmed.Json["appearance"].dump(),
	          R"({"base_body":"masculine","face_jaw":-0.5,"hair_style":"braid","skin_tone":0.5})");
	EXPECT_EQ(Confirmed.Json["appearance_revision"], 1);
	EXPECT_EQ(Confirmed.Json["appearance_confirmed_at"], "2026-09-26T08:00:00.000Z");
	EXPECT_TRUE(Confirmed.Json["mutation_id"].is_string());

	// Revision 1 is now current, so this is refused because the look is confirmed and not as
	// stale.
	const FReply Again = Confirm(FJson{{"base_body", "feminine"}}, 1);
	EXPECT_EQ(Again.Status, 409);
	EXPECT_EQ(Again.Reason(), "appearance_already_confirmed");
	const FReply Roster = Backend.Get("/api/character/player/characters", {{"Authorization", Bearer}});
	// The roster still holds the first look, so the refused second one did not overwrite it.
	EXPECT_EQ(Roster.Json["characters"][0]["appearance"], Confirmed.Json["appearance"]);
	EXPECT_EQ(Roster.Json["characters"][0]["appearance_confirmed_at"], "2026-09-26T08:00:00.000Z");
	EXPECT_EQ(Backend.Stop(), 0);
}
} // namespace VandrelBackendTests
