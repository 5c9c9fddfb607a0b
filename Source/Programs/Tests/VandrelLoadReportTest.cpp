// The load runner's reading of its arguments and the lines it prints.

#include "VandrelLoadReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
using namespace VandrelLoad;

// Parses arguments that are expected to be accepted; an empty error string means success. EXPECT
// is used because ASSERT cannot stand in a function that returns a value. Arguments must not be
// empty, since a failure message prints the first.
FSettings Parsed(const std::vector<std::string>& Arguments)
{
	FSettings Settings;
	const std::string Error = ParseArguments(Arguments, Settings);
	EXPECT_EQ(Error, "") << Arguments.front();
	return Settings;
}

TEST(VandrelLoadArguments, TakesEachArgumentOverTheDefaults)
{
	// "--keep" sets a field of its own, so the other fields still show their defaults.
	const FSettings Defaults = Parsed({"--keep"});
	EXPECT_EQ(Defaults.Clients, (std::vector<int>{1, 50, 150, 500}));
	EXPECT_EQ(Defaults.Rounds, 1);
	EXPECT_EQ(Defaults.Pairing, EPairing::Turns);
	EXPECT_TRUE(Defaults.bKeep);
	EXPECT_TRUE(Defaults.Against.empty());

	// Creatures and warm-up take 0, their lowest allowed value. The doubled space in --zone-args
	// must not yield an empty argument between the two.
	const FSettings Settings =
	    Parsed({"--clients=1,50,500", "--layouts=Crowd", "--creatures=0", "--rate=8000", "--warmup=0",
	            "--seconds=2.5", "--per-process=25", "--against=/builds/main", "--pairing=side", "--rounds=3",
	            "--zone-cpus=2-5:6-9", "--bots-cpus=10,12-13", "--zone-args=-onethread  -Port=7777",
	            "--against-zone-args=-onethread"});
	EXPECT_EQ(Settings.Clients, (std::vector<int>{1, 50, 500}));
	// A given list replaces the default layouts and is not added to them.
	EXPECT_EQ(Settings.Layouts, (std::vector<std::string>{"Crowd"}));
	EXPECT_EQ(Settings.Creatures, 0);
	EXPECT_EQ(Settings.Rate, 8000);
	EXPECT_EQ(Settings.Warmup, 0.0);
	// 2.5 has an exact binary form, so plain equality is enough.
	EXPECT_EQ(Settings.Seconds, 2.5);
	EXPECT_EQ(Settings.PerProcess, 25);
	EXPECT_EQ(Settings.Against, "/builds/main");
	EXPECT_EQ(Settings.Pairing, EPairing::Side);
	EXPECT_EQ(Settings.Rounds, 3);
	// The colon parts this build's cores from the other's, and both ends of a range count: "2-5"
	// is 2, 3, 4 and 5.
	EXPECT_EQ(Settings.ZoneCpus.This, (std::vector<int>{2, 3, 4, 5}));
	EXPECT_EQ(Settings.ZoneCpus.Other, (std::vector<int>{6, 7, 8, 9}));
	// One set is for both builds.
	EXPECT_EQ(Settings.BotsCpus.This, (std::vector<int>{10, 12, 13}));
	EXPECT_EQ(Settings.BotsCpus.Other, Settings.BotsCpus.This);
	EXPECT_EQ(Settings.ZoneArgs, (std::vector<std::string>{"-onethread", "-Port=7777"}));
	EXPECT_EQ(Settings.AgainstZoneArgs, (std::vector<std::string>{"-onethread"}));
}

