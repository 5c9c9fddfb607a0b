// Making and destroying objects.

#include "UObject/ObjectConstruction.h"
#include "UObject/ObjectLog.h"
#include "UObject/ObjectNames.h"
#include "UObject/Package.h"
#include "UObject/Property.h"
#include "UObject/UObjectArray.h"
#include "UObject/WeakObjectPtr.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

namespace
{
std::vector<FWeakObjectPtr>& GarbageQueue()
{
	static auto* Queue = new std::vector<FWeakObjectPtr>;
	return *Queue;
}

bool MayBeDestroyed(const UObject* Object)
{
	return !Object->HasAnyFlags(RF_BeginDestroyed | RF_ClassDefaultObject) &&
	       Object->GetInternalIndex() != 0 && Object != GetTransientPackage();
}

// True when Outer is somewhere on Object's chain of outers.
bool IsOuterOf(const UObject* Outer, const UObject* Object)
{
	for (const UObject* Each = Object->GetOuter(); Each != nullptr; Each = Each->GetOuter())
	{
		if (Each == Outer)
		{
			return true;
		}
	}
	return false;
}

// The objects about to be destroyed, sorted by address, and the sweep that
// clears the references to them.
class FDoomedObjects final : public UE::Object::Private::FReferenceSweep
{
public:
	void Add(UObject* Object)
	{
		if (!MayBeDestroyed(Object))
		{
			// Survives (a class default object), or its destruction is someone else's.
			return;
		}
		Objects.push_back(Object);
		AddToFilter(Object);
		for (UObject* Inner : Object->GetInnerObjects())
		{
			Add(Inner);
		}
	}

	bool IsEmpty() const { return Objects.empty(); }

	// One walk over the objects with cleared references.
	void Sweep()
	{
		std::sort(Objects.begin(), Objects.end());
		Objects.erase(std::unique(Objects.begin(), Objects.end()), Objects.end());
		const std::vector<UObject*>& Holders = GetUObjectArray().GetReferenceHolders();
		for (size_t Index = 0; Index < Holders.size(); ++Index)
		{
			// The walk waits on memory, not on work: ask for later holders early.
			if (Index + PrefetchAhead < Holders.size())
			{
				__builtin_prefetch(Holders[Index + PrefetchAhead]);
			}
			UObject* Each = Holders[Index];
			Holder = Each;
			bHolderDoomed = MayBeDoomed(Each) && Contains(Each);
			for (const FProperty* Property : Each->GetClass()->GetClearedReferences())
			{
				Property->ClearReferences(Each, *this);
			}
		}
	}

private:
	bool Contains(const UObject* Object) const
	{
		return std::binary_search(Objects.begin(), Objects.end(), Object);
	}

	static constexpr size_t PrefetchAhead = 8;

	// Most references name live objects: a bit per address hash turns nearly
	// all of them away before the search.
	static constexpr uint32 FilterBits = 4096;
	static uint32 FilterBit(const UObject* Object)
	{
		const uintptr_t Address = reinterpret_cast<uintptr_t>(Object);
		return static_cast<uint32>((Address >> 4) ^ (Address >> 16)) % FilterBits;
	}
	bool MayBeDoomed(const UObject* Object) const
	{
		const uint32 Bit = FilterBit(Object);
		return ((Filter[Bit / 64] >> (Bit % 64)) & 1) != 0;
	}
	void AddToFilter(const UObject* Object)
	{
		const uint32 Bit = FilterBit(Object);
		Filter[Bit / 64] |= uint64{1} << (Bit % 64);
	}

	bool ShouldClearTarget(const UObject* Target) const override
	{
		if (!MayBeDoomed(Target) || !Contains(Target))
		{
			return false;
		}
		// An object being destroyed keeps its references to itself, to its outers
		// and to its inner objects: they are still there while its BeginDestroy
		// runs. Others may already be freed when it does.
		return !bHolderDoomed ||
		       (Target != Holder && !IsOuterOf(Target, Holder) && !IsOuterOf(Holder, Target));
	}

	std::vector<const UObject*> Objects;
	uint64 Filter[FilterBits / 64] = {};
	const UObject* Holder = nullptr;
	bool bHolderDoomed = false;
};
} // namespace

