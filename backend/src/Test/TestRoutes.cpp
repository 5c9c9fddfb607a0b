// Test mode only (--test-mode): moving the clock, setting and clearing faults,
// listing the routes, and reading back what services without a read route
// recorded.

#include "Backend.h"

namespace VandrelBackend
{
namespace
{
FJson ClockJson(FBackend& Backend)
{
	return FJson{{"now", Backend.GetClock().NowIso()},
	             {"epoch_ms", Backend.GetClock().NowMs()},
	             {"offset_ms", Backend.GetClock().GetOffset()}};
}

FAnswer ReadClock(FCall& Call)
{
	return FAnswer::Json(200, ClockJson(Call.Backend));
}

FAnswer MoveClock(FCall& Call)
{
	// A hundred years at most at a time, so that the clock's milliseconds always fit.
	constexpr double MostSeconds = 100.0 * 366 * 24 * 3600;
	// The default of -1 sends a missing number into the refusal below. An advance of 0 is accepted
	// and changes nothing.
	const double Seconds = NumberOr(Call.Body, "advance_seconds", -1.0);
	if (!(Seconds >= 0.0) || !(Seconds <= MostSeconds))
	{
		return FAnswer::Sentence(422, "the clock moves forward only, at most a hundred years at a time: "
		                              "{\"advance_seconds\": N} with N of 0 or more");
	}
	// Parts of a millisecond are cut off: 1.5 moves the clock by 1500 ms, 0.0004 by none. The
	// largest step is 3162240000000 ms, well within a long long.
	Call.Backend.GetClock().Advance(static_cast<long long>(Seconds * 1000.0));
	// Written after the move, so the setting holds the offset as it now stands and not the size of
	// this step.
	Call.Backend.WriteSetting("clock_offset_ms", std::to_string(Call.Backend.GetClock().GetOffset()));
	return FAnswer::Json(200, ClockJson(Call.Backend));
}

FAnswer ListFaults(FCall& Call)
{
	FJson Faults = FJson::array();
	// List hands over a copy, so the answer shows the table at one moment, in the order the faults
	// were added. A fault's times is what it has left, as Take counts it down in the table.
	for (const FFault& Fault : Call.Backend.GetFaults().List())
	{
		Faults.push_back(Fault.Describe());
	}
	return FAnswer::Json(200, FJson{{"faults", Faults}});
}

FAnswer SetFault(FCall& Call)
{
	std::string Error;
	std::optional<FFault> Fault = FFault::FromJson(Call.Body, Error);
	if (!Fault)
	{
		return FAnswer::Sentence(422, Error);
	}
	// FromJson checks only that a route is named. A misspelled name would sit in the table and
	// never match a request, so it is refused here.
	if (Call.Backend.GetRoutes().FindByName(Fault->Route) == nullptr)
	{
		return FAnswer::Sentence(422, "there is no route named " + Fault->Route);
	}
	// Add numbers its own copy, so the id has to be put into this one for the answer to show it.
	Fault->Id = Call.Backend.GetFaults().Add(*Fault);
	return FAnswer::Json(201, Fault->Describe());
}

// Removes the set faults only; chaos, if on, keeps running until ClearChaos.
FAnswer ClearFaults(FCall& Call)
{
	Call.Backend.GetFaults().Clear();
	return FAnswer::NoContent();
}

// The settings appear only while chaos is on; "on" and "served" are there in both cases. The two
// reads lock separately, so under traffic the count may be a little newer than the settings.
FJson ChaosJson(const FFaultTable& Faults)
{
	const std::optional<FChaos> Chaos = Faults.GetChaos();
	FJson Object = Chaos ? Chaos->Describe() : FJson::object();
	Object["on"] = Chaos.has_value();
	Object["served"] = Faults.GetChaosServed();
	return Object;
}

FAnswer ReadChaos(FCall& Call)
{
	return FAnswer::Json(200, ChaosJson(Call.Backend.GetFaults()));
}

FAnswer SetChaos(FCall& Call)
{
	std::string Error;
	const std::optional<FChaos> Chaos = FChaos::FromJson(Call.Body, Error);
	if (!Chaos)
	{
		return FAnswer::Sentence(422, Error);
	}
	Call.Backend.GetFaults().SetChaos(*Chaos);
	return FAnswer::Json(200, ChaosJson(Call.Backend.GetFaults()));
}

// Answers with the state instead of an empty reply, so a test gets the final served count from the
// same call that ends chaos.
FAnswer ClearChaos(FCall& Call)
{
	Call.Backend.GetFaults().ClearChaos();
	return FAnswer::Json(200, ChaosJson(Call.Backend.GetFaults()));
}

// The switch has no default case, so a compiler can warn when an access kind is added without its
// word. The return after it covers values outside the enumeration.
const char* AccessWord(EAccess Access)
{
	switch (Access)
	{
	case EAccess::Anyone:
		return "anyone";
	case EAccess::Player:
		return "player";
	case EAccess::Service:
		return "service";
	case EAccess::TestMode:
		return "test";
	}
	return "anyone";
}

FAnswer ListRoutes(FCall& Call)
{
	FJson Routes = FJson::array();
	for (const FRoute& Route : Call.Backend.GetRoutes().GetRoutes())
	{
		// The path is put together as a client calls it: telemetry.events is listed as
		// /api/telemetry/events, and test.clock as /test/clock.
		Routes.push_back(
		    FJson{{"name", Route.Name},
		          {"method", Route.Method},
		          {"path", (Route.Service == "test" ? "/test" : "/api/" + Route.Service) + Route.Path},
		          {"access", AccessWord(Route.Access)},
		          {"keyed", Route.bKeyed},
		          {"max_body_bytes", Route.MaxBodyBytes()}});
	}
	return FAnswer::Json(200, FJson{{"routes", Routes}});
}

// How many rows each kept kind holds: what a test compares to see that a
// write applied once.
FAnswer CountRecords(FCall& Call)
{
	// Each name serves both as the table in the SQL and as the key in the answer. A table name
	// cannot be bound as a parameter, which is why the statement is joined as text below.
	static const char* const Tables[] = {"accounts",         "characters",    "items",
	                                     "mutations",        "ledger",        "loot_rolls",
	                                     "encounters",       "chat_channels", "chat_members",
	                                     "chat_messages",    "bug_reports",   "telemetry_events",
	                                     "launcher_reports", "tickets",       "quests",
	                                     "choices",          "login_failures"};
	FJson Counts = FJson::object();
	// A count that yields no value is shown as -1, which sets it apart from the 0 of an empty
	// table. The joined text lives until the call has ended, so its c_str() stays valid
	// throughout.
	for (const char* Table : Tables)
	{
		// The table names are this list's own, never the caller's.
		Counts[Table] =
		    Call.Database.ScalarInt((std::string("SELECT count(*) FROM ") + Table).c_str()).value_or(-1);
	}
	return FAnswer::Json(200, Counts);
}

// The rows a test checks that nothing else reads back.
FAnswer ReadRecords(FCall& Call)
{
	// The {kind} part of the path. It is only compared with the known words and never becomes part
	// of a statement.
	const std::string Kind = Call.Params[0];
	// Stays null when no kind matches, which gives the 404 below. Each query yields a single
	// column of text, a stored document or an object built by SQLite, so one loop can read them
	// all. The fixed order lets a test compare two readings row by row.
	const char* Sql = nullptr;
	if (Kind == "telemetry_events")
		Sql = "SELECT document FROM telemetry_events ORDER BY id";
	else if (Kind == "bug_reports")
		Sql = "SELECT document FROM bug_reports ORDER BY id";
	else if (Kind == "launcher_reports")
		Sql = "SELECT document FROM launcher_reports ORDER BY id";
	else if (Kind == "ledger")
		Sql = "SELECT json_object('entry_id', entry_id, 'character_id', character_id, 'delta_copper', "
		      "delta_copper, "
		      "'balance_after', balance_after, 'reason', reason, 'mutation_id', mutation_id) FROM ledger "
		      "ORDER BY "
		      "entry_id";
	else if (Kind == "mutations")
		Sql = "SELECT json_object('id', id, 'character_id', character_id, 'operation', operation, "
		      "'delta_copper', "
		      "delta_copper) FROM mutations ORDER BY id";
	else if (Kind == "idempotency")
		// The mutation a recorded answer names, so a test sees that no act was applied under two keys.
		Sql = "SELECT json_object('service', service, 'key', key, 'status', status, 'mutation_id', "
		      "CASE WHEN json_valid(body) THEN json_extract(body, '$.mutation_id') END) FROM idempotency "
		      "ORDER BY created_at, key";
	else if (Kind == "encounters")
		Sql = "SELECT json_object('id', id, 'region', region, 'creature', creature, 'creature_level', "
		      "creature_level, 'resolution', resolution) FROM encounters ORDER BY opened_at, id";
	else if (Kind == "loot_rolls")
		Sql = "SELECT json_object('roll_id', roll_id, 'encounter_id', encounter_id, 'character_id', "
		      "character_id, 'item_id', item_id, 'quantity', quantity, 'granted_mutation_id', "
		      "granted_mutation_id, 'forfeited', forfeited_at IS NOT NULL) FROM loot_rolls ORDER BY roll_id";
	if (Sql == nullptr)
	{
		return FAnswer::Sentence(404, "no records of that kind");
	}
	FJson Rows = FJson::array();
	FStatement Query = Call.Database.Query(Sql);
	while (Query.Step())
	{
		// Parsed so that a record arrives as JSON and not as a quoted text. A row that does not
		// parse is sent as a plain string, so the number of records still matches the number of
		// rows.
		std::optional<FJson> Row = ParseJson(Query.Text(0));
		Rows.push_back(Row ? *Row : FJson(Query.Text(0)));
	}
	return FAnswer::Json(200, FJson{{"records", Rows}});
}
} // namespace

// The names matter as well as the paths: FFaultTable::Take exempts routes from chaos by the prefix
// "test.", so a new route here needs it too. The exemption covers chaos alone; a fault set on a
// test route by name is still served.
void AddTestRoutes(FRouteTable& Table)
{
	Table.Add(
	    {"test.clock", "test", "GET", "/clock", EAccess::TestMode, false, EReplayMark::Header, ReadClock});
	Table.Add({"test.clock_move", "test", "POST", "/clock", EAccess::TestMode, false, EReplayMark::Header,
	           MoveClock});
	Table.Add(
	    {"test.faults", "test", "GET", "/faults", EAccess::TestMode, false, EReplayMark::Header, ListFaults});
	Table.Add({"test.fault_set", "test", "POST", "/faults", EAccess::TestMode, false, EReplayMark::Header,
	           SetFault});
	Table.Add({"test.faults_clear", "test", "DELETE", "/faults", EAccess::TestMode, false,
	           EReplayMark::Header, ClearFaults});
	Table.Add(
	    {"test.chaos", "test", "GET", "/chaos", EAccess::TestMode, false, EReplayMark::Header, ReadChaos});
	Table.Add({"test.chaos_set", "test", "POST", "/chaos", EAccess::TestMode, false, EReplayMark::Header,
	           SetChaos});
	Table.Add({"test.chaos_clear", "test", "DELETE", "/chaos", EAccess::TestMode, false, EReplayMark::Header,
	           ClearChaos});
	Table.Add(
	    {"test.routes", "test", "GET", "/routes", EAccess::TestMode, false, EReplayMark::Header, ListRoutes});
	Table.Add({"test.counts", "test", "GET", "/records", EAccess::TestMode, false, EReplayMark::Header,
	           CountRecords});
	Table.Add({"test.records", "test", "GET", "/records/{kind}", EAccess::TestMode, false,
	           EReplayMark::Header, ReadRecords});
}
} // namespace VandrelBackend
