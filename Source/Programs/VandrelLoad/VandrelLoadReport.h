#pragma once

// The load runner's settings, its reading of the zone's frames and the lines it
// prints: plain functions, so that what the runner understands and how it
// reports can be checked without starting a zone.

#include <optional>
#include <string>
#include <vector>

namespace VandrelLoad
{
// The non-empty parts of Text between the separators.
std::vector<std::string> Split(const std::string& Text, char By);

enum class EPairing
{
	// One zone at a time: this build's, then the other's (the other's first in
	// every second round, so that neither always has the cooler minute).
	Turns,
	// Both zones at once, each with its own bots, measured over the same window.
	Side,
};

// A set of cores for this build's processes and, after a colon, for the other
// build's (one set alone is for both).
struct FCpuSets
{
	std::string Text;
	std::vector<int> This;
	std::vector<int> Other;
};

struct FSettings
{
	std::vector<int> Clients{1, 50, 150, 500};
	std::vector<std::string> Layouts{"Spread", "Crowd"};
	int Creatures = 2000;
	std::optional<int> Rate;
	double Warmup = 15.0;
	double Seconds = 30.0;
	int PerProcess = 50;
	bool bKeep = false;
	bool bHelp = false;
	std::string ZoneExe;
	std::string BotsExe;
	// Another build's VandrelLoad (or its build folder): every run is made for both.
	std::string Against;
	EPairing Pairing = EPairing::Turns;
	int Rounds = 1;
	FCpuSets ZoneCpus;
	FCpuSets BotsCpus;
	// Added to the command line of this build's zone and of the other's.
	std::vector<std::string> ZoneArgs;
	std::vector<std::string> AgainstZoneArgs;
};

// The runner's arguments (without the program's name) over the defaults in
// Settings. Returns the first argument it could not take and why, empty when
// it took them all.
std::string ParseArguments(const std::vector<std::string>& Arguments, FSettings& Settings);
std::string Usage();

// "2-5,8": the cores, each once, in rising order; nullopt for anything else.
std::optional<std::vector<int>> ParseCpuList(const std::string& Text);

// The zone and bots programs beside another build's VandrelLoad, or in its
// build folder's Source/Programs; the error says what is missing.
struct FPrograms
{
	std::string Zone;
	std::string Bots;
};
std::optional<FPrograms> FindPrograms(const std::string& Path, std::string& Error);

// One line of the zone's Saved/LoadFrames.csv. A zone built before the worlds'
// columns were there writes seven fields (the world's figures are then
// negative), one of an earlier step eight (without the CPU of the phases).
struct FFrame
{
	double Seconds = 0.0;
	double WorkMs = 0.0;
	double CpuMs = 0.0;
	int Joined = 0;
	double BytesSent = 0.0;
	double ResidentKb = 0.0;
	double NetMs = 0.0;
	double WorldMs = -1.0;
	double WorldCpuMs = -1.0;
	double NetCpuMs = -1.0;
};
std::optional<FFrame> ParseFrameLine(const std::string& Line);

double Percentile(std::vector<double> Values, double Fraction);

struct FResult
{
	std::string Layout;
	int Clients = 0;
	bool bMeasured = false;
	std::string Failure;
	int Frames = 0;
	double MedianMs = 0.0;
	double P99Ms = 0.0;
	double CpuMedianMs = 0.0;
	double CpuMeanMs = 0.0;
	double NetMedianMs = 0.0;
	double NetP99Ms = 0.0;
	// Negative: the zone did not measure its world's tick.
	double WorldMedianMs = -1.0;
	double WorldP99Ms = -1.0;
	// The game thread's CPU in the worlds' tick and the network phases (negative: not measured).
	double WorldCpuMedianMs = -1.0;
	double NetCpuMedianMs = -1.0;
	// Every thread of the zone's process (the game thread and any workers).
	double ProcessCpuMs = 0.0;
	double ZoneBytesPerConnection = 0.0;
	double BotBytesMedian = 0.0;
	double BotBytesMax = 0.0;
	double ResidentMb = 0.0;
	int Joined = 0;
	int Dropped = 0;
	std::string LoadBefore;
	std::string LoadAfter;
};

// A run's line, as the runner prints it for a single build.
std::string FormatResult(const FResult& Result);
// This build's figures over the other's, of one run of each.
std::string FormatRatio(const FResult& This, const FResult& Other);
// The median of each figure over the rounds of one layout and count, of both
// builds, and the range and median of the ratios of the game thread's CPU.
std::string FormatRounds(const std::vector<FResult>& This, const std::vector<FResult>& Other);
// The game thread's CPU per player from the smallest count to the largest (the
// median over the rounds of each count's runs, all of one layout and build):
// with the cost of a frame linear in players, the CPU an added player costs is
// the same at every count.
std::vector<std::string> FormatGrowth(const std::vector<FResult>& Runs);
} // namespace VandrelLoad
