/*
 * Runs the launcher's crash and update reports from queueing to delivery, against scratch folders
 * and a loopback server. The fixture points the reporter at its own data folder, install root and
 * address, and gathers the log lines. A test fills the outbox either through QueueReport or by
 * planting files with Store, then calls SendQueued and compares the files left, the lines logged
 * and the requests received. Where age or elapsed time matters, the clock is overridden before
 * sending, and TearDown puts it back.
 */
#include "FakeBucket.h"
#include "TestSupport.h"

#include "JsonValue.h"
#include "LauncherReporter.h"
#include "os/OsClock.h"
#include "os/OsTree.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

namespace vdl
{
namespace
{

namespace fs = std::filesystem;

// Report times count in units of 100 nanoseconds, ten million to the second: a crash stored at 0
// and sent at 2 * kSecond has an age of 2 seconds.
constexpr uint64_t kSecond = 10000000;
constexpr uint64_t kDay = 86400 * kSecond;
const std::string kHash = "0123456789ABCDEF0123456789ABCDEF01234567";

// The lines in lines_ pile up over all calls made with Sink(), so a test that compares them
// exactly, or looks at the first one, clears them beforehand.
class LauncherReporterTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		fs::create_directories(Data());
		reporter_.dataFolder = test::U16(Data());
		reporter_.installRoot = scratch_.Join16("root");
		reporter_.reportUrl = sink_.Url16("/api/telemetry/launcher/reports");
		// Unless a test sets another address, reports are answered with 204, which counts as
		// delivered.
		sink_.Set("/api/telemetry/launcher/reports", {204, {}, ""});
	}
	// Some overrides hold a pointer to the fixture, so they are taken off before it is destroyed;
	// the next test then starts with the clock as it was.
	void TearDown() override { os::SetClockOverride({}); }

	std::string Data() const { return scratch_.Join("data/Vandrel"); }
	std::string Outbox() const { return Data() + "/reports"; }

	ReportLogSink Sink()
	{
		return [this](const std::u16string& line) { lines_.push_back(test::U8(line)); };
	}
	bool Logged(const std::string& line) const
	{
		// Compares whole lines, so the indentation and the full text have to match.
		return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
	}

	std::vector<std::string> OutboxNames() const
	{
		std::vector<std::string> names;
		for (const std::u16string& n : ListOutbox(test::U16(Outbox())))
		{
			names.push_back(test::U8(n));
		}
		return names;
	}

	// Puts a stored report in the outbox under a name that sorts by `order`.
	void Store(int order, const std::string& document)
	{
		fs::create_directories(Outbox());
		char name[64];
		// The number is written as 16 zero-padded hex digits, so that sorting by name is sorting
		// by number: order 12 gives 000000000000000c, which comes after 0000000000000009.
		std::snprintf(name, sizeof name, "%016llx-00000000.json", static_cast<unsigned long long>(order));
		test::WriteBytes(Outbox() + "/" + name, document);
	}

	// Fixed values throughout, the time included, so that the stored report can be compared as
	// exact text.
	static ReportedOutcome Updated()
	{
		ReportedOutcome o;
		o.result = u"updated";
		o.fromRelease = u"0.1.25";
		o.toRelease = u"0.1.25";
		o.toVersion = u"0.1.25-c7";
		o.bytes = 1234;
		o.files = 2;
		o.milliseconds = 4321;
		o.at = 133000000000000000;
		return o;
	}

	// Makes a crash folder under the install root, where the reporter looks for them, and returns
	// its creation time. That is the value the reporter's crashes-reported file is later compared
	// with.
	uint64_t AddCrash(const std::string& name)
	{
		const std::string folder = scratch_.Join("root/Vandrel/Saved/Crashes/" + name);
		fs::create_directories(folder);
		test::WriteBytes(folder + "/CrashContext.runtime-xml",
		                 "<CrashType>Crash</CrashType><PCallStackHash>" + kHash +
		                     "</PCallStackHash><BuildVersion>0.1.25</BuildVersion>");
		int64_t created = 0;
		EXPECT_TRUE(os::QueryCreationTime(test::U16(folder), created));
		return static_cast<uint64_t>(created);
	}

