/*
 * Tests an update from taking the updating name to starting the installed launcher again. Some
 * tests call the hand-off functions in this process; the others run the launcher's test build with
 * "-apply-update" and judge it by its exit code, its log and the stub's record. There the copy
 * checks its arguments, deals with the parent process, runs the installer if nothing speaks
 * against it and starts the installed launcher with the result. The name and the prepared hand-off
 * are state of the whole process, so the fixture resets both after each test.
 */
#include "TestSupport.h"
#include "WaitUntil.h"

#include "SelfUpdate.h"
#include "os/OsError.h"
#include "os/OsFaults.h"
#include "os/OsFolders.h"
#include "os/OsProcess.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <thread>

namespace vdl
{
namespace
{

namespace fs = std::filesystem;

// Scratch data and temporary folders, an install root whose "installed
// launcher" is the stub program, and an installer (the stub again) in the
// temporary folder; the lock files lie in the scratch install root.
class SelfUpdateTest : public ::testing::Test
{
protected:
	// The temporary folder is redirected into the scratch folder, because the copy made for the
	// hand-off is expected there.
	void SetUp() override
	{
		::setenv("TMPDIR", Temp().c_str(), 1);
		fs::create_directories(Temp());
		fs::create_directories(Root());
		fs::copy_file(VANDREL_LAUNCHER_STUB_EXE, Root() + "/VandrelLauncher");
		fs::copy_file(VANDREL_LAUNCHER_STUB_EXE, Installer());
		// Only the owner may read and write, and no one may execute. The refusal test below adds a
		// permission to exactly this state.
		fs::permissions(Installer(), fs::perms::owner_read | fs::perms::owner_write);
		digest_ = test::Sha256Sum(Installer());
	}
	// The hook goes first, so that no fault set by a test can reach the clean-up after it.
	void TearDown() override
	{
		os::SetFaultHook({});
		ReleaseUpdatingName();
		TheHandOff() = HandOff();
		::unsetenv("TMPDIR");
	}

	std::string Temp() const { return scratch_.Join("tmp"); }
	std::string Root() const { return scratch_.Join("root"); }
	// This has to agree with XDG_DATA_HOME in Environment, below which the copy writes its log.
	std::string Data() const { return scratch_.Join("data/Vandrel"); }
	std::string Installer() const { return Temp() + "/Vandrel-Setup-0.1.26"; }
	std::string Record() const { return test::ReadBytes(scratch_.Join("record")); }
	std::string Log() const { return test::ReadBytes(Data() + "/launcher.log"); }
	// The line ending is part of the search, so a longer line with the same beginning does not
	// count. The two blanks come before any indent that the given text has itself.
	bool Logged(const std::string& line) const
	{
		return Log().find("  " + line + "\r\n") != std::string::npos;
	}

	// The stubs find the same record path here whether they run as installer or as installed
	// launcher, so one file shows both starts in their order.
	std::vector<std::string> Environment(const std::string& installerExit = "0") const
	{
		return {"XDG_DATA_HOME=" + scratch_.Join("data"),
		        "HOME=/nonexistent",
		        "TMPDIR=" + Temp(),
		        "VANDREL_STUB_RECORD=" + scratch_.Join("record"),
		        "VANDREL_STUB_EXIT=" + installerExit,
		        "PATH=/usr/bin:/bin"};
	}

	// Runs the apply-update copy with these arguments after "-apply-update".
	test::ProcessResult RunCopy(const std::vector<std::string>& arguments,
	                            const std::string& installerExit = "0")
	{
		std::vector<std::string> all{"-apply-update"};
		all.insert(all.end(), arguments.begin(), arguments.end());
		return test::RunProgram(VANDREL_LAUNCHER_TEST_EXE, all, Environment(installerExit));
	}

	// The id of a process that has ended.
	static std::string EndedProcess()
	{
		os::StartRequest request;
		request.program = test::U16("/bin/true");
		os::ChildProcess child;
		EXPECT_TRUE(child.Start(request));
		uint32_t code = 0;
		EXPECT_EQ(child.WaitFor(60000, code), os::ChildProcess::Wait::Exited);
		return "-parent=" + std::to_string(child.Id());
	}

