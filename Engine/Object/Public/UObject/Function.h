#pragma once

// UFunction: a member function a class registered by name, so that it can be
// called knowing only the object and the name: dynamic delegates bind by
// function name, a console line calls an exec function with its arguments
// parsed from text, and the network layer calls remote functions with their
// arguments read from an archive (after the call's validation, when it has one).
//
// The parameters are known by type: a call through Invoke must give the
// registered parameter types (after removing const and references), or
// nothing is called.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Records/ValueTraits.h"
#include "UObject/NameTypes.h"

#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

class UObject;
class UClass;
class FArchive;

enum EFunctionFlags : uint32
{
	FUNC_None = 0,
	FUNC_Native = 1u << 0,
	// Callable from a console line.
	FUNC_Exec = 1u << 1,
	// A remote call; with one of the three kinds below.
	FUNC_Net = 1u << 2,
	FUNC_NetReliable = 1u << 3,
	FUNC_NetServer = 1u << 4,
	FUNC_NetClient = 1u << 5,
	FUNC_NetMulticast = 1u << 6,
	// The call has a validation function, run on the receiving side before the call.
	FUNC_NetValidate = 1u << 7,
};
constexpr EFunctionFlags operator|(EFunctionFlags A, EFunctionFlags B)
{
	return static_cast<EFunctionFlags>(static_cast<uint32>(A) | static_cast<uint32>(B));
}
constexpr EFunctionFlags operator&(EFunctionFlags A, EFunctionFlags B)
{
	return static_cast<EFunctionFlags>(static_cast<uint32>(A) & static_cast<uint32>(B));
}

namespace UE::Object::Private
{
// Splits console arguments at blanks; "double quoted" text is one argument.
TArray<FString> SplitArguments(const FString& Text);

class FFunctionInvoker
{
public:
	virtual ~FFunctionInvoker() = default;
	virtual int32 NumParams() const = 0;
	// Missing trailing arguments take their type's default value.
	virtual bool CallWithText(UObject* Object, const TArray<FString>& Arguments, FString& OutError) const = 0;
	// Reads every argument, then (when Validator accepts them) calls. False when
	// reading failed, the types have no binary form, or Validator refused.
	virtual bool CallFromArchive(UObject* Object, FArchive& Ar, const FFunctionInvoker* Validator) const = 0;
};

// The typed face of an invoker: what a caller that knows the parameter types
// (a delegate's broadcast, a validation) calls. It names the types only, so a
// file may hold it with parameter classes merely declared; reading arguments,
// which needs each type whole, is the method invoker's, made where the class
// registers the function.
template <typename RetType, typename... ArgTypes> class TTypedInvoker : public FFunctionInvoker
{
public:
	virtual RetType Call(UObject* Object, const ArgTypes&... Args) const = 0;

	int32 NumParams() const override { return static_cast<int32>(sizeof...(ArgTypes)); }
};

template <typename MethodType> struct TMethodTraits;
template <typename ClassType, typename RetType, typename... ArgTypes>
struct TMethodTraits<RetType (ClassType::*)(ArgTypes...)>
{
	using FClass = ClassType;
	using FRet = RetType;
	using FInvoker = TTypedInvoker<RetType, std::remove_cvref_t<ArgTypes>...>;
};
template <typename ClassType, typename RetType, typename... ArgTypes>
struct TMethodTraits<RetType (ClassType::*)(ArgTypes...) const>
{
	using FClass = ClassType;
	using FRet = RetType;
	using FInvoker = TTypedInvoker<RetType, std::remove_cvref_t<ArgTypes>...>;
};

template <typename ObjectClass, typename MethodType, typename InvokerType> class TMethodInvoker;

template <typename ObjectClass, typename MethodType, typename RetType, typename... ArgTypes>
class TMethodInvoker<ObjectClass, MethodType, TTypedInvoker<RetType, ArgTypes...>> final
    : public TTypedInvoker<RetType, ArgTypes...>
{
public:
	explicit TMethodInvoker(MethodType InMethod) : Method(InMethod) {}
	RetType Call(UObject* Object, const ArgTypes&... Args) const override
	{
		using ClassType = typename TMethodTraits<MethodType>::FClass;
		ClassType* Target = static_cast<ClassType*>(static_cast<ObjectClass*>(Object));
		return (Target->*Method)(Args...);
	}

	bool CallWithText(UObject* Object, const TArray<FString>& Arguments, FString& OutError) const override
	{
		if constexpr ((UE::Records::CTextValue<ArgTypes> && ...))
		{
			std::tuple<ArgTypes...> Values{};
			bool bParsed = true;
			int32 Index = 0;
			auto ParseOne = [&](auto& Value)
			{
				if (bParsed && Index < Arguments.Num())
				{
					using ValueType = std::remove_cvref_t<decltype(Value)>;
					if (!UE::Records::TValueTraits<ValueType>::ImportText(Arguments[Index], Value))
					{
						OutError = FString::Printf(TEXT("argument %d ('%s') is not a valid value"), Index + 1,
						                           *Arguments[Index]);
						bParsed = false;
					}
				}
				++Index;
			};
			std::apply([&](auto&... Value) { (ParseOne(Value), ...); }, Values);
			if (!bParsed)
			{
				return false;
			}
			std::apply([&](const auto&... Value) { Call(Object, Value...); }, Values);
			return true;
		}
		else
		{
			OutError = FString(TEXT("its arguments cannot be given as text"));
			return false;
		}
	}

	bool CallFromArchive(UObject* Object, FArchive& Ar, const FFunctionInvoker* Validator) const override
	{
		if constexpr ((UE::Records::CSupportedValue<ArgTypes> && ...))
		{
			std::tuple<ArgTypes...> Values{};
			std::apply(
			    [&](auto&... Value) {
				    (UE::Records::TValueTraits<std::remove_cvref_t<decltype(Value)>>::Serialize(Ar, Value),
				     ...);
			    },
			    Values);
			if (Ar.IsError())
			{
				return false;
			}
			if (Validator != nullptr)
			{
				const auto* Typed = dynamic_cast<const TTypedInvoker<bool, ArgTypes...>*>(Validator);
				if (Typed == nullptr ||
				    !std::apply([&](const auto&... Value) { return Typed->Call(Object, Value...); }, Values))
				{
					return false;
				}
			}
			std::apply([&](const auto&... Value) { Call(Object, Value...); }, Values);
			return true;
		}
		else
		{
			return false;
		}
	}

private:
	MethodType Method;
};

// The invoker of Method called on objects of class ObjectClass.
template <typename ObjectClass, typename MethodType>
std::unique_ptr<FFunctionInvoker> MakeInvoker(MethodType Method)
{
	using FInvoker = typename TMethodTraits<MethodType>::FInvoker;
	return std::make_unique<TMethodInvoker<ObjectClass, MethodType, FInvoker>>(Method);
}
} // namespace UE::Object::Private