TEST(VandrelLoadArguments, RefusesWhatItCannotTakeAndSaysWhy)
{
	struct FCase
	{
		std::vector<std::string> Arguments;
		// The start of the expected message, not necessarily all of it.
		std::string Error;
	};
	// "5O" ends in a letter, so a parser that stops after the leading digit would wrongly take it
	// as 5. "--pairing=both" comes with --against so that the value alone is at fault, whereas
	// "--pairing=side" is a good value refused for want of --against. The last two show that
	// "--clients" needs its "=" and that "--keep" takes no value.
	const FCase Cases[] = {
	    {{"--clients=0"}, "--clients=0: the counts of players are whole numbers from 1 up"},
	    {{"--clients=50,x"}, "--clients=50,x: the counts of players"},
	    {{"--clients=5O"}, "--clients=5O: the counts of players"},
	    {{"--clients="}, "--clients=: no count of players"},
	    {{"--layouts=Spread,Crowded"}, "--layouts=Spread,Crowded: the layouts are Spread and Crowd"},
	    {{"--creatures=-1"}, "--creatures=-1: the creatures are a whole number from 0 up"},
	    {{"--rate=0"}, "--rate=0: the rate is a whole number of bytes a second"},
	    {{"--warmup=soon"}, "--warmup=soon: the warm-up is a number of seconds from 0 up"},
	    {{"--seconds=0"}, "--seconds=0: the window is a number of seconds above 0"},
	    {{"--per-process=0"}, "--per-process=0: the bots a process are a whole number from 1 up"},
	    {{"--rounds=0"}, "--rounds=0: the rounds are a whole number from 1 up"},
	    {{"--pairing=both", "--against=x"}, "--pairing=both: the pairing is turns or side"},
	    {{"--against="}, "--against=: needs a path"},
	    {{"--zone-cpus=5-2"}, "--zone-cpus=5-2: the cores are a list such as 2-5,8"},
	    {{"--zone-cpus=1024"}, "--zone-cpus=1024: the cores are a list"},
	    {{"--bots-cpus=2,,3"}, "--bots-cpus=2,,3: the cores are a list"},
	    {{"--bots-cpus=a-b"}, "--bots-cpus=a-b: the cores are a list"},
	    {{"--zone-args=onethread"}, "--zone-args=onethread: each of the zone's arguments starts with a dash"},
	    {{"--pairing=side"}, "--pairing=side: needs --against"},
	    {{"--against-zone-args=-onethread"}, "--against-zone-args: needs --against"},
	    {{"--zone-cpus=2-5:6-9"}, "2-5:6-9: the other build's cores need --against"},
	    {{"--frobnicate"}, "--frobnicate: unknown argument"},
	    {{"--clients"}, "--clients: unknown argument"},
	    {{"--keep=yes"}, "--keep=yes: unknown argument"},
	};
	for (const FCase& Case : Cases)
	{
		// New for each case, so nothing a refused argument left behind reaches the next one.
		FSettings Settings;
		const std::string Error = ParseArguments(Case.Arguments, Settings);
		// A prefix test. If the arguments were accepted, Error is empty, rfind gives npos and the
		// case fails.
		EXPECT_EQ(Error.rfind(Case.Error, 0), 0u) << Case.Arguments.front() << " gave: " << Error;
	}
}

TEST(VandrelLoadArguments, ReadsListsOfCores)
{
	EXPECT_EQ(ParseCpuList("3"), (std::vector<int>{3}));
	// The result is sorted and free of duplicates: 3 lies within 2-4 and is also given alone, yet
	// appears once.
	EXPECT_EQ(ParseCpuList("8,2-4,3"), (std::vector<int>{2, 3, 4, 8}));
	// Empty pieces, open-ended ranges, trailing letters and leading blanks all spoil the whole
	// list, and so does a range whose upper end reaches 1024. Nothing is returned for the good
	// part, such as the 2 in "2,".
	for (const char* Bad : {"", ",", "2,", "-3", "3-", "2-x", "1-1024", " 2"})
	{
		EXPECT_FALSE(ParseCpuList(Bad).has_value()) << Bad;
	}
}

