#include "InstalledRecord.h"
#include "TestSupport.h"
#include "os/OsError.h"
#include "os/OsFaults.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vdl
{
namespace
{
using test::Exists;
using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

const std::u16string kDigestA(64, u'a');
const std::u16string kDigestB = u"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

TEST(InstalledRecord, IsWrittenByteForByteInItsLayout)
{
	ScratchFolder scratch;
	const ReleaseManifest rows = {{u"pakchunk0-Linux.pak", 1048576, kDigestA},
	                              {u"pakchunk1-Linux.pak", 0, kDigestB}};
	ASSERT_TRUE(WriteInstalledRecord(scratch.Join16("Vandrel-Client.json"), u"2026.03.1", rows));
	EXPECT_EQ(ReadBytes(scratch.Join("Vandrel-Client.json")),
	          "{\n"
	          "  \"version\": \"2026.03.1\",\n"
	          "  \"chunks\": [\n"
	          "    {\"name\": \"pakchunk0-Linux.pak\", \"bytes\": 1048576, \"sha256\": \"" +
	              std::string(64, 'a') +
	              "\"},\n"
	              "    {\"name\": \"pakchunk1-Linux.pak\", \"bytes\": 0, \"sha256\": "
	              "\"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\"}\n"
	              "  ]\n"
	              "}\n");
	EXPECT_FALSE(Exists(scratch.Join("Vandrel-Client.json.new")));

	std::vector<std::u16string> names;
	ASSERT_TRUE(ReadInstalledChunkNames(scratch.Join16("Vandrel-Client.json"), names));
	EXPECT_EQ(names, (std::vector<std::u16string>{u"pakchunk0-Linux.pak", u"pakchunk1-Linux.pak"}));
	EXPECT_EQ(ReadInstalledVersion(scratch.Join16("Vandrel-Client.json")), u"2026.03.1");
}

TEST(InstalledRecord, NoRowsIsAnEmptyArray)
{
	ScratchFolder scratch;
	ASSERT_TRUE(WriteInstalledRecord(scratch.Join16("r.json"), u"1", {}));
	EXPECT_EQ(ReadBytes(scratch.Join("r.json")), "{\n  \"version\": \"1\",\n  \"chunks\": [\n  ]\n}\n");
	std::vector<std::u16string> names = {u"kept"};
	EXPECT_FALSE(ReadInstalledChunkNames(scratch.Join16("r.json"), names));
	EXPECT_EQ(names, std::vector<std::u16string>{u"kept"});
}

TEST(InstalledRecord, QuotesAndEscapesReadBack)
{
	ScratchFolder scratch;
	const std::u16string version = u"say \"hi\"\\\n";
	ASSERT_TRUE(WriteInstalledRecord(scratch.Join16("r.json"), version, {{u"caf\u00e9.pak", 1, kDigestA}}));
	const std::string text = ReadBytes(scratch.Join("r.json"));
	EXPECT_NE(text.find("\"version\": \"say \\\"hi\\\"\\\\\\n\","), std::string::npos) << text;
	EXPECT_NE(text.find("\"caf\xC3\xA9.pak\""), std::string::npos) << text;
	// The escaped version reads back unchanged, and then fails the version rule.
	EXPECT_EQ(ReadInstalledVersion(scratch.Join16("r.json")), u"");
	std::vector<std::u16string> names;
	ASSERT_TRUE(ReadInstalledChunkNames(scratch.Join16("r.json"), names));
	EXPECT_EQ(names, std::vector<std::u16string>{u"caf\u00e9.pak"});
}

TEST(InstalledRecord, AFailedWriteLeavesTheOldRecord)
{
	ScratchFolder scratch;
	const std::string old = "{\"version\": \"old\", \"chunks\": []}";
	for (const os::FaultOp refused :
	     {os::FaultOp::OpenWrite, os::FaultOp::Write, os::FaultOp::Flush, os::FaultOp::Replace})
	{
		WriteBytes(scratch.Join("r.json"), old);
		os::SetFaultHook([refused](os::FaultOp op, std::u16string_view)
		                 { return op == refused ? ENOSPC : 0; });
		EXPECT_FALSE(WriteInstalledRecord(scratch.Join16("r.json"), u"new", {{u"a.pak", 1, kDigestA}}));
		os::SetFaultHook(nullptr);
		EXPECT_EQ(os::LastError(), static_cast<uint32_t>(ENOSPC));
		EXPECT_EQ(ReadBytes(scratch.Join("r.json")), old);
		EXPECT_FALSE(Exists(scratch.Join("r.json.new")));
	}
}

TEST(InstalledRecord, AStaleNewFileFromACrashIsReplaced)
{
	ScratchFolder scratch;
	WriteBytes(scratch.Join("r.json"), "{\"version\": \"old\"}");
	WriteBytes(scratch.Join("r.json.new"), "{\"version\": \"half");
	EXPECT_EQ(ReadInstalledVersion(scratch.Join16("r.json")), u"old");
	ASSERT_TRUE(WriteInstalledRecord(scratch.Join16("r.json"), u"new", {{u"a.pak", 1, kDigestA}}));
	EXPECT_EQ(ReadInstalledVersion(scratch.Join16("r.json")), u"new");
	EXPECT_FALSE(Exists(scratch.Join("r.json.new")));
}

TEST(InstalledRecord, VersionReaderAcceptsOnlyUsableNames)
{
	ScratchFolder scratch;
	const struct
	{
		std::string document;
		std::u16string version;
	} cases[] = {
	    {"{\"version\": \"0.1.25\"}", u"0.1.25"},
	    {"{\"version\": \"0.1.25 \"}", u""},
	    {"{\"version\": \"" + std::string(33, '1') + "\"}", u""},
	    {"{\"version\": \"" + std::string(32, '1') + "\"}", std::u16string(32, u'1')},
	    {"{\"version\": 25}", u""},
	    {"{\"version\": \"a..b\"}", u""},
	    {"{\"version\": \"0.1.25\", \"commit\": \"abc\", \"working_tree\": \"clean\"}", u"0.1.25"},
	    {"not json", u""},
	    {"\xEF\xBB\xBF{\"version\": \"0.1.25\"}", u""},
	};
	for (const auto& c : cases)
	{
		WriteBytes(scratch.Join("r.json"), c.document);
		EXPECT_EQ(ReadInstalledVersion(scratch.Join16("r.json")), c.version) << c.document;
	}
	EXPECT_EQ(ReadInstalledVersion(scratch.Join16("missing.json")), u"");
}

TEST(InstalledRecord, NamesReaderRefusesTheWholeListForOneBadRow)
{
	ScratchFolder scratch;
	const std::string a = std::string(64, 'a');
	const struct
	{
		std::string chunks;
		bool ok;
	} cases[] = {
	    {"[{\"name\": \"a.pak\", \"bytes\": 1, \"sha256\": \"" + a + "\"}]", true},
	    {"[]", false},
	    {"[{\"name\": \"..\\\\evil.pak\", \"bytes\": 1, \"sha256\": \"" + a + "\"}]", false},
	    {"[{\"name\": \"a.pak\", \"bytes\": 1, \"sha256\": \"" + a +
	         "\"}, {\"name\": \"dir/b.pak\", \"bytes\": 1, "
	         "\"sha256\": \"" +
	         a + "\"}]",
	     false},
	    {"[{\"name\": \"a.pak\", \"bytes\": -1, \"sha256\": \"" + a + "\"}]", false},
	    {"[{\"name\": \"a.pak\", \"bytes\": 1, \"sha256\": \"" + std::string(64, 'A') + "\"}]", false},
	    {"[{\"name\": \"\", \"bytes\": 1, \"sha256\": \"" + a + "\"}]", false},
	    {"{}", false},
	};
	for (const auto& c : cases)
	{
		WriteBytes(scratch.Join("r.json"), "{\"version\": \"1\", \"chunks\": " + c.chunks + "}");
		std::vector<std::u16string> names;
		EXPECT_EQ(ReadInstalledChunkNames(scratch.Join16("r.json"), names), c.ok) << c.chunks;
	}
}

TEST(ReleaseManifest, ReadsRowsAndNamesEachRefusal)
{
	const std::string a = std::string(64, 'a');
	const struct
	{
		std::string document;
		std::u16string failure;
		size_t rows;
	} cases[] = {
	    {"{\"chunks\": [{\"name\": \"a.pak\", \"bytes\": 3, \"sha256\": \"" + a + "\", \"extra\": 1}]}", u"",
	     1},
	    {"{\"chunks\": []}", u"", 0},
	    {"{}", u"no chunk list", 0},
	    {"{\"chunks\": {}}", u"no chunk list", 0},
	    {"{\"chunks\": [{\"name\": \"a.pak\", \"bytes\": 3, \"sha256\": \"" + a +
	         "\"}, {\"name\": \"b.pak\", \"bytes\": 3}]}",
	     u"a chunk entry without a usable name, size or digest", 0},
	    {"{\"chunks\": [{\"name\": \"a/b.pak\", \"bytes\": 3, \"sha256\": \"" + a + "\"}]}",
	     u"a chunk name that is a path", 0},
	    {"{\"chunks\": [{\"name\": \"a..pak\", \"bytes\": 3, \"sha256\": \"" + a + "\"}]}",
	     u"a chunk name that is a path", 0},
	    {"{\"chunks\": [{\"name\": \"a.pak\", \"bytes\": \"3\", \"sha256\": \"" + a + "\"}]}",
	     u"a chunk entry without a usable name, size or digest", 0},
	};
	for (const auto& c : cases)
	{
		std::shared_ptr<JsonValue> doc;
		std::u16string parseFailure;
		ASSERT_TRUE(ParseJson(c.document, doc, parseFailure)) << c.document;
		ReleaseManifest rows;
		std::u16string failure;
		const bool ok = ReadReleaseManifest(*doc, rows, failure);
		EXPECT_EQ(ok, c.failure.empty()) << c.document;
		EXPECT_EQ(failure, c.failure) << c.document;
		if (ok)
		{
			EXPECT_EQ(rows.size(), c.rows);
		}
	}
}

} // namespace
} // namespace vdl
