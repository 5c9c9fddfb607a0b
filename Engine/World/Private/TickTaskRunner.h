#pragma once

#include "Engine/EngineBaseTypes.h"
#include "Engine/TickFunction.h"
#include "Engine/TickIdle.h"

#include <atomic>
#include <functional>
#include <vector>

class AActor;
class UActorComponent;

namespace Vandrel::World
{
// Counts every change of any tick function's prerequisites, so that a frame
// that saw none trusts what it read of them as it began.
uint64 GetTickPrerequisiteChanges();

namespace Private
{
// The counters of prerequisite and idleness changes, which a frame's walk
// reads for every function it passes.
extern std::atomic<uint64> TickPrerequisiteChanges;
extern std::atomic<uint64> TickIdleChanges;
} // namespace Private
} // namespace Vandrel::World

// A tick function of a group's batch, with the time it is to tick by.
struct FBatchedTick
{
	FTickFunction* Function = nullptr;
	float DeltaSeconds = 0.0f;
};

// Runs one frame's tick functions of a world: groups in order, prerequisites
// before the functions that need them, otherwise in the order given. What it
// was given (its entries, their groups, each group's order) may be kept for
// the next frame: a frame then starts with BeginFrame and walks only what it
// runs.
class FTickTaskRunner
{
public:
	FTickTaskRunner();

	// Forgets the entries (keeping their memory) for another frame.
	void Reset();
	// Starts another frame over the entries it holds, as they were given.
	void BeginFrame();
	// Unique to this runner's entries among every runner's of the process.
	uint64 GetSerial() const { return Serial; }
	// Functions in the order they should run when nothing else decides. A
	// function of the batch runs after the rest of its group (see Run). Object
	// is what the function ticks (its memory is fetched ahead of the tick);
	// bIdle whether the function is idle now.
	void Add(FTickFunction* Function, bool bBatch = false, const void* Object = nullptr, bool bIdle = false);
	// Runs every function whose effective group lies in [First, Last]. With
	// RunBatch, each group's functions of the batch run after its others, handed
	// to RunBatch together in their order (those due this frame, with the time
	// each ticks by); one that waits on another function of the batch runs
	// with the others, in its place. Without it they run in their places.
	using FRunBatch = std::function<void(const std::vector<FBatchedTick>&)>;
	void Run(ETickingGroup First, ETickingGroup Last, float DeltaSeconds, ELevelTick TickType, bool bPaused,
	         const FRunBatch& RunBatch = nullptr);

private:
	struct FEntry
	{
		FTickFunction* Function = nullptr;
		const void* Object = nullptr;
		// The frame it ran in (or was passed over as not due).
		uint32 DoneFrame = 0;
		ETickingGroup Group = TG_PrePhysics;
		bool bVisiting : 1 = false;
		bool bBatch : 1 = false;
		// Whether it had prerequisites as it was taken.
		bool bPrerequisites : 1 = false;
		// Whether it was idle as it was taken (or, in a frame during which
		// some function's idleness changed, as it was last asked).
		bool bIdle : 1 = false;
	};

	FEntry* Find(const FTickFunction* Function);
	bool IsDone(const FEntry& Entry) const { return Entry.DoneFrame == Frame; }
	ETickingGroup ResolveGroup(FEntry& Entry, int32 Depth);
	// The groups' lists of entries, once the groups are resolved.
	void SortIntoGroups();
	void RunEntry(FEntry& Entry, ETickingGroup Group, float DeltaSeconds, ELevelTick TickType, bool bPaused);
	// Whether the function ticks this frame, and by how much (its interval kept).
	static bool IsDue(FTickFunction& Function, float DeltaSeconds, bool bPaused, float& OutDelta);
	bool WaitsOnBatch(const FEntry& Entry, ETickingGroup Group);
	// Whether no function's prerequisites changed since the frame began.
	bool PrerequisitesAsTaken() const
	{
		return Vandrel::World::Private::TickPrerequisiteChanges.load(std::memory_order_relaxed) ==
		       PrerequisiteChangesTaken;
	}
	// Whether the entry's function is idle now: as it was taken, unless some
	// function's idleness changed since the frame began.
	bool IsIdle(FEntry& Entry) const
	{
		if (Vandrel::World::Private::TickIdleChanges.load(std::memory_order_relaxed) != IdleChangesTaken)
		{
			Entry.bIdle = Vandrel::World::IsTickIdle(*Entry.Function);
		}
		return Entry.bIdle;
	}
	// Whether the entry may have prerequisites now.
	bool MayWait(const FEntry& Entry) const { return Entry.bPrerequisites || !PrerequisitesAsTaken(); }

