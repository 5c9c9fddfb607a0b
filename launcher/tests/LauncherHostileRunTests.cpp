// Whole runs of the real launcher (its test build) against a bucket, a network
// or an installation that works against it: answers that never end or lie
// about their length, transfers that trickle, links planted in the install,
// runs killed half way, manifests with hostile names and sizes.
#include "FakeBucket.h"
#include "InstalledRecord.h"
#include "LauncherInstall.h"
#include "ReleaseFixture.h"
#include "TestSupport.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <map>
#include <poll.h>
#include <signal.h>
#include <stddef.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vdl::test
{
namespace
{

namespace fs = std::filesystem;
using std::chrono::seconds;

bool Has(const std::string& text, const std::string& part)
{
	return text.find(part) != std::string::npos;
}

std::string Described(const std::string& bytes)
{
	return std::to_string(bytes.size()) + " bytes, " + HexSha256(bytes).substr(0, 12);
}

// Everything below a folder: each path with its size and digest, a link's
// target or "(folder)", so that a test can see that nothing there changed.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
	std::map<std::string, std::string> seen;
	for (const auto& e : fs::recursive_directory_iterator(folder))
	{
		const std::string relative = fs::relative(e.path(), folder).string();
		seen[relative] = e.is_symlink()     ? "-> " + fs::read_symlink(e.path()).string()
		                 : e.is_directory() ? "(folder)"
		                                    : Described(ReadBytes(e.path().string()));
	}
	return seen;
}

// A process of another user (nobody) that takes every lock it can get on the
// files at `paths`: shared and exclusive locks of each kind the system has,
// through every way it may open them; and it binds the machine-wide socket
// names `names` (without the leading NUL), which take no permissions at all.
// It holds them all until it is ended. The tests run as root, which may
// become any user; the launcher under test stays root.
class ForeignLockHolder
{
public:
	ForeignLockHolder(const std::vector<std::string>& paths, const std::vector<std::string>& names)
	{
		int report[2];
		if (::pipe2(report, O_CLOEXEC) != 0)
		{
			throw std::runtime_error("pipe failed");
		}
		pid_ = ::fork();
		if (pid_ == 0)
		{
			// Only system calls from here: the test process has other threads.
			int taken = 0;
			if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
			{
				::_exit(2);
			}
			for (const std::string& path : paths)
			{
				for (const int mode : {O_RDONLY, O_RDWR, O_WRONLY})
				{
					const int fd = ::open(path.c_str(), mode | O_CLOEXEC);
					if (fd < 0)
					{
						continue;
					}
					taken += ::flock(fd, LOCK_EX | LOCK_NB) == 0 || ::flock(fd, LOCK_SH | LOCK_NB) == 0;
					for (const int command : {F_OFD_SETLK, F_SETLK})
					{
						for (const short type : {F_WRLCK, F_RDLCK})
						{
							struct flock lock
							{
							};
							lock.l_type = type;
							lock.l_whence = SEEK_SET;
							taken += ::fcntl(fd, command, &lock) == 0;
						}
					}
				}
			}
			for (const std::string& name : names)
			{
				sockaddr_un address{};
				address.sun_family = AF_UNIX;
				std::memcpy(address.sun_path + 1, name.data(), name.size());
				const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
				taken +=
				    ::bind(fd, reinterpret_cast<const sockaddr*>(&address),
				           static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())) == 0;
			}
			[[maybe_unused]] const ssize_t n = ::write(report[1], &taken, sizeof taken);
			for (;;)
			{
				::pause();
			}
		}
		::close(report[1]);
		pollfd ready{report[0], POLLIN, 0};
		const bool reported = ::poll(&ready, 1, 60000) == 1 && ::read(report[0], &taken_, sizeof taken_) ==
		                                                           static_cast<ssize_t>(sizeof taken_);
		::close(report[0]);
		if (!reported)
		{
			throw std::runtime_error("the process of another user did not say what it took");
		}
	}
	~ForeignLockHolder()
	{
		::kill(pid_, SIGKILL);
		::waitpid(pid_, nullptr, 0);
	}
	ForeignLockHolder(const ForeignLockHolder&) = delete;
	ForeignLockHolder& operator=(const ForeignLockHolder&) = delete;

	// How many locks and names it holds.
	int taken() const { return taken_; }

private:
	pid_t pid_ = -1;
	int taken_ = 0;
};

// A run that the launcher does not end by itself within this is a failure;
// the longest of these tests waits through the two retry pauses (9 s).
constexpr auto kRunDeadline = seconds(90);

class LauncherHostileRun : public ::testing::Test
{
protected:
	LauncherHostileRun() : install(bucket.Url(""))
	{
		release.chunks = {{"pak_a.pak", std::string(70000, 'a')}, {"pak_b.pak", std::string(120000, 'b')}};
	}

	void InstallCurrentContent(LauncherInstall& into)
	{
		std::vector<std::string> names;
		for (const auto& c : release.chunks)
		{
			WriteBytes(into.Content(c.name), c.content);
			names.push_back(c.name);
		}
		into.RecordContent(names);
	}

	std::string ChunkPath(const std::string& name) const
	{
		return "/client/chunks/" + release.version + "/" + name;
	}

