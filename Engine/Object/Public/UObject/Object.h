#pragma once

// UObject: the base of every engine and game object.
//
// An object has a class, an outer (the object that owns it; the transient
// package for objects made without one), a name unique among its outer's
// objects, flags and an index in the object table (its unique id). Objects are
// made only by NewObject (UObjectGlobals.h) or as a class's default object;
// constructors set defaults, and after the constructor the object's config
// properties are read from its class's config section, then
// PostInitProperties runs.
//
// Lifetime: an object lives until it is destroyed, together with every object
// it is the outer of. ConditionalBeginDestroy destroys at once; MarkAsGarbage
// makes the object invalid at once (IsValid false, weak pointers null) and
// destroys it at the next CollectGarbage. Either way the references to it in
// other objects' registered properties become null before it is freed. There
// is no collection of unreferenced objects. Game thread only.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "UObject/Class.h"
#include "UObject/NameTypes.h"
#include "UObject/ObjectMacros.h"

#include <type_traits>
#include <vector>

class UWorld;
class UPackage;
class FOutputDevice;

class UObject
{
public:
	using ThisClass = UObject;
	static UClass* StaticClass();
	static void VandrelBuildClass(TClassBuilder<UObject>& Class);

	// Takes the construction parameters NewObject set up.
	UObject();
	virtual ~UObject();
	UObject(const UObject&) = delete;
	UObject& operator=(const UObject&) = delete;

	// Identity.
	UClass* GetClass() const { return ClassPrivate; }
	UObject* GetOuter() const { return OuterPrivate; }
	// The nearest outer of class T, or null.
	template <typename T> T* GetTypedOuter() const
	{
		return static_cast<T*>(GetTypedOuter(T::StaticClass()));
	}
	UObject* GetTypedOuter(const UClass* Class) const;
	// The package at the top of the outer chain (the object itself when it is one).
	UPackage* GetOutermost() const;
	UPackage* GetPackage() const { return GetOutermost(); }
	FName GetFName() const { return NamePrivate; }
	FString GetName() const { return NamePrivate.ToString(); }
	// The outer chain's names: "<Package>.<Object>", with ':' before the objects
	// inside a package's direct object, as "/Game/Map.Map:PersistentLevel.Actor_0".
	FString GetPathName(const UObject* StopOuter = nullptr) const;
	// "<ClassName> <PathName>".
	FString GetFullName() const;
	// The object's index in the object table: non-zero, fixed for its life, and
	// reused for a later object only after the object is destroyed.
	uint32 GetUniqueID() const { return static_cast<uint32>(InternalIndex); }
	int32 GetInternalIndex() const { return InternalIndex; }

	// Class tests.
	bool IsA(const UClass* Class) const { return ClassPrivate != nullptr && ClassPrivate->IsChildOf(Class); }
	template <typename T> bool IsA() const { return IsA(T::StaticClass()); }
	// True when the class implements the interface whose U side is T.
	template <typename T> bool Implements() const
	{
		return ClassPrivate != nullptr && ClassPrivate->ImplementsInterface(T::StaticClass());
	}
	// The sub-object for an interface (its U side), or null.
	void* GetInterfaceAddress(const UClass* InterfaceClass);

