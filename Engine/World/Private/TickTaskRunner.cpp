#include "TickTaskRunner.h"

#include "Components/ActorComponent.h"
#include "GameFramework/Actor.h"
#include "UObject/Object.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <tuple>

namespace
{
std::atomic<uint64> NextRunnerSerial{1};
} // namespace

FTickTaskRunner::FTickTaskRunner() : Serial(NextRunnerSerial.fetch_add(1, std::memory_order_relaxed)) {}

void FTickTaskRunner::Reset()
{
	Entries.clear();
	// A new serial, so that no function finds its place of an earlier frame.
	Serial = NextRunnerSerial.fetch_add(1, std::memory_order_relaxed);
	bGroupsResolved = false;
	BeginFrame();
}

void FTickTaskRunner::BeginFrame()
{
	// No entry is done in a new frame; at the counter's wrap every mark goes.
	if (++Frame == 0)
	{
		for (FEntry& Entry : Entries)
		{
			Entry.DoneFrame = 0;
		}
		Frame = 1;
	}
	PrerequisiteChangesTaken = Vandrel::World::GetTickPrerequisiteChanges();
	LifetimeChangesTaken = UObject::GetLifetimeChanges();
	IdleChangesTaken = Vandrel::World::GetTickIdleChanges();
}

void FTickTaskRunner::Add(FTickFunction* Function, bool bBatch, const void* Object, bool bIdle)
{
	// A function given twice is found at its first place, as a search would.
	if (Find(Function) == nullptr)
	{
		Function->RunnerSerial = Serial;
		Function->RunnerIndex = Entries.size();
	}
	Entries.push_back(
	    {Function, Object, 0, Function->TickGroup, false, bBatch, !Function->Prerequisites.empty(), bIdle});
	bGroupsResolved = false;
}

FTickTaskRunner::FEntry* FTickTaskRunner::Find(const FTickFunction* Function)
{
	if (Function == nullptr || Function->RunnerSerial != Serial || Function->RunnerIndex >= Entries.size() ||
	    Entries[Function->RunnerIndex].Function != Function)
	{
		return nullptr;
	}
	return &Entries[Function->RunnerIndex];
}

ETickingGroup FTickTaskRunner::ResolveGroup(FEntry& Entry, int32 Depth)
{
	// A cycle of prerequisites (or a very long chain) stops here; the functions
	// in it keep their own groups.
	// Nothing runs between taking the functions and resolving their groups:
	// one without prerequisites keeps its own.
	if (Entry.bVisiting || Depth > 64 || !Entry.bPrerequisites)
	{
		return Entry.Group;
	}
	Entry.bVisiting = true;
	ETickingGroup Group = Entry.Function->TickGroup;
	for (const FTickFunction::FPrerequisite& Prerequisite : Entry.Function->GetPrerequisites())
	{
		if (!Prerequisite.Object.IsValid())
		{
			continue;
		}
		if (FEntry* Target = Find(Prerequisite.Function))
		{
			Group = std::max(Group, ResolveGroup(*Target, Depth + 1));
		}
	}
	Entry.bVisiting = false;
	Entry.Group = Group;
	return Group;
}

void FTickTaskRunner::SortIntoGroups()
{
	for (FEntry& Entry : Entries)
	{
		ResolveGroup(Entry, 0);
	}
	// Which list of its group each entry goes in. (A group past the last never
	// runs.)
	auto InList = [this](const FEntry& Entry, int32 List)
	{
		switch (List)
		{
		case AllOfGroup:
			return true;
		case Others:
			return !Entry.bBatch;
		case Batched:
			return Entry.bBatch;
		default:
			return Entry.bBatch && WaitsOnBatch(Entry, Entry.Group);
		}
	};
	for (int32 List = 0; List < ListNum; ++List)
	{
		FGroupLists& Of = Lists[List];
		std::fill(std::begin(Of.Start), std::end(Of.Start), 0u);
		for (const FEntry& Entry : Entries)
		{
			if (Entry.Group < TG_MAX && InList(Entry, List))
			{
				++Of.Start[Entry.Group + 1];
			}
		}
		for (int32 Group = 0; Group < TG_MAX; ++Group)
		{
			Of.Start[Group + 1] += Of.Start[Group];
		}
		uint32 Next[TG_MAX];
		std::copy(std::begin(Of.Start), std::begin(Of.Start) + TG_MAX, std::begin(Next));
		Of.Entries.resize(Of.Start[TG_MAX]);
		for (uint32 Index = 0; Index < Entries.size(); ++Index)
		{
			const FEntry& Entry = Entries[Index];
			if (Entry.Group < TG_MAX && InList(Entry, List))
			{
				Of.Entries[Next[Entry.Group]++] = Index;
			}
		}
	}
	bGroupsResolved = true;
}

