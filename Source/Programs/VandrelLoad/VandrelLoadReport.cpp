/*
 * Turns the load runner's text into values and its results into text. Command-line words become an
 * FSettings, a build's path becomes its pair of programs and a zone's frame lines become FFrames;
 * measured results come back as lines for one run, two builds compared, several rounds, or growth
 * with the number of players. Input that cannot be used is answered with an empty optional or an
 * error message, and nothing here prints. In results a negative figure stands for a missing one,
 * and the ratio and millisecond helpers show it as a dash.
 */
#include "VandrelLoadReport.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace VandrelLoad
{
// Empty parts are dropped, so "a,,b" gives two parts and an empty text none. A caller that must
// refuse stray separators has to look at the text itself, as ParseCpuList does.
std::vector<std::string> Split(const std::string& Text, char By)
{
	std::vector<std::string> Parts;
	std::stringstream Stream(Text);
	for (std::string Part; std::getline(Stream, Part, By);)
	{
		if (!Part.empty())
		{
			Parts.push_back(Part);
		}
	}
	return Parts;
}

namespace
{
namespace fs = std::filesystem;

// The attribute has the compiler check each call's arguments against its format. It stands on a
// declaration of its own because GCC does not take it on a definition.
std::string Printed(const char* Format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char* Format, ...)
{
	char Buffer[1024];
	va_list Arguments;
	va_start(Arguments, Format);
	// Longer text is cut to 1,023 characters and the closing zero.
	std::vsnprintf(Buffer, sizeof(Buffer), Format, Arguments);
	va_end(Arguments);
	return Buffer;
}

std::optional<int> WholeNumber(const std::string& Text)
{
	int Value = 0;
	const char* End = Text.data() + Text.size();
	const auto [Stop, Error] = std::from_chars(Text.data(), End, Value);
	// The whole text has to be the number: "12x" stops before the end, and a value too large for
	// an int sets Error. A minus sign is accepted, so callers check the range themselves.
	if (Text.empty() || Error != std::errc() || Stop != End)
	{
		return std::nullopt;
	}
	return Value;
}

std::optional<double> Number(const std::string& Text)
{
	if (Text.empty())
	{
		return std::nullopt;
	}
	char* Stop = nullptr;
	const double Value = std::strtod(Text.c_str(), &Stop);
	// Trailing characters leave Stop short of the end. A NaN is the one value unequal to itself,
	// and is refused because it would slip through the range checks of the callers.
	if (Stop != Text.c_str() + Text.size() || !(Value == Value))
	{
		return std::nullopt;
	}
	return Value;
}

// Reads "<this build's cores>[:<the other's>]". "2-5:8" gives This 2, 3, 4, 5 and Other 8; without
// a colon both builds get the same list. A colon with nothing on one side fails, as ParseCpuList
// refuses an empty text.
std::optional<FCpuSets> ParseCpuSets(const std::string& Text)
{
	const size_t Colon = Text.find(':');
	FCpuSets Sets;
	// The text is kept because ParseArguments later looks for the colon in it.
	Sets.Text = Text;
	const std::optional<std::vector<int>> This = ParseCpuList(Text.substr(0, Colon));
	const std::optional<std::vector<int>> Other =
	    Colon == std::string::npos ? This : ParseCpuList(Text.substr(Colon + 1));
	if (!This.has_value() || !Other.has_value())
	{
		return std::nullopt;
	}
	Sets.This = *This;
	Sets.Other = *Other;
	return Sets;
}

// "x.xx", or "-" when either figure is missing.
std::string Ratio(double This, double Other)
{
	// An Other of zero gives the dash too, which avoids the division. 12 ms over 16 ms prints
	// 0.75, so below one means this build's figure is the smaller.
	return This < 0.0 || Other <= 0.0 ? std::string("-") : Printed("%.2f", This / Other);
}

std::string Milliseconds(double Value)
{
	return Value < 0.0 ? std::string("-") : Printed("%.2f ms", Value);
}

// Of a few rounds' figures (of two, their mean); -1 of none.
double Median(std::vector<double> Values)
{
	if (Values.empty())
	{
		return -1.0;
	}
	// Values is the function's own copy, so sorting it leaves the caller's order alone.
	std::sort(Values.begin(), Values.end());
	const size_t Half = Values.size() / 2;
	// Of 1, 3, 4 and 10, Half is 2 and the result is (3 + 4) / 2 = 3.5; of 1, 3 and 4, Half is 1
	// and the result is 3.
	return Values.size() % 2 == 1 ? Values[Half] : (Values[Half - 1] + Values[Half]) / 2.0;
}

// Figure picks the member to read, so one function serves every figure. Runs that were not
// measured are left out; if none is left, Median's -1 goes on to print as a dash in Milliseconds
// and Ratio.
double MedianOf(const std::vector<FResult>& Runs, double FResult::*Figure)
{
	std::vector<double> Values;
	for (const FResult& Run : Runs)
	{
		if (Run.bMeasured)
		{
			Values.push_back(Run.*Figure);
		}
	}
	return Median(Values);
}
} // namespace

// Gives the cores in rising order, each once, or nothing if any part is malformed: "3,1-4" gives
// 1, 2, 3, 4.
std::optional<std::vector<int>> ParseCpuList(const std::string& Text)
{
	std::vector<int> Cpus;
	for (const std::string& Part : Split(Text, ','))
	{
		// A part without a dash is a range of one core. "-3" fails because the text before its
		// dash is empty, and "2-5-7" because "5-7" is no whole number.
		const size_t Dash = Part.find('-');
		const std::optional<int> First = WholeNumber(Part.substr(0, Dash));
		const std::optional<int> Last =
		    Dash == std::string::npos ? First : WholeNumber(Part.substr(Dash + 1));
		// A cpu_set_t holds 1,024 cores.
		if (!First.has_value() || !Last.has_value() || *First < 0 || *Last < *First || *Last >= 1024)
		{
			return std::nullopt;
		}
		for (int Cpu = *First; Cpu <= *Last; ++Cpu)
		{
			Cpus.push_back(Cpu);
		}
	}
	// Split has already dropped empty parts, so stray commas can only be found in the text. The
	// test for no cores comes first: it catches the empty text, on which front() and back() must
	// not be called.
	if (Cpus.empty() || Text.front() == ',' || Text.back() == ',' || Text.find(",,") != std::string::npos)
	{
		return std::nullopt;
	}
	std::sort(Cpus.begin(), Cpus.end());
	// unique removes only neighbouring duplicates, hence the sort before it.
	Cpus.erase(std::unique(Cpus.begin(), Cpus.end()), Cpus.end());
	return Cpus;
}

// A new switch needs its line here and its own branch in ParseArguments.
std::string Usage()
{
	return "VandrelLoad [--clients=1,50,150,500] [--layouts=Spread,Crowd] [--creatures=2000]\n"
	       "            [--rate=<bytes a second a player>] [--warmup=15] [--seconds=30] [--per-process=50]\n"
	       "            [--against=<another build's VandrelLoad or build folder>] [--pairing=turns|side]\n"
	       "            [--rounds=1] [--zone-cpus=<cores>[:<the other's>]] [--bots-cpus=<cores>[:<the "
	       "other's>]]\n"
	       "            [--zone-args=\"-onethread ...\"] [--against-zone-args=\"...\"] [--keep] [--help]\n"
	       "Cores are a list such as 2-5,8; after a colon, the other build's. With --against every layout\n"
	       "and count is run for both builds' zones (crowded ones always in turns) and each figure's ratio\n"
	       "printed, this build over the other. --zone-args go to this build's zone, --against-zone-args\n"
	       "to the other's.\n";
}

// Returns an empty string when all is well, otherwise the message for the first problem found.
// Settings is filled as the words are read, so after an error it may be partly changed. A repeated
// switch replaces what the earlier one set.
std::string ParseArguments(const std::vector<std::string>& Arguments, FSettings& Settings)
{
	for (const std::string& Word : Arguments)
	{
		// Only the first equals sign splits the word, so a value such as "-x=1" in --zone-args
		// keeps its own.
		const size_t Equals = Word.find('=');
		const std::string Name = Word.substr(0, Equals);
		const std::string Value = Equals == std::string::npos ? std::string() : Word.substr(Equals + 1);
		// Tells "--keep" from "--keep=", which has an empty value and ends as an unknown argument.
		const bool bHasValue = Equals != std::string::npos;
		auto Bad = [&Word](const char* Why) { return Word + ": " + Why; };
		// The lower bound is Least, so zero passes where the caller allows it. Into is written
		// only once the value has passed.
		auto Positive = [&](int& Into, int Least, const char* Why) -> std::string
		{
			const std::optional<int> Parsed = WholeNumber(Value);
			if (!Parsed.has_value() || *Parsed < Least)
			{
				return Bad(Why);
			}
			Into = *Parsed;
			return {};
		};
		std::string Error;
		if (!bHasValue && (Word == "--keep" || Word == "--help"))
		{
			(Word == "--keep" ? Settings.bKeep : Settings.bHelp) = true;
		}
		else if (!bHasValue)
		{
			Error = Bad("unknown argument (see --help)");
		}
		else if (Name == "--clients")
		{
			// The list given replaces the one already in Settings instead of adding to it.
			Settings.Clients.clear();
			for (const std::string& Each : Split(Value, ','))
			{
				const std::optional<int> Count = WholeNumber(Each);
				if (!Count.has_value() || *Count < 1)
				{
					return Bad("the counts of players are whole numbers from 1 up, separated by commas");
				}
				Settings.Clients.push_back(*Count);
			}
			if (Settings.Clients.empty())
			{
				Error = Bad("no count of players");
			}
		}
		else if (Name == "--layouts")
		{
			Settings.Layouts = Split(Value, ',');
			const bool bKnown =
			    std::all_of(Settings.Layouts.begin(), Settings.Layouts.end(),
			                [](const std::string& Each) { return Each == "Spread" || Each == "Crowd"; });
			// all_of is true of an empty list, so emptiness needs its own test.
			if (Settings.Layouts.empty() || !bKnown)
			{
				Error = Bad("the layouts are Spread and Crowd, separated by commas");
			}
		}
		else if (Name == "--creatures")
		{
			Error = Positive(Settings.Creatures, 0, "the creatures are a whole number from 0 up");
		}
		else if (Name == "--rate")
		{
			int Rate = 0;
			Error = Positive(Rate, 1, "the rate is a whole number of bytes a second, from 1 up");
			Settings.Rate = Rate;
		}
		else if (Name == "--warmup" || Name == "--seconds")
		{
			const std::optional<double> Seconds = Number(Value);
			const bool bWarmup = Name == "--warmup";
			// A warm-up of zero is allowed, but the window has to be longer than zero.
			if (!Seconds.has_value() || *Seconds < 0.0 || (!bWarmup && *Seconds <= 0.0))
			{
				Error = Bad(bWarmup ? "the warm-up is a number of seconds from 0 up"
				                    : "the window is a number of seconds above 0");
			}
			else
			{
				(bWarmup ? Settings.Warmup : Settings.Seconds) = *Seconds;
			}
		}
		else if (Name == "--per-process")
		{
			Error = Positive(Settings.PerProcess, 1, "the bots a process are a whole number from 1 up");
		}
		else if (Name == "--rounds")
		{
			Error = Positive(Settings.Rounds, 1, "the rounds are a whole number from 1 up");
		}
		else if (Name == "--zone-exe" || Name == "--bots-exe" || Name == "--against")
		{
			if (Value.empty())
			{
				Error = Bad("needs a path");
			}
			(Name == "--zone-exe"   ? Settings.ZoneExe
			 : Name == "--bots-exe" ? Settings.BotsExe
			                        : Settings.Against) = Value;
		}
		else if (Name == "--pairing")
		{
			if (Value != "turns" && Value != "side")
			{
				Error = Bad("the pairing is turns or side");
			}
			Settings.Pairing = Value == "side" ? EPairing::Side : EPairing::Turns;
		}
		else if (Name == "--zone-cpus" || Name == "--bots-cpus")
		{
			const std::optional<FCpuSets> Sets = ParseCpuSets(Value);
			if (!Sets.has_value())
			{
				Error =
				    Bad("the cores are a list such as 2-5,8 (from 0 to 1023), and after a colon the other "
				        "build's");
			}
			else
			{
				(Name == "--zone-cpus" ? Settings.ZoneCpus : Settings.BotsCpus) = *Sets;
			}
		}
		else if (Name == "--zone-args" || Name == "--against-zone-args")
		{
			// The value is cut at every space, so one argument for the zone cannot contain a
			// space. Split leaves no empty words, which is what lets the check below read Each[0].
			const std::vector<std::string> Words = Split(Value, ' ');
			// A word without a dash would be taken for the zone's map.
			if (std::any_of(Words.begin(), Words.end(),
			                [](const std::string& Each) { return Each[0] != '-'; }))
			{
				Error = Bad("each of the zone's arguments starts with a dash, as -onethread does");
			}
			(Name == "--zone-args" ? Settings.ZoneArgs : Settings.AgainstZoneArgs) = Words;
		}
		else
		{
			Error = Bad("unknown argument (see --help)");
		}
		if (!Error.empty())
		{
			return Error;
		}
	}
	// These checks wait until all words are read, so --against may come after the switches that
	// depend on it.
	if (Settings.Against.empty())
	{
		if (!Settings.AgainstZoneArgs.empty())
		{
			return "--against-zone-args: needs --against";
		}
		if (Settings.Pairing == EPairing::Side)
		{
			return "--pairing=side: needs --against";
		}
		for (const FCpuSets* Sets : {&Settings.ZoneCpus, &Settings.BotsCpus})
		{
			// The lists cannot answer this: "2-5" and "2-5:2-5" give the same cores, and only the
			// text shows that the other build's were named.
			if (Sets->Text.find(':') != std::string::npos)
			{
				return Sets->Text + ": the other build's cores need --against";
			}
		}
	}
	return {};
}

// A folder is searched itself and then in its Source/Programs; for a file, the folder it lies in
// is searched, whatever the file's name. On failure Error holds the message.
std::optional<FPrograms> FindPrograms(const std::string& Path, std::string& Error)
{
	// With an error code these queries do not throw; a path that cannot be examined counts as
	// neither folder nor file and gets the message below.
	std::error_code Ignored;
	const fs::path Given(Path);
	std::vector<fs::path> Folders;
	if (fs::is_directory(Given, Ignored))
	{
		Folders = {Given, Given / "Source" / "Programs"};
	}
	else if (fs::is_regular_file(Given, Ignored))
	{
		Folders = {Given.parent_path()};
	}
	else
	{
		Error = Path + ": no such program or build folder";
		return std::nullopt;
	}
	for (const fs::path& Folder : Folders)
	{
		const fs::path Zone = Folder / "VandrelLoadZone";
		const fs::path Bots = Folder / "VandrelLoadBots";
		// Both programs must be executable in the same folder, so a zone is never paired with bots
		// from the other folder.
		if (access(Zone.c_str(), X_OK) == 0 && access(Bots.c_str(), X_OK) == 0)
		{
			return FPrograms{Zone.string(), Bots.string()};
		}
	}
	Error = Path +
	        ": no VandrelLoadZone and VandrelLoadBots beside it or in its Source/Programs (a build with "
	        "-DVANDREL_BENCHMARKS=ON makes them)";
	return std::nullopt;
}

// A line has seven fields, eight with the world's time, or ten with the two CPU figures as well.
// Nine is refused because those two come only as a pair. Figures a shorter line lacks keep
// FFrame's defaults.
std::optional<FFrame> ParseFrameLine(const std::string& Line)
{
	const std::vector<std::string> Fields = Split(Line, ',');
	if (Fields.size() < 7 || Fields.size() > 10 || Fields.size() == 9)
	{
		return std::nullopt;
	}
	// The values fill FFrame's first members by position, so their order there has to match the
	// line's. Text that is not a number reads as 0.
	FFrame Frame{std::atof(Fields[0].c_str()), std::atof(Fields[1].c_str()), std::atof(Fields[2].c_str()),
	             std::atoi(Fields[3].c_str()), std::atof(Fields[4].c_str()), std::atof(Fields[5].c_str()),
	             std::atof(Fields[6].c_str())};
	if (Fields.size() >= 8)
	{
		Frame.WorldMs = std::atof(Fields[7].c_str());
	}
	if (Fields.size() == 10)
	{
		Frame.WorldCpuMs = std::atof(Fields[8].c_str());
		Frame.NetCpuMs = std::atof(Fields[9].c_str());
	}
	return Frame;
}

// Takes the nearest actual value, without interpolating, for a Fraction from 0 to 1. Unlike Median
// it gives 0 for no values.
double Percentile(std::vector<double> Values, double Fraction)
{
	if (Values.empty())
	{
		return 0.0;
	}
	std::sort(Values.begin(), Values.end());
	// Adding 0.5 before the cut rounds to the nearest index: 200 values at 0.99 give 197.01 + 0.5,
	// so index 197. Four values at 0.5 give index 2, the upper of the middle two. The min keeps
	// the index inside the list.
	const size_t Index = std::min(
	    Values.size() - 1, static_cast<size_t>(Fraction * static_cast<double>(Values.size() - 1) + 0.5));
	return Values[Index];
}

std::string FormatResult(const FResult& Result)
{
	std::string Line = Printed("%-6s %5d | ", Result.Layout.c_str(), Result.Clients);
	// A run that was measured shows its figures even if it also carries a failure.
	if (!Result.Failure.empty() && !Result.bMeasured)
	{
		Line += "not measured: " + Result.Failure;
	}
	else
	{
		Line += Printed(
		    "%6d frames, median %7.2f ms, p99 %7.2f ms, cpu %7.2f ms (mean %7.2f), "
		    "network %6.2f ms (p99 %6.2f) | bytes/s per client: median %8.0f, max %8.0f (zone: %8.0f) | "
		    "resident %6.0f MB | dropped %d | ",
		    Result.Frames, Result.MedianMs, Result.P99Ms, Result.CpuMedianMs, Result.CpuMeanMs,
		    Result.NetMedianMs, Result.NetP99Ms, Result.BotBytesMedian, Result.BotBytesMax,
		    Result.ZoneBytesPerConnection, Result.ResidentMb, Result.Dropped);
		// The dashes are padded to the width of the figures, so that the columns of successive
		// lines stay aligned.
		Line += Result.WorldMedianMs < 0.0
		            ? std::string("world      - ms (p99      -)")
		            : Printed("world %6.2f ms (p99 %6.2f)", Result.WorldMedianMs, Result.WorldP99Ms);
		// The world's CPU figure decides for both, as the two arrive together in a frame line.
		Line += Result.WorldCpuMedianMs < 0.0 ? std::string(", cpu of world      -, network      -")
		                                      : Printed(", cpu of world %6.2f, network %6.2f",
		                                                Result.WorldCpuMedianMs, Result.NetCpuMedianMs);
		Line += Printed(", process cpu %7.2f ms", Result.ProcessCpuMs);
	}
	Line += " | load " + Result.LoadBefore + " -> " + Result.LoadAfter;
	return Line;
}

std::string FormatRatio(const FResult& This, const FResult& Other)
{
	std::string Line = Printed("%-6s %5d | ", This.Layout.c_str(), This.Clients);
	// If neither run was measured, the message names this build's.
	if (!This.bMeasured || !Other.bMeasured)
	{
		return Line + "no ratio: " + (This.bMeasured ? "the other build's" : "this build's") +
		       " run was not measured";
	}
	Line += "median " + Ratio(This.MedianMs, Other.MedianMs) + ", p99 " + Ratio(This.P99Ms, Other.P99Ms) +
	        ", cpu " + Ratio(This.CpuMedianMs, Other.CpuMedianMs) + " (mean " +
	        Ratio(This.CpuMeanMs, Other.CpuMeanMs) + "), network " +
	        Ratio(This.NetMedianMs, Other.NetMedianMs) + " (p99 " + Ratio(This.NetP99Ms, Other.NetP99Ms) +
	        ") | bytes/s per client: median " + Ratio(This.BotBytesMedian, Other.BotBytesMedian) + ", max " +
	        Ratio(This.BotBytesMax, Other.BotBytesMax) + " | resident " +
	        Ratio(This.ResidentMb, Other.ResidentMb) +
	        Printed(" | dropped %d and %d | ", This.Dropped, Other.Dropped) + "world " +
	        Ratio(This.WorldMedianMs, Other.WorldMedianMs) + ", cpu of world " +
	        Ratio(This.WorldCpuMedianMs, Other.WorldCpuMedianMs) + ", network " +
	        Ratio(This.NetCpuMedianMs, Other.NetCpuMedianMs) + ", process cpu " +
	        Ratio(This.ProcessCpuMs, Other.ProcessCpuMs) + " | load " + This.LoadBefore + " -> " +
	        This.LoadAfter + " and " + Other.LoadBefore + " -> " + Other.LoadAfter;
	return Line;
}

// At least one list must hold a run, because the heading is taken from its first. The lists are
// matched by position: the same index is the same round.
std::string FormatRounds(const std::vector<FResult>& This, const std::vector<FResult>& Other)
{
	const FResult& First = This.empty() ? Other.front() : This.front();
	std::string Line = Printed("%-6s %5d | %zu rounds, medians this and other: ", First.Layout.c_str(),
	                           First.Clients, std::max(This.size(), Other.size()));
	auto Both = [&](const char* Name, double FResult::*Figure)
	{
		// This is the ratio of the two medians, which can differ from the median of the rounds'
		// ratios further down. With CPU times of 10 and 30 against 10 and 20, the medians 20 and
		// 15 give 1.33, while the rounds' ratios 1.00 and 1.50 have the median 1.25.
		const double Mine = MedianOf(This, Figure);
		const double Theirs = MedianOf(Other, Figure);
		return std::string(Name) + " " + Milliseconds(Mine) + " and " + Milliseconds(Theirs) + " (" +
		       Ratio(Mine, Theirs) + ")";
	};
	Line += Both("median", &FResult::MedianMs) + ", " + Both("p99", &FResult::P99Ms) + ", " +
	        Both("cpu", &FResult::CpuMedianMs) + ", " + Both("world", &FResult::WorldMedianMs) + ", " +
	        Both("cpu of world", &FResult::WorldCpuMedianMs) + ", " +
	        Both("cpu of network", &FResult::NetCpuMedianMs) + ", " +
	        Both("process cpu", &FResult::ProcessCpuMs);
	std::vector<double> Ratios;
	int Dropped = 0;
	// Only rounds present in both lists are paired. Drops are counted for each such pair, measured
	// or not, but a ratio needs both runs measured and a divisor above zero.
	for (size_t Round = 0; Round < std::min(This.size(), Other.size()); ++Round)
	{
		Dropped += This[Round].Dropped + Other[Round].Dropped;
		if (This[Round].bMeasured && Other[Round].bMeasured && Other[Round].CpuMedianMs > 0.0)
		{
			Ratios.push_back(This[Round].CpuMedianMs / Other[Round].CpuMedianMs);
		}
	}
	if (!Ratios.empty())
	{
		Line += Printed(" | cpu ratios %.2f to %.2f (median %.2f)",
		                *std::min_element(Ratios.begin(), Ratios.end()),
		                *std::max_element(Ratios.begin(), Ratios.end()), Median(Ratios));
	}
	// The median over the rounds of each round's busiest bot, not the highest of all rounds.
	const double BytesThis = MedianOf(This, &FResult::BotBytesMax);
	const double BytesOther = MedianOf(Other, &FResult::BotBytesMax);
	Line += Printed(" | most bytes/s a bot %.0f and %.0f | dropped %d", BytesThis, BytesOther, Dropped);
	return Line;
}

// Shows how CPU time grows with the number of players. Runs are grouped by count alone and
// labelled with the layout of the group's first run, so the caller should pass runs of one layout.
std::vector<std::string> FormatGrowth(const std::vector<FResult>& Runs)
{
	std::map<int, std::vector<FResult>> ByCount;
	for (const FResult& Run : Runs)
	{
		if (Run.bMeasured)
		{
			ByCount[Run.Clients].push_back(Run);
		}
	}
	std::vector<std::string> Lines;
	// Growth needs two different counts; with fewer there are no lines.
	if (ByCount.size() < 2)
	{
		return Lines;
	}
	// A map keeps its keys in rising order, so its first entry is the smallest count, the base for
	// the cost of an added player.
	const int Smallest = ByCount.begin()->first;
	const double SmallestCpu = MedianOf(ByCount.begin()->second, &FResult::CpuMedianMs);
	for (const auto& [Clients, Each] : ByCount)
	{
		const double Cpu = MedianOf(Each, &FResult::CpuMedianMs);
		std::string Line = Printed("%-6s %5d | cpu %7.2f ms, %7.3f ms a player", Each.front().Layout.c_str(),
		                           Clients, Cpu, Cpu / Clients);
		// The base itself is skipped, as its difference in players would be a division by zero.
		// With 2.00 ms for 1 player and 11.80 ms for 50, an added player costs 9.80 / 49 = 0.200
		// ms, against 0.236 ms a player overall.
		if (Clients != Smallest)
		{
			Line += Printed(", %7.3f ms an added player (over %d)",
			                (Cpu - SmallestCpu) / (Clients - Smallest), Smallest);
		}
		Lines.push_back(Line);
	}
	return Lines;
}
} // namespace VandrelLoad
