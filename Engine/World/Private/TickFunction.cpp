#include "Engine/TickFunction.h"

#include "Components/ActorComponent.h"
#include "GameFramework/Actor.h"
#include "UObject/Object.h"

#include <algorithm>

void FTickFunction::SetTickFunctionEnable(bool bInEnabled)
{
	bEnabled = bInEnabled;
	if (!bRegistered)
	{
		bStartWithTickEnabled = bInEnabled;
		bExplicitlySet = true;
	}
}

void FTickFunction::AddPrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction)
{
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
}

void FTickFunction::RemovePrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction)
{
	std::erase_if(Prerequisites, [&](const FPrerequisite& Each)
	              { return Each.Function == &TargetTickFunction && Each.Object.Get() == TargetObject; });
}

void FTickFunction::RegisterTickFunction()
{
	if (bRegistered)
	{
		return;
	}
	bRegistered = true;
	bEnabled = bStartWithTickEnabled;
	TimeSinceLastTick = 0.0f;
}

void FTickFunction::UnRegisterTickFunction()
{
	bRegistered = false;
}

void FActorTickFunction::ExecuteTick(float DeltaTime, ELevelTick TickType)
{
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
	Target->TickComponent(DeltaTime * Dilation, TickType, this);
}
