#pragma once

// Dynamic delegates: bindings made of an object and the name of one of its
// class's registered functions (see ClassBuilder.h, Function), so they can
// be made from data (a widget tree's event names) as well as from code:
//
//   DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelContentReady, int32, ContentVersion);
//   FVandrelContentReady OnContentReady;
//   OnContentReady.AddDynamic(this, &UMyWidget::HandleContentReady);
//   OnContentReady.Broadcast(7);
//
// AddDynamic, AddUniqueDynamic, RemoveDynamic, IsAlreadyBound and BindDynamic
// are macros, as in the engine: they take the member function (which checks
// its parameters at compile time) and bind by its name. A binding is refused,
// with an error logged, when the object's class has not registered a
// function of that name with these parameters. AddDynamic refuses a binding
// that is already there (an error: "bind once"); AddUniqueDynamic quietly
// ignores it.
//
// Objects are held weakly. Broadcast calls the bindings in the order they
// were added, skips and drops those whose object is gone, and tolerates
// handlers that add or remove bindings (as TMulticastDelegate does).
// Game thread only.

#include "Delegates/DelegateHandle.h"
#include "Delegates/InvocationList.h"
#include "UObject/Function.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"

#include <type_traits>

class UObject;

namespace UE::Delegates::Private
{
// The function name from "&UMyClass::HandleThing" (or a bare name).
FName FunctionNameFromText(const TCHAR* Text);
// The object's registered function called Name, or null with an error logged
// that names What (the delegate operation) and why.
const UFunction* FindBindableFunction(const UObject* Object, FName Name, const TCHAR* What);
void ReportWrongSignature(const UObject* Object, FName Name, const TCHAR* What);
void ReportAlreadyBound(const UObject* Object, FName Name);
} // namespace UE::Delegates::Private

// One binding: an object, held weakly, and a function name.
class FScriptDelegate
{
public:
	FScriptDelegate() = default;

	// Binds without checking; the delegate types below check the function first.
	void BindUFunction(UObject* InObject, FName InFunctionName);
	void Unbind();
	// True when the object lives and its class has the function.
	bool IsBound() const;
	bool IsBoundToObject(const void* InObject) const { return InObject != nullptr && RawObject == InObject; }
	bool IsBoundToObjectFunction(const UObject* InObject, FName InFunctionName) const
	{
		return IsBoundToObject(InObject) && FunctionName == InFunctionName;
	}
	// The object while it lives, else null.
	UObject* GetUObject() const;
	FName GetFunctionName() const { return FunctionName; }
	// The bound function, or null when the object is gone or has no such function.
	const UFunction* GetFunction() const;

	friend bool operator==(const FScriptDelegate& A, const FScriptDelegate& B)
	{
		return A.Object == B.Object && A.FunctionName == B.FunctionName;
	}

private:
	FWeakObjectPtr Object;
	const void* RawObject = nullptr;
	FName FunctionName;
};

template <typename FuncType> class TDynamicDelegate;

// A single binding by function name.
template <typename RetType, typename... ParamTypes>
class TDynamicDelegate<RetType(ParamTypes...)> : public FScriptDelegate
{
public:
	// Binds to Object's registered function FunctionName; false, with an error
	// logged and the delegate unchanged, when there is no such function with
	// these parameters.
	bool BindUFunction(UObject* InObject, FName InFunctionName)
	{
		const UFunction* Function =
		    UE::Delegates::Private::FindBindableFunction(InObject, InFunctionName, TEXT("BindUFunction"));
		if (Function == nullptr)
		{
			return false;
		}
		if (!Function->HasSignature<RetType, ParamTypes...>())
		{
			UE::Delegates::Private::ReportWrongSignature(InObject, InFunctionName, TEXT("BindUFunction"));
			return false;
		}
		FScriptDelegate::BindUFunction(InObject, InFunctionName);
		return true;
	}
	template <typename UserClass, typename MethodType>
	bool Internal_BindDynamic(UserClass* InObject, MethodType, const TCHAR* FunctionText)
	{
		static_assert(
		    std::is_same_v<typename UE::Object::Private::TMethodTraits<MethodType>::FInvoker,
		                   UE::Object::Private::TTypedInvoker<RetType, std::remove_cvref_t<ParamTypes>...>>,
		    "the function's parameters differ from the delegate's");
		return BindUFunction(InObject, UE::Delegates::Private::FunctionNameFromText(FunctionText));
	}

