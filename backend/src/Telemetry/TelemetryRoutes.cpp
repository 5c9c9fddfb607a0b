// telemetry-service: the zone's event batches and the launcher's reports.

#include "Backend.h"

#include <httplib.h>

#include <set>

namespace VandrelBackend
{
namespace
{
constexpr size_t EventsPerBatch = 1000;
// A full batch of events with their payloads.
constexpr size_t BatchLimitBytes = 1024 * 1024;
// A launcher reads its own report with a cap of 64 KiB, so none is larger.
constexpr size_t ReportLimitBytes = 64 * 1024;
// Anyone may send a report: each address a few an hour, everyone together
// ten times that, and the newest 16 MiB of them kept.
constexpr FBudgetRule ReportBudget{"launcher_reports", 30, 300, 3600 * 1000LL};
// Counted over the stored documents alone. Reports of the full 64 KiB fill it with 256 of them;
// smaller ones leave room for more.
constexpr long long ReportsKeptBytes = 16 * 1024 * 1024;

// The length test comes first, so the fixed positions are read only in a text that has them. The
// shape alone is not enough: ParseIso must also accept the text. "2026-09-26T08:00:00Z" has 20
// characters and is refused for its missing milliseconds.
bool IsEventTime(const std::string& Text)
{
	// "YYYY-MM-DDTHH:MM:SS.mmmZ"
	return Text.size() == 24 && Text[10] == 'T' && Text[19] == '.' && Text[23] == 'Z' &&
	       FClock::ParseIso(Text).has_value();
}

// Works in two passes over the batch: the first gathers the problems of all events, the second
// inserts, and only when the first found none. A sender thus gets the whole list of mistakes at
// once, and no row of a refused batch is written.
FAnswer Events(FCall& Call)
{
	if (!Call.bBodyIsJson || !Call.Body.is_object() || !Call.Body.contains("events") ||
	    !Call.Body["events"].is_array())
	{
		return FAnswer::Sentence(400, "a batch is a JSON object with an events array");
	}
	const FJson& Batch = Call.Body["events"];
	if (Batch.size() > EventsPerBatch)
	{
		return FAnswer::Refusal(413, "batch_too_large",
		                        FJson{{"limit", EventsPerBatch}, {"events", Batch.size()}});
	}
	static const std::set<std::string> Types = {"session_start", "session_heartbeat", "session_end",
	                                            "player_died"};
	FJson Detail = FJson::array();
	// Adds one entry to Detail, which it holds by reference. A missing value in the fourth event
	// gives the loc ["body", "events", 3, "value"], the index counting from 0.
	const auto Problem = [&](size_t Index, const char* Field, const char* Message)
	{
		Detail.push_back(FJson{{"type", "value_error"},
		                       {"loc", FJson::array({"body", "events", Index, Field})},
		                       {"msg", Message}});
	};
	for (size_t Index = 0; Index < Batch.size(); ++Index)
	{
		const FJson& Event = Batch[Index];
		// The checks below look up fields by name, which needs an object, so this one skips the
		// rest. The others carry on, and one event can add several problems.
		if (!Event.is_object())
		{
			Problem(Index, "event", "An event is a JSON object");
			continue;
		}
		if (Types.count(StringOr(Event, "event_type")) == 0)
		{
			Problem(Index, "event_type",
			        "Input should be 'session_start', 'session_heartbeat', 'session_end' or 'player_died'");
		}
		if (!IsEventTime(StringOr(Event, "time")))
		{
			Problem(Index, "time", "Input should be a time such as 2026-09-26T08:00:00.000Z");
		}
		if (!Event.contains("region_id") || !Event["region_id"].is_string())
		{
			Problem(Index, "region_id", "Input should be a valid string");
		}
		if (!Event.contains("value") || !Event["value"].is_number())
		{
			Problem(Index, "value", "Input should be a valid number");
		}
		if (!Event.contains("payload") || !Event["payload"].is_object())
		{
			Problem(Index, "payload", "Input should be a valid dictionary");
		}
		// These may be left out, but a null counts as present and is refused, since null is not a
		// string.
		for (const char* Optional : {"character_id", "calling_id"})
		{
			if (Event.contains(Optional) && !Event[Optional].is_string())
			{
				Problem(Index, Optional, "Input should be a valid string");
			}
		}
		// The integer test runs before the value is read as one. 1 passes; 0 and 1.5 are refused,
		// and so is 1.0, which JSON parsing keeps as a floating number.
		if (Event.contains("level") &&
		    (!Event["level"].is_number_integer() || Event["level"].get<long long>() < 1))
		{
			Problem(Index, "level", "Input should be a whole number above 0");
		}
	}
	if (!Detail.empty())
	{
		return FAnswer::Json(422, FJson{{"detail", Detail}});
	}
	// Read once, so the rows of one batch share their received_at.
	const long long Now = Call.Backend.GetClock().NowMs();
	for (const FJson& Event : Batch)
	{
		// The columns repeat a few fields of the event; value, level, calling_id and payload are
		// kept only inside document. An event without a character stores NULL there, not an empty
		// text.
		Call.Database.Run(
		    "INSERT INTO telemetry_events (event_type, time, character_id, region_id, document, "
		    "received_at) VALUES (?, ?, ?, ?, ?, ?)",
		    StringOr(Event, "event_type"), StringOr(Event, "time"),
		    Event.contains("character_id") ? std::optional<std::string>(StringOr(Event, "character_id"))
		                                   : std::nullopt,
		    StringOr(Event, "region_id"), WriteJson(Event), Now);
	}
	return FAnswer::Json(200, FJson{{"recorded", Batch.size()}});
}

// Accepts groups of 8, 4, 4, 4 and 12 lower-case hexadecimal digits with dashes between them.
// Upper-case digits are refused, so an id has one spelling in the table.
bool IsInstallId(const std::string& Text)
{
	if (Text.size() != 36)
	{
		return false;
	}
	for (size_t Index = 0; Index < Text.size(); ++Index)
	{
		const char C = Text[Index];
		const bool bDash = Index == 8 || Index == 13 || Index == 18 || Index == 23;
		if (bDash ? C != '-' : !((C >= '0' && C <= '9') || (C >= 'a' && C <= 'f')))
		{
			return false;
		}
	}
	return true;
}

FAnswer LauncherReport(FCall& Call)
{
	if (!Call.bBodyIsJson || !Call.Body.is_object())
	{
		return FAnswer::Sentence(400, "a report is a JSON object");
	}
	const std::string Install = StringOr(Call.Body, "install");
	if (!IsInstallId(Install))
	{
		return FAnswer::Sentence(400, "a report names its install with a lower-case 36-character id");
	}
	if ((Call.Body.contains("update") && !Call.Body["update"].is_object()) ||
	    (Call.Body.contains("crashes") && !Call.Body["crashes"].is_array()))
	{
		return FAnswer::Sentence(400, "a report's update is an object and its crashes a list");
	}
	// Spent after the form checks, so a malformed report uses up none of the budget. A value here
	// is the refusal to send; nothing means go on.
	if (std::optional<FAnswer> Spent = SpendAnonymousWrite(Call, ReportBudget))
	{
		return *Spent;
	}
	// Stores the body as it was sent, not written anew from the parsed JSON.
	Call.Database.Run("INSERT INTO launcher_reports (install, document, received_at) VALUES (?, ?, ?)",
	                  Install, Call.Request.body, Call.Backend.GetClock().NowMs());
	const long long Id = Call.Database.LastInsertId();
	// For each row, kept is its own size plus that of all newer rows, and rows past the limit go.
	// With 257 reports of 65536 bytes the newest 256 add up to exactly 16777216 and stay; the
	// oldest goes. The cast to BLOB makes length count bytes, not characters.
	Call.Database.Run("DELETE FROM launcher_reports WHERE id IN (SELECT id FROM (SELECT id, "
	                  "sum(length(CAST(document AS BLOB))) "
	                  "OVER (ORDER BY id DESC) AS kept FROM launcher_reports) WHERE kept > ?)",
	                  ReportsKeptBytes);
	return FAnswer::Json(202, FJson{{"id", Id}});
}
} // namespace

void AddTelemetryRoutes(FRouteTable& Table)
{
	Table.Add({"telemetry.events", "telemetry", "POST", "/events", EAccess::Service, false,
	           EReplayMark::Header, Events, BatchLimitBytes});
	Table.Add({"telemetry.launcher_report", "telemetry", "POST", "/launcher/reports", EAccess::Anyone, false,
	           EReplayMark::Header, LauncherReport, ReportLimitBytes});
}
} // namespace VandrelBackend
