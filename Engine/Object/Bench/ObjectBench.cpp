// What the frame pays for the object model's hot paths: broadcasting to many
// listeners, resolving weak pointers, making and destroying objects, and a
// record's round trip through an archive.

#include "Delegates/MulticastDelegate.h"
#include "Records/Record.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/CoreUObject.h"

#include <benchmark/benchmark.h>

namespace
{
class UBenchListener : public UObject
{
	DECLARE_VANDREL_CLASS(UBenchListener, UObject)

public:
	int64 Sum = 0;
	void Hear(int32 Value) { Sum += Value; }
};

struct FBenchStack
{
	FName ItemId;
	int32 Count = 0;
	uint8 Quality = 0;
	VANDREL_RECORD(FBenchStack, ItemId, Count, Quality);
};

struct FBenchBag
{
	int32 Version = 0;
	TArray<FBenchStack> Stacks;
	VANDREL_RECORD(FBenchBag, Version, Stacks);
};
} // namespace

IMPLEMENT_VANDREL_CLASS(UBenchListener, ObjectBench) {}

static void BM_MulticastBroadcast(benchmark::State& State)
{
	TArray<UBenchListener*> Listeners;
	TMulticastDelegate<void(int32)> Event;
	for (int64 Index = 0; Index < State.range(0); ++Index)
	{
		UBenchListener* Listener = NewObject<UBenchListener>();
		Event.AddUObject(Listener, &UBenchListener::Hear);
		Listeners.Add(Listener);
	}
	for (auto _ : State)
	{
		Event.Broadcast(1);
	}
	for (UBenchListener* Listener : Listeners)
	{
		Listener->ConditionalBeginDestroy();
	}
}
BENCHMARK(BM_MulticastBroadcast)->Arg(1)->Arg(8)->Arg(64);

static void BM_WeakObjectPtrGet(benchmark::State& State)
{
	UBenchListener* Listener = NewObject<UBenchListener>();
	const TWeakObjectPtr<UBenchListener> Weak(Listener);
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(Weak.Get());
	}
	Listener->ConditionalBeginDestroy();
}
BENCHMARK(BM_WeakObjectPtrGet);

static void BM_NewAndDestroyObject(benchmark::State& State)
{
	for (auto _ : State)
	{
		UBenchListener* Listener = NewObject<UBenchListener>();
		Listener->ConditionalBeginDestroy();
	}
}
BENCHMARK(BM_NewAndDestroyObject);

static void BM_RecordRoundTrip(benchmark::State& State)
{
	FBenchBag Bag;
	Bag.Version = 3;
	for (int32 Index = 0; Index < 40; ++Index)
	{
		Bag.Stacks.Add(FBenchStack{FName(TEXT("Item"), Index + 1), Index, 1});
	}
	for (auto _ : State)
	{
		TArray<uint8> Bytes;
		FMemoryWriter Writer(Bytes);
		Bag.Serialize(Writer);
		FBenchBag Read;
		FMemoryReader Reader(Bytes);
		benchmark::DoNotOptimize(Read.Serialize(Reader));
	}
}
BENCHMARK(BM_RecordRoundTrip);