	FakeBucket bucket;
	LauncherInstall install;
	Release release;
};

TEST_F(LauncherHostileRun, ATrickleIsCutAtTheFloorRateAndADocumentAtItsDeadline)
{
	// A window of one second and a document deadline of two, in place of
	// thirty seconds and sixty.
	const std::vector<std::string> shortWindows = {"VANDREL_TEST_FLOOR_WINDOW_MS=1000",
	                                               "VANDREL_TEST_DOCUMENT_DEADLINE_MS=2000"};
	const std::string pointer = "{\"pointer_schema\": 1, \"version\": \"" + release.version +
	                            "\", \"manifest\": \"client/manifests/" + release.version + ".json\"" +
	                            ", \"padding\": \"" + std::string(600, 'p') + "\"}";
	const struct
	{
		const char* name;
		std::string path;
		Script script;
		int exitCode;
		std::string headline;
		std::string detail;
	} cases[] = {
	    // One byte a second: below the floor within the first window.
	    {"pointer at one byte a second", "/client/channels/stable.json",
	     Script{.body = pointer, .pieceBytes = 1, .pieceIntervalMs = 1000}, 0,
	     "Starting with the version already installed",
	     "the stable channel could not be reached: the answer stopped coming, or came too slowly"},
	    // Two kilobytes a second passes the floor, but the whole document
	    // would take longer than its deadline.
	    {"pointer at two kilobytes a second", "/client/channels/stable.json",
	     Script{.body = pointer + std::string(40000, ' '), .pieceBytes = 200, .pieceIntervalMs = 100}, 0,
	     "Starting with the version already installed",
	     "the stable channel could not be reached: the answer stopped coming, or came too slowly"},
	    {"chunk at one byte a second", ChunkPath("pak_b.pak"),
	     Script{.body = release.chunks[1].content, .pieceBytes = 1, .pieceIntervalMs = 1000}, 1,
	     "A file could not be downloaded. Run the launcher again to resume.",
	     "the answer stopped coming, or came too slowly (status 200), after 3 attempt(s). What arrived is "
	     "kept."},
	};
	for (const auto& c : cases)
	{
		LauncherInstall fresh(bucket.Url(""));
		fresh.SetExtraEnvironment(shortWindows);
		release.Publish(bucket);
		InstallCurrentContent(fresh);
		// An older pak_b.pak, as installed and recorded.
		WriteBytes(fresh.Content("pak_b.pak"), "old b");
		fresh.RecordContent({"pak_a.pak", "pak_b.pak"});
		bucket.Set(c.path, c.script);
		const auto start = std::chrono::steady_clock::now();
		const ProcessResult r = fresh.Run({"-console"}, kRunDeadline);
		EXPECT_LT(std::chrono::steady_clock::now() - start, seconds(60)) << c.name;
		EXPECT_EQ(r.exitCode, c.exitCode) << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "  " + c.headline + "\n")) << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "    " + c.detail + "\n")) << c.name << r.output;
		EXPECT_EQ(fresh.GameStarted(), c.exitCode == 0) << c.name;
	}
}

