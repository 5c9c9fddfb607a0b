#pragma once

#include "Containers/Array.h"
#include "Subsystems/Subsystem.h"
#include "Templates/SubclassOf.h"
#include "UObject/CoreUObject.h"

// The subsystems of one owner, of one base class. Initialize makes one of
// every registered non-abstract class deriving from the base whose default
// object agrees to be made for the owner, and initialises them; a subsystem
// may ask for another first with InitializeDependency (made once; a cycle is
// refused with an error and gives null). Deinitialize runs in reverse order of
// initialisation and destroys them.
class FSubsystemCollectionBase
{
public:
	FSubsystemCollectionBase(const FSubsystemCollectionBase&) = delete;
	FSubsystemCollectionBase& operator=(const FSubsystemCollectionBase&) = delete;
	virtual ~FSubsystemCollectionBase();

	// Makes (when needed) and initialises the subsystem of SubsystemClass before
	// the caller goes on. Null when the class is not of this collection's base,
	// is abstract, declines to be made, or is already being initialised further
	// up the chain (a cycle).
	USubsystem* InitializeDependency(TSubclassOf<USubsystem> SubsystemClass);
	template <typename T> T* InitializeDependency()
	{
		return Cast<T>(InitializeDependency(T::StaticClass()));
	}

	// The owner's side.
	void Initialize(UObject* NewOuter);
	void Deinitialize();
	bool IsInitialized() const { return Outer != nullptr; }
	UObject* GetOuter() const { return Outer; }

	// The subsystem of exactly this class or, failing that, the first of a
	// class deriving from it; null when there is none.
	USubsystem* GetSubsystemInternal(const UClass* SubsystemClass) const;
	// Every subsystem of SubsystemClass or a class deriving from it, in order
	// of initialisation.
	TArray<USubsystem*> GetSubsystemArrayInternal(const UClass* SubsystemClass) const;

protected:
	explicit FSubsystemCollectionBase(UClass* InBaseType) : BaseType(InBaseType) {}

private:
	USubsystem* AddAndInitializeSubsystem(UClass* SubsystemClass);

	UClass* BaseType = nullptr;
	UObject* Outer = nullptr;
	// In order of initialisation.
	TArray<USubsystem*> Subsystems;
	// Classes whose Initialize is running, for the cycle check.
	TArray<UClass*> Initializing;
	// Classes that declined, so that a dependency on them is not asked twice.
	TArray<UClass*> Declined;
	bool bPopulating = false;
};

template <typename TBaseType> class FSubsystemCollection : public FSubsystemCollectionBase
{
public:
	FSubsystemCollection() : FSubsystemCollectionBase(TBaseType::StaticClass()) {}

	template <typename T> T* GetSubsystem() const
	{
		static_assert(std::is_base_of_v<TBaseType, T>, "T is not a subsystem of this collection");
		return static_cast<T*>(GetSubsystemInternal(T::StaticClass()));
	}
	template <typename T = TBaseType> TArray<T*> GetSubsystemArray() const
	{
		TArray<T*> Out;
		for (USubsystem* Each : GetSubsystemArrayInternal(T::StaticClass()))
		{
			Out.Add(static_cast<T*>(Each));
		}
		return Out;
	}
};