	// REQUIRES: IsBound().
	RetType Execute(ParamTypes... Params) const
	{
		UObject* Target = GetUObject();
		return GetFunction()->template Invoke<RetType, ParamTypes...>(Target, Params...);
	}
	// Calls the function when bound; tells whether it did.
	bool ExecuteIfBound(ParamTypes... Params) const requires std::is_void_v<RetType>
	{
		UObject* Target = GetUObject();
		const UFunction* Function = GetFunction();
		if (Target == nullptr || Function == nullptr)
		{
			return false;
		}
		Function->template Invoke<void, ParamTypes...>(Target, Params...);
		return true;
	}
};

template <typename FuncType> class TDynamicMulticastDelegate;

template <typename... ParamTypes> class TDynamicMulticastDelegate<void(ParamTypes...)>
{
public:
	TDynamicMulticastDelegate() = default;
	// Copies keep the bindings of the original; there is no move.
	TDynamicMulticastDelegate(const TDynamicMulticastDelegate& Other) = default;
	TDynamicMulticastDelegate& operator=(const TDynamicMulticastDelegate& Other) = default;
	~TDynamicMulticastDelegate() = default;

	// Adds Object's registered function FunctionName. False, with an error
	// logged, when there is no such function with these parameters or the
	// binding is already there.
	bool AddUFunction(UObject* Object, FName FunctionName) { return AddChecked(Object, FunctionName, false); }
	// As AddUFunction, but a binding that is already there is quietly kept as it is (true).
	bool AddUniqueUFunction(UObject* Object, FName FunctionName)
	{
		return AddChecked(Object, FunctionName, true);
	}
	// Removes the binding; false when there was none.
	bool Remove(const UObject* Object, FName FunctionName)
	{
		return List.RemoveFirst([&](const FBinding& Binding)
		                        { return Binding.Delegate.IsBoundToObjectFunction(Object, FunctionName); });
	}
	// Removes every binding of Object; returns how many.
	int32 RemoveAll(const void* Object)
	{
		return List.RemoveAll([&](const FBinding& Binding)
		                      { return Binding.Delegate.IsBoundToObject(Object); });
	}
	void Clear() { List.Clear(); }

	// True when some binding's object still lives.
	bool IsBound() const
	{
		return List.AnyOf([](const FBinding& Binding) { return Binding.Delegate.IsBound(); });
	}
	bool Contains(const UObject* Object, FName FunctionName) const
	{
		return List.AnyOf([&](const FBinding& Binding)
		                  { return Binding.Delegate.IsBoundToObjectFunction(Object, FunctionName); });
	}

	// The macros' entry points.
	template <typename UserClass, typename MethodType>
	bool Internal_AddDynamic(UserClass* Object, MethodType, const TCHAR* FunctionText)
	{
		CheckMethod<MethodType>();
		return AddUFunction(Object, UE::Delegates::Private::FunctionNameFromText(FunctionText));
	}
	template <typename UserClass, typename MethodType>
	bool Internal_AddUniqueDynamic(UserClass* Object, MethodType, const TCHAR* FunctionText)
	{
		CheckMethod<MethodType>();
		return AddUniqueUFunction(Object, UE::Delegates::Private::FunctionNameFromText(FunctionText));
	}
	template <typename UserClass, typename MethodType>
	bool Internal_RemoveDynamic(UserClass* Object, MethodType, const TCHAR* FunctionText)
	{
		return Remove(Object, UE::Delegates::Private::FunctionNameFromText(FunctionText));
	}
	template <typename UserClass, typename MethodType>
	bool Internal_IsAlreadyBound(UserClass* Object, MethodType, const TCHAR* FunctionText) const
	{
		return Contains(Object, UE::Delegates::Private::FunctionNameFromText(FunctionText));
	}

	// Calls every binding whose object lives, in the order they were added.
	void Broadcast(ParamTypes... Params) const
	{
		List.Broadcast(
		    [&](const FBinding& Binding)
		    {
			    UObject* Target = Binding.Delegate.GetUObject();
			    if (Target == nullptr)
			    {
				    return false;
			    }
			    Binding.Function->template Invoke<void, ParamTypes...>(Target, Params...);
			    return true;
		    },
		    [](const FBinding& Binding) { return Binding.Delegate.GetUObject() != nullptr; });
	}

private:
	struct FBinding
	{
		FScriptDelegate Delegate;
		const UFunction* Function = nullptr;
	};

	template <typename MethodType> static void CheckMethod()
	{
		static_assert(
		    std::is_same_v<typename UE::Object::Private::TMethodTraits<MethodType>::FInvoker,
		                   UE::Object::Private::TTypedInvoker<void, std::remove_cvref_t<ParamTypes>...>>,
		    "the function's parameters differ from the delegate's");
	}

	bool AddChecked(UObject* Object, FName FunctionName, bool bQuietIfBound)
	{
		const TCHAR* What = bQuietIfBound ? TEXT("AddUniqueDynamic") : TEXT("AddDynamic");
		const UFunction* Function = UE::Delegates::Private::FindBindableFunction(Object, FunctionName, What);
		if (Function == nullptr)
		{
			return false;
		}
		if (!Function->HasSignature<void, ParamTypes...>())
		{
			UE::Delegates::Private::ReportWrongSignature(Object, FunctionName, What);
			return false;
		}
		if (Contains(Object, FunctionName))
		{
			if (!bQuietIfBound)
			{
				UE::Delegates::Private::ReportAlreadyBound(Object, FunctionName);
				return false;
			}
			return true;
		}
		FBinding Binding;
		Binding.Delegate.BindUFunction(Object, FunctionName);
		Binding.Function = Function;
		List.Add(std::move(Binding));
		return true;
	}

	UE::Delegates::Private::TInvocationList<FBinding> List;
};

