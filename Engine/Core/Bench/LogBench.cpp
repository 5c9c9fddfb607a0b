/*
 * Times a log line handed to a varying number of devices, against one its category turns away.
 * Devices are attached to GLog before the timed loop and detached after it, and the category's
 * verbosity is put back, so neither benchmark disturbs the other's setup.
 */
#include "Logging/LogMacros.h"
#include "Misc/OutputDeviceRedirector.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

DEFINE_LOG_CATEGORY_STATIC(LogBench, Log, All);

namespace
{
class FCountingDevice : public FOutputDevice
{
public:
	void Serialize(const TCHAR* V, ELogVerbosity::Type, const FName&) override { Units += V[0] != 0 ? 1 : 0; }
	bool CanBeUsedOnAnyThread() const override { return true; }
	uint64 Units = 0;
};

// One formatted line to N attached devices.
void LogDispatch(benchmark::State& State)
{
	std::vector<std::unique_ptr<FCountingDevice>> Devices;
	for (int64 Index = 0; Index < State.range(0); ++Index)
	{
		Devices.push_back(std::make_unique<FCountingDevice>());
		GLog->AddOutputDevice(Devices.back().get());
	}
	int32 Counter = 0;
	for (auto _ : State)
	{
		UE_LOG(LogBench, Log, TEXT("zone %s: player %d moved %.2f m"), TEXT("dezazar"), ++Counter, 1.25);
	}
	// GLog was given raw pointers, so each device is detached before Devices destroys it.
	for (const auto& Device : Devices)
	{
		GLog->RemoveOutputDevice(Device.get());
	}
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(LogDispatch)->Arg(1)->Arg(4)->Arg(16);
// Each of the four threads attaches four devices of its own, so up to sixteen hang on GLog at
// once.
BENCHMARK(LogDispatch)->Arg(4)->Threads(4);

// A suppressed line: the cost of asking the category.
void LogSuppressed(benchmark::State& State)
{
	LogBench.SetVerbosity(ELogVerbosity::Warning);
	for (auto _ : State)
	{
		UE_LOG(LogBench, Verbose, TEXT("never %d"), 1);
	}
	LogBench.ResetToDefault();
}
BENCHMARK(LogSuppressed);
} // namespace
