/*
 * Describes classes at run time: their parents, properties, functions, interfaces and default
 * objects. A registry owns the classes, and Register puts them there, including those that
 * MakeDerivedClass and MakeDataClass build while the program runs. A class stores just what it
 * declares itself; most queries walk the SuperClass chain to reach inherited parts. Default
 * objects and lists of cleared references are made when first asked for. Nothing here takes a
 * lock.
 */
#include "UObject/Class.h"

#include "Misc/Char.h"
#include "UObject/ClassBuilder.h"
#include "UObject/Function.h"
#include "UObject/Object.h"
#include "UObject/ObjectLog.h"
#include "UObject/Package.h"
#include "UObject/Property.h"
#include "UObject/UObjectArray.h"

#include <algorithm>

namespace
{
struct FClassRegistry
{
	// Held by pointer so that a class keeps its address when the vector grows; raw UClass pointers
	// are handed out everywhere.
	std::vector<std::unique_ptr<UClass>> Classes;
};

// Counts the properties added to any class, so that a class's list of
// cleared references is made again after its own or a parent's grows.
uint32 GPropertiesAdded = 1;

FClassRegistry& Registry()
{
	// Never destroyed: classes outlive every object, including objects that
	// static destructors still reach at exit.
	static auto* Instance = new FClassRegistry;
	return *Instance;
}
} // namespace

UClass::UClass(FName InName, FName InModuleName, UClass* InSuperClass, FNativeFactory InFactory,
               EClassFlags InFlags)
    : Name(InName), ModuleName(InModuleName), SuperClass(InSuperClass), Factory(InFactory),
      ClassFlags(InFlags)
{
}

UClass::~UClass() = default;

// A class made from data reports its own package. Others are placed by module, so the module
// Engine gives /Script/Engine.
FString UClass::GetPackageName() const
{
	if (!DataPackageName.IsEmpty())
	{
		return DataPackageName;
	}
	FString Result(TEXT("/Script/"));
	ModuleName.AppendString(Result);
	return Result;
}

FString UClass::GetPathName() const
{
	FString Result = GetPackageName();
	Result += TEXT(".");
	Name.AppendString(Result);
	return Result;
}

// A class counts as a child of itself. A null Other matches nothing and gives false.
bool UClass::IsChildOf(const UClass* Other) const
{
	for (const UClass* Class = this; Class != nullptr; Class = Class->SuperClass)
	{
		if (Class == Other)
		{
			return true;
		}
	}
	return false;
}

bool UClass::CanCreateObjects() const
{
	return !HasAnyClassFlags(CLASS_Abstract) && GetFactory() != nullptr;
}

// Finds the nearest factory up the chain. Classes made at run time carry none of their own and so
// borrow that of their closest C++ ancestor.
UClass::FNativeFactory UClass::GetFactory() const
{
	for (const UClass* Class = this; Class != nullptr; Class = Class->SuperClass)
	{
		if (Class->Factory != nullptr)
		{
			return Class->Factory;
		}
		if (Class->HasAnyClassFlags(CLASS_Native))
		{
			// An abstract C++ class: nothing above it makes objects of it.
			return nullptr;
		}
	}
	return nullptr;
}

// Makes the default object on first demand and keeps it. The result is null if there is none and
// creation was not asked for, if the class has no factory, or while the object is still being
// built.
UObject* UClass::GetDefaultObject(bool bCreateIfNeeded) const
{
	if (DefaultObject != nullptr || !bCreateIfNeeded || bMakingDefaultObject || GetFactory() == nullptr)
	{
		return DefaultObject;
	}
	// Constructing the object may ask for this same default object. The flag makes that inner call
	// return null, where it would otherwise recurse without end.
	bMakingDefaultObject = true;
	FStaticConstructObjectParameters Params;
	Params.Class = this;
	Params.Outer = CreatePackage(*GetPackageName());
	FString DefaultName(TEXT("Default__"));
	Name.AppendString(DefaultName);
	Params.Name = FName(DefaultName);
	Params.SetFlags = RF_ClassDefaultObject | RF_Public;
	DefaultObject = StaticConstructObject(Params);
	bMakingDefaultObject = false;
	return DefaultObject;
}

