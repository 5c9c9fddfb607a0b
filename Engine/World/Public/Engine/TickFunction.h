#pragma once

#include "CoreTypes.h"
#include "Engine/EngineBaseTypes.h"
#include "UObject/WeakObjectPtr.h"

#include <vector>

class AActor;
class FWorldTickList;
class UActorComponent;
class UObject;
class UWorld;
struct FTickFunction;

namespace Vandrel::World
{
void SetTickIdle(FTickFunction& Function, bool bIdle);
bool IsTickIdle(const FTickFunction& Function);
} // namespace Vandrel::World

namespace Vandrel::World
{
// Counts every change that may alter which tick functions a world's frame
// takes, or their groups or order: a function joining or leaving a world's
// list, a group set, an actor beginning or ending play or being destroyed. A
// world keeps its frame's order of ticks from one frame to the next while
// nothing of this (nor a prerequisite, nor an object's validity) changed.
void NoteTickFrameChange();
uint64 GetTickFrameChanges();
} // namespace Vandrel::World

// A tick function's group: it reads and sets as an ETickingGroup, and setting
// another group is noted, so that the next frame runs the function there.
class FTickGroupSetting
{
public:
	constexpr FTickGroupSetting(ETickingGroup InGroup) : Group(InGroup) {}
	FTickGroupSetting(const FTickGroupSetting&) = delete;
	FTickGroupSetting& operator=(const FTickGroupSetting&) = delete;
	FTickGroupSetting& operator=(ETickingGroup InGroup)
	{
		if (InGroup != Group)
		{
			Group = InGroup;
			Vandrel::World::NoteTickFrameChange();
		}
		return *this;
	}
	constexpr operator ETickingGroup() const { return Group; }

private:
	ETickingGroup Group;
};

// One thing the world ticks every frame: an actor's or a component's primary
// tick. The world runs the enabled tick functions of actors that have begun
// play, group by group (TickGroup); within a group, prerequisites first, then
// the world's actor order (each actor's tick before its components' ticks).
// A tick function whose prerequisite sits in a later group moves to that group.
struct FTickFunction
{
	// Set in constructors: nothing ticks unless its class says it can.
	bool bCanEverTick = false;
	bool bStartWithTickEnabled = true;
	// Ticks while the world is paused too.
	bool bTickEvenWhenPaused = false;
	FTickGroupSetting TickGroup = TG_PrePhysics;
	// Seconds between ticks; 0 ticks every frame. A tick after an interval gets
	// the time since its last tick as its delta.
	float TickInterval = 0.0f;

private:
	// What a frame reads of every function it runs lies beside the settings
	// above, in the memory the call to ExecuteTick reads anyway.
	bool bEnabled = true;
	bool bRegistered = false;
	bool bExplicitlySet = false;
	// Its owner's word that its tick would return at once (Engine/TickIdle.h).
	bool bIdle = false;
	float TimeSinceLastTick = 0.0f;

public:
	FTickFunction() = default;
	virtual ~FTickFunction();
	FTickFunction(const FTickFunction&) = delete;
	FTickFunction& operator=(const FTickFunction&) = delete;

	// Before the owner begins play this also sets bStartWithTickEnabled.
	void SetTickFunctionEnable(bool bInEnabled);
	bool IsTickFunctionEnabled() const { return bEnabled; }
	bool IsTickFunctionRegistered() const { return bRegistered; }

	// This function runs after TargetTickFunction in every frame both run.
	// TargetObject owns the target; the prerequisite lapses when it dies.
	void AddPrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction);
	void RemovePrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction);

	// Runs the tick; DeltaTime is already dilated.
	virtual void ExecuteTick(float DeltaTime, ELevelTick TickType) = 0;

	// Called by the world as the owner begins and ends play. A registered
	// actor's or component's primary tick is in its world's list of tick
	// functions, which a frame reads instead of walking the world.
	void RegisterTickFunction();
	void UnRegisterTickFunction();

	struct FPrerequisite
	{
		TWeakObjectPtr<UObject> Object;
		FTickFunction* Function = nullptr;
	};
	const std::vector<FPrerequisite>& GetPrerequisites() const { return Prerequisites; }

private:
	friend class FTickTaskRunner;
	friend class FWorldTickList;
	friend void Vandrel::World::SetTickIdle(FTickFunction& Function, bool bIdle);
	friend bool Vandrel::World::IsTickIdle(const FTickFunction& Function);

	// Puts a registered primary tick into its world's list.
	virtual void AddToWorldTickList() {}

	std::vector<FPrerequisite> Prerequisites;
	// The world's list this function is in (null for none), and its place there.
	FWorldTickList* TickList = nullptr;
	size_t TickListIndex = 0;
	// Its place among the entries of the runner (named by its serial) that
	// last took it, so that a prerequisite is found without a search.
	uint64 RunnerSerial = 0;
	size_t RunnerIndex = 0;
};

struct FActorTickFunction : public FTickFunction
{
	AActor* Target = nullptr;
	void ExecuteTick(float DeltaTime, ELevelTick TickType) override;

private:
	void AddToWorldTickList() override;
};

struct FActorComponentTickFunction : public FTickFunction
{
	UActorComponent* Target = nullptr;
	void ExecuteTick(float DeltaTime, ELevelTick TickType) override;

private:
	void AddToWorldTickList() override;
};
