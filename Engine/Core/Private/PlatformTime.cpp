/*
 * Supplies seconds and nanosecond cycles from the steady clock, or from a settable test clock
 * while bActive is true. Both readers check that flag on each call, so switching clocks takes
 * effect at the next reading.
 */
#include "HAL/PlatformTime.h"

#include "TestClockState.h"

#include <chrono>

namespace
{
double RealSeconds()
{
	using namespace std::chrono;
	// Set by the first call, so real seconds count from then, whereas Cycles64 counts from the
	// steady clock's own epoch.
	static const steady_clock::time_point Start = steady_clock::now();
	return duration<double>(steady_clock::now() - Start).count();
}
} // namespace

namespace Vandrel::TestClock
{
std::atomic<bool> bActive{false};
std::atomic<double> Now{0.0};
} // namespace Vandrel::TestClock

double FPlatformTime::Seconds()
{
	if (Vandrel::TestClock::bActive.load(std::memory_order_acquire))
	{
		return Vandrel::TestClock::Now.load(std::memory_order_acquire);
	}
	return RealSeconds();
}

uint64 FPlatformTime::Cycles64()
{
	if (Vandrel::TestClock::bActive.load(std::memory_order_acquire))
	{
		return static_cast<uint64>(Vandrel::TestClock::Now.load(std::memory_order_acquire) * 1e9);
	}
	using namespace std::chrono;
	return static_cast<uint64>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

double FPlatformTime::GetSecondsPerCycle64()
{
	return 1e-9;
}

void FPlatformTime::SetTestClock(double StartSeconds)
{
	// Stored before the flag, so a reader that sees the clock active also sees its start time.
	Vandrel::TestClock::Now.store(StartSeconds, std::memory_order_release);
	Vandrel::TestClock::bActive.store(true, std::memory_order_release);
}

void FPlatformTime::AdvanceTestClock(double DeltaSeconds)
{
	// The negated comparison rejects NaN along with zero and negative steps.
	if (!Vandrel::TestClock::bActive.load(std::memory_order_acquire) || !(DeltaSeconds > 0.0))
	{
		return;
	}
	double Old = Vandrel::TestClock::Now.load(std::memory_order_relaxed);
	// A failed exchange reloads Old, so concurrent advances add up.
	while (!Vandrel::TestClock::Now.compare_exchange_weak(Old, Old + DeltaSeconds, std::memory_order_acq_rel))
	{
	}
}

void FPlatformTime::ClearTestClock()
{
	Vandrel::TestClock::bActive.store(false, std::memory_order_release);
}

bool FPlatformTime::IsTestClockActive()
{
	return Vandrel::TestClock::bActive.load(std::memory_order_acquire);
}