bool UClass::ImplementsInterface(const UClass* InterfaceClass) const
{
	if (InterfaceClass == nullptr)
	{
		return false;
	}
	for (const UClass* Class = this; Class != nullptr; Class = Class->SuperClass)
	{
		for (const FInterfaceEntry& Entry : Class->Interfaces)
		{
			// An interface derived from the wanted one also counts as implementing it.
			if (Entry.InterfaceClass->IsChildOf(InterfaceClass))
			{
				return true;
			}
		}
	}
	return false;
}

// Object must be an instance of this class: the caster is picked from this class's chain and the
// object's own class is not checked. The nearest class with a matching entry decides.
void* UClass::GetInterfaceAddress(UObject* Object, const UClass* InterfaceClass) const
{
	if (Object == nullptr || InterfaceClass == nullptr)
	{
		return nullptr;
	}
	for (const UClass* Class = this; Class != nullptr; Class = Class->SuperClass)
	{
		for (const FInterfaceEntry& Entry : Class->Interfaces)
		{
			if (Entry.InterfaceClass->IsChildOf(InterfaceClass))
			{
				return Entry.Caster(Object);
			}
		}
	}
	return nullptr;
}

void UClass::AddInterface(UClass* InterfaceClass, FInterfaceCaster Caster)
{
	if (InterfaceClass != nullptr && Caster != nullptr)
	{
		Interfaces.push_back(FInterfaceEntry{InterfaceClass, Caster});
	}
}

// The nearest class with a name of its own decides; if the whole chain has none, the name is
// "Game".
FName UClass::GetConfigName() const
{
	for (const UClass* Class = this; Class != nullptr; Class = Class->SuperClass)
	{
		if (!Class->ConfigName.IsNone())
		{
			return Class->ConfigName;
		}
	}
	return FName(TEXT("Game"));
}

// Recursion puts the properties of the topmost ancestor first and this class's own last. The array
// is new on each call, but the properties in it still belong to their classes.
TArray<FProperty*> UClass::GetProperties() const
{
	TArray<FProperty*> Result;
	if (SuperClass != nullptr)
	{
		Result = SuperClass->GetProperties();
	}
	for (const std::unique_ptr<FProperty>& Property : Properties)
	{
		Result.Add(Property.get());
	}
	return Result;
}

TArray<FProperty*> UClass::GetConfigProperties() const
{
	TArray<FProperty*> Result;
	for (FProperty* Property : GetProperties())
	{
		if (Property->HasAnyPropertyFlags(CPF_Config))
		{
			Result.Add(Property);
		}
	}
	return Result;
}

// Searches from this class upwards, so a property declared here hides a parent's of the same name.
FProperty* UClass::FindPropertyByName(FName PropertyName) const
{
	for (const UClass* Class = this; Class != nullptr; Class = Class->SuperClass)
	{
		for (const std::unique_ptr<FProperty>& Property : Class->Properties)
		{
			if (Property->GetFName() == PropertyName)
			{
				return Property.get();
			}
		}
	}
	return nullptr;
}

// Takes ownership. A null property is ignored, and a duplicate within this class is destroyed once
// its flags are handed over. A parent's property of the same name is not looked for.
void UClass::AddProperty(std::unique_ptr<FProperty> Property)
{
	if (Property == nullptr)
	{
		return;
	}
	for (std::unique_ptr<FProperty>& Existing : Properties)
	{
		if (Existing->GetFName() == Property->GetFName())
		{
			// One declaration per name: a second one adds its flags and keeps the first's access.
			Existing->SetPropertyFlags(Property->GetPropertyFlags());
			return;
		}
	}
	// Read before the move below, which leaves Property null.
	const bool bCleared = Property->IsClearedReference();
	Properties.push_back(std::move(Property));
	// The count is shared by all classes, so subclasses also see their cached lists as stale.
	++GPropertiesAdded;
	if (bCleared)
	{
		// Usually the class is being registered and has no objects yet.
		GetUObjectArray().NoteReferenceHolders(this);
	}
}

