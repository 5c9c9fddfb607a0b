#include "TestSupport.h"
#include "WaitUntil.h"

#include "os/OsLock.h"
#include "os/OsProcess.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vdl
{
namespace
{

// Every test has its own lock files, so tests running side by side never meet.
class OsLockTest : public ::testing::Test
{
protected:
	std::u16string Lock(const std::string& name) const { return scratch_.Join16(name + ".lock"); }

	test::ScratchFolder scratch_;
};

TEST_F(OsLockTest, TheLockIsHeldExactlyWhileItIsHeld)
{
	EXPECT_FALSE(os::FileLock::IsHeld(Lock("Updating")));
	os::FileLock lock;
	ASSERT_EQ(lock.Create(Lock("Updating")), os::FileLock::Outcome::Created);
	EXPECT_TRUE(lock.Holds());
	EXPECT_TRUE(os::FileLock::IsHeld(Lock("Updating")));
	EXPECT_FALSE(os::FileLock::IsHeld(Lock("Other")));

	os::FileLock second;
	EXPECT_EQ(second.Create(Lock("Updating")), os::FileLock::Outcome::AlreadyHeld);
	EXPECT_FALSE(second.Holds());

	lock.Release();
	EXPECT_FALSE(os::FileLock::IsHeld(Lock("Updating")));
	EXPECT_EQ(second.Create(Lock("Updating")), os::FileLock::Outcome::Created);
}

TEST_F(OsLockTest, LookingNeitherTakesTheLockNorMakesItsFile)
{
	EXPECT_FALSE(os::FileLock::IsHeld(Lock("Updating")));
	EXPECT_FALSE(test::Exists(test::U8(Lock("Updating"))));
	os::FileLock lock;
	EXPECT_EQ(lock.Create(Lock("Updating")), os::FileLock::Outcome::Created);
	// And once it exists, looking at it still leaves it free.
	lock.Release();
	EXPECT_FALSE(os::FileLock::IsHeld(Lock("Updating")));
	EXPECT_EQ(lock.Create(Lock("Updating")), os::FileLock::Outcome::Created);
}

// A child started with the descriptor in its list keeps the lock after the
// parent let it go; one started without it does not.
TEST_F(OsLockTest, AnInheritedDescriptorKeepsTheLock)
{
	for (const bool listed : {true, false})
	{
		SCOPED_TRACE(listed ? "listed" : "not listed");
		os::FileLock lock;
		ASSERT_EQ(lock.Create(Lock("Updating")), os::FileLock::Outcome::Created);
		ASSERT_TRUE(lock.MakeInheritable());
		const std::string gate = scratch_.Join(listed ? "gate-listed" : "gate-unlisted");
		::setenv("VANDREL_STUB_WAIT_FOR", gate.c_str(), 1);
		::setenv("VANDREL_STUB_RECORD", scratch_.Join("record").c_str(), 1);
		os::StartRequest request;
		request.program = test::U16(VANDREL_LAUNCHER_STUB_EXE);
		if (listed)
		{
			request.inherit.push_back(lock.Descriptor());
		}
		os::ChildProcess child;
		ASSERT_TRUE(child.Start(request));
		::unsetenv("VANDREL_STUB_WAIT_FOR");
		// The child has begun once it wrote its record line.
		ASSERT_TRUE(test::WaitUntil(
		    [&] { return test::ReadBytes(scratch_.Join("record")).find("start") != std::string::npos; }));
		lock.Release();
		EXPECT_EQ(os::FileLock::IsHeld(Lock("Updating")), listed);
		test::WriteBytes(gate, "");
		uint32_t code = 99;
		ASSERT_EQ(child.WaitFor(30000, code), os::ChildProcess::Wait::Exited);
		EXPECT_EQ(code, 0u);
		EXPECT_FALSE(os::FileLock::IsHeld(Lock("Updating")));
		std::remove(scratch_.Join("record").c_str());
	}
}

TEST_F(OsLockTest, AdoptingChecksThatTheDescriptorIsTheLockFileHoldingIt)
{
	os::FileLock lock;
	ASSERT_EQ(lock.Create(Lock("Updating")), os::FileLock::Outcome::Created);

	os::FileLock adopted;
	ASSERT_TRUE(adopted.AdoptInherited(lock.Descriptor(), Lock("Updating")));
	EXPECT_NE(adopted.Descriptor(), lock.Descriptor());
	EXPECT_TRUE(os::FileLock::SameObject(adopted.Descriptor(), lock.Descriptor()));

	// The duplicate alone keeps the lock.
	lock.Release();
	EXPECT_TRUE(os::FileLock::IsHeld(Lock("Updating")));

	os::FileLock other;
	ASSERT_EQ(other.Create(Lock("Other")), os::FileLock::Outcome::Created);
	EXPECT_FALSE(os::FileLock::SameObject(adopted.Descriptor(), other.Descriptor()));
	os::FileLock wrong;
	EXPECT_FALSE(wrong.AdoptInherited(other.Descriptor(), Lock("Updating")));
	EXPECT_FALSE(wrong.AdoptInherited(1, Lock("Updating")));
	EXPECT_FALSE(wrong.AdoptInherited(987, Lock("Updating")));
	// Another open file of the lock file, which does not hold the lock.
	const int stranger = ::open(test::U8(Lock("Updating")).c_str(), O_RDWR | O_CLOEXEC);
	ASSERT_GE(stranger, 0);
	EXPECT_FALSE(wrong.AdoptInherited(stranger, Lock("Updating")));
	::close(stranger);
	EXPECT_FALSE(wrong.Holds());
}

// The lock file is its owner's alone, even one that was left readable: a
// process that may read it could take a shared lock in the way of the write
// lock. A link at its name is never followed.
TEST_F(OsLockTest, TheLockFileIsPrivateAndNeverALink)
{
	test::WriteBytes(test::U8(Lock("Updating")), "");
	ASSERT_EQ(::chmod(test::U8(Lock("Updating")).c_str(), 0644), 0);
	os::FileLock lock;
	ASSERT_EQ(lock.Create(Lock("Updating")), os::FileLock::Outcome::Created);
	struct stat st
	{
	};
	ASSERT_EQ(::stat(test::U8(Lock("Updating")).c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0600u);
	lock.Release();

	test::WriteBytes(scratch_.Join("elsewhere"), "precious");
	ASSERT_EQ(::symlink(scratch_.Join("elsewhere").c_str(), test::U8(Lock("Linked")).c_str()), 0);
	EXPECT_EQ(lock.Create(Lock("Linked")), os::FileLock::Outcome::Failed);
	EXPECT_FALSE(os::FileLock::IsHeld(Lock("Linked")));
	ASSERT_EQ(::stat(scratch_.Join("elsewhere").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0644u);
	EXPECT_EQ(test::ReadBytes(scratch_.Join("elsewhere")), "precious");
}

} // namespace
} // namespace vdl