namespace UE::Object::Private
{
void ReportWrongClass(const UClass* Class, const UClass* Wanted)
{
	UE_LOG(LogObject, Error, TEXT("NewObject: class %s does not derive from %s; no object was made"),
	       *GetNameSafe(Class), *GetNameSafe(Wanted));
}
} // namespace UE::Object::Private

UObject* StaticConstructObject(const FStaticConstructObjectParameters& Params)
{
	UClass* Class = const_cast<UClass*>(Params.Class);
	if (Class == nullptr)
	{
		UE_LOG(LogObject, Error, TEXT("NewObject: no class given; no object was made"));
		return nullptr;
	}
	const bool bDefaultObject = (Params.SetFlags & RF_ClassDefaultObject) != RF_NoFlags;
	if (Class->GetFactory() == nullptr || (!bDefaultObject && !Class->CanCreateObjects()))
	{
		UE_LOG(LogObject, Error, TEXT("NewObject: class %s is abstract; no object was made"),
		       *Class->GetName());
		return nullptr;
	}
	UObject* Outer = Params.Outer;
	if (Outer == nullptr && !Class->IsChildOf(UPackage::StaticClass()))
	{
		Outer = GetTransientPackage();
	}
	if (Outer != nullptr && Outer->HasAnyFlags(RF_BeginDestroyed))
	{
		UE_LOG(LogObject, Error, TEXT("NewObject: outer %s is being destroyed; no %s was made"),
		       *Outer->GetName(), *Class->GetName());
		return nullptr;
	}
	const FName Name = UE::Object::Private::MakeUniqueObjectName(Outer, Class, Params.Name);
	if (!Params.Name.IsNone() && Name != Params.Name)
	{
		UE_LOG(LogObject, Error,
		       TEXT("NewObject: %s already has an object called %s; the new %s is called %s"),
		       *GetPathNameSafe(Outer), *Params.Name.ToString(), *Class->GetName(), *Name.ToString());
	}

	FObjectConstruction Construction;
	Construction.Class = Class;
	Construction.Outer = Outer;
	Construction.Name = Name;
	Construction.Flags = Params.SetFlags;
	FObjectConstruction::Push(&Construction);
	UObject* Object = Class->GetFactory()();
	FObjectConstruction::Pop();

	if (Class->HasAnyClassFlags(CLASS_Config))
	{
		Object->LoadConfig();
	}
	Class->ApplyDataDefaults(Object);
	Object->PostInitProperties();
	return Object;
}

UPackage* CreatePackage(const TCHAR* PackageName)
{
	const FName Name(PackageName);
	if (UPackage* Existing = FindPackage(PackageName))
	{
		return Existing;
	}
	return NewObject<UPackage>(nullptr, UPackage::StaticClass(), Name);
}

UPackage* FindPackage(const TCHAR* PackageName)
{
	UObject* Found = UE::Object::Private::FindObjectName(nullptr, FName(PackageName));
	return Found != nullptr && Found->IsA(UPackage::StaticClass()) ? static_cast<UPackage*>(Found) : nullptr;
}

UPackage* GetTransientPackage()
{
	static UPackage* Transient = nullptr;
	if (Transient == nullptr)
	{
		Transient = CreatePackage(TEXT("/Engine/Transient"));
		Transient->SetFlags(RF_Transient);
	}
	return Transient;
}

void UObject::MarkAsGarbage()
{
	if (bGarbage || HasAnyFlags(RF_BeginDestroyed | RF_ClassDefaultObject))
	{
		return;
	}
	bGarbage = true;
	NoteLifetimeInTable();
	GarbageQueue().push_back(FWeakObjectPtr(this));
}

void UObject::ClearGarbage()
{
	bGarbage = false;
	NoteLifetimeInTable();
}

namespace
{
std::atomic<uint64> LifetimeChanges{0};
} // namespace

uint64 UObject::GetLifetimeChanges()
{
	return LifetimeChanges.load(std::memory_order_relaxed);
}

void UObject::NoteLifetimeInTable() const
{
	LifetimeChanges.fetch_add(1, std::memory_order_relaxed);
	GetUObjectArray().SetGarbage(InternalIndex, bGarbage);
}

