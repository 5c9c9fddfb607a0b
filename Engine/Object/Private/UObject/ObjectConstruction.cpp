/*
 * Lets the UObject constructor, which takes no arguments, learn what it is building from a stack
 * of constructions. Each is pushed before the class factory runs and popped after it. Attach and
 * Detach keep three records in step: the object table, the outer's list of inner objects and the
 * names.
 */
#include "UObject/ObjectConstruction.h"

#include "UObject/ObjectNames.h"
#include "UObject/UObjectArray.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<FObjectConstruction*>& ConstructionStack()
{
	// One stack per thread, so constructions on different threads cannot take each other's data.
	thread_local std::vector<FObjectConstruction*> Stack;
	return Stack;
}
} // namespace

FObjectConstruction* FObjectConstruction::Pending()
{
	std::vector<FObjectConstruction*>& Stack = ConstructionStack();
	// Only the top entry counts. Once it is taken, a UObject built without a push of its own gets
	// null here, not the data of the object around it.
	return !Stack.empty() && !Stack.back()->bTaken ? Stack.back() : nullptr;
}

FObjectConstruction* FObjectConstruction::Innermost()
{
	std::vector<FObjectConstruction*>& Stack = ConstructionStack();
	return Stack.empty() ? nullptr : Stack.back();
}

void FObjectConstruction::Push(FObjectConstruction* Construction)
{
	ConstructionStack().push_back(Construction);
}

void FObjectConstruction::Pop()
{
	ConstructionStack().pop_back();
}

void FObjectConstruction::Attach(UObject* Object, FObjectConstruction* Construction)
{
	if (Construction != nullptr)
	{
		Construction->bTaken = true;
		Object->ClassPrivate = Construction->Class;
		Object->OuterPrivate = Construction->Outer;
		Object->NamePrivate = Construction->Name;
		Object->FlagsPrivate = Construction->Flags;
		Construction->Initializer.Object = Object;
	}
	Object->InternalIndex = GetUObjectArray().AllocateIndex(Object);
	if (Object->OuterPrivate != nullptr)
	{
		Object->OuterPrivate->InnerObjects.push_back(Object);
	}
	if (Construction != nullptr)
	{
		UE::Object::Private::AddObjectName(Object->OuterPrivate, Object->NamePrivate, Object);
	}
}

void FObjectConstruction::Detach(UObject* Object)
{
	if (UObject* Outer = Object->OuterPrivate)
	{
		std::vector<UObject*>& Siblings = Outer->InnerObjects;
		// Objects tend to go in the reverse order they came, so look from the back.
		const auto It = std::find(Siblings.rbegin(), Siblings.rend(), Object);
		if (It != Siblings.rend())
		{
			// A reverse iterator's base() lies one element further on: for B in A, B, C, It.base()
			// is C and std::next(It).base() is B, the one to erase.
			Siblings.erase(std::next(It).base());
		}
	}
	// The name was filed under this outer and name, so both must be unchanged until here.
	UE::Object::Private::RemoveObjectName(Object->OuterPrivate, Object->NamePrivate, Object);
	GetUObjectArray().FreeIndex(Object->InternalIndex);
	Object->InternalIndex = 0;
}

const UClass* FObjectInitializer::GetClass() const
{
	return Object != nullptr ? Object->GetClass() : nullptr;
}

FObjectInitializer& FObjectInitializer::Get()
{
	// Innermost, not Pending: by the time a derived constructor asks, the base constructor has
	// already taken the entry.
	FObjectConstruction* Construction = FObjectConstruction::Innermost();
	if (Construction != nullptr)
	{
		return Construction->Initializer;
	}
	thread_local FObjectInitializer Empty;
	return Empty;
}
