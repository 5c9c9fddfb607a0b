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
//
// Chaos is the same faults at random, from a seeded stream of its own (the
// program's --seed stream is left alone, so what a run records does not move
// with it): while it is on, every request of a route that is not a test route
// and has no fault set meets one with probability Rate: a drop before or after
// the request is carried out, a hang of HangSeconds (carried out or not), a cut
// answer (carried out or not), or a 500, 502, 503 or 504 that carries nothing
// out. The same seed and the same order of requests meet the same faults.

#include <cstdint>
#include <random>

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

// The action's word (as a fault is set, listed and logged) and whether the
// request's answer is lost; nothing for a word that names no action.
const char* FaultActionWord(EFaultAction Action);
std::optional<EFaultAction> FaultActionFromWord(const std::string& Word);
bool FaultLosesAnswer(EFaultAction Action);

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
	// A fail's refusal word: answered as {"detail":{"reason":Reason}} in place
	// of the sentence, so a client's handling of a word the service may send
	// can be shown; empty for the sentence.
	std::string Reason;
	// A fail's whole answer instead: this JSON body under Status (a stale read,
	// say); null for none.
	FJson Body;

	FJson Describe() const;
	// {"route","action","times"?,"apply"?,"ms"?,"seconds"?,"status"?,"retry_after"?,"reason"?,"body"?}
	static std::optional<FFault> FromJson(const FJson& Object, std::string& Error);
	// "route=action[,times=N][,apply=0|1][,ms=N][,seconds=N][,status=N][,retry_after=N][,reason=WORD]"
	static std::optional<FFault> FromSwitch(const std::string& Text, std::string& Error);
};

struct FChaos
{
	std::uint64_t Seed = 0;
	double Rate = 0.25;
	double HangSeconds = 3.0;

	FJson Describe() const;
	// {"seed","rate"?,"hang_seconds"?}; rate within 0..1, hang_seconds above 0.
	static std::optional<FChaos> FromJson(const FJson& Object, std::string& Error);
	// "SEED[,rate=R][,hang=S]"
	static std::optional<FChaos> FromSwitch(const std::string& Text, std::string& Error);
};

class FFaultTable
{
public:
	// Chaos on (replacing any earlier) and off; the faults it has served so far.
	void SetChaos(const FChaos& Chaos);
	void ClearChaos();
	std::optional<FChaos> GetChaos() const;
	long long GetChaosServed() const;

	int Add(FFault Fault);
	void Clear();
	std::vector<FFault> List() const;
	// The first fault set on the route, used once; else, under chaos, maybe one
	// drawn for it (never for a test route).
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
	std::optional<FChaos> Chaos;
	std::mt19937_64 ChaosStream;
	long long ChaosServed = 0;
};
} // namespace VandrelBackend
