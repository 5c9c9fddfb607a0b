#pragma once

// UClass: the description of a class of objects, registered once per class
// (see ObjectMacros.h). A class knows its parent, its flags, its package
// (/Script/<Module>), how to make its objects, its default object, the
// interfaces it implements, its config properties and its functions by name.
//
// Classes are not objects themselves here: they live for the whole process in
// the class registry, so a UClass* never dangles. Classes made from data at
// run time (a widget Blueprint's generated class, for instance) are made with
// MakeDerivedClass or MakeDataClass and make objects of their nearest native parent.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"
#include "UObject/ObjectMacros.h"

#include <functional>
#include <memory>
#include <vector>

class UObject;
class UFunction;
class FProperty;

class UClass
{
public:
	// Makes one object of the class under the construction parameters already
	// set up by NewObject. Null for abstract C++ classes.
	using FNativeFactory = UObject* (*)();
	// Turns an object of the class into a pointer to one of its interfaces.
	using FInterfaceCaster = void* (*)(UObject*);

	UClass(FName InName, FName InModuleName, UClass* InSuperClass, FNativeFactory InFactory,
	       EClassFlags InFlags);
	virtual ~UClass();
	UClass(const UClass&) = delete;
	UClass& operator=(const UClass&) = delete;

	// Identity.
	FName GetFName() const { return Name; }
	FString GetName() const { return Name.ToString(); }
	// The module the class was registered in, as VandrelCore; None for a class made from data.
	FName GetModuleName() const { return ModuleName; }
	// "/Script/<Module>" for a C++ class; the package a class made from data was
	// given, as "/Game/UI/WBP_VandrelPause".
	FString GetPackageName() const;
	// "<Package>.<Name>", as "/Script/VandrelCore.VandrelPlayerController".
	FString GetPathName() const;

	// Hierarchy.
	UClass* GetSuperClass() const { return SuperClass; }
	// True when this is Other or derives from it at any depth. False for null.
	bool IsChildOf(const UClass* Other) const;
	template <typename T> bool IsChildOf() const { return IsChildOf(T::StaticClass()); }

	// Flags.
	EClassFlags GetClassFlags() const { return ClassFlags; }
	bool HasAnyClassFlags(EClassFlags Flags) const { return (ClassFlags & Flags) != CLASS_None; }
	bool HasAllClassFlags(EClassFlags Flags) const { return (ClassFlags & Flags) == Flags; }
	void SetClassFlags(EClassFlags Flags) { ClassFlags = ClassFlags | Flags; }
	void ClearClassFlags(EClassFlags Flags) { ClassFlags = ClassFlags & ~Flags; }
	// True when objects of this class can be made (not abstract, and some native ancestor can make them).
	bool CanCreateObjects() const;

	// The class default object, made on first use when bCreateIfNeeded. Null when
	// it cannot be made (an abstract C++ class). Never destroyed.
	UObject* GetDefaultObject(bool bCreateIfNeeded = true) const;
	template <typename T> T* GetDefaultObject() const { return static_cast<T*>(GetDefaultObject(true)); }

	// Interfaces: the U side of each interface the class or a parent implements.
	bool ImplementsInterface(const UClass* InterfaceClass) const;
	// Object's sub-object for InterfaceClass, or null. Object must be of this class.
	void* GetInterfaceAddress(UObject* Object, const UClass* InterfaceClass) const;
	void AddInterface(UClass* InterfaceClass, FInterfaceCaster Caster);

	// Configuration. The file kind (Game, Engine, Input, GameUserSettings) is
	// inherited from the parent unless the class names its own; the section is
	// always the class's own.
	FName GetConfigName() const;
	void SetConfigName(FName InConfigName) { ConfigName = InConfigName; }
	// "/Script/<Module>.<Name>".
	FString GetConfigSection() const { return GetPathName(); }
	// This class's config properties and its parents', parents' first.
	TArray<FProperty*> GetConfigProperties() const;