	std::vector<FEntry> Entries;
	// The entries of each group in their order, once the groups are resolved:
	// the whole group, its functions outside the batch, those of the batch, and
	// those of the batch that wait on another of it (as the frame began).
	enum EList
	{
		AllOfGroup,
		Others,
		Batched,
		BatchedWaiting,
		ListNum
	};
	struct FGroupLists
	{
		std::vector<uint32> Entries;
		uint32 Start[TG_MAX + 1] = {};
	};
	FGroupLists Lists[ListNum];
	std::vector<FBatchedTick> Batch;
	uint64 PrerequisiteChangesTaken = 0;
	uint64 LifetimeChangesTaken = 0;
	uint64 IdleChangesTaken = 0;
	uint64 Serial = 0;
	uint32 Frame = 1;
	bool bGroupsResolved = false;
};

// The tick functions registered in a world (its actors' and components' primary
// ticks) in the order a frame takes them: the world's order of actors, each
// actor's own tick before its components', these in the order the actor took
// them. A function joins as it registers and leaves as it unregisters or dies,
// so a frame reads this list instead of walking every actor and component. A
// disabled function stays: it keeps its place and its part in the order of the
// functions that wait on it, and may be enabled by an earlier tick of a frame.
class FWorldTickList
{
public:
	FWorldTickList() = default;
	~FWorldTickList();
	FWorldTickList(const FWorldTickList&) = delete;
	FWorldTickList& operator=(const FWorldTickList&) = delete;

	// Component is null for the actor's own tick.
	void Add(FTickFunction& Function, AActor& Owner, UActorComponent* Component, bool bCharacterMove);
	void Remove(FTickFunction& Function);
	// The component left its owner's components or came back to them (its tick
	// then follows the owner's other components').
	static void ComponentHeldChanged(UActorComponent& Component);
	// The function's idleness, kept with its place so that taking a frame asks
	// nothing more of it (a function joins with its flag as it is).
	static void IdleChanged(FTickFunction& Function, bool bIdle);
	// Gives Runner, in order, every function whose actor ticks this frame (not
	// being destroyed, begun play; a component its actor still holds), the
	// characters' moves as the batch when bMoveInTiles. A runner that took
	// this list last keeps what it took while nothing that decides it changed.
	void TakeFrame(FTickTaskRunner& Runner, bool bMoveInTiles);

private:
	struct FItem
	{
		FTickFunction* Function = nullptr;
		AActor* Owner = nullptr;
		// The actor, or the component, whose tick it is.
		const void* Object = nullptr;
		uint64 ActorOrder = 0;
		uint64 ComponentOrder = 0;
		bool bCharacterMove = false;
		// A component's tick ticks while its owner holds it.
		bool bHeld = true;
		bool bIdle = false;
	};
	void Tidy();

	// What decided the last frame taken: the runner's serial (so that no other
	// runner took this list since), the changes counted (idleness among them:
	// the runner's entries keep each function's), the batch's use.
	struct FTaken
	{
		uint64 RunnerSerial = 0;
		uint64 FrameChanges = 0;
		uint64 PrerequisiteChanges = 0;
		uint64 LifetimeChanges = 0;
		uint64 IdleChanges = 0;
		bool bMoveInTiles = false;
		bool operator==(const FTaken&) const = default;
	};
	FTaken Taken;
	std::vector<FItem> Items;
	// Removed functions leave holes, and a component that came back a later
	// place, until the next frame closes them.
	bool bHoles = false;
	bool bUnsorted = false;
};