TEST_F(LauncherHostileRun, AChunkDownloadNeverGrowsPastItsRow)
{
	// pak_b.pak's row declares 120000 bytes.
	const size_t row = release.chunks[1].content.size();
	RawServer wrongRange("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-99/120000\r\n"
	                     "Content-Length: 100\r\nConnection: close\r\n\r\n" +
	                     std::string(100, 'b'));
	RawServer pastTheEnd("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 100-119999/9000000\r\n"
	                     "Content-Length: 119900\r\nConnection: close\r\n\r\n" +
	                     std::string(119900, 'b'));
	// Each is a fault of the bucket, which asking again would meet again: one
	// attempt, and the player is told so. What is left is either the right
	// beginning of the file, or nothing, so the next run against a mended
	// bucket completes.
	const std::string fault = " -- that is a fault at our end: please report it";
	const struct
	{
		const char* name;
		Script script;
		std::string part; // left by an earlier run
		std::string detail;
		std::string partAfter;
	} cases[] = {
	    {"a body without end", Script{.endless = true}, "",
	     "the server sent more than the 120000 bytes this file may have (status 200), after 1 attempt(s). "
	     "What "
	     "arrived was not the file, so it was discarded" +
	         fault,
	     ""},
	    {"a Content-Length of a gigabyte", Script{.endless = true, .announcedBytes = int64_t{1} << 30}, "",
	     "the server announced more than the 120000 bytes this file may have (status 200), after 1 "
	     "attempt(s). "
	     "Nothing of it is on disk" +
	         fault,
	     ""},
	    {"a range from the wrong place",
	     Script{.status = 302, .headers = {{"Location", U8(wrongRange.Url16("/b"))}}}, std::string(100, 'b'),
	     "the server answered with another part of the file than was asked for (status 206), after 1 "
	     "attempt(s). What arrived is kept" +
	         fault,
	     std::string(100, 'b')},
	    {"a range of a larger file",
	     Script{.status = 302, .headers = {{"Location", U8(pastTheEnd.Url16("/b"))}}}, std::string(100, 'b'),
	     "the server announced more than the 120000 bytes this file may have (status 206), after 1 "
	     "attempt(s). "
	     "What arrived is kept" +
	         fault,
	     std::string(100, 'b')},
	};
	for (const auto& c : cases)
	{
		LauncherInstall fresh(bucket.Url(""));
		release.Publish(bucket);
		WriteBytes(fresh.Content("pak_a.pak"), release.chunks[0].content);
		if (!c.part.empty())
		{
			WriteBytes(fresh.Content("pak_b.pak.part"), c.part);
		}
		bucket.Set(ChunkPath("pak_b.pak"), c.script);
		ProcessResult r = fresh.Run({"-console"}, kRunDeadline);
		EXPECT_EQ(r.exitCode, 1) << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "  A file could not be downloaded.\n")) << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "    " + c.detail + "\n")) << c.name << r.output;
		const std::string part = ReadBytes(fresh.Content("pak_b.pak.part"));
		EXPECT_LE(part.size(), row) << c.name;
		EXPECT_TRUE(part == c.partAfter) << c.name << ": " << part.size() << " bytes";
		EXPECT_FALSE(fresh.GameStarted()) << c.name;

		release.Publish(bucket);
		bucket.Set(ChunkPath("pak_b.pak"), Script{.body = release.chunks[1].content, .rangeAware = true});
		r = fresh.Run({"-console"}, kRunDeadline);
		EXPECT_EQ(r.exitCode, 0) << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "  Update complete\n")) << c.name << r.output;
		EXPECT_EQ(ReadBytes(fresh.Content("pak_b.pak")), release.chunks[1].content) << c.name;
		EXPECT_TRUE(fresh.GameStarted()) << c.name;
	}

	// A partial file longer than its row, left by a launcher that did not
	// bound it, is no beginning of the file: it is fetched afresh at once.
	LauncherInstall fresh(bucket.Url(""));
	release.Publish(bucket);
	WriteBytes(fresh.Content("pak_a.pak"), release.chunks[0].content);
	WriteBytes(fresh.Content("pak_b.pak.part"), std::string(200000, 'x'));
	const ProcessResult r = fresh.Run({"-console"}, kRunDeadline);
	EXPECT_EQ(r.exitCode, 0) << r.output;
	EXPECT_TRUE(Has(r.output, "  Update complete\n")) << r.output;
	EXPECT_EQ(ReadBytes(fresh.Content("pak_b.pak")), release.chunks[1].content);
	EXPECT_TRUE(fresh.GameStarted());
}

TEST_F(LauncherHostileRun, HostileNamesAndSizesRefuseTheManifestBeforeAnyDownload)
{
	const std::string a = HexSha256("a");
	const std::string b = HexSha256("b");
	const auto row = [](const std::string& name, const std::string& bytes, const std::string& digest)
	{ return "{\"name\": \"" + name + "\", \"bytes\": " + bytes + ", \"sha256\": \"" + digest + "\"}"; };
	const struct
	{
		const char* name;
		std::string rows;
		std::string detail;
	} cases[] = {
	    {"a name that forges a log line", row("a.pak\\r\\n2026-01-01 00:00:00  FAILED: forged", "1", a),
	     "a chunk name with a control character"},
	    {"a name with a C1 control", row("a\xC2\x85.pak", "1", a), "a chunk name with a control character"},
	    {"the same name twice", row("a.pak", "1", a) + ", " + row("a.pak", "1", b),
	     "a chunk name listed twice"},
	    {"a name twice in two cases", row("a.pak", "1", a) + ", " + row("A.PAK", "1", b),
	     "a chunk name listed twice"},
	    {"the folder itself", row(".", "1", a), "a chunk name that is a path"},
	    // This launcher's installations are Windows installations.
	    {"a drive-relative name", row("C:x", "1", a), "a chunk name that Windows treats specially"},
	    {"a stream of a file", row("x.pak:stream", "1", a), "a chunk name that Windows treats specially"},
	    {"a device", row("CON", "1", a), "a chunk name that Windows treats specially"},
	    {"a device with an extension", row("NUL.pak", "1", a), "a chunk name that Windows treats specially"},
	    {"a device in small letters before blanks", row("com1  .pak", "1", a),
	     "a chunk name that Windows treats specially"},
	    {"a device with a superscript digit", row("LPT\u00B2.pak", "1", a),
	     "a chunk name that Windows treats specially"},
	    {"a trailing dot", row("a.pak.", "1", a), "a chunk name that Windows treats specially"},
	    {"a trailing blank", row("a.pak ", "1", a), "a chunk name that Windows treats specially"},
	    {"a character Windows refuses", row("a?.pak", "1", a), "a chunk name that Windows treats specially"},
	    {"a name twice in two cases of another script",
	     row("\u00E9t\u00E9.pak", "1", a) + ", " + row("\u00C9T\u00C9.PAK", "1", b),
	     "a chunk name listed twice"},
	    {"a name twice through case folding",
	     row("stra\u017Fse.pak", "1", a) + ", " + row("STRASSE.pak", "1", b), "a chunk name listed twice"},
	    {"sizes past 64 bits", row("a.pak", "9223372036854775807", a) + ", " + row("b.pak", "1", b),
	     "chunk sizes too large to count"},
	    {"two halves of 2^64",
	     row("a.pak", "4611686018427387904", a) + ", " + row("b.pak", "4611686018427387904", b),
	     "chunk sizes too large to count"},
	};
	for (const auto& c : cases)
	{
		FakeBucket hostile;
		LauncherInstall fresh(hostile.Url(""));
		release.Publish(hostile);
		hostile.Set("/client/manifests/" + release.version + ".json",
		            Script{.body = "{\"chunks\": [" + c.rows + "]}"});
		WriteBytes(fresh.Content("pak_a.pak"), "installed");
		const ProcessResult r = fresh.Run({"-console"}, kRunDeadline);
		EXPECT_EQ(r.exitCode, 1) << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "  The release manifest does not describe any files.\n"))
		    << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "    " + c.detail + "\n")) << c.name << r.output;
		EXPECT_FALSE(Has(fresh.Log(), "FAILED: forged")) << c.name << fresh.Log();
		for (const auto& request : hostile.Requests())
		{
			EXPECT_EQ(request.path.find("/client/chunks/"), std::string::npos) << c.name << request.path;
		}
		EXPECT_EQ(ReadBytes(fresh.Content("pak_a.pak")), "installed") << c.name;
		EXPECT_FALSE(Exists(fresh.Root() + "/Vandrel/Vandrel-Client.json")) << c.name;
		EXPECT_FALSE(fresh.GameStarted()) << c.name;
	}
}

