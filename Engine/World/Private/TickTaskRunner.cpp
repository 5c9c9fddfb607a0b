#include "TickTaskRunner.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<uint64> NextRunnerSerial{1};
} // namespace

FTickTaskRunner::FTickTaskRunner() : Serial(NextRunnerSerial.fetch_add(1, std::memory_order_relaxed)) {}

void FTickTaskRunner::Add(FTickFunction* Function)
{
	// A function given twice is found at its first place, as a search would.
	if (Find(Function) == nullptr)
	{
		Function->RunnerSerial = Serial;
		Function->RunnerIndex = Entries.size();
	}
	Entries.push_back({Function, Function->TickGroup, false, false});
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
	if (Entry.bVisiting || Depth > 64)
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

	FTickFunction& Function = *Entry.Function;
	// Disabled or unregistered by an earlier tick of this frame.
	if (!Function.bRegistered || !Function.bEnabled || (bPaused && !Function.bTickEvenWhenPaused))
	{
		return;
	}
	float Delta = DeltaSeconds;
	if (Function.TickInterval > 0.0f)
	{
		Function.TimeSinceLastTick += DeltaSeconds;
		if (Function.TimeSinceLastTick < Function.TickInterval)
		{
			return;
		}
		Delta = Function.TimeSinceLastTick;
		Function.TimeSinceLastTick = 0.0f;
	}
	Function.ExecuteTick(Delta, TickType);
}

void FTickTaskRunner::Run(ETickingGroup First, ETickingGroup Last, float DeltaSeconds, ELevelTick TickType,
                          bool bPaused)
{
	if (!bGroupsResolved)
	{
		for (FEntry& Entry : Entries)
		{
			ResolveGroup(Entry, 0);
		}
		bGroupsResolved = true;
	}
	for (int32 Group = First; Group <= Last; ++Group)
	{
		for (size_t Index = 0; Index < Entries.size(); ++Index)
		{
			FEntry& Entry = Entries[Index];
			if (Entry.Group == Group)
			{
				RunEntry(Entry, static_cast<ETickingGroup>(Group), DeltaSeconds, TickType, bPaused);
			}
		}
	}
}