// Rebuilds the cached list, parents' properties included, when any class has gained a property
// since it was made. The returned reference is to that cache, so its contents may change on a
// later call.
const std::vector<const FProperty*>& UClass::GetClearedReferences() const
{
	if (ClearedReferencesMadeAt != GPropertiesAdded)
	{
		ClearedReferences.clear();
		for (const FProperty* Property : GetProperties())
		{
			if (Property->IsClearedReference())
			{
				ClearedReferences.push_back(Property);
			}
		}
		ClearedReferencesMadeAt = GPropertiesAdded;
	}
	return ClearedReferences;
}

UFunction* UClass::FindFunctionByName(FName FunctionName, bool bIncludeSuper) const
{
	// Without bIncludeSuper the step yields null, and the loop ends after this class.
	for (const UClass* Class = this; Class != nullptr; Class = bIncludeSuper ? Class->SuperClass : nullptr)
	{
		for (const std::unique_ptr<UFunction>& Function : Class->Functions)
		{
			if (Function->GetFName() == FunctionName)
			{
				return Function.get();
			}
		}
	}
	return nullptr;
}

// Own functions come before the parents', the reverse of GetProperties. A function redeclared in a
// subclass appears once for each class declaring it, the nearest first.
TArray<UFunction*> UClass::GetFunctions(bool bIncludeSuper) const
{
	TArray<UFunction*> Result;
	for (const UClass* Class = this; Class != nullptr; Class = bIncludeSuper ? Class->SuperClass : nullptr)
	{
		for (const std::unique_ptr<UFunction>& Function : Class->Functions)
		{
			Result.Add(Function.get());
		}
	}
	return Result;
}

void UClass::AddFunction(std::unique_ptr<UFunction> Function)
{
	if (Function == nullptr)
	{
		return;
	}
	Function->SetOwnerClass(this);
	for (std::unique_ptr<UFunction>& Existing : Functions)
	{
		if (Existing->GetFName() == Function->GetFName())
		{
			// A later function replaces the earlier one of the same name, whereas AddProperty
			// keeps the first. The old object is destroyed here, so pointers to it obtained before
			// are no longer valid.
			Existing = std::move(Function);
			return;
		}
	}
	Functions.push_back(std::move(Function));
}

// Takes a bare name or a full path. "/Script/Engine.Subsystem" is cut at its last dot into package
// and name; a path with no dot finds nothing. A bare name gives the first registered match,
// whatever its package.
UClass* UClass::FindClass(const FString& NameOrPath)
{
	FString PackagePart;
	FString NamePart = NameOrPath.TrimStartAndEnd();
	if (NamePart.StartsWith(TEXT("/")))
	{
		FString Left;
		FString Right;
		if (!NamePart.Split(TEXT("."), &Left, &Right, ESearchCase::CaseSensitive, ESearchDir::FromEnd))
		{
			return nullptr;
		}
		PackagePart = Left;
		NamePart = Right;
	}
	// FNAME_Find looks the name up without adding it. Text that was never made into a name cannot
	// belong to a class, so the search can stop here.
	const FName WantedName(NamePart, EFindName::FNAME_Find);
	if (WantedName.IsNone())
	{
		return nullptr;
	}
	for (const std::unique_ptr<UClass>& Class : Registry().Classes)
	{
		if (Class->GetFName() == WantedName &&
		    (PackagePart.IsEmpty() || Class->GetPackageName().Equals(PackagePart, ESearchCase::IgnoreCase)))
		{
			return Class.get();
		}
	}
	return nullptr;
}

// Adds to OutClasses without emptying it, in order of registration. Base itself is left out, and a
// null Base adds nothing.
void UClass::GetDerivedClasses(const UClass* Base, TArray<UClass*>& OutClasses, bool bRecursive)
{
	for (const std::unique_ptr<UClass>& Class : Registry().Classes)
	{
		if (Class.get() == Base || Base == nullptr)
		{
			continue;
		}
		if (bRecursive ? Class->IsChildOf(Base) : Class->GetSuperClass() == Base)
		{
			OutClasses.Add(Class.get());
		}
	}
}