TEST_F(LauncherHostileRun, ALinkAboveTheContentFolderRefusesTheInstallation)
{
	const struct
	{
		const char* name;
		std::string folder; // below the install root, made a link to a folder outside
	} cases[] = {
	    {"the game folder", "Vandrel"},
	    {"its Content folder", "Vandrel/Content"},
	};
	for (const auto& c : cases)
	{
		LauncherInstall fresh(bucket.Url(""));
		release.Publish(bucket);
		ScratchFolder outside;
		const std::string inside = fresh.Root() + "/" + c.folder;
		fs::rename(inside, outside.Join("moved"));
		fs::create_directory_symlink(outside.Join("moved"), inside);
		const ProcessResult r = fresh.Run({"-console"}, kRunDeadline);
		EXPECT_EQ(r.exitCode, 1) << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "  This installation's folders lead out of it, so nothing was changed.\n"))
		    << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "    " + inside +
		                              " is a link -- the launcher writes only into folders of the "
		                              "installation itself; put the folder it leads to in its "
		                              "place, or reinstall\n"))
		    << c.name << r.output;
		// Nothing was written where the link leads.
		size_t written = 0;
		for (const auto& e : fs::recursive_directory_iterator(outside.path()))
		{
			written += e.is_directory() ? 0 : 1;
		}
		EXPECT_EQ(written, 0u) << c.name;
		EXPECT_FALSE(fresh.GameStarted()) << c.name;
	}
}

// A Saved that is a link may lead where the player likes and is read there,
// but nothing it leads to is moved or deleted: what is out of place behind it
// stops the start instead.
TEST_F(LauncherHostileRun, ALinkedSavedFolderLeavesEveryFileOutsideUntouched)
{
	const struct
	{
		const char* name;
		std::vector<std::string> paks; // in the Paks folder the link leads to
		int exitCode;
	} cases[] = {
	    {"nothing out of place behind it", {}, 0},
	    {"another program's packages behind it", {"pak_a.pak", "mod.pak"}, 1},
	};
	for (const auto& c : cases)
	{
		LauncherInstall fresh(bucket.Url(""));
		release.Publish(bucket);
		InstallCurrentContent(fresh);
		ScratchFolder outside;
		fs::create_directories(outside.Join("Saved/Paks"));
		fs::create_directories(outside.Join("Saved/SaveGames"));
		WriteBytes(outside.Join("Saved/SaveGames/slot1"), "a saved game");
		for (const std::string& pak : c.paks)
		{
			WriteBytes(outside.Join("Saved/Paks/" + pak), "not the launcher's: " + pak);
		}
		fs::create_directory_symlink(outside.Join("Saved"), fresh.Root() + "/Vandrel/Saved");
		const auto before = Snapshot(outside.path());
		const ProcessResult r = fresh.Run({"-console"}, kRunDeadline);
		EXPECT_EQ(r.exitCode, c.exitCode) << c.name << r.output;
		EXPECT_EQ(Snapshot(outside.path()), before) << c.name;
		EXPECT_TRUE(fs::is_symlink(fresh.Root() + "/Vandrel/Saved")) << c.name;
		EXPECT_EQ(fresh.GameStarted(), c.exitCode == 0) << c.name;
		if (c.exitCode != 0)
		{
			EXPECT_TRUE(Has(r.output,
			                "  A file that is not part of Vandrel could not be removed from its folders.\n"))
			    << c.name << r.output;
			EXPECT_TRUE(
			    Has(r.output, "    " + fresh.Root() +
			                      "/Vandrel/Saved is a link that leads out of the installation, so "
			                      "nothing behind it was moved or deleted -- empty the Paks folder it "
			                      "leads to, or put the folder itself in the link's place\n"))
			    << c.name << r.output;
			EXPECT_TRUE(Has(fresh.Log(), "      KEPT " + fresh.Root() + "/Vandrel/Saved/Paks/mod.pak ("))
			    << c.name;
		}
		EXPECT_FALSE(Exists(fresh.Data("quarantine"))) << c.name;
	}
}

