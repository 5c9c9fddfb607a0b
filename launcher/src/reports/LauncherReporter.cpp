/*
 * Keeps a small outbox of JSON reports in the data folder and delivers them over HTTP. QueueReport
 * joins an update's outcome with new crash summaries, writes them as one file through
 * BuildQueuedReport and then moves the mark of crashes already reported. SendQueued goes through
 * the files oldest first, has BuildWireReport turn stored times into ages, and deletes or keeps
 * each file by the answer. The two share only the files on disk, so a report can wait over several
 * starts. Both do nothing without a report address or a data folder, or when reports are switched
 * off.
 */
#include "LauncherReporter.h"

#include "BuildSettings.h"
#include "FormatText.h"
#include "HttpClient.h"
#include "JsonValue.h"
#include "ReportFiles.h"
#include "os/OsClock.h"
#include "os/OsFiles.h"
#include "os/OsFolders.h"
#include "os/OsProcess.h"
#include "os/OsText.h"
#include "os/OsTree.h"

#include <algorithm>
#include <cstdlib>
#include <sys/random.h>

namespace vdl
{
namespace
{

constexpr size_t kMaxCrashes = 5;
constexpr size_t kOutboxCap = 10;
constexpr size_t kReportCap = 65536;
// Seven days: 7 * 86400 seconds.
constexpr int64_t kMaxAgeSeconds = 604800;

std::u16string InData(const LauncherReporter& r, std::u16string_view name)
{
	return os::JoinPath(r.dataFolder, name);
}

std::string Number(uint64_t value)
{
	return std::to_string(value);
}

// Accepts just the form ReadOrMakeInstallId writes: lower-case hex in groups of 8, 4, 4, 4 and 12,
// with dashes at 8, 13, 18 and 23. Upper-case digits fail, and the id is then made anew.
bool IsInstallId(std::u16string_view text)
{
	if (text.size() != 36)
	{
		return false;
	}
	for (size_t i = 0; i < text.size(); ++i)
	{
		const char16_t c = text[i];
		if (i == 8 || i == 13 || i == 18 || i == 23)
		{
			if (c != u'-')
			{
				return false;
			}
		}
		else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
		{
			return false;
		}
	}
	return true;
}

// Either the fixed word or 1 to 10 decimal digits; BuildQueuedReport leaves out anything else.
bool IsInstallerWord(std::u16string_view text)
{
	if (text == u"not-started")
	{
		return true;
	}
	return !text.empty() && text.size() <= 10 &&
	       std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// A member appended after the first one of an object.
void Member(std::string& out, const char* key, const std::string& value)
{
	// An object just opened ends in "{", so the first member gets no comma. The text must
	// therefore not be empty, and the value must already be JSON, since it is added as it stands;
	// the key is not escaped either.
	if (out.back() != '{')
	{
		out += ',';
	}
	out += '"';
	out += key;
	out += "\":";
	out += value;
}

uint64_t AgeSeconds(int64_t at, uint64_t now)
{
	const uint64_t from = at > 0 ? static_cast<uint64_t>(at) : 0;
	// File times count 100 ns steps, so a gap of 25000000 gives 2 seconds. A time in the future
	// has age 0 instead of wrapping round. A missing time, read as 0, gets an age of centuries,
	// which makes BuildWireReport drop the entry.
	return from < now ? (now - from) / 10000000 : 0;
}

int64_t NonNegative(const JsonValue& object, std::u16string_view key)
{
	return std::max<int64_t>(object.GetInteger(key, 0), 0);
}

uint64_t ReadCrashesReported(const LauncherReporter& r)
{
	std::string bytes;
	if (!ReadFileCapped(InData(r, u"crashes-reported"), bytes, 32))
	{
		// With no mark every crash folder counts as new, and only the seven-day limit of
		// ListCrashSummaries holds the number down.
		return 0;
	}
	// Parsing stops at the line end that QueueReport writes after the number; text without leading
	// digits gives 0.
	return std::strtoull(bytes.c_str(), nullptr, 10);
}

} // namespace

std::string JsonQuote(std::u16string_view text)
{
	std::string out = "\"";
	for (const char16_t c : text)
	{
		if (c < 0x20 || c > 0x7e)
		{
			continue;
		}
		if (c == u'"' || c == u'\\')
		{
			out += '\\';
		}
		out += static_cast<char>(c);
	}
	out += '"';
	return out;
}

std::u16string LauncherReportUrl()
{
	std::u16string host(kServiceHost);
#if defined(VANDREL_LAUNCHER_TESTING)
	std::u16string value;
	if (os::GetEnvironment("VANDREL_TEST_SERVICE_HOST", value))
	{
		host = value; // empty: a build that names no report address
	}
	// Without this return an empty host would still give the path alone, a text that no test for
	// an empty address would catch.
	if (host.empty())
	{
		return host;
	}
#endif
	return host + u"/api/telemetry/launcher/reports";
}

bool LauncherReporter::ReportsOff() const
{
	os::PathInfo info;
	// What is at the path is not looked at, only whether the query succeeds. An empty data folder
	// gives false here, so the callers test for that themselves.
	return !dataFolder.empty() && os::QueryPath(InData(*this, u"reports-off"), info);
}

std::u16string ReadOrMakeInstallId(const LauncherReporter& reporter)
{
	const std::u16string path = InData(reporter, u"install-id");
	std::string bytes;
	if (ReadFileCapped(path, bytes, 64))
	{
		// The id is stored with a line end, which has to go before the exact length test in
		// IsInstallId.
		while (!bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n' || bytes.back() == ' '))
		{
			bytes.pop_back();
		}
		std::u16string id;
		for (const char c : bytes)
		{
			id.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
		}
		if (IsInstallId(id))
		{
			return id;
		}
	}
	uint8_t g[16];
	// Fewer bytes than asked for count as failure, so no id is made from a partly filled array.
	if (::getrandom(g, sizeof g, 0) != static_cast<ssize_t>(sizeof g))
	{
		return std::u16string();
	}
	// A random (version 4, RFC 4122 variant) identifier.
	g[6] = static_cast<uint8_t>((g[6] & 0x0f) | 0x40);
	// Keeps the low six bits and sets the top two to 10: 0xC5 becomes 0x85. The fourth group
	// therefore starts with 8, 9, a or b.
	g[8] = static_cast<uint8_t>((g[8] & 0x3f) | 0x80);
	const std::u16string id =
	    FormatText(u"%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", g[0], g[1], g[2],
	               g[3], g[4], g[5], g[6], g[7], g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
	// An id that could not be stored is not used, since the next run would make another and one
	// install would appear as several.
	if (!WriteFileReplacing(path, os::ToUtf8(id) + "\r\n"))
	{
		return std::u16string();
	}
	return id;
}

// Writes the stored form, which holds absolute times and a schema number that SendQueued checks
// before use. An outcome without a result gives no "update" member, while "crashes" is written
// even when empty.
std::string BuildQueuedReport(std::u16string_view installId, const ReportedOutcome& o,
                              const std::vector<CrashSummary>& crashes, size_t omitted)
{
	std::string out = "{\"schema\":1";
	Member(out, "install", JsonQuote(installId));
	if (!o.result.empty())
	{
		std::string u = "{";
		Member(u, "result", JsonQuote(o.result));
		if (!o.reason.empty())
		{
			Member(u, "reason", JsonQuote(o.reason));
		}
		const std::pair<const char*, const std::u16string*> releases[] = {{"from_release", &o.fromRelease},
		                                                                  {"from_version", &o.fromVersion},
		                                                                  {"to_release", &o.toRelease},
		                                                                  {"to_version", &o.toVersion}};
		for (const auto& [key, value] : releases)
		{
			// An empty release fails this test too, so unknown values are left out rather than
			// written as empty strings.
			if (IsReleaseLikeText(*value))
			{
				Member(u, key, JsonQuote(*value));
			}
		}
		Member(u, "bytes", Number(static_cast<uint64_t>(std::max<int64_t>(o.bytes, 0))));
		Member(u, "files", Number(static_cast<uint64_t>(std::max<int64_t>(o.files, 0))));
		Member(u, "milliseconds", Number(o.milliseconds));
		if (o.httpStatus >= 0 && o.httpStatus <= 599)
		{
			Member(u, "http_status", Number(static_cast<uint64_t>(o.httpStatus)));
		}
		if (IsInstallerWord(o.installer))
		{
			Member(u, "installer", JsonQuote(o.installer));
		}
		if (o.foreignFiles > 0)
		{
			Member(u, "foreign_files", Number(static_cast<uint64_t>(o.foreignFiles)));
		}
		Member(u, "at", Number(o.at));
		Member(out, "update", u + "}");
	}
	std::string list = "[";
	for (const CrashSummary& c : crashes)
	{
		std::string item = "{";
		Member(item, "crash_type", JsonQuote(c.crashType));
		if (!c.callstackHash.empty())
		{
			Member(item, "callstack_hash", JsonQuote(c.callstackHash));
		}
		if (!c.release.empty())
		{
			Member(item, "release", JsonQuote(c.release));
		}
		Member(item, "at", Number(c.at));
		// The list starts as "[", so a size above 1 means an item is already there and a comma is
		// due.
		list += (list.size() > 1 ? "," : "") + item + "}";
	}
	Member(out, "crashes", list + "]");
	Member(out, "crashes_omitted", Number(omitted));
	return out + "}";
}

// Builds the sent form from a stored report by copying known members only, so the schema number
// and anything unexpected in the file stay behind. Times become ages worked out at the moment of
// sending, so the receiver need not share this machine's clock. Returns an empty text when nothing
// young enough is left.
std::string BuildWireReport(const JsonValue& stored, uint64_t now)
{
	std::string out = "{";
	Member(out, "install", JsonQuote(stored.GetString(u"install")));
	bool any = false;
	const JsonValue* update = stored.Find(u"update");
	if (update != nullptr && update->kind == JsonKind::Object &&
	    AgeSeconds(update->GetInteger(u"at", 0), now) <= static_cast<uint64_t>(kMaxAgeSeconds))
	{
		std::string u = "{";
		Member(u, "result", JsonQuote(update->GetString(u"result")));
		for (const char* key :
		     {"reason", "from_release", "from_version", "to_release", "to_version", "installer"})
		{
			const std::u16string value = update->GetString(os::FromUtf8(key));
			if (!value.empty())
			{
				Member(u, key, JsonQuote(value));
			}
		}
		for (const char* key : {"bytes", "files", "milliseconds"})
		{
			Member(u, key, Number(static_cast<uint64_t>(NonNegative(*update, os::FromUtf8(key)))));
		}
		const JsonValue* status = update->Find(u"http_status");
		// Looked up with Find so that a stored status of 0 is sent while a missing one is left
		// out; a default of 0 would blur the two.
		if (status != nullptr && status->kind == JsonKind::Integer && status->number >= 0)
		{
			Member(u, "http_status", Number(static_cast<uint64_t>(status->number)));
		}
		if (update->GetInteger(u"foreign_files", 0) > 0)
		{
			Member(u, "foreign_files",
			       Number(static_cast<uint64_t>(update->GetInteger(u"foreign_files", 0))));
		}
		Member(u, "age_seconds", Number(AgeSeconds(update->GetInteger(u"at", 0), now)));
		Member(out, "update", u + "}");
		any = true;
	}
	std::string list = "[";
	const JsonValue* crashes = stored.Find(u"crashes");
	size_t kept = 0;
	if (crashes != nullptr && crashes->kind == JsonKind::Array)
	{
		for (const std::shared_ptr<JsonValue>& c : crashes->items)
		{
			// Counts the crashes kept, not those looked at, so entries that are malformed or too
			// old do not use up places.
			if (kept == kMaxCrashes)
			{
				break;
			}
			if (!c || c->kind != JsonKind::Object)
			{
				continue;
			}
			const uint64_t age = AgeSeconds(c->GetInteger(u"at", 0), now);
			if (age > static_cast<uint64_t>(kMaxAgeSeconds))
			{
				continue;
			}
			std::string item = "{";
			Member(item, "crash_type", JsonQuote(c->GetString(u"crash_type")));
			for (const char* key : {"callstack_hash", "release"})
			{
				const std::u16string value = c->GetString(os::FromUtf8(key));
				if (!value.empty())
				{
					Member(item, key, JsonQuote(value));
				}
			}
			Member(item, "age_seconds", Number(age));
			list += (list.size() > 1 ? "," : "") + item + "}";
			++kept;
		}
	}
	// A count of omitted crashes alone does not keep a report alive. SendQueued takes the empty
	// text as the sign to delete the file.
	if (!any && kept == 0)
	{
		return std::string();
	}
	Member(out, "crashes", list + "]");
	if (stored.GetInteger(u"crashes_omitted", 0) > 0)
	{
		Member(out, "crashes_omitted",
		       Number(static_cast<uint64_t>(stored.GetInteger(u"crashes_omitted", 0))));
	}
	return out + "}";
}

std::vector<std::u16string> ListOutbox(std::u16string_view outbox)
{
	std::vector<std::u16string> names;
	std::vector<os::FolderEntry> entries;
	// The result is not needed: a folder that cannot be listed leaves the entries empty, and so
	// the outbox counts as empty.
	os::ListFolder(outbox, entries);
	for (const os::FolderEntry& e : entries)
	{
		if (!e.isFolder && os::MatchesWildcard(u"*.json", e.name))
		{
			names.push_back(e.name);
		}
	}
	// QueueReport starts each name with the time as 16 zero-padded hex digits, so alphabetical
	// order is oldest first. Both the dropping of old reports and the order of sending rest on
	// that.
	std::sort(names.begin(), names.end());
	return names;
}

// Gathers and stores one report without sending it. Each early return leaves the crash mark as it
// was, so crashes found but not queued are found again next time.
void LauncherReporter::QueueReport(const ReportedOutcome& outcome, const ReportLogSink& log) const
{
	if (reportUrl.empty() || dataFolder.empty())
	{
		log(u"    no report: this build names no report address");
		return;
	}
	if (ReportsOff())
	{
		log(u"    no report: reports-off is present beside this log");
		return;
	}
	const std::u16string id = ReadOrMakeInstallId(*this);
	if (id.empty())
	{
		log(u"    no report: the install id could not be read or made");
		return;
	}
	const uint64_t since = ReadCrashesReported(*this);
	const uint64_t now = static_cast<uint64_t>(os::FileTimeNow());
	// Starts at since because ListCrashSummaries only ever raises it.
	uint64_t newest = since;
	std::vector<CrashSummary> crashes;
	if (!installRoot.empty())
	{
		crashes = ListCrashSummaries(installRoot, since, now, newest);
	}
	size_t omitted = 0;
	if (crashes.size() > kMaxCrashes)
	{
		omitted = crashes.size() - kMaxCrashes;
		// The list is newest first, so this cuts off the oldest. Of 8 crashes 5 stay and 3 are
		// counted as omitted; the mark moves past those 3 as well, so they are not reported later.
		crashes.resize(kMaxCrashes);
	}
	if (outcome.result.empty() && crashes.empty())
	{
		return;
	}
	const std::u16string outbox = InData(*this, u"reports");
	os::MakeFolder(outbox);
	// Makes room before writing: the loop goes on until at most 9 files are left, so the new one
	// makes 10. The folder is listed again after each deletion. If a deletion fails the report is
	// still written, and the outbox may then pass its cap.
	for (std::vector<std::u16string> names = ListOutbox(outbox); names.size() >= kOutboxCap;
	     names = ListOutbox(outbox))
	{
		if (!os::DeleteFile(os::JoinPath(outbox, names.front())))
		{
			break; // a file that will not go must not hold the run in this loop
		}
		log(u"    the report outbox was full; dropped the oldest, " + names.front());
	}
	const uint32_t tick = static_cast<uint32_t>(os::SteadyMilliseconds());
	// The time leads for the sake of ListOutbox's sorting; the tick mixed with the process id
	// makes it unlikely that two launchers queueing at the same moment pick one name.
	const std::u16string name =
	    FormatText(u"%016llx-%08lx.json", now, static_cast<uint32_t>(tick ^ os::CurrentProcessId()));
	const std::string document = BuildQueuedReport(id, outcome, crashes, omitted);
	if (!WriteFileReplacing(os::JoinPath(outbox, name), document))
	{
		log(u"    could not write the report to the outbox");
		return;
	}
	// Moved only after the report is on disk. The other way round, a failed write would lose these
	// crashes; this way a stop between the two writes can at worst report them twice.
	if (newest > since)
	{
		WriteFileReplacing(InData(*this, u"crashes-reported"), std::to_string(newest) + "\r\n");
	}
	log(FormatText(u"    report queued: %s%s%s, %zu crash folder(s), %zu omitted, %zu bytes",
	               outcome.result.empty() ? std::u16string(u"no update") : outcome.result,
	               outcome.reason.empty() ? u"" : u" ", outcome.reason, crashes.size(), omitted,
	               document.size()));
}

// Works through the outbox until it is empty, the time is used up or a delivery fails in a way
// that may pass. Each file is deleted only after its fate is known, so a stop in between can send
// a report twice but does not lose it.
void LauncherReporter::SendQueued(int64_t budgetMs, const ReportLogSink& log) const
{
	if (reportUrl.empty() || dataFolder.empty() || ReportsOff())
	{
		return;
	}
	const std::u16string outbox = InData(*this, u"reports");
	const std::vector<std::u16string> names = ListOutbox(outbox);
	if (names.empty())
	{
		return;
	}
	const int64_t start = os::SteadyMilliseconds();
	HttpSession session;
	// Each session timeout is a third of the budget, so one slow step cannot use up the whole
	// round: 9000 gives 3000. Budgets below 3003 get 1000, so the timeout does not shrink towards
	// nothing.
	session.OpenWithTimeout(static_cast<int32_t>(budgetMs >= 3003 ? budgetMs / 3 : 1000));
	for (const std::u16string& name : names)
	{
		// Tested between reports only; a post already begun may run past the budget.
		if (os::SteadyMilliseconds() - start > budgetMs)
		{
			log(u"    report round out of time; the rest wait for the next start");
			return;
		}
		const std::u16string path = os::JoinPath(outbox, name);
		std::string bytes;
		std::shared_ptr<JsonValue> stored;
		std::u16string failure;
		// The order matters: parsing needs the bytes, and stored is tested for null before it is
		// used. A file that fails is deleted, since it would otherwise fail again at every start
		// and take up a place in the outbox.
		if (!ReadFileCapped(path, bytes, kReportCap) || !ParseJson(bytes, stored, failure) || !stored ||
		    stored->kind != JsonKind::Object || stored->GetInteger(u"schema", 0) != 1)
		{
			os::DeleteFile(path);
			log(u"    an unreadable report was removed from the outbox, " + name);
			continue;
		}
		const std::string wire = BuildWireReport(*stored, static_cast<uint64_t>(os::FileTimeNow()));
		if (wire.empty())
		{
			os::DeleteFile(path);
			log(u"    a report older than the service keeps was removed, " + name);
			continue;
		}
		const HttpResult sent = HttpPostJson(session, reportUrl, wire);
		// A negative status becomes 0, which the test below treats as no answer.
		const uint32_t status = static_cast<uint32_t>(std::max(sent.status, 0));
		if (sent.ok)
		{
			os::DeleteFile(path);
			log(FormatText(u"    report sent: %u, %zu bytes", status, wire.size()));
			continue;
		}
		// These answers leave the file in place and end the round, so later reports wait as well
		// instead of spending the budget on the same trouble. Any other failure, such as 400,
		// removes just this report and the loop goes on.
		if (status == 0 || status == 404 || status == 408 || status == 429 || status >= 500)
		{
			log(FormatText(u"    report not delivered (status %u, %s); kept for the next start", status,
			               sent.error));
			return;
		}
		os::DeleteFile(path);
		log(FormatText(u"    report refused with status %u; removed, since it would be again", status));
	}
}

} // namespace vdl
