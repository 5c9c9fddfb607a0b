#pragma once

// TClassBuilder<T>: what a class's registration block (IMPLEMENT_VANDREL_CLASS)
// declares about the class. Every call returns the builder, so the
// declarations chain:
//
//   Class.ConfigFile(TEXT("Game"))
//       .Config(TEXT("PeriodicSaveSeconds"), &AVandrelGameMode::PeriodicSaveSeconds)
//       .Implements<IVandrelGatherHost>()
//       .Function(TEXT("HandleContentReady"), &AVandrelGameMode::HandleContentReady);
//
// The builder is the one place where a class tells the object model about its
// members; further kinds of declaration (replicated properties, remote calls)
// are added here as members of the same builder.

#include "UObject/Class.h"
#include "UObject/Interface.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

#include <type_traits>

class FClassBuilder
{
public:
	explicit FClassBuilder(UClass* InClass) : Class(InClass) {}
	UClass* GetClass() const { return Class; }

protected:
	UClass* Class;
};

template <typename T>
class TClassBuilder : public FClassBuilder
{
public:
	using FClassBuilder::FClassBuilder;

	// No objects of the class can be made, though it has a default object.
	TClassBuilder& Abstract()
	{
		Class->SetClassFlags(CLASS_Abstract);
		return *this;
	}
	TClassBuilder& Flags(EClassFlags ClassFlags)
	{
		Class->SetClassFlags(ClassFlags);
		return *this;
	}
	// The config file kind the class's config properties live in: Game, Engine,
	// Input or GameUserSettings. Inherited by subclasses.
	TClassBuilder& ConfigFile(const TCHAR* ConfigName)
	{
		Class->SetConfigName(FName(ConfigName));
		Class->SetClassFlags(CLASS_Config);
		return *this;
	}
	// The class implements the interface whose native side is InterfaceType.
	template <typename InterfaceType>
	TClassBuilder& Implements()
	{
		static_assert(std::is_base_of_v<InterfaceType, T>, "the class must derive from the interface's native side");
		Class->AddInterface(InterfaceType::UClassType::StaticClass(),
							[](UObject* Object) -> void*
							{ return static_cast<InterfaceType*>(static_cast<T*>(Object)); });
		return *this;
	}
};

namespace UE::Object::Private
{
template <typename T>
UObject* MakeNativeObject()
{
	if constexpr (std::is_constructible_v<T, const FObjectInitializer&>)
	{
		return new T(FObjectInitializer::Get());
	}
	else
	{
		return new T();
	}
}

// The class name without its one-letter prefix (AVandrelCharacter -> VandrelCharacter).
FName StripClassPrefix(const TCHAR* CppName);

template <typename T>
void RegisterNativeClass(UClass*& Out, const TCHAR* CppName, const TCHAR* ModuleName, UClass* SuperClass)
{
	UClass::FNativeFactory Factory = nullptr;
	EClassFlags Flags = CLASS_Native;
	if constexpr (std::is_abstract_v<T>)
	{
		Flags = Flags | CLASS_Abstract;
	}
	else
	{
		Factory = &MakeNativeObject<T>;
	}
	if (SuperClass != nullptr && SuperClass->HasAnyClassFlags(CLASS_Interface))
	{
		Flags = Flags | CLASS_Interface | CLASS_Abstract;
	}
	Out = UClass::Register(
		std::make_unique<UClass>(StripClassPrefix(CppName), FName(ModuleName), SuperClass, Factory, Flags));
	TClassBuilder<T> Builder(Out);
	T::VandrelBuildClass(Builder);
}
} // namespace UE::Object::Private
