#pragma once

// Making, finding, walking and destroying objects.

#include "Containers/Array.h"
#include "UObject/Class.h"
#include "UObject/NameTypes.h"
#include "UObject/ObjectMacros.h"

#include <functional>
#include <type_traits>

class UObject;
class UPackage;

namespace UE::Object::Private
{
// Logs that a class was asked to make an object of a type it does not derive from.
void ReportWrongClass(const UClass* Class, const UClass* Wanted);
} // namespace UE::Object::Private

struct FStaticConstructObjectParameters
{
	const UClass* Class = nullptr;
	// Null means the transient package.
	UObject* Outer = nullptr;
	// None means a generated name, "<ClassName>_<N>".
	FName Name;
	EObjectFlags SetFlags = RF_NoFlags;
};

// Makes an object of Params.Class. Null, with an error logged, when the class
// is null or cannot make objects (abstract). An explicit name that is taken in
// the outer is an error too: the object is then made under a numbered variant
// of the name, so the caller still gets an object.
UObject* StaticConstructObject(const FStaticConstructObjectParameters& Params);

// The package that owns objects made without an outer: "/Engine/Transient".
UPackage* GetTransientPackage();

// Makes an object of class Class (T or a class deriving from it) owned by Outer.
// Null, with an error logged, when Class does not derive from T or cannot make objects.
template <typename T>
T* NewObject(UObject* Outer, const UClass* Class, FName Name = NAME_None, EObjectFlags Flags = RF_NoFlags)
{
	if (Class == nullptr)
	{
		Class = T::StaticClass();
	}
	if (!Class->IsChildOf(T::StaticClass()))
	{
		UE::Object::Private::ReportWrongClass(Class, T::StaticClass());
		return nullptr;
	}
	FStaticConstructObjectParameters Params;
	Params.Class = Class;
	Params.Outer = Outer;
	Params.Name = Name;
	Params.SetFlags = Flags;
	return static_cast<T*>(StaticConstructObject(Params));
}
template <typename T> T* NewObject(UObject* Outer = nullptr)
{
	return NewObject<T>(Outer, T::StaticClass());
}
template <typename T> T* NewObject(UObject* Outer, FName Name, EObjectFlags Flags = RF_NoFlags)
{
	return NewObject<T>(Outer, T::StaticClass(), Name, Flags);
}

// The class default object of T, made on first use (null for an abstract C++ class).
template <typename T> const T* GetDefault()
{
	return static_cast<const T*>(T::StaticClass()->GetDefaultObject(true));
}
template <typename T> const T* GetDefault(const UClass* Class)
{
	return Class != nullptr && Class->IsChildOf(T::StaticClass())
	           ? static_cast<const T*>(Class->GetDefaultObject(true))
	           : nullptr;
}
template <typename T> T* GetMutableDefault()
{
	return static_cast<T*>(T::StaticClass()->GetDefaultObject(true));
}
template <typename T> T* GetMutableDefault(const UClass* Class)
{
	return Class != nullptr && Class->IsChildOf(T::StaticClass())
	           ? static_cast<T*>(Class->GetDefaultObject(true))
	           : nullptr;
}

// Destroys every object marked as garbage (and what it owns). Returns how many
// objects were destroyed. The frame loop calls it once a frame; tests may call it.
// Before a batch of garbage is destroyed, every reference to one of its objects
// held in a registered property of another object (a pointer or TObjectPtr,
// alone or as an element of an array) is set to null; garbage that destruction
// marks is taken as a further batch. Plain members that are not registered
// keep their value, as with the engine.
int32 CollectGarbage();

// The object named Name directly inside Outer (null Outer: the transient package), or null.
UObject* StaticFindObjectFast(const UClass* Class, const UObject* Outer, FName Name);
template <typename T> T* FindObjectFast(const UObject* Outer, FName Name)
{
	return static_cast<T*>(StaticFindObjectFast(T::StaticClass(), Outer, Name));
}

// Every object whose outer is Outer, in the order they were made; with
// bIncludeNested also their inner objects, depth first. Garbage objects are
// left out unless bIncludeGarbage.
void ForEachObjectWithOuter(const UObject* Outer, const std::function<void(UObject*)>& Operation,
                            bool bIncludeNestedObjects = true, bool bIncludeGarbage = false);
