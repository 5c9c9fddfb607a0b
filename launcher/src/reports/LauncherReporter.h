#pragma once

#include "CrashSummaries.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The launcher's report of what its run did and which game crashes happened
// since the last report. Queueing stores one JSON document in an outbox in the
// data folder; sending posts the outbox, oldest first, within a time budget.
// Reports carry a random install id and nothing that names the player or the
// machine; a "reports-off" entry in the data folder switches all of it off.
namespace vdl
{

struct JsonValue;

// Called with each line the reporter has to say (each begins with four blanks).
using ReportLogSink = std::function<void(const std::u16string& line)>;

// The parts of a run's outcome that a report carries.
struct ReportedOutcome
{
	std::u16string result; // empty when the run set no outcome
	std::u16string reason;
	std::u16string fromRelease;
	std::u16string fromVersion;
	std::u16string toRelease;
	std::u16string toVersion;
	int64_t bytes = 0;
	int64_t files = 0;
	uint64_t milliseconds = 0;
	int32_t httpStatus = -1;
	std::u16string installer;
	int64_t foreignFiles = 0;
	uint64_t at = 0; // file time of the moment the outcome was set
};

class LauncherReporter
{
public:
	std::u16string reportUrl;   // empty: this build reports nothing
	std::u16string dataFolder;  // the launcher's data folder
	std::u16string installRoot; // crash folders are looked for only when set

	// Stores at most one report for the outcome and the new crash summaries.
	void QueueReport(const ReportedOutcome& outcome, const ReportLogSink& log) const;

	// Sends the outbox within `budgetMs`; what cannot be delivered now stays.
	void SendQueued(int64_t budgetMs, const ReportLogSink& log) const;

	// Whether the switch-off marker (a file or a folder) exists.
	bool ReportsOff() const;
};

// The report address of this build: the service host followed by the report
// route. A test build may be pointed elsewhere.
std::u16string LauncherReportUrl();

// The install id from the data folder's "install-id" file, made and stored when
// missing or malformed; empty when none could be read or stored.
std::u16string ReadOrMakeInstallId(const LauncherReporter& reporter);

// The stored document (schema 1), members in their fixed order, no blanks.
std::string BuildQueuedReport(std::u16string_view installId, const ReportedOutcome& outcome,
                              const std::vector<CrashSummary>& crashes, size_t omitted);

// The document sent for a stored one at `now` (file time): ages instead of
// times, parts older than 7 days left out. Empty when nothing is left.
std::string BuildWireReport(const JsonValue& stored, uint64_t now);

// A JSON string of the text's printable ASCII characters; every other
// character is dropped, '"' and '\' are escaped.
std::string JsonQuote(std::u16string_view text);

// The names of the outbox's "*.json" files, sorted ascending.
std::vector<std::u16string> ListOutbox(std::u16string_view outbox);

} // namespace vdl
