#include "TestSupport.h"
#include "WaitUntil.h"

#include "os/OsLock.h"
#include "os/OsProcess.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace vdl
{
namespace
{

// Every test gets its own lock names, so tests running side by side never meet.
class OsLockTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const std::string scope = std::string("oslock-") + std::to_string(::getpid()) + "-" +
		                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
		::setenv("VANDREL_TEST_LOCK_SCOPE", scope.c_str(), 1);
	}
	void TearDown() override { ::unsetenv("VANDREL_TEST_LOCK_SCOPE"); }

	test::ScratchFolder scratch_;
};

TEST_F(OsLockTest, TheNameExistsExactlyWhileItIsHeld)
{
	EXPECT_FALSE(os::NamedLock::IsHeld(u"Updating"));
	os::NamedLock lock;
	ASSERT_EQ(lock.Create(u"Updating"), os::NamedLock::Outcome::Created);
	EXPECT_TRUE(lock.Holds());
	EXPECT_TRUE(os::NamedLock::IsHeld(u"Updating"));
	EXPECT_FALSE(os::NamedLock::IsHeld(u"Other"));

	os::NamedLock second;
	EXPECT_EQ(second.Create(u"Updating"), os::NamedLock::Outcome::AlreadyHeld);
	EXPECT_FALSE(second.Holds());

	lock.Release();
	EXPECT_FALSE(os::NamedLock::IsHeld(u"Updating"));
	EXPECT_EQ(second.Create(u"Updating"), os::NamedLock::Outcome::Created);
}

TEST_F(OsLockTest, LookingDoesNotTakeTheName)
{
	EXPECT_FALSE(os::NamedLock::IsHeld(u"Updating"));
	os::NamedLock lock;
	EXPECT_EQ(lock.Create(u"Updating"), os::NamedLock::Outcome::Created);
}

// A child started with the descriptor in its list keeps the name alive after
// the parent let it go; one started without it does not.
TEST_F(OsLockTest, AnInheritedDescriptorKeepsTheNameAlive)
{
	for (const bool listed : {true, false})
	{
		SCOPED_TRACE(listed ? "listed" : "not listed");
		os::NamedLock lock;
		ASSERT_EQ(lock.Create(u"Updating"), os::NamedLock::Outcome::Created);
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
		EXPECT_EQ(os::NamedLock::IsHeld(u"Updating"), listed);
		test::WriteBytes(gate, "");
		uint32_t code = 99;
		ASSERT_EQ(child.WaitFor(30000, code), os::ChildProcess::Wait::Exited);
		EXPECT_EQ(code, 0u);
		EXPECT_FALSE(os::NamedLock::IsHeld(u"Updating"));
		std::remove(scratch_.Join("record").c_str());
	}
}

TEST_F(OsLockTest, AdoptingChecksThatTheDescriptorIsTheName)
{
	os::NamedLock lock;
	ASSERT_EQ(lock.Create(u"Updating"), os::NamedLock::Outcome::Created);

	os::NamedLock adopted;
	ASSERT_TRUE(adopted.AdoptInherited(lock.Descriptor(), u"Updating"));
	EXPECT_NE(adopted.Descriptor(), lock.Descriptor());
	EXPECT_TRUE(os::NamedLock::SameObject(adopted.Descriptor(), lock.Descriptor()));

	// The duplicate alone keeps the name.
	lock.Release();
	EXPECT_TRUE(os::NamedLock::IsHeld(u"Updating"));

	os::NamedLock other;
	ASSERT_EQ(other.Create(u"Other"), os::NamedLock::Outcome::Created);
	EXPECT_FALSE(os::NamedLock::SameObject(adopted.Descriptor(), other.Descriptor()));
	os::NamedLock wrong;
	EXPECT_FALSE(wrong.AdoptInherited(other.Descriptor(), u"Updating"));
	EXPECT_FALSE(wrong.AdoptInherited(1, u"Updating"));
	EXPECT_FALSE(wrong.AdoptInherited(987, u"Updating"));
	EXPECT_FALSE(wrong.Holds());
}

} // namespace
} // namespace vdl
