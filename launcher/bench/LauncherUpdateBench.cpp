// A good update of a whole release against the loopback bucket, timed as whole
// processes beside the plain tools doing the same transfer: curl fetching every
// file over a connection of its own, then sha256sum checking them. Each round
// runs both on a fresh installation, in turn, and the ratio is taken round by
// round so a machine whose speed drifts still compares like with like. The
// bucket speaks HTTPS, as the release bucket does, unless --http is given.
//
//   VandrelLauncherUpdateBench [--rounds N] [--files N] [--megabytes N] [--http]
//                              [--launcher-only]
#include "FakeBucket.h"
#include "LauncherInstall.h"
#include "ReleaseFixture.h"
#include "TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace vdl::test;
namespace fs = std::filesystem;

struct Options
{
	int rounds = 5;
	int files = 800;
	int megabytes = 200;
	bool https = true;
	bool launcherOnly = false; // for a profiler: the launcher's rounds alone
};

Options ReadOptions(int argc, char** argv)
{
	Options o;
	for (int i = 1; i < argc; ++i)
	{
		if (std::strcmp(argv[i], "--http") == 0)
		{
			o.https = false;
		}
		else if (std::strcmp(argv[i], "--launcher-only") == 0)
		{
			o.launcherOnly = true;
		}
		else if (i + 1 >= argc)
		{
			break;
		}
		else if (std::strcmp(argv[i], "--rounds") == 0)
		{
			o.rounds = std::max(1, std::atoi(argv[++i]));
		}
		else if (std::strcmp(argv[i], "--files") == 0)
		{
			o.files = std::max(1, std::atoi(argv[++i]));
		}
		else if (std::strcmp(argv[i], "--megabytes") == 0)
		{
			o.megabytes = std::max(1, std::atoi(argv[++i]));
		}
	}
	return o;
}

// Content that no compressor or cache along the way can shortcut.
std::string RandomBytes(std::mt19937_64& random, size_t size)
{
	std::string bytes(size, '\0');
	for (size_t i = 0; i < size; i += 8)
	{
		const uint64_t v = random();
		std::memcpy(bytes.data() + i, &v, std::min<size_t>(8, size - i));
	}
	return bytes;
}