	test::ScratchFolder scratch_;
	test::FakeBucket sink_;
	LauncherReporter reporter_;
	std::vector<std::string> lines_;
};

TEST_F(LauncherReporterTest, AFirstRunStoresItsIdAndAReportInTheFixedOrder)
{
	reporter_.QueueReport(Updated(), Sink());
	const std::string id = test::ReadBytes(Data() + "/install-id");
	// 36 characters of id and the CR LF; the length is asserted because the first 36 are cut out
	// below.
	ASSERT_EQ(id.size(), 38u);
	EXPECT_TRUE(std::regex_match(
	    id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\r\n")))
	    << id;
	const std::vector<std::string> names = OutboxNames();
	ASSERT_EQ(names.size(), 1u);
	EXPECT_TRUE(std::regex_match(names[0], std::regex("[0-9a-f]{16}-[0-9a-f]{8}\\.json")));
	const std::string report = test::ReadBytes(Outbox() + "/" + names[0]);
	// Compared as one string, so a change in the order of the members fails as well as a change in
	// their values.
	EXPECT_EQ(
	    report,
	    "{\"schema\":1,\"install\":\"" + id.substr(0, 36) +
	        "\",\"update\":{\"result\":\"updated\",\"from_release\":\"0.1.25\",\"to_release\":\"0.1.25\","
	        "\"to_version\":\"0.1.25-c7\",\"bytes\":1234,\"files\":2,\"milliseconds\":4321,"
	        "\"at\":133000000000000000},\"crashes\":[],\"crashes_omitted\":0}");
	EXPECT_TRUE(Logged("    report queued: updated, 0 crash folder(s), 0 omitted, " +
	                   std::to_string(report.size()) + " bytes"));

	// The id is kept while well-formed and replaced when not.
	reporter_.QueueReport(Updated(), Sink());
	EXPECT_EQ(test::ReadBytes(Data() + "/install-id"), id);
	// Has the right line ending but not the form of an id, so the next report must write a new
	// one.
	test::WriteBytes(Data() + "/install-id", "not-an-id\r\n");
	reporter_.QueueReport(Updated(), Sink());
	const std::string replaced = test::ReadBytes(Data() + "/install-id");
	EXPECT_EQ(replaced.size(), 38u);
	EXPECT_NE(replaced, id);
}

TEST_F(LauncherReporterTest, OptionalMembersFollowTheirRules)
{
	struct Case
	{
		// The rows sit on both sides of each limit. A status of 0 or 599 is reported, -1 and 600
		// are left out. The installer values "0" and "not-started" pass, while "unreadable" and an
		// eleven-digit number are dropped. Negative bytes become 0, an empty reason is left out,
		// and in the third reason the accented letter vanishes while the quote and the backslash
		// are escaped.
		int32_t httpStatus;
		std::u16string installer;
		std::u16string reason;
		int64_t bytes;
		std::string members; // what "update" holds between result and "at"
	};
	const Case cases[] = {
	    {-1, u"unreadable", u"", 5, "\"bytes\":5,\"files\":0,\"milliseconds\":0"},
	    {0, u"0", u"chunk_download", -5,
	     "\"reason\":\"chunk_download\",\"bytes\":0,\"files\":0,\"milliseconds\":0,\"http_status\":0,"
	     "\"installer\":\"0\""},
	    {599, u"not-started", u"caf\u00e9\"\\", 0,
	     "\"reason\":\"caf\\\"\\\\\",\"bytes\":0,\"files\":0,\"milliseconds\":0,\"http_status\":599,"
	     "\"installer\":\"not-started\""},
	    {600, u"12345678901", u"", 0, "\"bytes\":0,\"files\":0,\"milliseconds\":0"},
	};
	for (const Case& c : cases)
	{
		ReportedOutcome o;
		o.result = u"failed";
		o.reason = c.reason;
		o.httpStatus = c.httpStatus;
		o.installer = c.installer;
		o.bytes = c.bytes;
		// Not of the form of a release, so no expected text has a from_release.
		o.fromRelease = u"-x";
		o.at = 7;
		EXPECT_EQ(BuildQueuedReport(u"id", o, {}, 0),
		          "{\"schema\":1,\"install\":\"id\",\"update\":{\"result\":\"failed\"," + c.members +
		              ",\"at\":7},\"crashes\":[],\"crashes_omitted\":0}");
	}
	// An outcome without a result leaves out the whole "update" member, and the empty second field
	// of the crash leaves out its callstack_hash.
	ReportedOutcome none;
	EXPECT_EQ(BuildQueuedReport(u"id", none, {{u"Assert", u"", u"0.1.25", 9}}, 3),
	          "{\"schema\":1,\"install\":\"id\",\"crashes\":[{\"crash_type\":\"Assert\",\"release\":\"0.1."
	          "25\",\"at\":9}],"
	          "\"crashes_omitted\":3}");
}

TEST_F(LauncherReporterTest, CrashesAreCappedAndReportedOnlyOnce)
{
	uint64_t newest = 0;
	for (int i = 0; i < 7; ++i)
	{
		// The largest creation time is taken, not the last one, so the test does not rest on the
		// folders' times rising strictly.
		newest = std::max(newest, AddCrash("UECC-" + std::to_string(i)));
	}
	ReportedOutcome none;
	reporter_.QueueReport(none, Sink());
	std::vector<std::string> names = OutboxNames();
	ASSERT_EQ(names.size(), 1u);
	const std::string report = test::ReadBytes(Outbox() + "/" + names[0]);
	EXPECT_EQ(report.find("\"update\""), std::string::npos);
	size_t crashes = 0;
	// Counts the crash entries by stepping one character past each hit: five of the seven folders
	// are listed and the other two are counted as omitted.
	for (size_t at = report.find("\"crash_type\":\"Crash\""); at != std::string::npos;
	     at = report.find("\"crash_type\":\"Crash\"", at + 1))
	{
		++crashes;
	}
	EXPECT_EQ(crashes, 5u);
	EXPECT_NE(report.find("\"crashes_omitted\":2}"), std::string::npos);
	// The mark is the newest time of all seven folders. The two omitted ones therefore count as
	// reported too, and the second call below finds nothing left to queue.
	EXPECT_EQ(test::ReadBytes(Data() + "/crashes-reported"), std::to_string(newest) + "\r\n");
	EXPECT_TRUE(Logged("    report queued: no update, 5 crash folder(s), 2 omitted, " +
	                   std::to_string(report.size()) + " bytes"));

	// Nothing new and no outcome: nothing is written.
	reporter_.QueueReport(none, Sink());
	EXPECT_EQ(OutboxNames().size(), 1u);
}

TEST_F(LauncherReporterTest, AFullOutboxLosesItsOldest)
{
	// Twelve stored and one queued make 13. The outbox keeps 10, so numbers 1 to 3 go and number 4
	// becomes the oldest.
	for (int i = 0; i < 12; ++i)
	{
		Store(i + 1, "{}");
	}
	reporter_.QueueReport(Updated(), Sink());
	const std::vector<std::string> names = OutboxNames();
	ASSERT_EQ(names.size(), 10u);
	EXPECT_EQ(names[0], "0000000000000004-00000000.json");
	EXPECT_TRUE(Logged("    the report outbox was full; dropped the oldest, 0000000000000001-00000000.json"));
	EXPECT_TRUE(Logged("    the report outbox was full; dropped the oldest, 0000000000000003-00000000.json"));
	EXPECT_FALSE(
	    Logged("    the report outbox was full; dropped the oldest, 0000000000000004-00000000.json"));
}

TEST_F(LauncherReporterTest, TheSwitchOffMarkerAndAMissingAddressStopEverything)
{
	// A report that could be sent is already waiting, so an empty request list at the end shows
	// that sending was held back, not that there was nothing to send.
	Store(1, "{\"schema\":1,\"install\":\"x\",\"crashes\":[{\"crash_type\":\"Crash\",\"at\":1}]}");
	for (const bool folder : {false, true})
	{
		lines_.clear();
		// The marker counts by its presence, as a file or as a folder. The file from the first
		// pass has to go before a folder of that name can be made.
		fs::remove_all(Data() + "/reports-off");
		if (folder)
		{
			fs::create_directory(Data() + "/reports-off");
		}
		else
		{
			test::WriteBytes(Data() + "/reports-off", "");
		}
		EXPECT_TRUE(reporter_.ReportsOff());
		reporter_.QueueReport(Updated(), Sink());
		reporter_.SendQueued(8000, Sink());
		// One line for the two calls together, so queueing and sending do not each repeat it.
		EXPECT_EQ(lines_, std::vector<std::string>{"    no report: reports-off is present beside this log"});
		EXPECT_EQ(OutboxNames().size(), 1u);
		// With reporting off, not even an id is made for this installation.
		EXPECT_FALSE(test::Exists(Data() + "/install-id"));
	}
	fs::remove_all(Data() + "/reports-off");
	lines_.clear();
	reporter_.reportUrl.clear();
	reporter_.QueueReport(Updated(), Sink());
	reporter_.SendQueued(8000, Sink());
	EXPECT_EQ(lines_, std::vector<std::string>{"    no report: this build names no report address"});
	EXPECT_TRUE(sink_.Requests().empty());
}

// Each status decides alone: delivered and refused reports go, the rest stay
// and stop the round.
TEST_F(LauncherReporterTest, TheServicesAnswerDecidesWhatStays)
{
	struct Case
	{
		// With two reports waiting, the number of requests shows whether the round went on after
		// the first answer: status 400 gives 2 requests and 0 files left, status 404 gives 1
		// request and 2 files left.
		int status;
		size_t requests;
		size_t left;
		std::string line;
	};
	const Case cases[] = {
	    {200, 2, 0, "    report sent: 200, "},
	    {201, 2, 0, "    report sent: 201, "},
	    {400, 2, 0, "    report refused with status 400; removed, since it would be again"},
	    {403, 2, 0, "    report refused with status 403; removed, since it would be again"},
	    {404, 1, 2, "    report not delivered (status 404, "},
	    {408, 1, 2, "    report not delivered (status 408, "},
	    {429, 1, 2, "    report not delivered (status 429, "},
	    {503, 1, 2, "    report not delivered (status 503, "},
	};
	const std::string stored =
	    "{\"schema\":1,\"install\":\"x\",\"crashes\":[{\"crash_type\":\"Crash\",\"at\":0}]}";
	for (const Case& c : cases)
	{
		// A server for each case, so its request list holds nothing from the case before.
		test::FakeBucket sink;
		sink.Set("/r", {c.status, {}, "answer"});
		reporter_.reportUrl = sink.Url16("/r");
		fs::remove_all(Outbox());
		Store(1, stored);
		Store(2, stored);
		lines_.clear();
		os::SetClockOverride({[] { return static_cast<int64_t>(2 * kSecond); }, {}, {}});
		reporter_.SendQueued(8000, Sink());
		EXPECT_EQ(sink.Requests().size(), c.requests) << c.status;
		EXPECT_EQ(OutboxNames().size(), c.left) << c.status;
		ASSERT_FALSE(lines_.empty()) << c.status;
		// rfind from position 0 tests for a prefix, since the rest of the line varies with the
		// answer.
		EXPECT_EQ(lines_[0].rfind(c.line, 0), 0u) << lines_[0];
		ASSERT_FALSE(sink.Requests().empty());
		// The stored form is not what is sent: "schema" is dropped, and the time 0 becomes an age
		// of 2 seconds by the clock set above.
		EXPECT_EQ(sink.Requests()[0].body,
		          "{\"install\":\"x\",\"crashes\":[{\"crash_type\":\"Crash\",\"age_seconds\":2}]}");
		EXPECT_EQ(sink.Requests()[0].Header("Content-Type"), "application/json");
	}

	// No answer at all keeps everything.
	reporter_.reportUrl = u"http://127.0.0.1:1/r";
	// The two reports that the 503 case left are still in the outbox. The single line shows that
	// the round stopped after the first of them.
	lines_.clear();
	reporter_.SendQueued(8000, Sink());
	EXPECT_EQ(OutboxNames().size(), 2u);
	ASSERT_EQ(lines_.size(), 1u);
	EXPECT_EQ(lines_[0].rfind("    report not delivered (status 0, ", 0), 0u) << lines_[0];
}

TEST_F(LauncherReporterTest, StoredReportsAreCheckedAndAgedBeforeSending)
{
	const uint64_t now = 133000000000000000;
	os::SetClockOverride({[&] { return static_cast<int64_t>(now); }, {}, {}});
	// Eight days is past the age at which entries are dropped; one day is well within it.
	const std::string old = std::to_string(now - 8 * kDay);
	const std::string yesterday = std::to_string(now - kDay);
	// The first is not an object and the second has another schema number, so both are removed as
	// unreadable. The third holds nothing but an outdated update, so nothing would remain to send.
	Store(1, "[1]");
	Store(2, "{\"schema\":2}");
	Store(3, "{\"schema\":1,\"install\":\"x\",\"update\":{\"result\":\"updated\",\"at\":" + old +
	             "},\"crashes\":[]}");
	// Loses its parts one by one: the old update, the old crash and the 7, which is no crash
	// entry. The Hang of a day ago stays with an age of 86400 seconds, and so does the omitted
	// count of 4.
	Store(4, "{\"schema\":1,\"install\":\"x\",\"update\":{\"result\":\"updated\",\"at\":" + old +
	             "},\"crashes\":[{\"crash_type\":\"Hang\",\"callstack_hash\":\"" + kHash + "\",\"at\":" +
	             yesterday + "},{\"crash_type\":\"Crash\",\"at\":" + old + "},7],\"crashes_omitted\":4}");
	// Its time lies one second ahead of the clock, which gives an age of 0 and not a negative one.
	// The negative bytes and the missing files and milliseconds go out as 0, and the missing crash
	// list as an empty one.
	Store(5, "{\"schema\":1,\"install\":\"y\",\"update\":{\"result\":\"failed\",\"reason\":\"chunk_missing\","
	         "\"to_version\":\"v2\",\"bytes\":-4,\"http_status\":404,\"foreign_files\":3,\"at\":" +
	             std::to_string(now + kSecond) + "}}");
	reporter_.SendQueued(8000, Sink());
	EXPECT_TRUE(
	    Logged("    an unreadable report was removed from the outbox, 0000000000000001-00000000.json"));
	EXPECT_TRUE(
	    Logged("    an unreadable report was removed from the outbox, 0000000000000002-00000000.json"));
	EXPECT_TRUE(
	    Logged("    a report older than the service keeps was removed, 0000000000000003-00000000.json"));
	const std::vector<test::RecordedRequest> sent = sink_.Requests();
	// Asserted, since both entries are indexed below.
	ASSERT_EQ(sent.size(), 2u);
	EXPECT_EQ(sent[0].body, "{\"install\":\"x\",\"crashes\":[{\"crash_type\":\"Hang\",\"callstack_hash\":\"" +
	                            kHash + "\",\"age_seconds\":86400}],\"crashes_omitted\":4}");
	EXPECT_EQ(sent[1].body,
	          "{\"install\":\"y\",\"update\":{\"result\":\"failed\",\"reason\":\"chunk_missing\","
	          "\"to_version\":\"v2\",\"bytes\":0,\"files\":0,\"milliseconds\":0,\"http_status\":404,"
	          "\"foreign_files\":3,\"age_seconds\":0},\"crashes\":[]}");
	EXPECT_TRUE(OutboxNames().empty());
}

// Reports that each take three seconds: the third still goes, the fourth waits.
TEST_F(LauncherReporterTest, TheRoundKeepsToItsBudget)
{
	for (int i = 1; i <= 5; ++i)
	{
		Store(i, "{\"schema\":1,\"install\":\"x\",\"crashes\":[{\"crash_type\":\"Crash\",\"at\":0}]}");
	}
	// The second function is the running time in milliseconds, and it moves by 3000 with each
	// request received. Reports are begun at 0, 3000 and 6000, below the budget of 8000; at 9000
	// the round ends with two of the five left.
	os::SetClockOverride({[] { return static_cast<int64_t>(kSecond); },
	                      [this] { return static_cast<int64_t>(3000 * sink_.Requests().size()); },
	                      {}});
	reporter_.SendQueued(8000, Sink());
	EXPECT_EQ(sink_.Requests().size(), 3u);
	EXPECT_EQ(OutboxNames().size(), 2u);
	EXPECT_EQ(lines_.back(), "    report round out of time; the rest wait for the next start");
}

} // namespace
} // namespace vdl
