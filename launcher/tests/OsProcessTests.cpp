/*
 * Starts a stub program through the process calls and compares the line the stub writes to a
 * record file with what was asked for. The stub takes its orders from environment variables, so a
 * test sets them before the start and reads the record after the child has ended. Refused starts
 * are checked by their error code and by the record staying empty. A second group of calls watches
 * processes by id and tells an older process from a younger one.
 */
#include "TestSupport.h"
#include "WaitUntil.h"

#include "os/OsError.h"
#include "os/OsFaults.h"
#include "os/OsProcess.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace vdl
{
namespace
{

class OsProcessTest : public ::testing::Test
{
protected:
	void SetUp() override { ::setenv("VANDREL_STUB_RECORD", scratch_.Join("record").c_str(), 1); }
	// Environment variables and the fault hook belong to the whole test process, so whatever a
	// test leaves set would reach the next one. Unsetting a variable that was never set does no
	// harm.
	void TearDown() override
	{
		::unsetenv("VANDREL_STUB_RECORD");
		::unsetenv("VANDREL_STUB_EXIT");
		os::SetFaultHook({});
	}

	std::string Record() const { return test::ReadBytes(scratch_.Join("record")); }

	// Starts the request and waits for its end; the exit code.
	uint32_t RunToEnd(const os::StartRequest& request)
	{
		os::ChildProcess child;
		EXPECT_TRUE(child.Start(request)) << os::LastError();
		// An exit code on this platform lies between 0 and 255, so 999 shows that the wait filled
		// in nothing.
		uint32_t code = 999;
		EXPECT_EQ(child.WaitFor(60000, code), os::ChildProcess::Wait::Exited);
		return code;
	}

	test::ScratchFolder scratch_;
};

TEST_F(OsProcessTest, TheChildGetsItsArgumentsFolderAndExitCodeAsGiven)
{
	::setenv("VANDREL_STUB_EXIT", "7", 1);
	os::StartRequest request;
	request.program = test::U16(VANDREL_LAUNCHER_STUB_EXE);
	// A blank, quotes, an empty argument and a letter outside ASCII are what joining and splitting
	// a command line would damage.
	request.arguments = {u"-apply-update", u"/a path/with \"quotes\"", u"", u"x=\u00e9"};
	request.folder = scratch_.path16();
	EXPECT_EQ(RunToEnd(request), 7u);
	// The record joins the arguments with single blanks, so the empty one shows as two blanks
	// before x=. The letter given as the UTF-16 unit 00E9 comes back as the UTF-8 bytes C3 A9.
	EXPECT_EQ(Record(), std::string("start ") + VANDREL_LAUNCHER_STUB_EXE + " | cwd=" + scratch_.path() +
	                        " | args=-apply-update /a path/with \"quotes\"  x=\xc3\xa9 | fds=0 1 2\n");
}

// Only the listed descriptors reach the child, under their own numbers,
// whether or not they were marked to close on exec.
TEST_F(OsProcessTest, OnlyListedDescriptorsAreHandedOn)
{
	const int listed = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
	const int leaky = ::open("/dev/null", O_RDONLY); // inheritable, but not listed
	// Numbers below 3 would be mixed up with the standard streams, which the record lists as 0 1
	// 2.
	ASSERT_GE(listed, 3);
	ASSERT_GE(leaky, 3);
	os::StartRequest request;
	request.program = test::U16(VANDREL_LAUNCHER_STUB_EXE);
	request.inherit = {listed};
	EXPECT_EQ(RunToEnd(request), 0u);
	// The text is pinned from "fds=" to the line's end, so the number of the unlisted descriptor
	// would break the match.
	EXPECT_NE(Record().find("| fds=0 1 2 " + std::to_string(listed) + "\n"), std::string::npos) << Record();
	::close(listed);
	::close(leaky);
}

// A program run through its open descriptor is that file, whatever its path
// names now; the path stays the program's own name.
TEST_F(OsProcessTest, AProgramRunThroughItsDescriptorIsTheFileThatWasOpened)
{
	const int fd = ::open(VANDREL_LAUNCHER_STUB_EXE, O_RDONLY | O_CLOEXEC);
	ASSERT_GE(fd, 0);
	os::StartRequest request;
	// No file is created under this name, so the start can succeed only through the descriptor.
	request.program = scratch_.Join16("Vandrel-Setup-0.1.26");
	request.programDescriptor = fd;
	EXPECT_EQ(RunToEnd(request), 0u);
	EXPECT_EQ(Record().rfind("start " + scratch_.Join("Vandrel-Setup-0.1.26") + " |", 0), 0u) << Record();
	::close(fd);
}

TEST_F(OsProcessTest, RefusalsAreFailuresWithTheSystemsError)
{
	const std::string plain = scratch_.Join("not-a-program");
	test::WriteBytes(plain, "#!/bin/sh\nexit 0\n");
	struct Case
	{
		std::string program;
		uint32_t error;
	};
	for (const Case& c : {Case{plain, EACCES}, Case{scratch_.Join("missing"), ENOENT}})
	{
		os::StartRequest request;
		request.program = test::U16(c.program);
		os::ChildProcess child;
		EXPECT_FALSE(child.Start(request)) << c.program;
		EXPECT_EQ(os::LastError(), c.error) << c.program;
		EXPECT_FALSE(os::StartDetached(request));
	}

	// The hook returns the error an operation is to fail with, and 0 lets it go ahead. The stub
	// itself could run, so the empty record below shows that the refusal came before the program
	// did.
	os::SetFaultHook([](os::FaultOp op, std::u16string_view)
	                 { return op == os::FaultOp::StartProcess ? EPERM : 0; });
	os::StartRequest request;
	request.program = test::U16(VANDREL_LAUNCHER_STUB_EXE);
	EXPECT_FALSE(os::StartDetached(request));
	EXPECT_EQ(os::LastError(), static_cast<uint32_t>(EPERM));
	EXPECT_EQ(Record(), "");
}

TEST_F(OsProcessTest, AWaitTimesOutWhileTheChildRuns)
{
	// The stub runs on until this file appears, so the time-out does not depend on how fast the
	// child is.
	const std::string gate = scratch_.Join("gate");
	::setenv("VANDREL_STUB_WAIT_FOR", gate.c_str(), 1);
	os::StartRequest request;
	request.program = test::U16(VANDREL_LAUNCHER_STUB_EXE);
	os::ChildProcess child;
	ASSERT_TRUE(child.Start(request));
	::unsetenv("VANDREL_STUB_WAIT_FOR");
	uint32_t code = 0;
	// A limit of 0 asks without waiting, and a time-out leaves the child open for another wait.
	EXPECT_EQ(child.WaitFor(0, code), os::ChildProcess::Wait::TimedOut);
	test::WriteBytes(gate, "");
	EXPECT_EQ(child.WaitFor(60000, code), os::ChildProcess::Wait::Exited);
	EXPECT_EQ(code, 0u);
}

// The guard against a reused id: a process created after this one is never
// taken for the one that started it.
TEST_F(OsProcessTest, AWatchTellsTheStarterFromALaterProcess)
{
	os::ProcessWatch parent;
	ASSERT_TRUE(parent.Open(static_cast<uint32_t>(::getppid())));
	EXPECT_TRUE(parent.CreatedBeforeThisProcess());
	EXPECT_EQ(parent.WaitFor(0), os::ProcessWatch::Wait::TimedOut);

	const std::string gate = scratch_.Join("gate");
	::setenv("VANDREL_STUB_WAIT_FOR", gate.c_str(), 1);
	os::StartRequest request;
	request.program = test::U16(VANDREL_LAUNCHER_STUB_EXE);
	os::ChildProcess child;
	ASSERT_TRUE(child.Start(request));
	::unsetenv("VANDREL_STUB_WAIT_FOR");

	os::ProcessWatch later;
	ASSERT_TRUE(later.Open(child.Id()));
	EXPECT_FALSE(later.CreatedBeforeThisProcess());
	EXPECT_EQ(later.WaitFor(0), os::ProcessWatch::Wait::TimedOut);
	test::WriteBytes(gate, "");
	// Watching the end does not collect the exit status, so the child's own wait below still gets
	// it. That wait has to come before the last Open, because an ended child keeps its id until it
	// is collected.
	EXPECT_EQ(later.WaitFor(60000), os::ProcessWatch::Wait::Ended);
	uint32_t code = 0;
	EXPECT_EQ(child.WaitFor(60000, code), os::ChildProcess::Wait::Exited);

	os::ProcessWatch none;
	EXPECT_FALSE(none.Open(child.Id())); // reaped: no such process any more
	EXPECT_FALSE(none.Open(0));
}

} // namespace
} // namespace vdl