bool UObject::ConditionalBeginDestroy()
{
	FDoomedObjects Doomed;
	Doomed.Add(this);
	if (Doomed.IsEmpty())
	{
		return false;
	}
	Doomed.Sweep();
	return DestroyNow();
}

bool UObject::DestroyNow()
{
	// The transient package owns every object made without an outer; it lives as long as the process.
	if (!MayBeDestroyed(this))
	{
		return false;
	}
	SetFlags(RF_BeginDestroyed);
	BeginDestroy();
	// Inner objects go first, newest first; each takes its own inner objects with it.
	while (!InnerObjects.empty())
	{
		UObject* Inner = InnerObjects.back();
		if (!Inner->DestroyNow())
		{
			// Already on its way (its destruction is further up the stack): it is not
			// ours to finish, but it must not reach back to this object once deleted.
			FObjectConstruction::Detach(Inner);
			Inner->OuterPrivate = nullptr;
		}
	}
	FObjectConstruction::Detach(this);
	delete this;
	return true;
}

int32 CollectGarbage()
{
	int32 Destroyed = 0;
	// Destruction may mark further objects; keep going until none is left.
	while (!GarbageQueue().empty())
	{
		std::vector<FWeakObjectPtr> Batch;
		Batch.swap(GarbageQueue());
		FDoomedObjects Doomed;
		for (const FWeakObjectPtr& Weak : Batch)
		{
			UObject* Object = Weak.Get(true);
			if (Object != nullptr && Object->IsGarbage())
			{
				Doomed.Add(Object);
			}
		}
		if (Doomed.IsEmpty())
		{
			continue;
		}
		Doomed.Sweep();
		for (const FWeakObjectPtr& Weak : Batch)
		{
			UObject* Object = Weak.Get(true);
			if (Object != nullptr && Object->IsGarbage() && Object->DestroyNow())
			{
				++Destroyed;
			}
		}
	}
	return Destroyed;
}

UObject* StaticFindObjectFast(const UClass* Class, const UObject* Outer, FName Name)
{
	if (Outer == nullptr)
	{
		Outer = GetTransientPackage();
	}
	UObject* Found = UE::Object::Private::FindObjectName(Outer, Name);
	return Found != nullptr && (Class == nullptr || Found->IsA(Class)) ? Found : nullptr;
}

namespace
{
void WalkInner(const UObject* Outer, const std::function<void(UObject*)>& Operation, bool bNested,
               bool bGarbage)
{
	// A copy, so that the operation may make or destroy objects.
	const std::vector<UObject*> Inner = Outer->GetInnerObjects();
	std::vector<FWeakObjectPtr> Weak(Inner.begin(), Inner.end());
	for (const FWeakObjectPtr& Each : Weak)
	{
		UObject* Object = Each.Get(true);
		if (Object == nullptr || (!bGarbage && Object->IsGarbage()))
		{
			continue;
		}
		Operation(Object);
		if (bNested && Each.Get(true) != nullptr)
		{
			WalkInner(Object, Operation, bNested, bGarbage);
		}
	}
}
} // namespace

void ForEachObjectWithOuter(const UObject* Outer, const std::function<void(UObject*)>& Operation,
                            bool bIncludeNestedObjects, bool bIncludeGarbage)
{
	if (Outer != nullptr)
	{
		WalkInner(Outer, Operation, bIncludeNestedObjects, bIncludeGarbage);
	}
}

void GetObjectsWithOuter(const UObject* Outer, TArray<UObject*>& OutObjects, bool bIncludeNestedObjects,
                         bool bIncludeGarbage)
{
	ForEachObjectWithOuter(
	    Outer, [&OutObjects](UObject* Object) { OutObjects.Add(Object); }, bIncludeNestedObjects,
	    bIncludeGarbage);
}

void GetObjectsOfClass(const UClass* Class, TArray<UObject*>& OutObjects, bool bIncludeDerivedClasses)
{
	const FUObjectArray& Array = GetUObjectArray();
	for (int32 Index = 1; Index < Array.GetObjectArrayNum(); ++Index)
	{
		UObject* Object = Array.GetObjectByIndex(Index);
		if (Object == nullptr || !IsValid(Object))
		{
			continue;
		}
		if (bIncludeDerivedClasses ? Object->IsA(Class) : Object->GetClass() == Class)
		{
			OutObjects.Add(Object);
		}
	}
}
