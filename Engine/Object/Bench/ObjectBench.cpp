// What the frame pays for the object model's hot paths: broadcasting to many
// listeners, resolving weak pointers, making and destroying objects, a
// collection among many objects holding references, and a record's round trip
// through an archive.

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

// Holds references as a controller or a pawn does: one pointer, one
// TObjectPtr and a short array, all registered.
class UBenchHolder : public UObject
{
	DECLARE_VANDREL_CLASS(UBenchHolder, UObject)

public:
	UBenchHolder* Target = nullptr;
	TObjectPtr<UBenchHolder> Other;
	TArray<UBenchHolder*> Near;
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
IMPLEMENT_VANDREL_CLASS(UBenchHolder, ObjectBench)
{
	Class.Property(TEXT("Target"), &UBenchHolder::Target, CPF_None)
	    .Property(TEXT("Other"), &UBenchHolder::Other, CPF_None)
	    .Property(TEXT("Near"), &UBenchHolder::Near, CPF_None);
}

namespace
{
// Live holders made with other allocations between them, each pointing at
// others, as actors in a zone are.
TArray<UBenchHolder*> MakeLiveHolders(int32 Count, TArray<TArray<uint8>>& Padding)
{
	TArray<UBenchHolder*> Live;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Live.Add(NewObject<UBenchHolder>());
		Padding.Add(TArray<uint8>());
		Padding.Last().SetNumZeroed(200);
	}
	for (int32 Index = 0; Index < Count; ++Index)
	{
		UBenchHolder* Holder = Live[Index];
		Holder->Target = Live[static_cast<int32>((static_cast<int64>(Index) * 7919 + 1) % Count)];
		Holder->Other = Live[static_cast<int32>((static_cast<int64>(Index) * 104729 + 3) % Count)];
		Holder->Near = {Live[(Index + 1) % Count], Live[(Index + 2) % Count]};
	}
	return Live;
}

// Garbage objects, each named by the Target of a live holder.
void MakeGarbage(const TArray<UBenchHolder*>& Live, int32 Count)
{
	for (int32 Index = 0; Index < Count; ++Index)
	{
		UBenchHolder* Going = NewObject<UBenchHolder>();
		if (!Live.IsEmpty())
		{
			Live[static_cast<int32>((static_cast<int64>(Index) * 7919) % Live.Num())]->Target = Going;
		}
		Going->MarkAsGarbage();
	}
}
} // namespace

// One frame's collection: Arg 0 garbage objects among Arg 1 live objects that
// hold references.
static void BM_CollectGarbageAmongHolders(benchmark::State& State)
{
	const int32 Garbage = static_cast<int32>(State.range(0));
	TArray<TArray<uint8>> Padding;
	const TArray<UBenchHolder*> Live = MakeLiveHolders(static_cast<int32>(State.range(1)), Padding);
	for (auto _ : State)
	{
		State.PauseTiming();
		MakeGarbage(Live, Garbage);
		State.ResumeTiming();
		benchmark::DoNotOptimize(CollectGarbage());
	}
	// Marked and collected once: destroying each directly would walk the others each time.
	for (UBenchHolder* Holder : Live)
	{
		Holder->MarkAsGarbage();
	}
	CollectGarbage();
}
BENCHMARK(BM_CollectGarbageAmongHolders)
    ->Args({1, 0})
    ->Args({1, 8000})
    ->Args({1, 10000})
    ->Args({100, 10000})
    ->Args({1, 50000})
    ->Args({100, 50000})
    ->Unit(benchmark::kMicrosecond);

// One object destroyed at once, outside the collector, among Arg 0 live holders.
static void BM_DestroyDirectlyAmongHolders(benchmark::State& State)
{
	TArray<TArray<uint8>> Padding;
	const TArray<UBenchHolder*> Live = MakeLiveHolders(static_cast<int32>(State.range(0)), Padding);
	for (auto _ : State)
	{
		State.PauseTiming();
		UBenchHolder* Going = NewObject<UBenchHolder>();
		Live[0]->Target = Going;
		State.ResumeTiming();
		Going->ConditionalBeginDestroy();
	}
	// Marked and collected once: destroying each directly would walk the others each time.
	for (UBenchHolder* Holder : Live)
	{
		Holder->MarkAsGarbage();
	}
	CollectGarbage();
}
BENCHMARK(BM_DestroyDirectlyAmongHolders)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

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

// A thousand names as a creature's state writes them: most with a number.
static void BM_WriteNames(benchmark::State& State)
{
	TArray<FName> Names;
	for (int32 Index = 0; Index < 1000; ++Index)
	{
		Names.Add(Index % 4 == 0 ? FName(*FString::Printf(TEXT("BenchCreature%d"), Index % 50))
		                         : FName(TEXT("BenchCreature"), Index + 1));
	}
	TArray<uint8> Bytes;
	for (auto _ : State)
	{
		Bytes.Reset();
		FMemoryWriter Writer(Bytes);
		for (FName& Name : Names)
		{
			Writer << Name;
		}
		benchmark::DoNotOptimize(Bytes.GetData());
	}
	State.SetItemsProcessed(State.iterations() * Names.Num());
}
BENCHMARK(BM_WriteNames);

static void BM_ReadNames(benchmark::State& State)
{
	TArray<uint8> Bytes;
	{
		FMemoryWriter Writer(Bytes);
		for (int32 Index = 0; Index < 1000; ++Index)
		{
			FName Name(TEXT("BenchCreature"), Index + 1);
			Writer << Name;
		}
	}
	for (auto _ : State)
	{
		FMemoryReader Reader(Bytes);
		FName Name;
		for (int32 Index = 0; Index < 1000; ++Index)
		{
			Reader << Name;
		}
		benchmark::DoNotOptimize(Name);
	}
	State.SetItemsProcessed(State.iterations() * 1000);
}
BENCHMARK(BM_ReadNames);

// Weak pointers to many objects made at different times, resolved in a
// scattered order: the slots and the objects are not all in the cache, as in
// a zone's frame.
static void BM_WeakObjectPtrGetScattered(benchmark::State& State)
{
	const int32 Count = static_cast<int32>(State.range(0));
	TArray<UBenchListener*> Objects;
	TArray<TArray<uint8>> Padding;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Objects.Add(NewObject<UBenchListener>());
		// Allocations between the objects, as other things are made between actors.
		Padding.Add(TArray<uint8>());
		Padding.Last().SetNumZeroed(200);
	}
	TArray<TWeakObjectPtr<UBenchListener>> Weak;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		// A stride that visits each once, in no order the prefetcher follows.
		Weak.Add(Objects[static_cast<int32>((static_cast<int64>(Index) * 7919) % Count)]);
	}
	for (auto _ : State)
	{
		int32 Live = 0;
		for (const TWeakObjectPtr<UBenchListener>& Each : Weak)
		{
			Live += Each.Get() != nullptr ? 1 : 0;
		}
		benchmark::DoNotOptimize(Live);
	}
	State.SetItemsProcessed(State.iterations() * Count);
	for (UBenchListener* Object : Objects)
	{
		Object->ConditionalBeginDestroy();
	}
}
BENCHMARK(BM_WeakObjectPtrGetScattered)->Arg(1000)->Arg(50000);
