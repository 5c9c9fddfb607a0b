/*
 * Checks how ParseArguments turns a command line into LaunchOptions. A bad value of a known switch
 * is no error: it becomes a default, or the word "unreadable". An argument that is no known switch
 * is collected in unknown, from which UnknownArgumentsLine makes the refusal shown to the user.
 */
#include "LaunchOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace vdl
{
namespace
{

LaunchOptions Parse(std::vector<std::u16string> args)
{
	return ParseArguments(args);
}

TEST(LaunchOptions, DefaultsWithNoArguments)
{
	const LaunchOptions o = Parse({});
	EXPECT_FALSE(o.console);
	EXPECT_FALSE(o.noSelfUpdate);
	EXPECT_FALSE(o.afterUpdateGiven);
	EXPECT_EQ(o.afterUpdateResult, u"");
	EXPECT_EQ(o.updatedFromRelease, u"");
	EXPECT_EQ(o.parentProcessId, 0u);
	EXPECT_EQ(o.nameHandle, 0u);
	EXPECT_FALSE(o.applyUpdate);
}

TEST(LaunchOptions, AfterUpdateValueRule)
{
	// A value of 32 characters passes and one of 33 does not; an empty one, a backslash, two dots
	// in a row or a blank are refused too. The given flag is set in each row, so even an
	// unreadable result still tells the run that it follows an update.
	const struct
	{
		std::u16string argument;
		std::u16string result;
	} cases[] = {
	    {u"-after-update=0", u"0"},
	    {u"-after-update=not-started", u"not-started"},
	    {u"-after-update=", u"unreadable"},
	    {u"-after-update=" + std::u16string(33, u'1'), u"unreadable"},
	    {u"-after-update=" + std::u16string(32, u'1'), std::u16string(32, u'1')},
	    {u"-after-update=a\\b", u"unreadable"},
	    {u"-after-update=a..b", u"unreadable"},
	    {u"-after-update=a b", u"unreadable"},
	    {u"-after-update=\uFFFD", u"unreadable"},
	};
	for (const auto& c : cases)
	{
		const LaunchOptions o = Parse({c.argument});
		EXPECT_TRUE(o.afterUpdateGiven);
		EXPECT_EQ(o.afterUpdateResult, c.result);
	}
}

TEST(LaunchOptions, UpdatedFromKeepsOnlyUsableReleases)
{
	EXPECT_EQ(Parse({u"-updated-from=0.1.24"}).updatedFromRelease, u"0.1.24");
	// A refused release looks the same as one that was not given.
	EXPECT_EQ(Parse({u"-updated-from=0..1"}).updatedFromRelease, u"");
	EXPECT_EQ(Parse({u"-updated-from="}).updatedFromRelease, u"");
}

TEST(LaunchOptions, NumbersNeedOneToTenDigits)
{
	// Ten digits are enough for 4294967295, the largest 32-bit value, but 4294967296 has ten as
	// well, so -parent is also checked for range. The 64-bit handle takes any ten digits, such as
	// 9999999999. Zero stands for absent and malformed alike.
	const struct
	{
		std::u16string argument;
		uint32_t parent;
		uint64_t handle;
	} cases[] = {
	    {u"-parent=4242", 4242, 0},
	    {u"-parent=12345678901", 0, 0},
	    {u"-parent=12a", 0, 0},
	    {u"-parent=", 0, 0},
	    {u"-parent=+5", 0, 0},
	    {u"-parent=4294967295", 4294967295u, 0},
	    {u"-parent=4294967296", 0, 0},
	    {u"-name-handle=9999999999", 0, 9999999999ull},
	    {u"-name-handle=12345678901", 0, 0},
	    {u"-name-handle=7x", 0, 0},
	};
	for (const auto& c : cases)
	{
		const LaunchOptions o = Parse({c.argument});
		EXPECT_EQ(o.parentProcessId, c.parent);
		EXPECT_EQ(o.nameHandle, c.handle);
	}
}

TEST(LaunchOptions, ApplyUpdateTakesTheFourFollowingArguments)
{
	const LaunchOptions full = Parse({u"-apply-update", u"/tmp/Vandrel-Setup-0.1.26.exe", u"abc", u"0.1.26",
	                                  u"/opt/vandrel", u"-console"});
	EXPECT_TRUE(full.applyUpdate);
	EXPECT_EQ(full.applyUpdateValues[0], u"/tmp/Vandrel-Setup-0.1.26.exe");
	// The values keep the order given: installer, digest, release, install root.
	EXPECT_EQ(full.applyUpdateValues[3], u"/opt/vandrel");
	EXPECT_TRUE(full.console);

	// The values are skipped by the loop even when they look like switches.
	const LaunchOptions skipped = Parse({u"-apply-update", u"-console", u"b", u"c", u"d"});
	EXPECT_FALSE(skipped.console);
	EXPECT_EQ(skipped.applyUpdateValues[0], u"-console");

	// Fewer than four are its own all the same: the role refuses to run.
	const LaunchOptions three = Parse({u"-apply-update", u"a", u"b", u"c"});
	EXPECT_TRUE(three.applyUpdate);
	for (const auto& v : three.applyUpdateValues)
	{
		// There is no partial fill: a, b and c are not stored, so an empty first value already
		// shows an incomplete call.
		EXPECT_EQ(v, u"");
	}
	EXPECT_TRUE(three.unknown.empty());
}

// What is not exactly one of the launcher's arguments is kept, in order, for
// the run to refuse; a malformed value of one of them is not.
TEST(LaunchOptions, SwitchesAreExactAndCaseSensitive)
{
	const struct
	{
		std::vector<std::u16string> arguments;
		std::vector<std::u16string> unknown;
	} cases[] = {
	    {{u"-CONSOLE"}, {u"-CONSOLE"}},
	    {{u"-console "}, {u"-console "}},
	    {{u"--console"}, {u"--console"}},
	    {{u"unknown", u"-console", u"--bogus"}, {u"unknown", u"--bogus"}},
	    {{u"-After-update=0"}, {u"-After-update=0"}},
	    {{u"-no-self-update", u"-parent=x", u"-after-update="}, {}},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(Parse(c.arguments).unknown, c.unknown);
	}
	EXPECT_FALSE(Parse({u"-CONSOLE"}).console);
	// An unknown argument does not end the parsing; switches after it still count.
	EXPECT_TRUE(Parse({u"unknown", u"-console"}).console);
	EXPECT_TRUE(Parse({u"-no-self-update"}).noSelfUpdate);
	EXPECT_EQ(
	    UnknownArgumentsLine(Parse({u"--bogus", u"a\nb"})),
	    u"VandrelLauncher does not take \"--bogus\", \"a\\u000Ab\"; it takes -console, -no-self-update, "
	    u"-after-update=<result>, -updated-from=<release>, -parent=<process id>, -name-handle=<descriptor> "
	    u"and -apply-update <installer> <sha256> <release> <install root>");
}

} // namespace
} // namespace vdl