TEST(VandrelLoadArguments, FindsTheOtherBuildsProgramsBesideItsRunnerOrInItsBuildFolder)
{
	namespace fs = std::filesystem;
	// The process id keeps test processes running at the same time out of each other's folders.
	const fs::path Root = fs::temp_directory_path() / ("vandrel-load-test-" + std::to_string(getpid()));
	const fs::path Programs = Root / "Source" / "Programs";
	fs::create_directories(Programs);
	for (const char* Name : {"VandrelLoad", "VandrelLoadZone", "VandrelLoadBots"})
	{
		std::ofstream(Programs / Name) << "#!/bin/sh\n";
		// owner_all includes the execute bit, which a file made through ofstream does not get.
		fs::permissions(Programs / Name, fs::perms::owner_all);
	}
	std::string Error;
	// The runner itself, the root of the build and the folder holding the programs must all lead
	// to the same pair.
	for (const fs::path& Given : {Programs / "VandrelLoad", Root, Programs})
	{
		const std::optional<FPrograms> Found = FindPrograms(Given.string(), Error);
		// Fatal, because the lines below dereference Found.
		ASSERT_TRUE(Found.has_value()) << Given << ": " << Error;
		EXPECT_EQ(Found->Zone, (Programs / "VandrelLoadZone").string());
		EXPECT_EQ(Found->Bots, (Programs / "VandrelLoadBots").string());
	}
	// With one of the two gone the build is refused as a whole, and the message names both
	// programs.
	fs::remove(Programs / "VandrelLoadBots");
	EXPECT_FALSE(FindPrograms(Root.string(), Error).has_value());
	EXPECT_NE(Error.find("no VandrelLoadZone and VandrelLoadBots"), std::string::npos) << Error;
	// A path that does not exist gets a message of its own, distinct from a folder without the
	// programs.
	EXPECT_FALSE(FindPrograms((Root / "nothing").string(), Error).has_value());
	EXPECT_NE(Error.find("no such program or build folder"), std::string::npos) << Error;
	// Reached only if no ASSERT above has returned early; otherwise the folder stays behind.
	fs::remove_all(Root);
}

// Lines of 7, 8 and 10 values are accepted. The eighth is the world's time, and the ninth and
// tenth, both cpu times, come as a pair, so 9 values are refused, as are 3 and 11.
TEST(VandrelLoadFrames, ReadsTheWorldsColumnWhenTheZoneWritesIt)
{
	const std::optional<FFrame> Old = ParseFrameLine("12.5,10.25,9.5,50,123456,40960,3.5");
	ASSERT_TRUE(Old.has_value());
	EXPECT_EQ(Old->Joined, 50);
	EXPECT_DOUBLE_EQ(Old->NetMs, 3.5);
	// A negative time means the zone did not write that column. Zero would not do, as it could be
	// a measured time.
	EXPECT_LT(Old->WorldMs, 0.0);
	const std::optional<FFrame> WallOnly = ParseFrameLine("12.5,10.25,9.5,50,123456,40960,3.5,4.75");
	ASSERT_TRUE(WallOnly.has_value());
	EXPECT_DOUBLE_EQ(WallOnly->WorldMs, 4.75);
	EXPECT_LT(WallOnly->WorldCpuMs, 0.0);
	const std::optional<FFrame> New = ParseFrameLine("12.5,10.25,9.5,50,123456,40960,3.5,4.75,4.5,3.25");
	ASSERT_TRUE(New.has_value());
	EXPECT_DOUBLE_EQ(New->WorldMs, 4.75);
	EXPECT_DOUBLE_EQ(New->WorldCpuMs, 4.5);
	EXPECT_DOUBLE_EQ(New->NetCpuMs, 3.25);
	EXPECT_FALSE(ParseFrameLine("12.5,10.25,9.5").has_value());
	EXPECT_FALSE(ParseFrameLine("1,2,3,4,5,6,7,8,9").has_value());
	EXPECT_FALSE(ParseFrameLine("1,2,3,4,5,6,7,8,9,10,11").has_value());
}