	// Flags.
	EObjectFlags GetFlags() const { return FlagsPrivate; }
	bool HasAnyFlags(EObjectFlags Flags) const { return (FlagsPrivate & Flags) != RF_NoFlags; }
	bool HasAllFlags(EObjectFlags Flags) const { return (FlagsPrivate & Flags) == Flags; }
	void SetFlags(EObjectFlags Flags)
	{
		FlagsPrivate = FlagsPrivate | Flags;
		if ((Flags & RF_BeginDestroyed) != RF_NoFlags)
		{
			NoteLifetimeInTable();
		}
	}
	void ClearFlags(EObjectFlags Flags)
	{
		FlagsPrivate = FlagsPrivate & ~Flags;
		if ((Flags & RF_BeginDestroyed) != RF_NoFlags)
		{
			NoteLifetimeInTable();
		}
	}
	// True for class default objects and archetypes.
	bool IsTemplate() const { return HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject); }

	// Lifetime.
	// Makes the object invalid now and queues it for destruction at the next CollectGarbage.
	void MarkAsGarbage();
	// Undoes MarkAsGarbage before the object is collected.
	void ClearGarbage();
	bool IsGarbage() const { return bGarbage; }
	// Counts every garbage mark, its undoing and every start (or undoing) of
	// destruction of any object: what keeps a view of objects' validity from
	// one moment to another knows, while it stays, that none changed.
	static uint64 GetLifetimeChanges();
	// The engine's older name for IsGarbage.
	bool IsPendingKill() const { return bGarbage; }
	// Destroys the object and every object it is the outer of, now: first the
	// references other objects hold to them in their registered properties are
	// set to null (see CollectGarbage), then BeginDestroy runs (outer first),
	// the object leaves the object table (so weak pointers go stale) and is
	// deleted. False when destruction had already begun or the object is a class
	// default object or the transient package.
	bool ConditionalBeginDestroy();

	// Overridables.
	// After the constructor and the config properties.
	virtual void PostInitProperties() {}
	// When destruction begins; inner objects are still alive.
	virtual void BeginDestroy() {}
	// The world the object lives in; null for objects outside any world.
	virtual UWorld* GetWorld() const;

	// Sub-objects.
	// An object owned by this one, named Name; for constructors (components,
	// input actions). The name is used as given.
	template <typename T> T* CreateDefaultSubobject(FName SubobjectName, bool bTransient = false);

	// The objects whose outer is this one, in the order they were made.
	const std::vector<UObject*>& GetInnerObjects() const { return InnerObjects; }

	// The object's config properties are read from its class's section of its
	// class's config file (constructor values stay where a key is absent).
	void LoadConfig();
	// Writes the object's config properties to the saved layer of its class's
	// config file and saves that file.
	void SaveConfig();
	// Same as LoadConfig; kept for the engine's spelling.
	void ReloadConfig() { LoadConfig(); }

	// Functions by name (see Function.h).
	UFunction* FindFunction(FName FunctionName) const;
	// Runs a console line "FunctionName arg1 arg2" as a call of the registered
	// exec function of that name (any registered function when
	// bForceCallWithNonExec). False when the object has no such function, so
	// that the line can go to the next handler; true when it had one, with a
	// line on Ar when the arguments did not read (and the function not called).
	bool CallFunctionByNameWithArguments(const TCHAR* Command, FOutputDevice& Ar, UObject* Executor,
	                                     bool bForceCallWithNonExec = false);
	// The console's entry point; by default CallFunctionByNameWithArguments.
	virtual bool ProcessConsoleExec(const TCHAR* Command, FOutputDevice& Ar, UObject* Executor);

private:
	friend class FObjectInitializer;
	friend struct FObjectConstruction;
	friend int32 CollectGarbage();

	// ConditionalBeginDestroy without the clearing of references, which the
	// caller has done for this object and its inner objects.
	bool DestroyNow();

	// Copies the garbage mark and the start of destruction to the object's
	// slot, where weak pointers read them.
	void NoteLifetimeInTable() const;

	UClass* ClassPrivate = nullptr;
	UObject* OuterPrivate = nullptr;
	FName NamePrivate;
	EObjectFlags FlagsPrivate = RF_NoFlags;
	int32 InternalIndex = 0;
	bool bGarbage = false;
	std::vector<UObject*> InnerObjects;
};

// True for a live object that is not marked as garbage and not being destroyed.
inline bool IsValid(const UObject* Object)
{
	return Object != nullptr && !Object->IsGarbage() && !Object->HasAnyFlags(RF_BeginDestroyed);
}
// The object's name, or "None" for null.
FString GetNameSafe(const UObject* Object);
FString GetPathNameSafe(const UObject* Object);
FString GetNameSafe(const UClass* Class);

#include "UObject/UObjectGlobals.h"

template <typename T> T* UObject::CreateDefaultSubobject(FName SubobjectName, bool bTransient)
{
	return NewObject<T>(this, T::StaticClass(), SubobjectName,
	                    bTransient ? (RF_DefaultSubObject | RF_Transient) : RF_DefaultSubObject);
}