// The engine's spelling: member-function macros that bind by the function's name.
#define AddDynamic(UserObject, FuncName) Internal_AddDynamic(UserObject, FuncName, TEXT(#FuncName))
#define AddUniqueDynamic(UserObject, FuncName)                                                               \
	Internal_AddUniqueDynamic(UserObject, FuncName, TEXT(#FuncName))
#define RemoveDynamic(UserObject, FuncName) Internal_RemoveDynamic(UserObject, FuncName, TEXT(#FuncName))
#define IsAlreadyBound(UserObject, FuncName) Internal_IsAlreadyBound(UserObject, FuncName, TEXT(#FuncName))
#define BindDynamic(UserObject, FuncName) Internal_BindDynamic(UserObject, FuncName, TEXT(#FuncName))

// Declarations: types and parameter names alternate, as in the engine; the
// names document the parameters.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE(DelegateName)                                                     \
	using DelegateName = TDynamicMulticastDelegate<void()>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(DelegateName, T1, N1)                                    \
	using DelegateName = TDynamicMulticastDelegate<void(T1)>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(DelegateName, T1, N1, T2, N2)                           \
	using DelegateName = TDynamicMulticastDelegate<void(T1, T2)>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(DelegateName, T1, N1, T2, N2, T3, N3)                 \
	using DelegateName = TDynamicMulticastDelegate<void(T1, T2, T3)>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(DelegateName, T1, N1, T2, N2, T3, N3, T4, N4)          \
	using DelegateName = TDynamicMulticastDelegate<void(T1, T2, T3, T4)>
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(DelegateName, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5)  \
	using DelegateName = TDynamicMulticastDelegate<void(T1, T2, T3, T4, T5)>
#define DECLARE_DYNAMIC_DELEGATE(DelegateName) using DelegateName = TDynamicDelegate<void()>
#define DECLARE_DYNAMIC_DELEGATE_OneParam(DelegateName, T1, N1)                                              \
	using DelegateName = TDynamicDelegate<void(T1)>
#define DECLARE_DYNAMIC_DELEGATE_TwoParams(DelegateName, T1, N1, T2, N2)                                     \
	using DelegateName = TDynamicDelegate<void(T1, T2)>
#define DECLARE_DYNAMIC_DELEGATE_RetVal(RetValType, DelegateName)                                            \
	using DelegateName = TDynamicDelegate<RetValType()>
#define DECLARE_DYNAMIC_DELEGATE_RetVal_OneParam(RetValType, DelegateName, T1, N1)                           \
	using DelegateName = TDynamicDelegate<RetValType(T1)>
#define DECLARE_DYNAMIC_DELEGATE_RetVal_TwoParams(RetValType, DelegateName, T1, N1, T2, N2)                  \
	using DelegateName = TDynamicDelegate<RetValType(T1, T2)>
