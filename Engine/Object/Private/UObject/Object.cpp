/*
 * Registers the root class, ties each object's lifetime to the object tables and answers queries
 * that climb the chain of outers. The constructor takes class, outer, name and flags from the
 * pending construction, so they are in place before a derived constructor's body runs.
 */
#include "UObject/Object.h"

#include "UObject/ClassBuilder.h"
#include "UObject/ObjectConstruction.h"
#include "UObject/ObjectLog.h"
#include "UObject/Package.h"
#include "UObject/UObjectArray.h"

#include <algorithm>

UClass* UObject::StaticClass()
{
	static UClass* Registered = nullptr;
	if (Registered == nullptr)
	{
		UE::Object::Private::RegisterNativeClass<UObject>(Registered, TEXT("UObject"), TEXT("CoreUObject"),
		                                                  nullptr);
	}
	return Registered;
}

// Registers the class during static initialization, even if no other code asks for it.
[[maybe_unused]] static UClass* const VandrelRegisteredClass_UObject = UObject::StaticClass();

void UObject::VandrelBuildClass(TClassBuilder<UObject>&) {}

UObject::UObject()
{
	FObjectConstruction::Attach(this, FObjectConstruction::Pending());
}

UObject::~UObject()
{
	// Objects are deleted by ConditionalBeginDestroy, which has detached them
	// already; this covers an object deleted some other way.
	if (InternalIndex != 0)
	{
		// Detach sets InternalIndex to 0, so an object that has left the tables is not taken out
		// twice.
		FObjectConstruction::Detach(this);
	}
}

UObject* UObject::GetTypedOuter(const UClass* Class) const
{
	// The search starts at the outer, so an object never finds itself here.
	for (UObject* Outer = OuterPrivate; Outer != nullptr; Outer = Outer->OuterPrivate)
	{
		if (Outer->IsA(Class))
		{
			return Outer;
		}
	}
	return nullptr;
}

UPackage* UObject::GetOutermost() const
{
	// The walk starts at the object itself, so a package returns itself. A chain that ends in
	// something else gives null.
	const UObject* Top = this;
	while (Top->OuterPrivate != nullptr)
	{
		Top = Top->OuterPrivate;
	}
	return Top->IsA(UPackage::StaticClass()) ? static_cast<UPackage*>(const_cast<UObject*>(Top)) : nullptr;
}

FString UObject::GetPathName(const UObject* StopOuter) const
{
	if (this == StopOuter)
	{
		return FString(TEXT("None"));
	}
	// With Level in package /Game/Hall, Door in Level and Lock in Door, Lock's path is
	// "/Game/Hall.Level:Door.Lock". The colon appears once, below the package's direct object.
	// With Level as StopOuter it is "Door.Lock".
	FString Result;
	if (OuterPrivate != nullptr && OuterPrivate != StopOuter)
	{
		Result = OuterPrivate->GetPathName(StopOuter);
		// Objects inside a package's direct object are written after ':'.
		const bool bSubobject = !OuterPrivate->IsA(UPackage::StaticClass()) &&
		                        OuterPrivate->OuterPrivate != nullptr &&
		                        OuterPrivate->OuterPrivate->IsA(UPackage::StaticClass());
		Result += bSubobject ? TEXT(":") : TEXT(".");
	}
	NamePrivate.AppendString(Result);
	return Result;
}

FString UObject::GetFullName() const
{
	FString Result = ClassPrivate != nullptr ? ClassPrivate->GetName() : FString(TEXT("None"));
	Result += TEXT(" ");
	Result += GetPathName();
	return Result;
}

void* UObject::GetInterfaceAddress(const UClass* InterfaceClass)
{
	return ClassPrivate != nullptr ? ClassPrivate->GetInterfaceAddress(this, InterfaceClass) : nullptr;
}

UWorld* UObject::GetWorld() const
{
	// This version knows no world of its own and asks the outer. It gives null at the top of the
	// chain, for a class default object and when the outer is being destroyed.
	if (OuterPrivate != nullptr && !HasAnyFlags(RF_ClassDefaultObject) &&
	    !OuterPrivate->HasAnyFlags(RF_BeginDestroyed))
	{
		return OuterPrivate->GetWorld();
	}
	return nullptr;
}

FString GetNameSafe(const UObject* Object)
{
	return Object != nullptr ? Object->GetName() : FString(TEXT("None"));
}

FString GetPathNameSafe(const UObject* Object)
{
	return Object != nullptr ? Object->GetPathName() : FString(TEXT("None"));
}

FString GetNameSafe(const UClass* Class)
{
	return Class != nullptr ? Class->GetName() : FString(TEXT("None"));
}