	test::ScratchFolder scratch_;
	std::string digest_;
};

TEST_F(SelfUpdateTest, TheNameIsTakenOnceAndLetGo)
{
	EXPECT_FALSE(UpdatingNameExists(test::U16(Root())));
	EXPECT_EQ(TakeUpdatingName(test::U16(Root())), UpdatingNameResult::Taken);
	EXPECT_TRUE(HoldsUpdatingName());
	EXPECT_TRUE(UpdatingNameExists(test::U16(Root())));
	ReleaseUpdatingName();
	EXPECT_FALSE(UpdatingNameExists(test::U16(Root())));
	// A second taking shows that letting go left nothing behind; TearDown releases this one.
	EXPECT_EQ(TakeUpdatingName(test::U16(Root())), UpdatingNameResult::Taken);
}

// The copy's command line names the installer, the parent and the inherited
// name; the name lives on in the started copy after this process let it go.
TEST_F(SelfUpdateTest, TheHandOffCarriesTheNameIntoTheCopy)
{
	// The name has to be held before the hand-off is prepared, or the seventh argument, which
	// carries its descriptor, would be missing.
	ASSERT_EQ(TakeUpdatingName(test::U16(Root())), UpdatingNameResult::Taken);
	ASSERT_TRUE(PrepareHandOff(test::U16(Installer()), test::U16(digest_), u"0.1.26", test::U16(Root())));
	HandOff& h = TheHandOff();
	EXPECT_TRUE(h.pending);
	EXPECT_EQ(test::U8(h.program), Temp() + "/VandrelLauncher-update");
	EXPECT_EQ(test::U8(h.folder), Temp() + "/");
	ASSERT_EQ(h.arguments.size(), 7u);
	EXPECT_EQ(h.arguments[0], u"-apply-update");
	EXPECT_EQ(test::U8(h.arguments[1]), Installer());
	EXPECT_EQ(test::U8(h.arguments[2]), digest_);
	EXPECT_EQ(h.arguments[3], u"0.1.26");
	EXPECT_EQ(test::U8(h.arguments[4]), Root());
	EXPECT_EQ(test::U8(h.arguments[5]), "-parent=" + std::to_string(::getpid()));
	std::smatch m;
	const std::string nameArgument = test::U8(h.arguments[6]);
	// The number is kept, because the started stub must later show this very descriptor among its
	// open ones.
	ASSERT_TRUE(std::regex_match(nameArgument, m, std::regex("-name-handle=(\\d+)")));
	// The description puts the two paths in quotes for the reader; the arguments themselves hold
	// none.
	EXPECT_EQ(test::U8(DescribeHandOff()),
	          Temp() + "/VandrelLauncher-update -apply-update \"" + Installer() + "\" " + digest_ +
	              " 0.1.26 \"" + Root() + "\" -parent=" + std::to_string(::getpid()) + " " + nameArgument);
	// The copy is this program, ours alone.
	EXPECT_EQ(test::Sha256Sum(test::U8(h.program)), test::Sha256Sum(test::U8(os::ExecutablePath())));
	EXPECT_EQ(fs::status(test::U8(h.program)).permissions() &
	              (fs::perms::group_write | fs::perms::others_write),
	          fs::perms::none);

	// Start the stub in the copy's place, holding it at a gate.
	h.program = test::U16(VANDREL_LAUNCHER_STUB_EXE);
	// The gate keeps the stub alive while this process lets go of the name, so that the stub is
	// the only holder left.
	const std::string gate = scratch_.Join("gate");
	::setenv("VANDREL_STUB_WAIT_FOR", gate.c_str(), 1);
	::setenv("VANDREL_STUB_RECORD", scratch_.Join("record").c_str(), 1);
	ASSERT_TRUE(StartHandOff());
	::unsetenv("VANDREL_STUB_WAIT_FOR");
	::unsetenv("VANDREL_STUB_RECORD");
	// The start does not wait for the program, so the record may come a moment later. The stub
	// writes it before it stops at the gate.
	ASSERT_TRUE(test::WaitUntil([&] { return Record().find("start ") != std::string::npos; }));
	EXPECT_NE(Record().find(" | fds=0 1 2 " + m[1].str() + "\n"), std::string::npos) << Record();
	ReleaseUpdatingName();
	EXPECT_TRUE(UpdatingNameExists(test::U16(Root()))) << "the copy holds the name";
	test::WriteBytes(gate, "");
	// Opening the gate ends the stub, and its descriptor closes with it. That takes a moment, so
	// the check is repeated until the name is gone.
	EXPECT_TRUE(test::WaitUntil([this] { return !UpdatingNameExists(test::U16(Root())); }));
}

// What the system refuses (fault hook) leaves no hand-off, or fails its start
// with the system's error for the run to report.
TEST_F(SelfUpdateTest, RefusedCopiesAndStartsAreFailures)
{
	// A full disk is played at the copying step. Neither a pending hand-off nor a part of the copy
	// may remain.
	os::SetFaultHook([](os::FaultOp op, std::u16string_view)
	                 { return op == os::FaultOp::Copy ? ENOSPC : 0; });
	EXPECT_FALSE(PrepareHandOff(test::U16(Installer()), test::U16(digest_), u"0.1.26", test::U16(Root())));
	EXPECT_FALSE(TheHandOff().pending);
	EXPECT_FALSE(test::Exists(Temp() + "/VandrelLauncher-update"));

	// Only the start is refused now and the hook lets the copying pass, so the preparation still
	// succeeds.
	os::SetFaultHook([](os::FaultOp op, std::u16string_view)
	                 { return op == os::FaultOp::StartProcess ? EPERM : 0; });
	ASSERT_TRUE(PrepareHandOff(test::U16(Installer()), test::U16(digest_), u"0.1.26", test::U16(Root())));
	EXPECT_FALSE(StartHandOff());
	EXPECT_EQ(os::LastError(), static_cast<uint32_t>(EPERM));
	os::SetFaultHook({});
	// Without the name no -name-handle is handed on.
	EXPECT_EQ(TheHandOff().arguments.back().rfind(u"-parent=", 0), 0u);
}

TEST_F(SelfUpdateTest, ACopyMissingWhatItNeedsDoesNothing)
{
	struct Case
	{
		const char* what;
		std::vector<std::string> arguments;
	};
	// The same digest in capitals, to show that the form is checked strictly. The cast is needed
	// because toupper is undefined for negative values, which a plain char can hold.
	const std::string upper = [&]
	{
		std::string u = digest_;
		for (char& c : u)
		{
			c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
		}
		return u;
	}();
	// Each row spoils one thing and leaves the rest usable. In the first the install root is left
	// out, so "-parent=1" moves up into its place.
	const Case cases[] = {
	    {"three values", {Installer(), digest_, "0.1.26", "-parent=1", "-console"}},
	    {"an upper-case digest", {Installer(), upper, "0.1.26", Root(), "-parent=1", "-console"}},
	    {"a release that is no file name", {Installer(), digest_, "a_b", Root(), "-parent=1", "-console"}},
	    {"no parent", {Installer(), digest_, "0.1.26", Root(), "-console"}},
	    {"no installed launcher",
	     {Installer(), digest_, "0.1.26", scratch_.Join("none"), "-parent=1", "-console"}},
	};
	for (const Case& c : cases)
	{
		const test::ProcessResult r = RunCopy(c.arguments);
		EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.output;
		EXPECT_NE(r.output.find("This update was started without what it needs, so "
		                        "nothing was installed."),
		          std::string::npos)
		    << c.what << "\n"
		    << r.output;
		EXPECT_TRUE(Logged("FAILED: This update was started without what it needs, "
		                   "so nothing was installed."))
		    << c.what;
		// An empty record means that neither the installer nor the installed launcher was started.
		EXPECT_EQ(Record(), "") << c.what;
		EXPECT_TRUE(test::Exists(Installer()));
	}
}

// A parent id that names a process created after the copy is not waited for;
// the installer runs at once and the installed launcher starts with its result.
TEST_F(SelfUpdateTest, AReusedParentIdIsNotWaitedForAndTheInstallerRuns)
{
	// The shell becomes the copy, so the sleep it started first is younger.
	const std::string script = "sleep 60 </dev/null >/dev/null 2>&1 & exec \"$0\" \"$@\" -parent=$!";
	// The word after the script becomes $0, here the launcher, the rest become "$@", and $! is the
	// id of the sleep. The exec keeps the shell's process, so the copy counts as created before
	// the sleep. The sleep's streams go to /dev/null, as it would otherwise hold the run's output
	// open for a minute.
	test::ProcessResult r = test::RunProgram("/bin/sh",
	                                         {"-c", script, VANDREL_LAUNCHER_TEST_EXE, "-apply-update",
	                                          Installer(), digest_, "0.1.26", Root(), "-console"},
	                                         Environment());
	std::smatch m;
	// The match points into this string, so the log has to be kept in a variable for as long as
	// the match is used. The id found in it serves to end the sleep.
	const std::string log = Log();
	ASSERT_TRUE(
	    std::regex_search(log, m,
	                      std::regex("    process (\\d+) is not the launcher that started this update; "
	                                 "not waited for\r\n")))
	    << log;
	::kill(std::stoi(m[1].str()), SIGKILL);
	EXPECT_EQ(r.exitCode, 0) << r.output;
	EXPECT_TRUE(Logged("     installing 0.1.26 for " + Root()));
	EXPECT_TRUE(Logged("    running " + Installer() +
	                   " /VERYSILENT /SUPPRESSMSGBOXES /NORESTART "
	                   "/NOCLOSEAPPLICATIONS /SP- /LOG=\"" +
	                   Data() + "/setup-0.1.26.log\""))
	    << log;
	EXPECT_TRUE(std::regex_search(log, std::regex("    the installer exited 0 after \\d+ s\r\n")));
	EXPECT_TRUE(Logged("The update is installed."));
	EXPECT_TRUE(Logged("    release 0.1.26"));
	// A successful installer is deleted; the next test shows that a failing one stays.
	EXPECT_FALSE(test::Exists(Installer()));
	EXPECT_EQ(test::ReadBytes(Data() + "/setup-0.1.26.log"), "stub installer log\n");

	// The installer ran from the temporary folder with its switches; then the
	// installed launcher started from the install root with the result.
	ASSERT_TRUE(test::WaitUntil([&] { return Record().find("-after-update=") != std::string::npos; }))
	    << Record();
	const std::string record = Record();
	// The record shows the log path without the quotes seen in the log line, since they are not
	// part of the argument. No line end follows the descriptors here, so further ones would pass,
	// whereas the launcher's line below allows just the three.
	EXPECT_NE(record.find("start " + Installer() + " | cwd=" + Temp() +
	                      " | args=/VERYSILENT /SUPPRESSMSGBOXES /NORESTART "
	                      "/NOCLOSEAPPLICATIONS /SP- /LOG=" +
	                      Data() + "/setup-0.1.26.log | fds=0 1 2"),
	          std::string::npos)
	    << record;
	// None of the arguments given to the copy holds 0.1.25: the copy adds its own release as the
	// one updated from.
	EXPECT_NE(record.find("start " + Root() + "/VandrelLauncher | cwd=" + Root() +
	                      " | args=-after-update=0 -updated-from=0.1.25 -console "
	                      "| fds=0 1 2\n"),
	          std::string::npos)
	    << record;
	EXPECT_NE(log.find("handing off to " + Root() +
	                   "/VandrelLauncher -after-update=0 -updated-from=0.1.25 -console"),
	          std::string::npos)
	    << log;
}

TEST_F(SelfUpdateTest, AFailingInstallerIsKeptAndReportedWithItsCode)
{
	const std::string parent = EndedProcess();
	const test::ProcessResult r = RunCopy({Installer(), digest_, "0.1.26", Root(), parent, "-console"}, "2");
	// The copy itself still ends with 0, because the failure is passed on to the installed
	// launcher as "-after-update=2".
	EXPECT_EQ(r.exitCode, 0) << r.output;
	// Skipping 8 characters drops "-parent=" and leaves the id.
	EXPECT_TRUE(
	    Logged("    the launcher that started this update (" + parent.substr(8) + ") has already closed"))
	    << Log();
	EXPECT_TRUE(Logged("The update could not be installed.")) << Log();
	EXPECT_TRUE(
	    Logged("    the installer stopped with exit code 2 -- its log is " + Data() + "/setup-0.1.26.log"));
	EXPECT_TRUE(test::Exists(Installer()));
	ASSERT_TRUE(test::WaitUntil([&] { return Record().find("-after-update=2") != std::string::npos; }))
	    << Record();
	EXPECT_NE(Record().find("args=-after-update=2 -updated-from=0.1.25 -console"), std::string::npos);
}

// An installer others could change, or one that no longer matches, is not run;
// the installed launcher still starts and hears "not-started".
TEST_F(SelfUpdateTest, AnInstallerThatCannotBeTrustedIsNotRun)
{
	struct Case
	{
		const char* what;
		fs::perms add;
		std::string digest;
		std::string line;
	};
	// An empty digest stands for the real one. The 64 letters have the form of a digest, so that
	// row gets past the check of the arguments and fails only at the comparison with the file.
	const Case cases[] = {
	    {"writable by others", fs::perms::others_write, "", "    could not hold the installer, error 1"},
	    {"changed since", fs::perms::none, std::string(64, 'a'),
	     "    the downloaded installer no longer matches what the release "
	     "promised, so it was not run"},
	};
	for (const Case& c : cases)
	{
		fs::permissions(Installer(), c.add, fs::perm_options::add);
		const test::ProcessResult r = RunCopy({Installer(), c.digest.empty() ? digest_ : c.digest, "0.1.26",
		                                       Root(), EndedProcess(), "-console"});
		EXPECT_EQ(r.exitCode, 0) << c.what << r.output;
		EXPECT_TRUE(Logged(c.line)) << c.what << Log();
		ASSERT_TRUE(
		    test::WaitUntil([&] { return Record().find("-after-update=not-started") != std::string::npos; }))
		    << c.what << Record();
		// This switch is given to the installer alone, so its absence shows that only the launcher
		// was started.
		EXPECT_EQ(Record().find("/VERYSILENT"), std::string::npos) << c.what;
		// The record is removed so that the next round cannot find this round's line. The
		// permission is taken back as well, or the second row would fail for the first row's
		// reason.
		fs::remove(scratch_.Join("record"));
		fs::permissions(Installer(), c.add, fs::perm_options::remove);
	}
}

// The copy's parent here is this test, which does not end: after the bounded
// wait the installer is not run, and the installed launcher still starts.
TEST_F(SelfUpdateTest, AParentThatDoesNotCloseIsWaitedForOnlySoLong)
{
	// This process is older than the copy, so it passes for the real starter and is waited for,
	// unlike the younger sleep above.
	const test::ProcessResult r = RunCopy(
	    {Installer(), digest_, "0.1.26", Root(), "-parent=" + std::to_string(::getpid()), "-console"});
	EXPECT_EQ(r.exitCode, 0) << r.output;
	EXPECT_TRUE(std::regex_search(Log(), std::regex("    the launcher that started this update \\(" +
	                                                std::to_string(::getpid()) +
	                                                "\\) was still running after "
	                                                "\\d+ ms\r\n")))
	    << Log();
	EXPECT_TRUE(Logged("    the launcher that started it did not close, so the "
	                   "installer was not run"));
	ASSERT_TRUE(
	    test::WaitUntil([&] { return Record().find("-after-update=not-started") != std::string::npos; }));
	EXPECT_EQ(Record().find("/VERYSILENT"), std::string::npos);
	// The installer was never tried, so it is kept, just like one that failed.
	EXPECT_TRUE(test::Exists(Installer()));
}

} // namespace
} // namespace vdl
