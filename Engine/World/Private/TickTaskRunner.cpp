#include "TickTaskRunner.h"

#include "Components/ActorComponent.h"
#include "GameFramework/Actor.h"

#include <algorithm>
#include <atomic>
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
	PrerequisiteChangesTaken = Vandrel::World::GetTickPrerequisiteChanges();
}

void FTickTaskRunner::Add(FTickFunction* Function, bool bBatch)
{
	// A function given twice is found at its first place, as a search would.
	if (Find(Function) == nullptr)
	{
		Function->RunnerSerial = Serial;
		Function->RunnerIndex = Entries.size();
	}
	Entries.push_back(
	    {Function, Function->TickGroup, false, false, bBatch, !Function->Prerequisites.empty()});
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

void FTickTaskRunner::RunEntry(FEntry& Entry, ETickingGroup Group, float DeltaSeconds, ELevelTick TickType,
                               bool bPaused)
{
	if (Entry.bDone || Entry.bVisiting)
	{
		return;
	}
	if (!MayWait(Entry))
	{
		Entry.bDone = true;
		float Delta = DeltaSeconds;
		if (IsDue(*Entry.Function, DeltaSeconds, bPaused, Delta))
		{
			Entry.Function->ExecuteTick(Delta, TickType);
		}
		return;
	}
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
	Entry.bDone = true;
	float Delta = DeltaSeconds;
	if (IsDue(*Entry.Function, DeltaSeconds, bPaused, Delta))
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
		if (Target != nullptr && Target != &Entry && Target->bBatch && !Target->bDone &&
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
		for (FEntry& Entry : Entries)
		{
			ResolveGroup(Entry, 0);
		}
		// The entries of each group in their order, so that a group's walks
		// pass over its own alone.
		std::fill(std::begin(GroupStart), std::end(GroupStart), 0u);
		// (A group past the last never runs.)
		for (const FEntry& Entry : Entries)
		{
			if (Entry.Group < TG_MAX)
			{
				++GroupStart[Entry.Group + 1];
			}
		}
		for (int32 Group = 0; Group < TG_MAX; ++Group)
		{
			GroupStart[Group + 1] += GroupStart[Group];
		}
		uint32 Next[TG_MAX];
		std::copy(std::begin(GroupStart), std::begin(GroupStart) + TG_MAX, std::begin(Next));
		ByGroup.resize(GroupStart[TG_MAX]);
		for (uint32 Index = 0; Index < Entries.size(); ++Index)
		{
			if (Entries[Index].Group < TG_MAX)
			{
				ByGroup[Next[Entries[Index].Group]++] = Index;
			}
		}
		bGroupsResolved = true;
	}
	for (int32 Group = First; Group <= Last; ++Group)
	{
		const ETickingGroup ThisGroup = static_cast<ETickingGroup>(Group);
		const uint32* const Begin = ByGroup.data() + GroupStart[Group];
		const uint32* const End = ByGroup.data() + GroupStart[Group + 1];
		bool bAnyBatch = false;
		for (const uint32* Index = Begin; Index != End; ++Index)
		{
			FEntry& Entry = Entries[*Index];
			if (Entry.bBatch && RunBatch)
			{
				bAnyBatch = true;
				continue;
			}
			RunEntry(Entry, ThisGroup, DeltaSeconds, TickType, bPaused);
		}
		if (!bAnyBatch)
		{
			continue;
		}
		// What waits on another of the batch runs first, in its order (its
		// prerequisites before it), so that the batch waits on nothing.
		for (const uint32* Index = Begin; Index != End; ++Index)
		{
			FEntry& Entry = Entries[*Index];
			if (Entry.bBatch && !Entry.bDone && WaitsOnBatch(Entry, ThisGroup))
			{
				RunEntry(Entry, ThisGroup, DeltaSeconds, TickType, bPaused);
			}
		}
		Batch.clear();
		for (const uint32* Index = Begin; Index != End; ++Index)
		{
			FEntry& Entry = Entries[*Index];
			if (!Entry.bBatch || Entry.bDone)
			{
				continue;
			}
			Entry.bDone = true;
			float Delta = DeltaSeconds;
			if (IsDue(*Entry.Function, DeltaSeconds, bPaused, Delta))
			{
				Batch.push_back({Entry.Function, Delta});
			}
		}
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
	FItem Item{&Function, &Owner, Owner.GetWorldOrder(),
	           Component != nullptr ? Component->GetOwnedOrder() : 0, bCharacterMove};
	if (!Items.empty() && std::tie(Item.ActorOrder, Item.ComponentOrder) <
	                          std::tie(Items.back().ActorOrder, Items.back().ComponentOrder))
	{
		bUnsorted = true;
	}
	Function.TickList = this;
	Function.TickListIndex = Items.size();
	Items.push_back(Item);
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
	if (Item.bHeld)
	{
		Item.ComponentOrder = Component.GetOwnedOrder();
		List->bUnsorted = true;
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
	Tidy();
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
		Runner.Add(Item.Function, bMoveInTiles && Item.bCharacterMove);
	}
}
