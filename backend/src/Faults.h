#pragma once

// Faults a test (or a run of the main job) sets on a named route, to show what a
// client does when the service is slow, silent, cut off or failing:
//   delay  wait Ms milliseconds, then answer as usual
//   hang   no answer: the connection is held for Seconds (until the program
//          stops when 0) and then reset
//   drop   no answer: the connection is reset at once, before a byte of it
//   cut    the status line, the headers and part of the body, then the
//          connection is closed
//   fail   answer Status (503 when unset) with a sentence, and Retry-After when
//          RetryAfter is set; the request is not carried out
// For hang, drop and cut, bApply tells whether the request is carried out (and
// committed) before its answer is lost: a "dropped answer" of a write that did
// happen. A fault serves Times requests (0: every request until cleared).

#include "Json.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace VandrelBackend
{
enum class EFaultAction
{
	Delay,
	Hang,
	Drop,
	Cut,
	Fail,
};

struct FFault
{
	int Id = 0;
	std::string Route;
	EFaultAction Action = EFaultAction::Fail;
	int Times = 1;
	bool bApply = true;
	long long Ms = 0;
	double Seconds = 0.0;
	int Status = 503;
	int RetryAfter = -1;

	FJson Describe() const;
	// {"route","action","times"?,"apply"?,"ms"?,"seconds"?,"status"?,"retry_after"?}
	static std::optional<FFault> FromJson(const FJson& Object, std::string& Error);
	// "route=action[,times=N][,apply=0|1][,ms=N][,seconds=N][,status=N][,retry_after=N]"
	static std::optional<FFault> FromSwitch(const std::string& Text, std::string& Error);
};

class FFaultTable
{
public:
	int Add(FFault Fault);
	void Clear();
	std::vector<FFault> List() const;
	// The first fault set on the route, used once.
	std::optional<FFault> Take(const std::string& Route);

	// Waits Seconds (0: until Stop), or less when the program stops. False when stopping.
	bool Wait(double Seconds);
	void Stop();

private:
	mutable std::mutex Mutex;
	std::condition_variable Stopping;
	bool bStopping = false;
	int NextId = 1;
	std::vector<FFault> Faults;
};
} // namespace VandrelBackend
