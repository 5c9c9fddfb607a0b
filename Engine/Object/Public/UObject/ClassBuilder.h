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
// members. Names are the members' C++ names: a config property's name is its
// ini key, a function's name is what dynamic delegates and console lines use.
// Replicated properties and remote calls are declared here too; the network
// layer reads the declarations (the property's condition and notify, the
// function's flags and validation) from the class.

#include "UObject/Class.h"
#include "UObject/Function.h"
#include "UObject/Interface.h"
#include "UObject/Object.h"
#include "UObject/Property.h"
#include "UObject/UObjectGlobals.h"

#include <memory>
#include <type_traits>

class FClassBuilder
{
public:
	explicit FClassBuilder(UClass* InClass) : Class(InClass) {}
	UClass* GetClass() const { return Class; }

protected:
	UClass* Class;
};

template <typename T> class TClassBuilder : public FClassBuilder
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
	// A data member read from the class's config section (key = Name) after the
	// constructor, and written by SaveConfig.
	template <typename ValueType, typename MemberClass>
	TClassBuilder& Config(const TCHAR* Name, ValueType MemberClass::*Member)
	{
		return Property(Name, Member, CPF_Config);
	}
	// A data member known by name, with flags.
	template <typename ValueType, typename MemberClass>
	TClassBuilder& Property(const TCHAR* Name, ValueType MemberClass::*Member, EPropertyFlags PropertyFlags)
	{
		static_assert(std::is_base_of_v<MemberClass, T>, "the member must belong to the class or a parent");
		if (PropertyFlags & CPF_Config)
		{
			Class->SetClassFlags(CLASS_Config);
		}
		ValueType T::*Own = static_cast<ValueType T::*>(Member);
		Class->AddProperty(std::make_unique<TMemberProperty<T, ValueType>>(FName(Name), PropertyFlags, Own));
		return *this;
	}
	// A data member the server sends to clients when it changes; RepNotify names
	// a registered function of the class called on the client after a new value
	// arrives.
	template <typename ValueType, typename MemberClass>
	TClassBuilder& Replicated(const TCHAR* Name, ValueType MemberClass::*Member,
	                          ELifetimeCondition Condition = COND_None, const TCHAR* RepNotify = nullptr)
	{
		Property(Name, Member, RepNotify != nullptr ? (CPF_Net | CPF_RepNotify) : CPF_Net);
		FProperty* Declared = Class->FindPropertyByName(FName(Name));
		Declared->SetRepCondition(Condition);
		if (RepNotify != nullptr)
		{
			Declared->SetRepNotifyFunc(FName(RepNotify));
		}
		return *this;
	}

	// A member function callable by name (dynamic delegates, widget events).
	template <typename MethodType>
	TClassBuilder& Function(const TCHAR* Name, MethodType Method, EFunctionFlags FunctionFlags = FUNC_None)
	{
		CheckMethod<MethodType>();
		Class->AddFunction(std::make_unique<UFunction>(FName(Name), FunctionFlags | FUNC_Native,
		                                               UE::Object::Private::MakeInvoker<T>(Method)));
		return *this;
	}
	// A member function a console line can call: "Name arg1 arg2".
	template <typename MethodType> TClassBuilder& Exec(const TCHAR* Name, MethodType Method)
	{
		return Function(Name, Method, FUNC_Exec);
	}
	// A call a client makes that runs on the server: Implementation runs there,
	// after Validate (a function with the same parameters returning bool) accepts
	// the arguments; a refusal is the sender's fault.
	template <typename MethodType, typename ValidateType = std::nullptr_t>
	TClassBuilder& Server(const TCHAR* Name, MethodType Implementation, ValidateType Validate = nullptr,
	                      bool bReliable = true)
	{
		return Remote(Name, FUNC_NetServer, Implementation, Validate, bReliable);
	}
	// A call the server makes that runs on the owning client.
	template <typename MethodType>
	TClassBuilder& Client(const TCHAR* Name, MethodType Implementation, bool bReliable = true)
	{
		return Remote(Name, FUNC_NetClient, Implementation, nullptr, bReliable);
	}
	// A call the server makes that runs on the server and every client.
	template <typename MethodType>
	TClassBuilder& NetMulticast(const TCHAR* Name, MethodType Implementation, bool bReliable = false)
	{
		return Remote(Name, FUNC_NetMulticast, Implementation, nullptr, bReliable);
	}

	// The class implements the interface whose native side is InterfaceType.
	template <typename InterfaceType> TClassBuilder& Implements()
	{
		static_assert(std::is_base_of_v<InterfaceType, T>,
		              "the class must derive from the interface's native side");
		Class->AddInterface(InterfaceType::UClassType::StaticClass(),
		                    [](UObject* Object) -> void*
		                    { return static_cast<InterfaceType*>(static_cast<T*>(Object)); });
		return *this;
	}

private:
	template <typename MethodType> static void CheckMethod()
	{
		using MethodClass = typename UE::Object::Private::TMethodTraits<MethodType>::FClass;
		static_assert(std::is_base_of_v<MethodClass, T>, "the function must belong to the class or a parent");
	}

	template <typename MethodType, typename ValidateType>
	TClassBuilder& Remote(const TCHAR* Name, EFunctionFlags Kind, MethodType Implementation,
	                      ValidateType Validate, bool bReliable)
	{
		CheckMethod<MethodType>();
		std::unique_ptr<UE::Object::Private::FFunctionInvoker> Validator;
		if constexpr (!std::is_same_v<ValidateType, std::nullptr_t>)
		{
			CheckMethod<ValidateType>();
			static_assert(
			    std::is_same_v<typename UE::Object::Private::TMethodTraits<ValidateType>::FRet, bool>,
			    "a validation function returns bool");
			Validator = UE::Object::Private::MakeInvoker<T>(Validate);
		}
		const EFunctionFlags Flags =
		    FUNC_Native | FUNC_Net | Kind | (bReliable ? FUNC_NetReliable : FUNC_None);
		Class->AddFunction(std::make_unique<UFunction>(
		    FName(Name), Flags, UE::Object::Private::MakeInvoker<T>(Implementation), std::move(Validator)));
		return *this;
	}
};

namespace UE::Object::Private
{
template <typename T> UObject* MakeNativeObject()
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