// Builds a measured run whose figures all follow from Cpu and World, so expected texts can be
// worked out by hand. With Cpu 10 the frame median is 11, p99 20 and network 2.5; with World 4 its
// p99 is 8 and its cpu 3.5. Dropped is left at its default.
FResult Result(int Clients, double Cpu, double World)
{
	FResult Each;
	Each.Layout = "Spread";
	Each.Clients = Clients;
	Each.bMeasured = true;
	Each.Frames = 600;
	Each.MedianMs = Cpu + 1.0;
	Each.P99Ms = 2.0 * Cpu;
	Each.CpuMedianMs = Cpu;
	Each.CpuMeanMs = Cpu;
	Each.NetMedianMs = Cpu / 4.0;
	Each.NetP99Ms = Cpu / 2.0;
	Each.WorldMedianMs = World;
	// A negative World stands for "not measured" and is passed on unchanged to the figures that
	// depend on it, including the network's cpu.
	Each.WorldP99Ms = World < 0.0 ? World : 2.0 * World;
	Each.WorldCpuMedianMs = World < 0.0 ? World : World - 0.5;
	Each.NetCpuMedianMs = World < 0.0 ? World : Cpu / 5.0;
	Each.ProcessCpuMs = 1.5 * Cpu;
	Each.BotBytesMedian = 7000.0;
	Each.BotBytesMax = 7500.0;
	Each.ZoneBytesPerConnection = 7100.0;
	Each.ResidentMb = 100.0;
	Each.LoadBefore = "3.00 2.00 1.00";
	Each.LoadAfter = "4.00 2.50 1.10";
	return Each;
}

TEST(VandrelLoadReport, PrintsARunsLineWithItsPhases)
{
	// The whole text is compared, padding included, so a changed column width fails here. The
	// process cpu of 15.00 is 1.5 times 10.
	EXPECT_EQ(
	    FormatResult(Result(50, 10.0, 4.0)),
	    "Spread    50 |    600 frames, median   11.00 ms, p99   20.00 ms, cpu   10.00 ms (mean   10.00), "
	    "network   2.50 ms (p99   5.00) | bytes/s per client: median     7000, max     7500 (zone:     7100) "
	    "| "
	    "resident    100 MB | dropped 0 | world   4.00 ms (p99   8.00), cpu of world   3.50, network   2.00, "
	    "process cpu   15.00 ms | "
	    "load 3.00 2.00 1.00 -> 4.00 2.50 1.10");
	// A zone that does not measure its world's tick.
	EXPECT_NE(FormatResult(Result(50, 10.0, -1.0))
	              .find("| world      - ms (p99      -), cpu of world      -, network      -, process cpu"),
	          std::string::npos);
	FResult Failed = Result(500, 10.0, 4.0);
	// The figures stay filled in on purpose: the line must leave them out and give the failure and
	// the load instead.
	Failed.bMeasured = false;
	Failed.Failure = "499 of 500 joined";
	EXPECT_EQ(FormatResult(Failed),
	          "Spread   500 | not measured: 499 of 500 joined | load 3.00 2.00 1.00 -> 4.00 2.50 1.10");
}

TEST(VandrelLoadReport, PrintsEachFiguresRatioThisBuildOverTheOther)
{
	// With Cpu 8 against 10, the frame medians are 9 and 11, and 9 / 11 rounds to 0.82, while p99
	// is 16 / 20 = 0.80. Other has no world figures, so those ratios print as "-" although This
	// has them.
	FResult This = Result(150, 8.0, 3.0);
	This.LoadBefore = "9.00 8.00 7.00";
	// Dropped is printed as two counts, not as a ratio, which would divide by the other build's 0.
	This.Dropped = 1;
	const FResult Other = Result(150, 10.0, -1.0);
	EXPECT_EQ(FormatRatio(This, Other),
	          "Spread   150 | median 0.82, p99 0.80, cpu 0.80 (mean 0.80), network 0.80 (p99 0.80) | "
	          "bytes/s per client: median 1.00, max 1.00 | resident 1.00 | dropped 1 and 0 | world -, "
	          "cpu of world -, network -, process cpu 0.80 | load 9.00 8.00 7.00 -> 4.00 2.50 1.10 and 3.00 "
	          "2.00 1.00 -> 4.00 2.50 1.10");
	FResult Unmeasured = Other;
	Unmeasured.bMeasured = false;
	EXPECT_EQ(FormatRatio(This, Unmeasured),
	          "Spread   150 | no ratio: the other build's run was not measured");
	// Swapping the arguments changes which build the message names.
	EXPECT_EQ(FormatRatio(Unmeasured, This), "Spread   150 | no ratio: this build's run was not measured");
}