// A folder on the way to the content files that becomes a link while the
// update runs (here while the third of six files is asked for) takes no write
// out of the installation: the update stops there.
TEST_F(LauncherHostileRun, AFolderSwappedForALinkMidUpdateLeavesEveryFileOutsideUntouched)
{
	Release six;
	for (int i = 0; i < 6; ++i)
	{
		six.chunks.push_back(
		    {"pak_" + std::to_string(i) + ".pak", std::string(30000, static_cast<char>('a' + i))});
	}
	const struct
	{
		const char* name;
		std::string folder; // below the install root, swapped for a link to a folder outside
	} cases[] = {
	    {"the Content folder", "Vandrel/Content"},
	    {"the content folder itself", "Vandrel/Content/Paks"},
	    {"the game folder", "Vandrel"},
	};
	for (const auto& c : cases)
	{
		FakeBucket service;
		LauncherInstall fresh(service.Url(""));
		six.Publish(service);
		// Where the link leads: a folder laid out like the one it replaces,
		// holding files of the same names.
		ScratchFolder outside;
		const std::string lookalike = outside.Join("lookalike");
		fs::create_directories(lookalike + "/Vandrel/Content/Paks");
		for (const auto& chunk : six.chunks)
		{
			WriteBytes(lookalike + "/Vandrel/Content/Paks/" + chunk.name, "precious " + chunk.name);
		}
		const std::string inside = fresh.Root() + "/" + c.folder;
		const std::string target = lookalike + "/" + c.folder;
		Script third{.body = six.chunks[2].content};
		third.onRequest = [&]
		{
			fs::rename(inside, outside.Join("moved"));
			fs::create_directory_symlink(target, inside);
		};
		service.Set("/client/chunks/" + six.version + "/pak_2.pak", third);
		const auto before = Snapshot(lookalike);
		const ProcessResult r = fresh.Run({"-console"}, kRunDeadline);
		EXPECT_EQ(r.exitCode, 1) << c.name << r.output;
		EXPECT_EQ(Snapshot(lookalike), before) << c.name;
		EXPECT_TRUE(Has(r.output,
		                "  A folder of this installation became a link during the update, so the update "
		                "stopped.\n"))
		    << c.name << r.output;
		EXPECT_TRUE(
		    Has(r.output, "    " + inside +
		                      " is a link -- the launcher writes only into folders of the installation "
		                      "itself; put the folder it leads to in its place, and run the launcher "
		                      "again\n"))
		    << c.name << r.output;
		EXPECT_FALSE(fresh.GameStarted()) << c.name;
		// Asked once, not again: a retry cannot mend it.
		size_t asked = 0;
		for (const auto& request : service.Requests())
		{
			asked += request.path.find("/pak_2.pak") != std::string::npos;
		}
		EXPECT_EQ(asked, 1u) << c.name;
	}
}

TEST_F(LauncherHostileRun, ALinkPlantedAtTheRecordsNewFileIsReplacedNotFollowed)
{
	release.Publish(bucket);
	ScratchFolder outside;
	WriteBytes(outside.Join("victim"), "precious");
	const std::string record = install.Root() + "/Vandrel/Vandrel-Client.json";
	fs::create_symlink(outside.Join("victim"), record + ".new");
	// And a partial download that is a second name of a file elsewhere.
	WriteBytes(outside.Join("other"), std::string(1000, 'a'));
	fs::create_hard_link(outside.Join("other"), install.Content("pak_a.pak.part"));
	const ProcessResult r = install.Run({"-console"}, kRunDeadline);
	EXPECT_EQ(r.exitCode, 0) << r.output;
	EXPECT_TRUE(Has(r.output, "  Update complete\n")) << r.output;
	EXPECT_EQ(ReadBytes(outside.Join("victim")), "precious");
	EXPECT_EQ(ReadBytes(outside.Join("other")), std::string(1000, 'a'));
	EXPECT_EQ(ReadBytes(install.Content("pak_a.pak")), release.chunks[0].content);
	EXPECT_FALSE(Exists(record + ".new"));
	std::vector<std::u16string> names;
	ASSERT_TRUE(ReadInstalledChunkNames(U16(record), names));
	EXPECT_EQ(names, (std::vector<std::u16string>{u"pak_a.pak", u"pak_b.pak"}));
	EXPECT_TRUE(install.GameStarted());
}

