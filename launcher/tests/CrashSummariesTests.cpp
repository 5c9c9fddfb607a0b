/*
 * Makes crash folders in a scratch folder and checks which of them ListCrashSummaries returns, in
 * what order and with which values. AddCrash hands back the creation time the system gave the
 * folder, and the tests choose since and now relative to it, so no clock has to be changed. List
 * starts newest at since, and the call moves it on to the newest folder it accepts. The last two
 * tests check ReadXmlElement and IsReleaseLikeText on plain texts.
 */
#include "TestSupport.h"

#include "CrashSummaries.h"
#include "os/OsTree.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace vdl
{
namespace
{

namespace fs = std::filesystem;

// Forty upper-case hex digits pass the hash check; the cases below break it with lower-case
// letters and with one digit too few.
const std::string kHash = "0123456789ABCDEF0123456789ABCDEF01234567";

class CrashSummariesTest : public ::testing::Test
{
protected:
	std::string Crashes() const { return scratch_.Join("Vandrel/Saved/Crashes"); }

	// Makes a crash folder with a context file (none when `context` is empty)
	// and gives its creation time as the launcher reads it.
	uint64_t AddCrash(const std::string& name, const std::string& context)
	{
		const std::string folder = Crashes() + "/" + name;
		fs::create_directories(folder);
		if (!context.empty())
		{
			test::WriteBytes(folder + "/CrashContext.runtime-xml", context);
		}
		int64_t created = 0;
		EXPECT_TRUE(os::QueryCreationTime(test::U16(folder), created));
		return static_cast<uint64_t>(created);
	}

	static std::string Context(const std::string& type, const std::string& hash, const std::string& build)
	{
		return "<?xml version=\"1.0\"?><FGenericCrashContext><RuntimeProperties><CrashType>" + type +
		       "</CrashType><PCallStackHash>" + hash + "</PCallStackHash><BuildVersion>" + build +
		       "</BuildVersion></RuntimeProperties></FGenericCrashContext>";
	}

	std::vector<CrashSummary> List(uint64_t since, uint64_t now, uint64_t& newest)
	{
		newest = since;
		return ListCrashSummaries(scratch_.path16(), since, now, newest);
	}

	test::ScratchFolder scratch_;
};

TEST_F(CrashSummariesTest, TheThreeValuesAreReadAndFiltered)
{
	struct Case
	{
		std::string context;
		const char* type;
		std::string hash;
		const char* release;
	};
	// One character more than the 64 that ReadXmlElement gives back.
	const std::string longType(65, 'A');
	// Each value is judged on its own: in the third case the hash and the release are dropped
	// while GPUCrash stays. A type that is not known exactly as written, such as crash in lower
	// case, becomes Unknown, while a bad hash or release becomes empty.
	const Case cases[] = {
	    {Context("Assert", kHash, "0.1.25"), "Assert", kHash, "0.1.25"},
	    {Context("crash", kHash, "0.1.25-rc.1"), "Unknown", kHash, "0.1.25-rc.1"},
	    {Context("GPUCrash", "0123456789abcdef0123456789abcdef01234567", "-x"), "GPUCrash", "", ""},
	    {Context(longType, kHash.substr(1), "a..b"), "Unknown", "", "a..b"},
	    {"<CrashType>Hang", "Unknown", "", ""},
	    {"", "Unknown", "", ""}, // no context file
	};
	for (const Case& c : cases)
	{
		// Each case uses the same folder name, so the one before has to go.
		fs::remove_all(Crashes());
		const uint64_t created = AddCrash("UECC-x", c.context);
		uint64_t newest = 0;
		// A folder made exactly at since is not new, hence the minus 1. 10000000 units make one
		// second, so the scan runs a second after the folder was made.
		const std::vector<CrashSummary> list = List(created - 1, created + 10000000, newest);
		ASSERT_EQ(list.size(), 1u) << c.context;
		EXPECT_EQ(test::U8(list[0].crashType), c.type) << c.context;
		EXPECT_EQ(test::U8(list[0].callstackHash), c.hash) << c.context;
		EXPECT_EQ(test::U8(list[0].release), c.release) << c.context;
		EXPECT_EQ(list[0].at, created);
		EXPECT_EQ(newest, created);
	}
}

TEST_F(CrashSummariesTest, NewestComeFirstAndOnlyFoldersAfterSinceCount)
{
	std::vector<uint64_t> times;
	for (int i = 0; i < 7; ++i)
	{
		times.push_back(
		    AddCrash("UECC-" + std::to_string(i), Context("Crash", kHash, "0.1." + std::to_string(i))));
	}
	// None of the next three may be listed: a plain file, a name that is too long and a name that
	// does not start with UECC-.
	test::WriteBytes(Crashes() + "/UECC-file", "not a folder");
	AddCrash("UECC-" + std::string(76, 'n'), Context("Crash", kHash, "too-long-name")); // 81 characters
	AddCrash("Other-1", Context("Crash", kHash, "no-pattern"));
	uint64_t newest = 0;
	const uint64_t now = times.back() + 10000000;
	std::vector<CrashSummary> list = List(0, now, newest);
	ASSERT_EQ(list.size(), 7u);
	for (size_t i = 1; i < list.size(); ++i)
	{
		EXPECT_GE(list[i - 1].at, list[i].at);
	}
	// Folders made in one tick of the file system's clock share a time.
	EXPECT_EQ(list.front().at, *std::max_element(times.begin(), times.end()));
	EXPECT_EQ(list.back().at, *std::min_element(times.begin(), times.end()));
	EXPECT_EQ(newest, times.back()) << "the long name must not move newest";

	// A folder created exactly at `since` is not new.
	list = List(times[3], now, newest);
	// The expected size is counted, not written as 3, because a folder that shares its time with
	// times[3] drops out too.
	EXPECT_EQ(list.size(), static_cast<size_t>(std::count_if(times.begin(), times.end(),
	                                                         [&](uint64_t t) { return t > times[3]; })));
	list = List(times.back(), now, newest);
	EXPECT_TRUE(list.empty());
	// With nothing new found, newest stays at the since it was given.
	EXPECT_EQ(newest, times.back());
}

TEST_F(CrashSummariesTest, OldFoldersAreSkippedButMoveNewestAndFutureOnesGetTheScanTime)
{
	const uint64_t created = AddCrash("UECC-old", Context("Crash", kHash, "0.1.25"));
	const uint64_t eightDays = 8ull * 24 * 3600 * 10000000;
	uint64_t newest = 0;
	// The folder is newer than since but eight days old at the scan, so it is left out. It moves
	// newest all the same, and a next scan from there passes it over.
	EXPECT_TRUE(List(created - 1, created + eightDays, newest).empty());
	EXPECT_EQ(newest, created);

	// The scan time lies two units before the folder's creation, as after a clock that was set
	// back, and the summary gets the scan time.
	const std::vector<CrashSummary> list = List(created - 5, created - 2, newest);
	ASSERT_EQ(list.size(), 1u);
	EXPECT_EQ(list[0].at, created - 2);
}

TEST_F(CrashSummariesTest, NoCrashFolderGivesNothing)
{
	uint64_t newest = 0;
	EXPECT_TRUE(List(5, 100, newest).empty());
	EXPECT_EQ(newest, 5u);
}

TEST(CrashSummaryTexts, ElementsAreTheBytesBetweenTheFirstTags)
{
	struct Case
	{
		std::string bytes;
		const char16_t* value;
	};
	// Entities stay as they are, a tag with an attribute is not found, and an opening tag needs a
	// closing one after it. Each byte becomes one character, so the two UTF-8 bytes of an accented
	// letter come out as two.
	const Case cases[] = {
	    {"<A>x</A>", u"x"},
	    {"<A>first</A><A>second</A>", u"first"},
	    {"<A> &amp; </A>", u" &amp; "},
	    {"<A attr=\"1\">x</A>", u""},
	    {"</A><A>x", u""},
	    {"<A>" + std::string(64, 'y') + "</A>", nullptr},
	    {"<A>" + std::string(65, 'y') + "</A>", u""},
	    {"<A>\xc3\xa9</A>", u"\u00c3\u00a9"},
	    {"", u""},
	};
	for (const Case& c : cases)
	{
		// A null value stands for 64 times y, the longest text that is returned; 65 give an empty
		// one.
		const std::u16string want = c.value ? std::u16string(c.value) : std::u16string(64, u'y');
		EXPECT_EQ(ReadXmlElement(c.bytes, "A"), want) << c.bytes;
	}
}

TEST(CrashSummaryTexts, ReleaseLikeTexts)
{
	struct Case
	{
		const char16_t* text;
		bool like;
	};
	// Dots and dashes may stand anywhere but at the start, so a- passes and -x does not.
	const Case cases[] = {{u"0.1.25", true}, {u"a..b", true}, {u"a-", true},
	                      {u"-x", false},    {u".1", false},  {u"a_b", false},
	                      {u"", false},      {u"a b", false}, {u"\u00e9", false}};
	for (const Case& c : cases)
	{
		EXPECT_EQ(IsReleaseLikeText(c.text), c.like) << test::U8(c.text);
	}
	// 32 characters are the longest text that passes.
	EXPECT_TRUE(IsReleaseLikeText(std::u16string(32, u'9')));
	EXPECT_FALSE(IsReleaseLikeText(std::u16string(33, u'9')));
}

} // namespace
} // namespace vdl