// Makes a class under /Script/ with a null factory, so its objects are made by the nearest C++
// ancestor's. Returns null, with an error logged, when there is no parent or the path is taken.
UClass* UClass::MakeDerivedClass(UClass* Parent, FName InName, FName InModuleName, EClassFlags InFlags)
{
	if (Parent == nullptr)
	{
		UE_LOG(LogObject, Error, TEXT("class %s was not made: it has no parent class"), *InName.ToString());
		return nullptr;
	}
	FString Path(TEXT("/Script/"));
	InModuleName.AppendString(Path);
	Path += TEXT(".");
	InName.AppendString(Path);
	if (FindClass(Path) != nullptr)
	{
		UE_LOG(LogObject, Error, TEXT("class %s was not made: the name is taken"), *Path);
		return nullptr;
	}
	// Flags that describe the parent's kind carry over; abstractness does not.
	const EClassFlags Inherited = Parent->GetClassFlags() & (CLASS_Interface | CLASS_Config);
	return Register(std::make_unique<UClass>(InName, InModuleName, Parent, nullptr, InFlags | Inherited));
}

UClass* UClass::MakeDataClass(UClass* Parent, FName InName, const FString& InPackageName, EClassFlags InFlags)
{
	// A dot is refused because the path joins package and name with one, and FindClass relies on
	// it to part them again.
	if (Parent == nullptr || !InPackageName.StartsWith(TEXT("/")) || InPackageName.Contains(TEXT(".")))
	{
		UE_LOG(LogObject, Error, TEXT("class %s in %s was not made: %s"), *InName.ToString(), *InPackageName,
		       Parent == nullptr ? TEXT("it has no parent class")
		                         : TEXT("the package is not a path like /Game/Folder/Name"));
		return nullptr;
	}
	const FString Path = InPackageName + TEXT(".") + InName.ToString();
	if (FindClass(Path) != nullptr)
	{
		UE_LOG(LogObject, Error, TEXT("class %s was not made: the name is taken"), *Path);
		return nullptr;
	}
	const EClassFlags Inherited = Parent->GetClassFlags() & (CLASS_Interface | CLASS_Config);
	auto Class = std::make_unique<UClass>(InName, FName(), Parent, nullptr, InFlags | Inherited);
	// Set before Register, so the class is already in its right package when lookups can first
	// find it.
	Class->DataPackageName = InPackageName;
	return Register(std::move(Class));
}

// Runs the data defaults from the topmost data class down, so a child's values are applied over
// its parent's. The recursion stops at the first C++ class: with data class B on data class A on a
// native one, A's run first, then B's.
void UClass::ApplyDataDefaults(UObject* Object) const
{
	if (HasAnyClassFlags(CLASS_Native))
	{
		return;
	}
	if (SuperClass != nullptr)
	{
		SuperClass->ApplyDataDefaults(Object);
	}
	if (DataDefaults)
	{
		DataDefaults(Object);
	}
}

UClass* UClass::Register(std::unique_ptr<UClass> Class)
{
	// The raw pointer is taken first, because the move below empties Class. Nothing here removes a
	// class again, so the pointer stays good.
	UClass* Result = Class.get();
	if (Result->SuperClass != nullptr)
	{
		// Config-ness is inherited: a subclass of a config class reads its own section.
		Result->ClassFlags = Result->ClassFlags | (Result->SuperClass->ClassFlags & CLASS_Config);
	}
	Registry().Classes.push_back(std::move(Class));
	return Result;
}

// Turns "AActor" into "Actor" and "UObject" into "Object". The second letter must be a capital, so
// "Unit" keeps its U, and the length check leaves a one-letter name whole.
FName UE::Object::Private::StripClassPrefix(const TCHAR* CppName)
{
	const FString Name(CppName);
	// A and U name actors and objects; the class itself is known without them.
	if (Name.Len() > 1 && (Name[0] == TEXT('A') || Name[0] == TEXT('U')) && FChar::IsUpper(Name[1]))
	{
		return FName(*Name.RightChop(1), 0);
	}
	return FName(*Name, 0);
}