TEST_F(LauncherHostileRun, AnOfflineStartNeverRunsTheGameOnAHalfAppliedUpdate)
{
	// Version 1, four files, installed by a whole run; version 2 changes all
	// four. The first run of each case is killed while it waits for the third
	// file, after two have been replaced.
	Release first;
	first.version = "2026.03.1";
	Release second;
	second.version = "2026.03.2";
	for (int i = 0; i < 4; ++i)
	{
		const std::string name = "pak_" + std::to_string(i) + ".pak";
		first.chunks.push_back({name, std::string(50000, static_cast<char>('a' + i))});
		second.chunks.push_back({name, std::string(60000, static_cast<char>('A' + i))});
	}
	const struct
	{
		const char* name;
		bool installedBefore;
	} cases[] = {
	    {"an update of an installed game", true},
	    {"a first installation", false},
	};
	for (const auto& c : cases)
	{
		FakeBucket service;
		LauncherInstall fresh(service.Url(""));
		if (c.installedBefore)
		{
			first.Publish(service);
			const ProcessResult r = fresh.Run({"-console"}, kRunDeadline);
			ASSERT_EQ(r.exitCode, 0) << c.name << r.output;
		}
		second.Publish(service);
		const std::string held = "/client/chunks/" + second.version + "/pak_2.pak";
		service.Set(held, Script{.body = second.chunks[2].content, .delayMs = 600000});
		{
			auto running = fresh.Start({"-console"});
			ASSERT_TRUE(WaitUntil(
			    [&]
			    {
				    for (const auto& request : service.Requests())
				    {
					    if (request.path == held)
					    {
						    return true;
					    }
				    }
				    return false;
			    }))
			    << c.name;
			running->Kill();
		}
		EXPECT_EQ(ReadBytes(fresh.Content("pak_1.pak")), second.chunks[1].content) << c.name;
		EXPECT_NE(ReadBytes(fresh.Content("pak_3.pak")), second.chunks[3].content) << c.name;

		// Offline, the mix is not started.
		service.Set("/client/channels/stable.json", Script{.status = 404});
		fresh.ForgetRuns();
		ProcessResult r = fresh.Run({"-console"}, kRunDeadline);
		EXPECT_EQ(r.exitCode, 1) << c.name << r.output;
		EXPECT_TRUE(
		    Has(r.output, "  The last update did not finish, and the update service could not be reached.\n"))
		    << c.name << r.output;
		EXPECT_TRUE(Has(r.output,
		                "    the stable channel could not be reached: the server answered with a status "
		                "other than 200 -- connect once so this launcher can finish it; the game is not "
		                "started on files of two versions\n"))
		    << c.name << r.output;
		EXPECT_FALSE(fresh.GameStarted()) << c.name;

		// Once connected, the update finishes, and offline starts work again.
		second.Publish(service);
		r = fresh.Run({"-console"}, kRunDeadline);
		EXPECT_EQ(r.exitCode, 0) << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "  Update complete\n")) << c.name << r.output;
		for (const auto& chunk : second.chunks)
		{
			EXPECT_EQ(ReadBytes(fresh.Content(chunk.name)), chunk.content) << c.name << chunk.name;
		}
		service.Set("/client/channels/stable.json", Script{.status = 404});
		fresh.ForgetRuns();
		r = fresh.Run({"-console"}, kRunDeadline);
		EXPECT_EQ(r.exitCode, 0) << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "  Starting with the version already installed\n")) << c.name << r.output;
		EXPECT_TRUE(fresh.GameStarted()) << c.name;
	}
}

// An installation that is not the whole release its record names is never
// started without the update service: not after an update that took dropped
// files away and then failed (here on its first download), nor when a file
// the record names went missing or was cut short.
TEST_F(LauncherHostileRun, AnOfflineStartNeverRunsTheGameOnAnIncompleteRelease)
{
	// Version 1 has twelve files; version 2 drops the last two and changes the first.
	Release first;
	first.version = "2026.03.1";
	for (int i = 0; i < 12; ++i)
	{
		first.chunks.push_back(
		    {"pak_" + std::to_string(i) + ".pak", std::string(2000, static_cast<char>('a' + i))});
	}
	Release second = first;
	second.version = "2026.03.2";
	second.chunks.resize(10);
	second.chunks[0].content = std::string(3000, 'Z');
	const struct
	{
		const char* name;
		void (*harm)(LauncherInstall& install, FakeBucket& service, const Release& second);
		std::string headline;
		std::string detail;
	} cases[] = {
	    {"an update that drops files fails on its first download",
	     [](LauncherInstall& install, FakeBucket& service, const Release& next)
	     {
		     next.Publish(service);
		     service.Set("/client/chunks/" + next.version + "/pak_0.pak", Script{.status = 404});
		     const ProcessResult r = install.Run({"-console"}, kRunDeadline);
		     EXPECT_EQ(r.exitCode, 1) << r.output;
		     EXPECT_FALSE(Exists(install.Content("pak_11.pak"))) << "the check took the dropped files away";
	     },
	     "The last update did not finish, and the update service could not be reached.",
	     " -- connect once so this launcher can finish it; the game is not started on files of two versions"},
	    {"a recorded file deleted",
	     [](LauncherInstall& install, FakeBucket&, const Release&)
	     { fs::remove(install.Content("pak_5.pak")); },
	     "A file of the installed game is missing or damaged, and the update service could not be reached.",
	     " -- connect once so this launcher can fetch it again; <pak_5.pak> is not as the installed record "
	     "says"},
	    {"a recorded file cut short",
	     [](LauncherInstall& install, FakeBucket&, const Release&)
	     { fs::resize_file(install.Content("pak_7.pak"), 10); },
	     "A file of the installed game is missing or damaged, and the update service could not be reached.",
	     " -- connect once so this launcher can fetch it again; <pak_7.pak> is not as the installed record "
	     "says"},
	};
	for (const auto& c : cases)
	{
		FakeBucket service;
		LauncherInstall fresh(service.Url(""));
		first.Publish(service);
		ASSERT_EQ(fresh.Run({"-console"}, kRunDeadline).exitCode, 0) << c.name;
		c.harm(fresh, service, second);

		service.Set("/client/channels/stable.json", Script{.status = 404});
		fresh.ForgetRuns();
		const ProcessResult r = fresh.Run({"-console"}, kRunDeadline);
		EXPECT_EQ(r.exitCode, 1) << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "  " + c.headline + "\n")) << c.name << r.output;
		std::string detail = c.detail;
		const size_t open = detail.find('<');
		if (open != std::string::npos)
		{
			const size_t close = detail.find('>');
			detail.replace(open, close - open + 1, fresh.Content(detail.substr(open + 1, close - open - 1)));
		}
		EXPECT_TRUE(
		    Has(r.output, "    the stable channel could not be reached: the server answered with a status "
		                  "other than 200" +
		                      detail + "\n"))
		    << c.name << r.output;
		EXPECT_FALSE(fresh.GameStarted()) << c.name;
	}
}

