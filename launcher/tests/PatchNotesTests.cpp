/*
 * Serves patch notes documents from a fake website, lets a fetch read them on its own thread and
 * checks the entries found and the lines logged. A fetch is started once, waited for with a limit
 * and then asked for a release's notes; the wait also lets a stalled request go. The remaining
 * tests need no website: they check the length of the status line and which page links are
 * accepted.
 */
#include "FakeBucket.h"
#include "TestSupport.h"
#include "WaitUntil.h"

#include "PatchNotes.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace vdl
{
namespace
{

// The lines a fetch logged, collected from its thread.
struct Lines
{
	std::mutex lock;
	std::vector<std::string> lines;
	PatchNotesLogSink Sink()
	{
		// The sink keeps a pointer to this object, so a Lines must outlive the fetch that logs
		// into it. The tests declare it before the fetch, which makes it the later one to be
		// destroyed.
		return [this](const std::u16string& line)
		{
			std::lock_guard<std::mutex> guard(lock);
			lines.push_back(test::U8(line));
		};
	}
	std::vector<std::string> Get()
	{
		std::lock_guard<std::mutex> guard(lock);
		// The copy is made while the lock is still held, so a line arriving meanwhile cannot
		// disturb it.
		return lines;
	}
};

// Linux keeps one entry per running thread in this folder, so counting entries counts threads.
size_t ThreadsOfThisProcess()
{
	size_t count = 0;
	for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
	{
		++count;
	}
	return count;
}

// The schema text carries its own trailing comma, so an empty one leaves the member out and the
// document stays valid JSON.
std::string Document(const std::string& patches, const std::string& schema = "\"schema\":1,")
{
	return "{" + schema + "\"patches\":[" + patches + "]}";
}

// Fetches a document served by a fake website and waits for the result.
struct Fetched
{
	bool read = false;
	std::vector<std::string> lines;
};

Fetched FetchServed(test::Script script, const std::string& release, PatchNotesEntry* entry = nullptr)
{
	test::FakeBucket site;
	site.Set("/patch-notes.json", std::move(script));
	Lines lines;
	PatchNotesFetch fetch;
	fetch.Start(site.Url16("/patch-notes.json"), lines.Sink());
	EXPECT_TRUE(fetch.WaitAndRelease(60000));
	PatchNotesEntry found;
	Fetched result;
	result.read = fetch.FindNotes(test::U16(release), found);
	// The entry is handed out even when nothing was found, so a caller has to look at the result's
	// read first.
	if (entry)
	{
		*entry = found;
	}
	result.lines = lines.Get();
	return result;
}

TEST(PatchNotes, TheDocumentsEntriesAndHighlightsFollowTheRules)
{
	// The first six are passed over: 61 characters, a leading blank, a tab, an empty title, a
	// number and something that is no object. Of the four good ones, the first three are kept and
	// "Four" is dropped.
	const std::string titles =
	    "{\"title\":\"" + std::string(61, 'x') +
	    "\"},{\"title\":\" Leading\"},"
	    "{\"title\":\"Tab\\tinside\"},{\"title\":\"\"},{\"title\":7},\"not an object\","
	    "{\"title\":\"One\"},{\"title\":\"Two\"},{\"title\":\"Th\u00e9ree\"},{\"title\":\"Four\"}";
	// Three of the six elements count: both entries for 1.2.3 and the one for 01.2.3, whose
	// highlights are not even a list. "1.2" has too few groups, 123456 has too many digits and 7
	// is no object. Of the two entries for 1.2.3 the first is the one found.
	const std::string patches =
	    "{\"version\":\"1.2\"},{\"version\":\"1.2.3\",\"highlights\":[" + titles +
	    "]},{\"version\":\"01.2.3\",\"highlights\":\"none\"},{\"version\":\"123456.0.0\"},"
	    "{\"version\":\"1.2.3\",\"highlights\":[{\"title\":\"second entry\"}]},7";
	PatchNotesEntry entry;
	const Fetched f = FetchServed({200, {}, Document(patches)}, "1.2.3", &entry);
	ASSERT_TRUE(f.read);
	EXPECT_EQ(f.lines, std::vector<std::string>{"    patch notes: read the document, 3 patch(es) in it"});
	ASSERT_EQ(entry.highlights.size(), 3u);
	EXPECT_EQ(entry.highlights[0], u"One");
	EXPECT_EQ(entry.highlights[1], u"Two");
	EXPECT_EQ(entry.highlights[2], u"Th\u00e9ree");
	// Releases are looked up by their text, so 01.2.3 is an entry of its own and a trailing blank
	// finds nothing.
	EXPECT_TRUE(FetchServed({200, {}, Document(patches)}, "01.2.3").read);
	EXPECT_FALSE(FetchServed({200, {}, Document(patches)}, "1.2").read);
	EXPECT_FALSE(FetchServed({200, {}, Document(patches)}, "1.2.3 ").read);
}

TEST(PatchNotes, FailuresAreLoggedAndNeverRead)
{
	struct Case
	{
		test::Script script;
		std::string line;
	};
	// A document without a schema is reported as schema -1. The 70000 blanks are refused for their
	// size, before their content matters.
	const Case cases[] = {
	    {{200, {}, Document("", "\"schema\":2,")},
	     "    patch notes: not read -- the document's schema is 2, and this reads 1"},
	    {{200, {}, Document("", "")},
	     "    patch notes: not read -- the document's schema is -1, and this reads 1"},
	    {{200, {}, "[1]"}, "    patch notes: not read -- the document is not an object"},
	    {{200, {}, "{\"schema\":1,\"patches\":{}}"},
	     "    patch notes: not read -- the document has no list of patches"},
	    {{200, {}, std::string(70000, ' ')},
	     "    patch notes: not read -- the document is larger than this reader accepts (status 200)"},
	};
	for (const Case& c : cases)
	{
		const Fetched f = FetchServed(c.script, "1.2.3");
		EXPECT_FALSE(f.read);
		EXPECT_EQ(f.lines, std::vector<std::string>{c.line});
	}
	const Fetched missing = FetchServed({404, {}, "gone"}, "1.2.3");
	ASSERT_EQ(missing.lines.size(), 1u);
	EXPECT_EQ(missing.lines[0].rfind("    patch notes: not read -- ", 0), 0u);
	EXPECT_NE(missing.lines[0].find(" (status 404)"), std::string::npos) << missing.lines[0];
}

TEST(PatchNotes, AStalledWebsiteIsLetGoAndSaysNothingLater)
{
	// Declared outside the block, so a line logged as late as the stopping of the fake website
	// would still be seen.
	Lines lines;
	{
		test::FakeBucket site;
		test::Script stalled{200, {}, Document("{\"version\":\"0.1.25\"}")};
		stalled.delayMs = 60000;
		site.Set("/patch-notes.json", stalled);
		PatchNotesFetch fetch;
		fetch.Start(site.Url16("/patch-notes.json"), lines.Sink());
		// The threads are counted only once the request has arrived, when the fetch's own thread
		// is surely running.
		ASSERT_TRUE(test::WaitUntil([&] { return site.Requests().size() == 1; }));
		const size_t running = ThreadsOfThisProcess();
		EXPECT_FALSE(fetch.WaitAndRelease(100));
		// Its request cancelled, the fetch has ended while the website still
		// holds the answer: nothing of it is left to run into the process's exit.
		EXPECT_EQ(ThreadsOfThisProcess(), running - 1);
		PatchNotesEntry entry;
		EXPECT_FALSE(fetch.FindNotes(u"0.1.25", entry));
		EXPECT_TRUE(fetch.WaitAndRelease(0)); // no thread any more
	} // the fake stops and releases the held answer, which nobody reads
	EXPECT_TRUE(lines.Get().empty());
}

TEST(PatchNotes, AFetchStartsOnceAndAnEmptyAddressReadsNothing)
{
	Lines lines;
	PatchNotesFetch fetch;
	PatchNotesEntry entry;
	EXPECT_FALSE(fetch.FindNotes(u"0.1.25", entry));
	EXPECT_TRUE(fetch.WaitAndRelease(0));
	// The empty address uses up the single start. The second call has a real address but adds no
	// line and starts no thread, so the wait returns at once.
	fetch.Start(u"", lines.Sink());
	fetch.Start(u"http://127.0.0.1:1/patch-notes.json", lines.Sink());
	EXPECT_TRUE(fetch.WaitAndRelease(0));
	EXPECT_EQ(lines.Get(),
	          std::vector<std::string>{"    patch notes: this build names no document, so none is read"});
}

TEST(PatchNotes, TheStatusLineKeepsToItsLength)
{
	const std::u16string sixty(60, u'a');
	struct Case
	{
		std::vector<std::u16string> highlights;
		size_t shown; // how many highlights the line carries
	};
	// The opening words take 19 characters and each separator 5. Two highlights of sixty give 19 +
	// 60 + 5 + 60 = 144, and a third would make 209, so it is left out whole. A single one of 132
	// makes 151, which leaves the line empty.
	const Case cases[] = {
	    {{}, 0},
	    {{u"One"}, 1},
	    {{u"One", u"Two", u"Three"}, 3},
	    {{sixty, sixty, sixty}, 2},
	    // 19 + 60 + 5 + 66 = 150 exactly: kept.
	    {{sixty, std::u16string(66, u'b')}, 2},
	    {{sixty, std::u16string(67, u'b')}, 1},
	    {{std::u16string(132, u'c')}, 0},
	};
	for (const Case& c : cases)
	{
		std::u16string want;
		if (c.shown > 0)
		{
			want = u"New in this patch: ";
			for (size_t i = 0; i < c.shown; ++i)
			{
				want += (i ? u"  \u00b7  " : u"") + c.highlights[i];
			}
		}
		const std::u16string line = MakeNewInPatchLine({u"0.1.25", c.highlights});
		EXPECT_EQ(line, want) << c.highlights.size();
		EXPECT_LE(line.size(), 150u);
	}
}

TEST(PatchNotes, PageLinksNameAReleaseText)
{
	const std::u16string prefix = WebsiteAddress() + u"/patch-notes/";
	EXPECT_EQ(PatchNotesPageLink(u"0.1.25"), prefix + u"0.1.25");
	EXPECT_EQ(PatchNotesPageLink(u"0.1"), u"");
	EXPECT_TRUE(IsPatchNotesLink(prefix + u"0.1.25"));
	// Refused are a link without a release, one with too few groups, one with text after the
	// release, another host and a path that goes on.
	for (const std::u16string& bad : std::vector<std::u16string>{
	         prefix, prefix + u"0.1", prefix + u"0.1.25x",
	         std::u16string(u"https://evil.example/patch-notes/0.1.25"), prefix + u"0.1.25/../x"})
	{
		EXPECT_FALSE(IsPatchNotesLink(bad)) << test::U8(bad);
	}
}

} // namespace
} // namespace vdl