double Seconds(std::chrono::steady_clock::duration d)
{
	return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> v)
{
	std::sort(v.begin(), v.end());
	const size_t n = v.size();
	return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

struct Timing
{
	double wall = -1.0; // -1 when the run did not end in a verified update
	double processor = 0.0;
};

// The launcher's whole run on a fresh installation.
Timing TimeLauncher(FakeBucket& bucket, const Release& release)
{
	LauncherInstall install(bucket.Url(""));
	const auto start = std::chrono::steady_clock::now();
	const ProcessResult r = install.Run({"-console"});
	Timing t{Seconds(std::chrono::steady_clock::now() - start), r.userSeconds + r.systemSeconds};
	if (r.exitCode != 0 || r.output.find("  Update complete\n") == std::string::npos)
	{
		std::fprintf(stderr, "the launcher's run failed:\n%s\n", r.output.c_str());
		return Timing{};
	}
	for (const auto& c : release.chunks)
	{
		if (!fs::exists(install.Content(c.name)) ||
		    fs::file_size(install.Content(c.name)) != c.content.size())
		{
			std::fprintf(stderr, "the launcher left %s incomplete\n", c.name.c_str());
			return Timing{};
		}
	}
	return t;
}

// curl over one connection per file into a fresh folder, then sha256sum
// checking every file against the release.
Timing TimeTools(FakeBucket& bucket, const Release& release)
{
	ScratchFolder scratch;
	std::ostringstream config;
	config << "header = \"Connection: close\"\n"
	       << "cacert = \"" << FakeBucket::CertificateFile() << "\"\n";
	std::ostringstream sums;
	for (const auto& c : release.chunks)
	{
		config << "url = \"" << bucket.Url("/client/chunks/" + release.version + "/" + c.name) << "\"\n"
		       << "output = \"" << scratch.Join(c.name) << "\"\n";
		sums << HexSha256(c.content) << "  " << scratch.Join(c.name) << "\n";
	}
	WriteBytes(scratch.Join("curl.config"), config.str());
	WriteBytes(scratch.Join("sums"), sums.str());
	const auto start = std::chrono::steady_clock::now();
	const ProcessResult got = RunProgram(
	    "/usr/bin/curl", {"--silent", "--show-error", "--fail", "--config", scratch.Join("curl.config")},
	    {"PATH=/usr/bin:/bin"});
	const ProcessResult checked = RunProgram(
	    "/usr/bin/sha256sum", {"--check", "--quiet", scratch.Join("sums")}, {"PATH=/usr/bin:/bin"});
	Timing t{Seconds(std::chrono::steady_clock::now() - start),
	         got.userSeconds + got.systemSeconds + checked.userSeconds + checked.systemSeconds};
	if (got.exitCode != 0 || checked.exitCode != 0)
	{
		std::fprintf(stderr, "the tools failed:\n%s\n%s\n", got.output.c_str(), checked.output.c_str());
		return Timing{};
	}
	return t;
}

void PrintSpread(const char* what, const std::vector<double>& v, const char* unit)
{
	std::printf("%-28s median %.3f%s (%.3f to %.3f)\n", what, Median(v), unit,
	            *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
}

} // namespace

int main(int argc, char** argv)
{
	const Options options = ReadOptions(argc, argv);
	std::mt19937_64 random(20260301);
	Release release;
	const size_t each = static_cast<size_t>(options.megabytes) * 1000000 / static_cast<size_t>(options.files);
	for (int i = 0; i < options.files; ++i)
	{
		char name[32];
		std::snprintf(name, sizeof name, "pakchunk%04d.pak", i);
		release.chunks.push_back({name, RandomBytes(random, each)});
	}
	FakeBucket bucket(options.https ? FakeBucket::Scheme::Https : FakeBucket::Scheme::Http);
	release.Publish(bucket);
	std::printf("a good update of %d files, %d MB in all, against the loopback bucket over %s\n",
	            options.files, options.megabytes, options.https ? "HTTPS" : "HTTP");

	if (options.launcherOnly)
	{
		for (int round = 0; round < options.rounds; ++round)
		{
			const Timing a = TimeLauncher(bucket, release);
			std::printf("round %d: launcher %.3f s\n", round + 1, a.wall);
		}
		return 0;
	}
	// One round of each first, so both start with warm caches.
	if (TimeLauncher(bucket, release).wall < 0 || TimeTools(bucket, release).wall < 0)
	{
		return 1;
	}
	std::vector<double> launcher;
	std::vector<double> tools;
	std::vector<double> launcherCpu;
	std::vector<double> toolsCpu;
	std::vector<double> ratios;
	for (int round = 0; round < options.rounds; ++round)
	{
		const Timing a = TimeLauncher(bucket, release);
		const Timing b = TimeTools(bucket, release);
		if (a.wall < 0 || b.wall < 0)
		{
			return 1;
		}
		launcher.push_back(a.wall);
		tools.push_back(b.wall);
		launcherCpu.push_back(a.processor);
		toolsCpu.push_back(b.processor);
		ratios.push_back(a.wall / b.wall);
		std::printf("round %d: launcher %.3f s, curl + sha256sum %.3f s, ratio %.3f\n", round + 1, a.wall,
		            b.wall, a.wall / b.wall);
	}
	PrintSpread("launcher, wall", launcher, " s");
	PrintSpread("launcher, processor", launcherCpu, " s");
	PrintSpread("curl + sha256sum, wall", tools, " s");
	PrintSpread("curl + sha256sum, processor", toolsCpu, " s");
	PrintSpread("ratio of the walls", ratios, "");
	return 0;
}