TEST_F(LauncherHostileRun, NamesThisSystemCannotShowOrWindowsCannotHoldAreQuarantined)
{
	release.Publish(bucket);
	InstallCurrentContent(install);
	// A name that is not UTF-8, and a case variant beside the chunk itself;
	// and names that would split a line of the log to forge another.
	WriteBytes(install.Content("bad\xFF.pak"), "not text");
	WriteBytes(install.Content("PAK_A.PAK"), "a twin");
	WriteBytes(install.Content("x\nFAILED: forged by a line feed.pak"), "1");
	WriteBytes(install.Content("x\xE2\x80\xA8"
	                           "FAILED: forged by a line separator.pak"),
	           "2");
	ProcessResult r = install.Run({"-console"}, kRunDeadline);
	EXPECT_EQ(r.exitCode, 0) << r.output;
	EXPECT_TRUE(Has(r.output, "    moved 4 file(s) that are not part of Vandrel out of its folders\n"))
	    << r.output;
	const std::string lines = install.Log();
	EXPECT_TRUE(Has(lines, "x\\u000AFAILED: forged by a line feed.pak (1 bytes) to ")) << lines;
	EXPECT_TRUE(Has(lines, "x\\u2028FAILED: forged by a line separator.pak (1 bytes) to ")) << lines;
	EXPECT_FALSE(Has(lines, "\nFAILED: forged")) << lines;
	EXPECT_FALSE(Has(lines, "\xE2\x80\xA8")) << lines;
	EXPECT_FALSE(Exists(install.Content("bad\xFF.pak")));
	EXPECT_FALSE(Exists(install.Content("PAK_A.PAK")));
	EXPECT_EQ(ReadBytes(install.Content("pak_a.pak")), release.chunks[0].content);
	const std::string log = install.Log();
	EXPECT_TRUE(Has(log, "      quarantined " + install.Content("bad\xEF\xBF\xBD.pak") + " (8 bytes) to "))
	    << log;
	EXPECT_TRUE(Has(log, "      quarantined " + install.Content("PAK_A.PAK") + " (6 bytes) to ")) << log;
	std::vector<std::string> quarantined;
	for (const auto& e : fs::recursive_directory_iterator(install.Data("quarantine")))
	{
		if (e.is_regular_file())
		{
			quarantined.push_back(ReadBytes(e.path().string()));
		}
	}
	std::sort(quarantined.begin(), quarantined.end());
	EXPECT_EQ(quarantined, (std::vector<std::string>{"1", "2", "a twin", "not text"}));
	EXPECT_TRUE(install.GameStarted());

	// And the next run finds nothing out of place.
	r = install.Run({"-console"}, kRunDeadline);
	EXPECT_EQ(r.exitCode, 0) << r.output;
	EXPECT_TRUE(Has(install.Log(), "    pak folders: nothing out of place (names from the manifest)\r\n"));
}

TEST_F(LauncherHostileRun, LocksHeldByAnotherUsersProcessDoNotStopAStart)
{
	release.Publish(bucket);
	InstallCurrentContent(install);
	install.OpenToOtherUsers();
	// A first run leaves whatever files it locks with.
	ProcessResult r = install.Run({"-console"}, kRunDeadline);
	ASSERT_EQ(r.exitCode, 0) << r.output;
	std::vector<std::string> paths;
	for (const auto& e : fs::recursive_directory_iterator(install.Root()))
	{
		paths.push_back(e.path().string());
	}
	const std::string user = std::to_string(::getuid());
	const ForeignLockHolder foreign(
	    paths, {"vandrel/" + user + "/VandrelLauncher", "vandrel/" + user + "/VandrelLauncherUpdating"});
	install.ForgetRuns();
	r = install.Run({"-console"}, kRunDeadline);
	EXPECT_EQ(r.exitCode, 0) << r.output;
	EXPECT_TRUE(Has(r.output, "  Up to date\n")) << "another user took " << foreign.taken() << " lock(s)\n"
	                                             << r.output;
	EXPECT_FALSE(Has(r.output, "being updated in another window")) << r.output;
	EXPECT_TRUE(install.GameStarted());
}