void GetObjectsWithOuter(const UObject* Outer, TArray<UObject*>& OutObjects,
                         bool bIncludeNestedObjects = true, bool bIncludeGarbage = false);
// Every live object of Class or a class deriving from it, in table order.
void GetObjectsOfClass(const UClass* Class, TArray<UObject*>& OutObjects, bool bIncludeDerivedClasses = true);

// Loading assets by path. An asset is a data file under a content folder:
// "/Game/Folder/Name.Name" is Content/Folder/Name.json (see
// AssetRegistry/AssetRegistry.h). A load makes the object once, in the package
// "/Game/Folder/Name"; later loads and FindObject return that object.
enum ELoadFlags : uint32
{
	LOAD_None = 0,
	// No warning when the asset does not load (the caller copes with null).
	LOAD_NoWarn = 1u << 0,
	LOAD_Quiet = 1u << 1,
};
constexpr ELoadFlags operator|(ELoadFlags A, ELoadFlags B)
{
	return static_cast<ELoadFlags>(static_cast<uint32>(A) | static_cast<uint32>(B));
}

// The object at Name, a path such as "/Game/Folder/Name.Name" (also
// "/Game/Folder/Name" and "Class'/Game/Folder/Name.Name'"), loaded from its
// file when it is not loaded yet. With an Outer, a plain name is looked up
// inside it. Null, with a warning unless LoadFlags has LOAD_NoWarn or
// LOAD_Quiet, when the path is malformed, the file is missing or unreadable,
// or the object is not of Class. Each warning is given once per path and
// fault (until the content folders change): a caller that asks again and
// uses its fallback each time is not reported again. Filename is accepted for the engine's
// spelling and unused: the path decides the file.
UObject* StaticLoadObject(const UClass* Class, UObject* InOuter, const TCHAR* Name,
                          const TCHAR* Filename = nullptr, uint32 LoadFlags = LOAD_None);
template <typename T>
T* LoadObject(UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr,
              uint32 LoadFlags = LOAD_None)
{
	return static_cast<T*>(StaticLoadObject(T::StaticClass(), Outer, Name, Filename, LoadFlags));
}
// A class by path: a C++ class ("/Script/Module.Class") or one made from data
// ("/Game/Folder/BP_Name.BP_Name_C", loaded from Content/Folder/BP_Name.json
// once). Null, with a warning unless quiet, when it does not load or does not
// derive from BaseClass.
UClass* StaticLoadClass(const UClass* BaseClass, UObject* InOuter, const TCHAR* Name,
                        const TCHAR* Filename = nullptr, uint32 LoadFlags = LOAD_None);
template <typename T>
UClass* LoadClass(UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr,
                  uint32 LoadFlags = LOAD_None)
{
	return StaticLoadClass(T::StaticClass(), Outer, Name, Filename, LoadFlags);
}
// An object that is loaded (or made) already, by path, or by name inside
// InOuter; never loads. Null when there is none of Class (exactly Class when
// ExactClass).
UObject* StaticFindObject(const UClass* Class, UObject* InOuter, const TCHAR* Name, bool ExactClass = false);
template <typename T> T* FindObject(UObject* Outer, const TCHAR* Name, bool ExactClass = false)
{
	return static_cast<T*>(StaticFindObject(T::StaticClass(), Outer, Name, ExactClass));
}

// For a constructor taking the engine's initialiser argument; NewObject passes it.
class FObjectInitializer
{
public:
	// The object being constructed.
	UObject* GetObj() const { return Object; }
	const UClass* GetClass() const;
	template <typename T>
	T* CreateDefaultSubobject(UObject* Outer, FName SubobjectName, bool bTransient = false) const
	{
		return NewObject<T>(Outer, T::StaticClass(), SubobjectName,
		                    bTransient ? (RF_DefaultSubObject | RF_Transient) : RF_DefaultSubObject);
	}
	// The initialiser of the innermost construction under way.
	static FObjectInitializer& Get();

private:
	friend struct FObjectConstruction;
	UObject* Object = nullptr;
};