void FTickTaskRunner::RunEntry(FEntry& Entry, ETickingGroup Group, float DeltaSeconds, ELevelTick TickType,
                               bool bPaused)
{
	if (IsDone(Entry) || Entry.bVisiting)
	{
		return;
	}
	if (MayWait(Entry))
	{
		Entry.bVisiting = true;
		for (const FTickFunction::FPrerequisite& Prerequisite : Entry.Function->GetPrerequisites())
		{
			if (!Prerequisite.Object.IsValid())
			{
				continue;
			}
			FEntry* Target = Find(Prerequisite.Function);
			if (Target != nullptr && Target->Group == Group)
			{
				RunEntry(*Target, Group, DeltaSeconds, TickType, bPaused);
			}
		}
		Entry.bVisiting = false;
	}
	Entry.DoneFrame = Frame;
	float Delta = DeltaSeconds;
	if (!IsIdle(Entry) && IsDue(*Entry.Function, DeltaSeconds, bPaused, Delta))
	{
		Entry.Function->ExecuteTick(Delta, TickType);
	}
}

bool FTickTaskRunner::IsDue(FTickFunction& Function, float DeltaSeconds, bool bPaused, float& OutDelta)
{
	// Disabled or unregistered by an earlier tick of this frame.
	if (!Function.bRegistered || !Function.bEnabled || (bPaused && !Function.bTickEvenWhenPaused))
	{
		return false;
	}
	OutDelta = DeltaSeconds;
	if (Function.TickInterval > 0.0f)
	{
		Function.TimeSinceLastTick += DeltaSeconds;
		if (Function.TimeSinceLastTick < Function.TickInterval)
		{
			return false;
		}
		OutDelta = Function.TimeSinceLastTick;
		Function.TimeSinceLastTick = 0.0f;
	}
	return true;
}

bool FTickTaskRunner::WaitsOnBatch(const FEntry& Entry, ETickingGroup Group)
{
	if (!MayWait(Entry))
	{
		return false;
	}
	for (const FTickFunction::FPrerequisite& Prerequisite : Entry.Function->GetPrerequisites())
	{
		const FEntry* Target = Prerequisite.Object.IsValid() ? Find(Prerequisite.Function) : nullptr;
		if (Target != nullptr && Target != &Entry && Target->bBatch && !IsDone(*Target) &&
		    Target->Group == Group)
		{
			return true;
		}
	}
	return false;
}

void FTickTaskRunner::Run(ETickingGroup First, ETickingGroup Last, float DeltaSeconds, ELevelTick TickType,
                          bool bPaused, const FRunBatch& RunBatch)
{
	if (!bGroupsResolved)
	{
		SortIntoGroups();
	}
	for (int32 Group = First; Group <= Last; ++Group)
	{
		const ETickingGroup ThisGroup = static_cast<ETickingGroup>(Group);
		// A frame's walk visits each function and its object once, one after
		// another, and most of them are cold: the memory of those a few places
		// on (the function, where it lies in its object, and the object's start)
		// is asked for while the current one runs, so that the waits overlap.
		// An idle one's is not touched at all, and a walk that only decides
		// what is due (the batch's, whose objects another thread may tick)
		// asks for the function's settings alone.
		auto Each = [this, Group](EList List, bool bTicks, auto&& Visit)
		{
			constexpr std::ptrdiff_t Ahead = 8;
			const FGroupLists& Of = Lists[List];
			const uint32* const End = Of.Entries.data() + Of.Start[Group + 1];
			for (const uint32* Index = Of.Entries.data() + Of.Start[Group]; Index != End; ++Index)
			{
				if (End - Index > Ahead)
				{
					const FEntry& Later = Entries[Index[Ahead]];
					if (!Later.bIdle)
					{
						__builtin_prefetch(Later.Function);
						if (bTicks)
						{
							__builtin_prefetch(reinterpret_cast<const char*>(Later.Function) + 64);
							__builtin_prefetch(Later.Object);
						}
					}
				}
				Visit(Entries[*Index]);
			}
		};
		if (!RunBatch)
		{
			Each(AllOfGroup, true,
			     [&](FEntry& Entry) { RunEntry(Entry, ThisGroup, DeltaSeconds, TickType, bPaused); });
			continue;
		}
		Each(Others, true,
		     [&](FEntry& Entry) { RunEntry(Entry, ThisGroup, DeltaSeconds, TickType, bPaused); });
		if (Lists[Batched].Start[Group] == Lists[Batched].Start[Group + 1])
		{
			continue;
		}
		// What waits on another of the batch runs first, in its order (its
		// prerequisites before it), so that the batch waits on nothing. Which
		// those are was found as the groups were sorted, unless a prerequisite
		// or an object's validity changed since the frame began.
		const EList Waiting = PrerequisitesAsTaken() && UObject::GetLifetimeChanges() == LifetimeChangesTaken
		                          ? BatchedWaiting
		                          : Batched;
		Each(Waiting, true,
		     [&](FEntry& Entry)
		     {
			     if (!IsDone(Entry) && WaitsOnBatch(Entry, ThisGroup))
			     {
				     RunEntry(Entry, ThisGroup, DeltaSeconds, TickType, bPaused);
			     }
		     });
		Batch.clear();
		Each(Batched, false,
		     [&](FEntry& Entry)
		     {
			     if (IsDone(Entry))
			     {
				     return;
			     }
			     Entry.DoneFrame = Frame;
			     float Delta = DeltaSeconds;
			     if (!IsIdle(Entry) && IsDue(*Entry.Function, DeltaSeconds, bPaused, Delta))
			     {
				     Batch.push_back({Entry.Function, Delta});
			     }
		     });
		if (!Batch.empty())
		{
			RunBatch(Batch);
		}
	}
}

