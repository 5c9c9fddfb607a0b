/*
 * Keeps the registration, prerequisites and idle flags of tick functions, and tells the frame code
 * when they change. Registering puts an actor's or component's primary tick on its world's list,
 * from which a frame fills its runner. The runner then calls ExecuteTick, which scales the time by
 * the actor's dilation and hands it to the target. Global counters record the changes, so that a
 * frame that finds them unmoved can reuse what the last one took.
 */
#include "Engine/TickFunction.h"

#include "Components/ActorComponent.h"
#include "Engine/TickIdle.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "TickTaskRunner.h"
#include "UObject/Object.h"

#include <algorithm>
#include <atomic>

std::atomic<uint64> Vandrel::World::Private::TickPrerequisiteChanges{0};
std::atomic<uint64> Vandrel::World::Private::TickIdleChanges{0};

namespace
{
using Vandrel::World::Private::TickIdleChanges;
using Vandrel::World::Private::TickPrerequisiteChanges;
std::atomic<uint64> FrameChanges{0};
} // namespace

void Vandrel::World::SetTickIdle(FTickFunction& Function, bool bIdle)
{
	// Setting the same value must not count as a change, or TakeFrame would refill its runner for
	// nothing.
	if (Function.bIdle == bIdle)
	{
		return;
	}
	Function.bIdle = bIdle;
	FWorldTickList::IdleChanged(Function, bIdle);
	// Relaxed order keeps the count exact but orders no other memory, so seeing the new count does
	// not publish the flag to another thread.
	TickIdleChanges.fetch_add(1, std::memory_order_relaxed);
}

bool Vandrel::World::IsTickIdle(const FTickFunction& Function)
{
	return Function.bIdle;
}

uint64 Vandrel::World::GetTickIdleChanges()
{
	return TickIdleChanges.load(std::memory_order_relaxed);
}

uint64 Vandrel::World::GetTickPrerequisiteChanges()
{
	return TickPrerequisiteChanges.load(std::memory_order_relaxed);
}

void Vandrel::World::NoteTickFrameChange()
{
	FrameChanges.fetch_add(1, std::memory_order_relaxed);
}

uint64 Vandrel::World::GetTickFrameChanges()
{
	return FrameChanges.load(std::memory_order_relaxed);
}

FTickFunction::~FTickFunction()
{
	// A function that dies registered (its object collected without ending
	// play) leaves its world's list.
	if (TickList != nullptr)
	{
		TickList->Remove(*this);
	}
}

void FTickFunction::SetTickFunctionEnable(bool bInEnabled)
{
	bEnabled = bInEnabled;
	// Before registration the choice also becomes the start value, since RegisterTickFunction
	// overwrites bEnabled with it.
	if (!bRegistered)
	{
		bStartWithTickEnabled = bInEnabled;
		bExplicitlySet = true;
	}
}

void FTickFunction::AddPrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction)
{
	// A function waiting on itself would be a cycle of one.
	if (TargetObject == nullptr || &TargetTickFunction == this)
	{
		return;
	}
	for (const FPrerequisite& Each : Prerequisites)
	{
		if (Each.Function == &TargetTickFunction && Each.Object.Get() == TargetObject)
		{
			return;
		}
	}
	Prerequisites.push_back({TWeakObjectPtr<UObject>(TargetObject), &TargetTickFunction});
	TickPrerequisiteChanges.fetch_add(1, std::memory_order_relaxed);
}

void FTickFunction::RemovePrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction)
{
	std::erase_if(Prerequisites, [&](const FPrerequisite& Each)
	              { return Each.Function == &TargetTickFunction && Each.Object.Get() == TargetObject; });
	// Counts even when nothing matched, which costs a refill but leaves the order right.
	TickPrerequisiteChanges.fetch_add(1, std::memory_order_relaxed);
}

void FTickFunction::RegisterTickFunction()
{
	if (bRegistered)
	{
		return;
	}
	bRegistered = true;
	bEnabled = bStartWithTickEnabled;
	// A function registered again waits a full TickInterval, whatever time it had gathered before.
	TimeSinceLastTick = 0.0f;
	AddToWorldTickList();
}

void FTickFunction::UnRegisterTickFunction()
{
	bRegistered = false;
	// Null when AddToWorldTickList passed the function over.
	if (TickList != nullptr)
	{
		TickList->Remove(*this);
	}
}

// Only an actor's own primary tick, of an actor spawned into its world, is
// ever ticked by the world.
void FActorTickFunction::AddToWorldTickList()
{
	if (Target == nullptr || &Target->PrimaryActorTick != this || Target->GetWorldOrder() == 0)
	{
		return;
	}
	if (UWorld* World = Target->GetWorld())
	{
		World->GetTickList().Add(*this, *Target, nullptr, false);
	}
}

void FActorComponentTickFunction::AddToWorldTickList()
{
	AActor* Owner = Target != nullptr ? Target->GetOwner() : nullptr;
	if (Owner == nullptr || &Target->PrimaryComponentTick != this || Owner->GetWorldOrder() == 0)
	{
		return;
	}
	if (UWorld* World = Owner->GetWorld())
	{
		// The cast marks character moves, which TakeFrame may hand to the runner as its batch.
		World->GetTickList().Add(*this, *Owner, Target, Cast<UCharacterMovementComponent>(Target) != nullptr);
	}
}

void FActorTickFunction::ExecuteTick(float DeltaTime, ELevelTick TickType)
{
	// Asked at the tick itself, because an earlier tick of the same frame may have destroyed the
	// target.
	if (Target != nullptr && IsValid(Target) && !Target->IsActorBeingDestroyed())
	{
		Target->TickActor(DeltaTime * Target->CustomTimeDilation, TickType, *this);
	}
}

void FActorComponentTickFunction::ExecuteTick(float DeltaTime, ELevelTick TickType)
{
	if (Target == nullptr || !IsValid(Target) || Target->IsBeingDestroyed())
	{
		return;
	}
	const AActor* Owner = Target->GetOwner();
	const float Dilation = Owner != nullptr ? Owner->CustomTimeDilation : 1.0f;
	// A dilation of 0.5 turns a step of 0.02 into 0.01; without an owner the step passes
	// unchanged.
	Target->TickComponent(DeltaTime * Dilation, TickType, this);
}