TEST(VandrelLoadReport, SumsUpTheRoundsOfAPair)
{
	// The median cpu is 22 here and 25 for the other build, so the frame medians are 23 and 26,
	// and 23 / 26 gives 0.88.
	const std::vector<FResult> This{Result(500, 20.0, 8.0), Result(500, 24.0, 9.0), Result(500, 22.0, 10.0)};
	const std::vector<FResult> Other{Result(500, 25.0, -1.0), Result(500, 30.0, -1.0),
	                                 Result(500, 20.0, -1.0)};
	const std::string Line = FormatRounds(This, Other);
	EXPECT_EQ(
	    Line.rfind(
	        "Spread   500 | 3 rounds, medians this and other: median 23.00 ms and 26.00 ms (0.88), "
	        "p99 44.00 ms and 50.00 ms (0.88), cpu 22.00 ms and 25.00 ms (0.88), world 9.00 ms and - (-), ",
	        0),
	    0u)
	    << Line;
	// These ratios are taken round by round: 20 / 25 = 0.80, 24 / 30 = 0.80 and 22 / 20 = 1.10.
	// Their median, 0.80, differs from the 0.88 between the medians, so the two must not be
	// swapped.
	EXPECT_NE(Line.find("| cpu ratios 0.80 to 1.10 (median 0.80)"), std::string::npos) << Line;
	EXPECT_NE(Line.find("| most bytes/s a bot 7500 and 7500 | dropped 0"), std::string::npos) << Line;
}

TEST(VandrelLoadReport, GrowthGivesTheCpuOfAnAddedPlayerFromTheSmallestCount)
{
	// Given out of order, two rounds of 50 (the median of two: their mean).
	const std::vector<FResult> Runs{Result(500, 25.0, 1.0), Result(1, 5.0, 1.0), Result(50, 9.0, 1.0),
	                                Result(50, 7.0, 1.0)};
	const std::vector<std::string> Lines = FormatGrowth(Runs);
	// Fatal, because the lines below index into Lines.
	ASSERT_EQ(Lines.size(), 3u);
	// The smallest count is the base for the others, so its own line has no figure for an added
	// player.
	EXPECT_EQ(Lines[0], "Spread     1 | cpu    5.00 ms,   5.000 ms a player");
	// The two rounds of 50 average (9 + 7) / 2 = 8 ms. That is 8 / 50 = 0.160 a player, and (8 -
	// 5) / (50 - 1) = 0.061 for an added one.
	EXPECT_EQ(Lines[1],
	          "Spread    50 | cpu    8.00 ms,   0.160 ms a player,   0.061 ms an added player (over 1)");
	// Growth is measured from the smallest count, not from the line before: (25 - 5) / (500 - 1) =
	// 0.040, whereas starting from 50 would give (25 - 8) / 450 = 0.038.
	EXPECT_EQ(Lines[2],
	          "Spread   500 | cpu   25.00 ms,   0.050 ms a player,   0.040 ms an added player (over 1)");
	// One count alone has no growth to show.
	EXPECT_TRUE(FormatGrowth({Result(500, 25.0, 1.0)}).empty());
}
} // namespace
