/*
 * Makes one object of each concrete class derived from a base type, hands them out by class, and
 * ends them in reverse order. Initialize walks the classes, and InitializeDependency lets a
 * subsystem call for another from inside its own Initialize; both go through
 * AddAndInitializeSubsystem, so a class reached twice is made once.
 */
#include "Subsystems/Subsystem.h"

#include "Subsystems/GameInstanceSubsystem.h"
#include "Subsystems/LocalPlayerSubsystem.h"
#include "Subsystems/SubsystemCollection.h"
#include "UObject/ClassBuilder.h"
#include "UObject/ObjectLog.h"

IMPLEMENT_VANDREL_CLASS(USubsystem, Engine)
{
	Class.Abstract();
}
IMPLEMENT_VANDREL_CLASS(UGameInstanceSubsystem, Engine)
{
	Class.Abstract();
}
IMPLEMENT_VANDREL_CLASS(ULocalPlayerSubsystem, Engine)
{
	Class.Abstract();
}

FSubsystemCollectionBase::~FSubsystemCollectionBase()
{
	if (IsInitialized())
	{
		Deinitialize();
	}
}

void FSubsystemCollectionBase::Initialize(UObject* NewOuter)
{
	if (IsInitialized())
	{
		UE_LOG(LogObject, Warning, TEXT("the %s subsystems of %s are already made; not made again"),
		       *GetNameSafe(BaseType), *GetNameSafe(Outer));
		return;
	}
	if (NewOuter == nullptr)
	{
		UE_LOG(LogObject, Error, TEXT("%s subsystems need an owner; none were made"), *GetNameSafe(BaseType));
		return;
	}
	Outer = NewOuter;
	// Set for the length of the walk; InitializeDependency makes new subsystems only while it is
	// true.
	bPopulating = true;
	TArray<UClass*> Classes;
	// The list is complete before the first subsystem is made, so a class registered by a
	// subsystem's Initialize does not disturb the loop, but is not made by it either.
	UClass::GetDerivedClasses(BaseType, Classes, true);
	for (UClass* Class : Classes)
	{
		if (!Class->HasAnyClassFlags(CLASS_Abstract) && Class->CanCreateObjects())
		{
			AddAndInitializeSubsystem(Class);
		}
	}
	bPopulating = false;
}

void FSubsystemCollectionBase::Deinitialize()
{
	// Taken out first, so that a subsystem asking for another while it goes
	// finds none that is already gone.
	TArray<USubsystem*> Going = std::move(Subsystems);
	Subsystems.Reset();
	// Dependencies were added before the subsystems that asked for them, so going backwards ends
	// each dependent while what it relies on is still alive.
	for (int32 Index = Going.Num() - 1; Index >= 0; --Index)
	{
		USubsystem* Subsystem = Going[Index];
		Subsystem->Deinitialize();
		Subsystem->ConditionalBeginDestroy();
	}
	Declined.Reset();
	Initializing.Reset();
	// Cleared after the loop, so the owner is still set while the subsystems go.
	Outer = nullptr;
}

USubsystem* FSubsystemCollectionBase::InitializeDependency(TSubclassOf<USubsystem> SubsystemClass)
{
	UClass* Class = SubsystemClass.Get();
	if (Class == nullptr || !Class->IsChildOf(BaseType))
	{
		UE_LOG(LogObject, Error, TEXT("%s is not a %s and cannot be a dependency of one"),
		       *GetNameSafe(Class), *GetNameSafe(BaseType));
		return nullptr;
	}
	if (!IsInitialized() || !bPopulating)
	{
		UE_LOG(LogObject, Error,
		       TEXT("the dependency %s was asked for outside the making of the %s subsystems"),
		       *GetNameSafe(Class), *GetNameSafe(BaseType));
		// Asking at the wrong time makes nothing, but a subsystem that already exists is still
		// returned after the error is logged.
		return GetSubsystemInternal(Class);
	}
	if (Class->HasAnyClassFlags(CLASS_Abstract) || !Class->CanCreateObjects())
	{
		UE_LOG(LogObject, Error, TEXT("the dependency %s is abstract and cannot be made"),
		       *GetNameSafe(Class));
		return nullptr;
	}
	return AddAndInitializeSubsystem(Class);
}

USubsystem* FSubsystemCollectionBase::AddAndInitializeSubsystem(UClass* SubsystemClass)
{
	for (USubsystem* Existing : Subsystems)
	{
		// Compares the exact class: an object of a subclass does not stand in for its parent here,
		// unlike in GetSubsystemInternal.
		if (Existing->GetClass() == SubsystemClass)
		{
			return Existing;
		}
	}
	// A class that declined or failed is remembered until Deinitialize, so it is not asked again
	// when several subsystems depend on it.
	if (Declined.Contains(SubsystemClass))
	{
		return nullptr;
	}
	// The class is still inside its own Initialize further up the call stack. If A asks for B and
	// B asks for A, the log shows "A -> B -> A" and B gets null.
	if (Initializing.Contains(SubsystemClass))
	{
		FString Chain;
		for (UClass* Each : Initializing)
		{
			Chain += Each->GetName();
			Chain += TEXT(" -> ");
		}
		Chain += SubsystemClass->GetName();
		UE_LOG(LogObject, Error, TEXT("subsystem dependency cycle refused: %s"), *Chain);
		return nullptr;
	}
	// No instance exists yet, so the class's default object answers whether one is wanted for this
	// owner.
	const USubsystem* Default = Cast<USubsystem>(SubsystemClass->GetDefaultObject(true));
	if (Default == nullptr || !Default->ShouldCreateSubsystem(Outer))
	{
		Declined.Add(SubsystemClass);
		return nullptr;
	}
	USubsystem* Subsystem = NewObject<USubsystem>(Outer, SubsystemClass);
	if (Subsystem == nullptr)
	{
		UE_LOG(LogObject, Error, TEXT("subsystem %s could not be made"), *GetNameSafe(SubsystemClass));
		Declined.Add(SubsystemClass);
		return nullptr;
	}
	// The class is listed as initializing while its Initialize runs, which is how a cycle is
	// noticed. It joins Subsystems only afterwards, so its dependencies stand ahead of it and
	// lookups do not find it half ready.
	Initializing.Add(SubsystemClass);
	Subsystem->Initialize(*this);
	Initializing.Remove(SubsystemClass);
	Subsystems.Add(Subsystem);
	return Subsystem;
}

USubsystem* FSubsystemCollectionBase::GetSubsystemInternal(const UClass* SubsystemClass) const
{
	USubsystem* Derived = nullptr;
	for (USubsystem* Each : Subsystems)
	{
		if (Each->GetClass() == SubsystemClass)
		{
			return Each;
		}
		// The first derived match is only noted, because an exact match later in the list takes
		// precedence.
		if (Derived == nullptr && Each->IsA(SubsystemClass))
		{
			Derived = Each;
		}
	}
	return Derived;
}

TArray<USubsystem*> FSubsystemCollectionBase::GetSubsystemArrayInternal(const UClass* SubsystemClass) const
{
	TArray<USubsystem*> Out;
	for (USubsystem* Each : Subsystems)
	{
		if (Each->IsA(SubsystemClass))
		{
			Out.Add(Each);
		}
	}
	return Out;
}
