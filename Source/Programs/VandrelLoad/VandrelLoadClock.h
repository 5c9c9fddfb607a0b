#pragma once

// Clocks and counters the load programs share: one monotonic clock for every
// process of a run (so that the runner can cut the same window out of the
// zone's frames and the bots' bytes), the calling thread's CPU time and the
// process's resident memory.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace VandrelLoad
{
inline double MonotonicSeconds()
{
	timespec Now{};
	clock_gettime(CLOCK_MONOTONIC, &Now);
	return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

inline double ThreadCpuSeconds()
{
	timespec Now{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
	return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

// VmRSS of /proc/<Pid>/status (0: this process) in kilobytes; 0 when unreadable.
inline int64_t ResidentKilobytes(int Pid = 0)
{
	char Path[64];
	if (Pid == 0)
	{
		std::snprintf(Path, sizeof(Path), "/proc/self/status");
	}
	else
	{
		std::snprintf(Path, sizeof(Path), "/proc/%d/status", Pid);
	}
	FILE* File = std::fopen(Path, "r");
	if (File == nullptr)
	{
		return 0;
	}
	char Line[256];
	int64_t Kilobytes = 0;
	while (std::fgets(Line, sizeof(Line), File) != nullptr)
	{
		if (std::strncmp(Line, "VmRSS:", 6) == 0)
		{
			Kilobytes = std::strtoll(Line + 6, nullptr, 10);
			break;
		}
	}
	std::fclose(File);
	return Kilobytes;
}
} // namespace VandrelLoad