	// Properties: every registered property of this class and its parents, parents' first.
	TArray<FProperty*> GetProperties() const;
	// The class's own property called PropertyName, else a parent's; null when none.
	FProperty* FindPropertyByName(FName PropertyName) const;
	// Takes ownership.
	void AddProperty(std::unique_ptr<FProperty> Property);
	// The properties of this class and its parents that the collector clears
	// (FProperty::IsClearedReference), kept ready so that its sweep of the live
	// objects reads nothing else.
	const std::vector<const FProperty*>& GetClearedReferences() const;

	// Functions by name, the class's own first, then its parents'.
	UFunction* FindFunctionByName(FName FunctionName, bool bIncludeSuper = true) const;
	TArray<UFunction*> GetFunctions(bool bIncludeSuper = true) const;
	// Takes ownership; a function of the same name in this class is replaced.
	void AddFunction(std::unique_ptr<UFunction> Function);

	// The registry.
	// Finds a class by its name (as VandrelPlayerController) or path
	// ("/Script/VandrelCore.VandrelPlayerController",
	// "/Game/UI/WBP_VandrelPause.WBP_VandrelPause_C"); letter case is ignored. Null when unknown.
	static UClass* FindClass(const FString& NameOrPath);
	// Every registered class deriving from Base (Base itself excluded), directly or,
	// when bRecursive, at any depth; in registration order.
	static void GetDerivedClasses(const UClass* Base, TArray<UClass*>& OutClasses, bool bRecursive = true);
	// Makes and registers a class deriving from Parent, made from data rather than
	// C++; its objects are made by the nearest native ancestor. Null, with an
	// error, when the name is taken or Parent is null.
	static UClass* MakeDerivedClass(UClass* Parent, FName InName, FName InModuleName,
	                                EClassFlags InFlags = CLASS_None);
	// The same in a content package: MakeDataClass(WidgetClass, "WBP_VandrelPause_C",
	// "/Game/UI/WBP_VandrelPause") makes "/Game/UI/WBP_VandrelPause.WBP_VandrelPause_C".
	static UClass* MakeDataClass(UClass* Parent, FName InName, const FString& InPackageName,
	                             EClassFlags InFlags = CLASS_None);
	// Registers a class made outside the registry (native registration uses this).
	static UClass* Register(std::unique_ptr<UClass> Class);

	// The factory this class's objects are made with (its own or its nearest native parent's).
	FNativeFactory GetFactory() const;

	// Values a class made from data gives its objects (an asset file's
	// properties): set after the config properties and before
	// PostInitProperties, a data parent's before the class's own.
	using FDataDefaults = std::function<void(UObject*)>;
	void SetDataDefaults(FDataDefaults InDefaults) { DataDefaults = std::move(InDefaults); }
	void ApplyDataDefaults(UObject* Object) const;

	// Names for new objects: "<ClassName>_<N>", counted per class.
	int32 NextNameNumber() { return NameCounter++; }

private:
	struct FInterfaceEntry
	{
		UClass* InterfaceClass;
		FInterfaceCaster Caster;
	};

	FName Name;
	FName ModuleName;
	// Set for classes made from data; C++ classes derive theirs from the module.
	FString DataPackageName;
	UClass* SuperClass;
	FNativeFactory Factory;
	EClassFlags ClassFlags;
	FName ConfigName;
	int32 NameCounter = 0;
	mutable UObject* DefaultObject = nullptr;
	mutable bool bMakingDefaultObject = false;
	std::vector<FInterfaceEntry> Interfaces;
	std::vector<std::unique_ptr<FProperty>> Properties;
	// GetClearedReferences' answer, and the count of properties added to any class when it was made.
	mutable std::vector<const FProperty*> ClearedReferences;
	mutable uint32 ClearedReferencesMadeAt = 0;
	std::vector<std::unique_ptr<UFunction>> Functions;
	FDataDefaults DataDefaults;
};

// The class of a type that has StaticClass().
template <typename T> UClass* StaticClassOf()
{
	return T::StaticClass();
}