class UFunction
{
public:
	UFunction(FName InName, EFunctionFlags InFlags,
	          std::unique_ptr<UE::Object::Private::FFunctionInvoker> InInvoker,
	          std::unique_ptr<UE::Object::Private::FFunctionInvoker> InValidator = nullptr);
	~UFunction();

	FName GetFName() const { return Name; }
	FString GetName() const { return Name.ToString(); }
	EFunctionFlags GetFunctionFlags() const { return Flags; }
	bool HasAnyFunctionFlags(EFunctionFlags Test) const { return (Flags & Test) != FUNC_None; }
	bool HasAllFunctionFlags(EFunctionFlags Test) const { return (Flags & Test) == Test; }
	UClass* GetOwnerClass() const { return OwnerClass; }
	void SetOwnerClass(UClass* Class) { OwnerClass = Class; }
	int32 NumParms() const;

	// True when the function takes exactly ArgTypes (const and references aside) and returns RetType.
	template <typename RetType, typename... ArgTypes> bool HasSignature() const
	{
		return AsTyped<RetType, ArgTypes...>() != nullptr;
	}

	// Calls the function on Object. REQUIRES: HasSignature<RetType, ArgTypes...>()
	// and Object of the function's class.
	template <typename RetType, typename... ArgTypes>
	RetType Invoke(UObject* Object, const ArgTypes&... Args) const
	{
		return AsTyped<RetType, ArgTypes...>()->Call(Object, Args...);
	}
	// Calls a function returning nothing when the signature matches; tells whether it did.
	template <typename... ArgTypes> bool TryInvoke(UObject* Object, const ArgTypes&... Args) const
	{
		const auto* Typed = AsTyped<void, ArgTypes...>();
		if (Typed == nullptr || Object == nullptr)
		{
			return false;
		}
		Typed->Call(Object, Args...);
		return true;
	}

	// Calls with arguments written as a console line gives them ("1", "\"a b\"").
	// False, with OutError saying why, when an argument does not read as its type.
	bool CallWithText(UObject* Object, const FString& ArgumentText, FString& OutError) const;

	// Remote calls: reads the arguments from Ar, runs the validation (when the
	// function has one) and calls. False when the arguments did not read or the
	// validation refused them; the function is then not called.
	bool CallFromArchive(UObject* Object, FArchive& Ar) const;
	// Writes arguments in the form CallFromArchive reads.
	template <typename... ArgTypes> static bool WriteArguments(FArchive& Ar, const ArgTypes&... Args)
	{
		(UE::Records::TValueTraits<std::remove_cvref_t<ArgTypes>>::Serialize(Ar, const_cast<ArgTypes&>(Args)),
		 ...);
		return !Ar.IsError();
	}

private:
	template <typename RetType, typename... ArgTypes>
	const UE::Object::Private::TTypedInvoker<RetType, std::remove_cvref_t<ArgTypes>...>* AsTyped() const
	{
		return dynamic_cast<
		    const UE::Object::Private::TTypedInvoker<RetType, std::remove_cvref_t<ArgTypes>...>*>(
		    Invoker.get());
	}

	FName Name;
	EFunctionFlags Flags;
	UClass* OwnerClass = nullptr;
	std::unique_ptr<UE::Object::Private::FFunctionInvoker> Invoker;
	std::unique_ptr<UE::Object::Private::FFunctionInvoker> Validator;
};