FWorldTickList::~FWorldTickList()
{
	for (const FItem& Item : Items)
	{
		if (Item.Function != nullptr)
		{
			Item.Function->TickList = nullptr;
		}
	}
}

void FWorldTickList::Add(FTickFunction& Function, AActor& Owner, UActorComponent* Component,
                         bool bCharacterMove)
{
	if (Function.TickList != nullptr)
	{
		return;
	}
	FItem Item{&Function,
	           &Owner,
	           Component != nullptr ? static_cast<const void*>(Component) : &Owner,
	           Owner.GetWorldOrder(),
	           Component != nullptr ? Component->GetOwnedOrder() : 0,
	           bCharacterMove,
	           true,
	           Vandrel::World::IsTickIdle(Function)};
	if (!Items.empty() && std::tie(Item.ActorOrder, Item.ComponentOrder) <
	                          std::tie(Items.back().ActorOrder, Items.back().ComponentOrder))
	{
		bUnsorted = true;
	}
	Function.TickList = this;
	Function.TickListIndex = Items.size();
	Items.push_back(Item);
	Vandrel::World::NoteTickFrameChange();
}

void FWorldTickList::Remove(FTickFunction& Function)
{
	if (Function.TickList != this)
	{
		return;
	}
	Items[Function.TickListIndex].Function = nullptr;
	Function.TickList = nullptr;
	bHoles = true;
	Vandrel::World::NoteTickFrameChange();
}

void FWorldTickList::ComponentHeldChanged(UActorComponent& Component)
{
	FTickFunction& Function = Component.PrimaryComponentTick;
	FWorldTickList* List = Function.TickList;
	if (List == nullptr)
	{
		return;
	}
	FItem& Item = List->Items[Function.TickListIndex];
	Item.bHeld = Component.GetOwnedOrder() != 0;
	Vandrel::World::NoteTickFrameChange();
	if (Item.bHeld)
	{
		Item.ComponentOrder = Component.GetOwnedOrder();
		List->bUnsorted = true;
	}
}

void FWorldTickList::IdleChanged(FTickFunction& Function, bool bIdle)
{
	if (Function.TickList != nullptr)
	{
		Function.TickList->Items[Function.TickListIndex].bIdle = bIdle;
	}
}

void FWorldTickList::Tidy()
{
	if (bHoles)
	{
		std::erase_if(Items, [](const FItem& Item) { return Item.Function == nullptr; });
	}
	if (bUnsorted)
	{
		std::stable_sort(
		    Items.begin(), Items.end(),
		    [](const FItem& A, const FItem& B)
		    { return std::tie(A.ActorOrder, A.ComponentOrder) < std::tie(B.ActorOrder, B.ComponentOrder); });
	}
	if (bHoles || bUnsorted)
	{
		for (size_t Index = 0; Index < Items.size(); ++Index)
		{
			Items[Index].Function->TickListIndex = Index;
		}
	}
	bHoles = false;
	bUnsorted = false;
}

void FWorldTickList::TakeFrame(FTickTaskRunner& Runner, bool bMoveInTiles)
{
	// Nothing that decides what a frame takes changed since this runner took
	// the last one: the same functions, in the same groups and order.
	const FTaken Now{Runner.GetSerial(),
	                 Vandrel::World::GetTickFrameChanges(),
	                 Vandrel::World::GetTickPrerequisiteChanges(),
	                 UObject::GetLifetimeChanges(),
	                 Vandrel::World::GetTickIdleChanges(),
	                 bMoveInTiles};
	if (Now == Taken)
	{
		Runner.BeginFrame();
		return;
	}
	Tidy();
	Runner.Reset();
	// What the walk over the world's actors took: an actor that has begun play
	// and is not on its way out, its tick and those of the components it holds.
	const AActor* Skipped = nullptr;
	for (const FItem& Item : Items)
	{
		AActor* Owner = Item.Owner;
		if (Owner == Skipped)
		{
			continue;
		}
		if (Owner->IsActorBeingDestroyed() || Owner->IsGarbage() || !Owner->HasActorBegunPlay())
		{
			Skipped = Owner;
			continue;
		}
		if (!Item.bHeld)
		{
			continue;
		}
		Runner.Add(Item.Function, bMoveInTiles && Item.bCharacterMove, Item.Object, Item.bIdle);
	}
	Taken = Now;
	Taken.RunnerSerial = Runner.GetSerial();
}