// What went wrong reaches the player in words, with what to do, and a
// service that answered but may not be trusted is not called unreachable.
TEST_F(LauncherHostileRun, FailuresReachThePlayerInWordsWithWhatToDo)
{
	const std::string untrusted =
	    "The game has not been downloaded yet, and the update service could not be trusted.";
	const std::string redirect = "the server sent the request on to an address this launcher does not follow";
	const std::string ourFault =
	    "that is a fault at our end, or of a program on the way that rewrites answers: "
	    "please report it";
	const struct
	{
		const char* name;
		FakeBucket::Scheme scheme;
		bool trusted;
		bool installed; // the release is installed but for one changed file
		std::string path;
		Script script;
		std::string headline;
		std::string detail; // before " -- the installation folder is ..." where a run has one
		bool folder;
	} cases[] = {
	    {"a certificate that is not trusted", FakeBucket::Scheme::Https, false, false, "", Script{},
	     untrusted,
	     "the stable channel could not be read: the server's certificate is not trusted -- check this "
	     "computer's date and time, and any program that inspects its secure connections, then run the "
	     "launcher "
	     "again",
	     true},
	    {"a pointer sent on to a file", FakeBucket::Scheme::Https, true, false,
	     "/client/channels/stable.json",
	     Script{.status = 302, .headers = {{"Location", "file:///etc/passwd"}}}, untrusted,
	     "the stable channel could not be read: " + redirect + " -- " + ourFault, true},
	    {"a pointer that never answers", FakeBucket::Scheme::Http, true, false,
	     "/client/channels/stable.json", Script{.body = "{}", .delayMs = 600000},
	     "The game has not been downloaded yet, and the service is unreachable.",
	     "the stable channel could not be reached: the server did not answer in time -- the installer places "
	     "this launcher and the game arrives on its first run, so this one needs a connection",
	     true},
	    {"a file sent on to a plain address", FakeBucket::Scheme::Https, true, true, "", Script{},
	     "A file could not be downloaded.",
	     redirect + " (status 0), after 1 attempt(s). Nothing of it is on disk -- " + ourFault, false},
	};
	for (const auto& c : cases)
	{
		FakeBucket service(c.scheme);
		FakeBucket plain;
		LauncherInstall fresh(service.Url(""));
		fresh.SetExtraEnvironment({"VANDREL_TEST_DOCUMENT_DEADLINE_MS=2000"});
		if (!c.trusted)
		{
			fresh.TrustCertificates("/etc/ssl/certs/ca-certificates.crt");
		}
		release.Publish(service);
		if (c.installed)
		{
			InstallCurrentContent(fresh);
			WriteBytes(fresh.Content("pak_b.pak"), "old b");
			fresh.RecordContent({"pak_a.pak", "pak_b.pak"});
			plain.Set(ChunkPath("pak_b.pak"), Script{.body = release.chunks[1].content});
			service.Set(ChunkPath("pak_b.pak"),
			            Script{.status = 302, .headers = {{"Location", plain.Url(ChunkPath("pak_b.pak"))}}});
		}
		if (!c.path.empty())
		{
			service.Set(c.path, c.script);
		}
		const ProcessResult r = fresh.Run({"-console"}, kRunDeadline);
		EXPECT_EQ(r.exitCode, 1) << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "  " + c.headline + "\n")) << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "    " + c.detail +
		                              (c.folder ? " -- the installation folder is " + fresh.Root() : "") +
		                              "\n"))
		    << c.name << r.output;
		EXPECT_FALSE(Has(r.output, "Linux error")) << c.name << r.output;
		EXPECT_FALSE(fresh.GameStarted()) << c.name;
		EXPECT_TRUE(plain.Requests().empty()) << c.name;
	}
}

TEST_F(LauncherHostileRun, AServiceWhoseNameDoesNotResolveIsSaidSoWithTheInstallationFolder)
{
	// A name that never resolves (the .invalid domain is reserved for it) in
	// place of the built-in address.
	const struct
	{
		const char* name;
		bool game;
		std::string headline;
		std::string advice;
	} cases[] = {
	    {"no game", false, "There is no game installed and the update service could not be reached.",
	     "connect and run this again; if it still says this, reinstall"},
	    {"no content", true, "The game has not been downloaded yet, and the service is unreachable.",
	     "the installer places this launcher and the game arrives on its first run, so this one needs a "
	     "connection"},
	};
	for (const auto& c : cases)
	{
		LauncherInstall fresh("https://releases.vandrel.invalid");
		if (!c.game)
		{
			fresh.RemoveGame();
		}
		const ProcessResult r = fresh.Run({"-console"}, kRunDeadline);
		EXPECT_EQ(r.exitCode, 1) << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "  " + c.headline + "\n")) << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "    the stable channel could not be reached: the update service's name "
		                          "releases.vandrel.invalid could not be found -- " +
		                              c.advice + " -- the installation folder is " + fresh.Root() + "\n"))
		    << c.name << r.output;
		const std::string log = fresh.Log();
		EXPECT_EQ(log.find("  ---- Vandrel Launcher 0.1.25 in " + fresh.Root() + "\r\n"), 19u)
		    << c.name << log;
	}
}

} // namespace
} // namespace vdl::test
