#pragma once

// TDelegate: a single-cast delegate, holding at most one binding.
//
//   DECLARE_DELEGATE_OneParam(FOnRowClicked, FName);
//   FOnRowClicked OnRowClicked;
//   OnRowClicked.BindUObject(this, &UMyWidget::HandleRowClicked);
//   OnRowClicked.ExecuteIfBound(RowName);
//
// Bindings: BindStatic (a free or static function), BindLambda, BindWeakLambda
// (a lambda that runs only while a UObject lives), BindUObject (a member of a
// UObject, held weakly), BindSP / BindSPLambda (an object owned by shared
// pointers, held weakly), BindRaw (a member of an object the caller keeps
// alive). Each takes optional payload values that are passed after the
// call's own arguments. The Create... functions make a bound delegate.
//
// A delegate whose weakly held object is gone counts as unbound: IsBound is
// false and ExecuteIfBound calls nothing. Delegates are values: copying one
// copies its binding, so a copy can ride in a completion's capture.
// Game thread only.

#include "Delegates/DelegateHandle.h"
#include "Delegates/DelegateInstance.h"
#include "Misc/AssertionMacros.h"
#include "Templates/ObjectDelegateBridge.h"
#include "Templates/SharedPointer.h"

#include <memory>
#include <type_traits>
#include <utility>

template <typename FuncType> class TDelegate;

template <typename RetType, typename... ParamTypes> class TDelegate<RetType(ParamTypes...)>
{
public:
	using FuncType = RetType(ParamTypes...);
	using FInstance = UE::Delegates::Private::IDelegateInstance<FuncType>;

	TDelegate() = default;
	TDelegate(std::nullptr_t) {}

	// Making.
	template <typename FunctionType, typename... PayloadTypes>
	static TDelegate CreateStatic(FunctionType Function, PayloadTypes&&... Payload)
	{
		return Make<
		    UE::Delegates::Private::TFunctorInstance<FuncType, FunctionType, std::decay_t<PayloadTypes>...>>(
		    Function, std::forward<PayloadTypes>(Payload)...);
	}
	template <typename FunctorType, typename... PayloadTypes>
	static TDelegate CreateLambda(FunctorType&& Functor, PayloadTypes&&... Payload)
	{
		return Make<UE::Delegates::Private::TFunctorInstance<FuncType, std::decay_t<FunctorType>,
		                                                     std::decay_t<PayloadTypes>...>>(
		    std::forward<FunctorType>(Functor), std::forward<PayloadTypes>(Payload)...);
	}
	// Functor runs only while Object lives; a null Object never runs it.
	template <typename FunctorType, typename... PayloadTypes>
	static TDelegate CreateWeakLambda(const UObject* Object, FunctorType&& Functor, PayloadTypes&&... Payload)
	{
		return Make<UE::Delegates::Private::TWeakLambdaInstance<FuncType, std::decay_t<FunctorType>,
		                                                        std::decay_t<PayloadTypes>...>>(
		    Object, std::forward<FunctorType>(Functor), std::forward<PayloadTypes>(Payload)...);
	}
	template <typename UserClass, typename MethodType, typename... PayloadTypes>
	static TDelegate CreateUObject(UserClass* Object, MethodType Method, PayloadTypes&&... Payload)
	{
		return Make<UE::Delegates::Private::TUObjectMethodInstance<FuncType, UserClass, MethodType,
		                                                           std::decay_t<PayloadTypes>...>>(
		    Object, Method, std::forward<PayloadTypes>(Payload)...);
	}
	template <typename UserClass, ESPMode Mode, typename MethodType, typename... PayloadTypes>
	static TDelegate CreateSP(const TSharedRef<UserClass, Mode>& Object, MethodType Method,
	                          PayloadTypes&&... Payload)
	{
		return Make<UE::Delegates::Private::TSPMethodInstance<FuncType, UserClass, MethodType,
		                                                      std::decay_t<PayloadTypes>...>>(
		    Object.GetStd(), Method, std::forward<PayloadTypes>(Payload)...);
	}
	template <typename UserClass, ESPMode Mode, typename MethodType, typename... PayloadTypes>
	static TDelegate CreateSP(const TSharedPtr<UserClass, Mode>& Object, MethodType Method,
	                          PayloadTypes&&... Payload)
	{
		return Make<UE::Delegates::Private::TSPMethodInstance<FuncType, UserClass, MethodType,
		                                                      std::decay_t<PayloadTypes>...>>(
		    Object.GetStd(), Method, std::forward<PayloadTypes>(Payload)...);
	}
	// An object that derives from TSharedFromThis, given by raw pointer.
	template <typename UserClass, typename MethodType, typename... PayloadTypes>
	requires requires(UserClass* Object) { Object->AsShared(); }
	static TDelegate CreateSP(UserClass* Object, MethodType Method, PayloadTypes&&... Payload)
	{
		return Make<UE::Delegates::Private::TSPMethodInstance<FuncType, UserClass, MethodType,
		                                                      std::decay_t<PayloadTypes>...>>(
		    std::static_pointer_cast<UserClass>(Object->AsShared().GetStd()), Method,
		    std::forward<PayloadTypes>(Payload)...);
	}
	template <typename UserClass, ESPMode Mode, typename FunctorType, typename... PayloadTypes>
	static TDelegate CreateSPLambda(const TSharedRef<UserClass, Mode>& Object, FunctorType&& Functor,
	                                PayloadTypes&&... Payload)
	{
		return Make<UE::Delegates::Private::TSPLambdaInstance<FuncType, UserClass, std::decay_t<FunctorType>,
		                                                      std::decay_t<PayloadTypes>...>>(
		    Object.GetStd(), std::forward<FunctorType>(Functor), std::forward<PayloadTypes>(Payload)...);
	}
	template <typename UserClass, ESPMode Mode, typename FunctorType, typename... PayloadTypes>
	static TDelegate CreateSPLambda(const TSharedPtr<UserClass, Mode>& Object, FunctorType&& Functor,
	                                PayloadTypes&&... Payload)
	{
		return Make<UE::Delegates::Private::TSPLambdaInstance<FuncType, UserClass, std::decay_t<FunctorType>,
		                                                      std::decay_t<PayloadTypes>...>>(
		    Object.GetStd(), std::forward<FunctorType>(Functor), std::forward<PayloadTypes>(Payload)...);
	}
	// REQUIRES: Object outlives the binding.
	template <typename UserClass, typename MethodType, typename... PayloadTypes>
	static TDelegate CreateRaw(UserClass* Object, MethodType Method, PayloadTypes&&... Payload)
	{
		return Make<UE::Delegates::Private::TRawMethodInstance<FuncType, UserClass, MethodType,
		                                                       std::decay_t<PayloadTypes>...>>(
		    Object, Method, std::forward<PayloadTypes>(Payload)...);
	}

	// Binding: each replaces the current binding.
	template <typename... ArgTypes> void BindStatic(ArgTypes&&... Args)
	{
		*this = CreateStatic(std::forward<ArgTypes>(Args)...);
	}
	template <typename... ArgTypes> void BindLambda(ArgTypes&&... Args)
	{
		*this = CreateLambda(std::forward<ArgTypes>(Args)...);
	}
	template <typename... ArgTypes> void BindWeakLambda(const UObject* Object, ArgTypes&&... Args)
	{
		*this = CreateWeakLambda(Object, std::forward<ArgTypes>(Args)...);
	}
	template <typename UserClass, typename... ArgTypes>
	void BindUObject(UserClass* Object, ArgTypes&&... Args)
	{
		*this = CreateUObject(Object, std::forward<ArgTypes>(Args)...);
	}
	template <typename ObjectType, typename... ArgTypes> void BindSP(ObjectType&& Object, ArgTypes&&... Args)
	{
		*this = CreateSP(std::forward<ObjectType>(Object), std::forward<ArgTypes>(Args)...);
	}
	template <typename ObjectType, typename... ArgTypes>
	void BindSPLambda(ObjectType&& Object, ArgTypes&&... Args)
	{
		*this = CreateSPLambda(std::forward<ObjectType>(Object), std::forward<ArgTypes>(Args)...);
	}
	template <typename UserClass, typename... ArgTypes> void BindRaw(UserClass* Object, ArgTypes&&... Args)
	{
		*this = CreateRaw(Object, std::forward<ArgTypes>(Args)...);
	}
	void Unbind()
	{
		Instance.reset();
		Handle.Reset();
	}

	// Queries.
	// True when bound and any weakly held object still lives.
	bool IsBound() const { return Instance != nullptr && Instance->IsSafeToExecute(); }
	// True when the binding belongs to Object (whether or not it still lives).
	bool IsBoundToObject(const void* Object) const
	{
		return Object != nullptr && Instance != nullptr && Instance->GetObject() == Object;
	}
	// The handle that names this binding when it is added to a multicast delegate.
	FDelegateHandle GetHandle() const { return Handle; }

	// Calling.
	// REQUIRES: IsBound(); calling an unbound delegate is a programmer error.
	RetType Execute(ParamTypes... Params) const
	{
		checkf(IsBound(), "Execute called on an unbound delegate");
		// Keeps the binding alive through the call, even if the call rebinds this delegate.
		const std::shared_ptr<const FInstance> Keep = Instance;
		return Keep->Execute(std::forward<ParamTypes>(Params)...);
	}
	// Calls the binding when there is one; tells whether it did.
	bool ExecuteIfBound(ParamTypes... Params) const requires std::is_void_v<RetType>
	{
		if (!IsBound())
		{
			return false;
		}
		const std::shared_ptr<const FInstance> Keep = Instance;
		Keep->Execute(std::forward<ParamTypes>(Params)...);
		return true;
	}

	// For the multicast delegate: the binding itself.
	const std::shared_ptr<const FInstance>& GetInstance() const { return Instance; }

private:
	template <typename InstanceType, typename... ArgTypes> static TDelegate Make(ArgTypes&&... Args)
	{
		TDelegate Result;
		Result.Instance = std::make_shared<const InstanceType>(std::forward<ArgTypes>(Args)...);
		Result.Handle = FDelegateHandle(FDelegateHandle::GenerateNewHandle);
		return Result;
	}

	std::shared_ptr<const FInstance> Instance;
	FDelegateHandle Handle;
};

// The engine's declaration macros. The parameter types follow the name; the
// _RetVal forms take the return type first.
#define DECLARE_DELEGATE(DelegateName) using DelegateName = TDelegate<void()>
#define DECLARE_DELEGATE_OneParam(DelegateName, ...) using DelegateName = TDelegate<void(__VA_ARGS__)>
#define DECLARE_DELEGATE_TwoParams(DelegateName, ...) using DelegateName = TDelegate<void(__VA_ARGS__)>
#define DECLARE_DELEGATE_ThreeParams(DelegateName, ...) using DelegateName = TDelegate<void(__VA_ARGS__)>
#define DECLARE_DELEGATE_FourParams(DelegateName, ...) using DelegateName = TDelegate<void(__VA_ARGS__)>
#define DECLARE_DELEGATE_FiveParams(DelegateName, ...) using DelegateName = TDelegate<void(__VA_ARGS__)>
#define DECLARE_DELEGATE_SixParams(DelegateName, ...) using DelegateName = TDelegate<void(__VA_ARGS__)>
#define DECLARE_DELEGATE_RetVal(RetValType, DelegateName) using DelegateName = TDelegate<RetValType()>
#define DECLARE_DELEGATE_RetVal_OneParam(RetValType, DelegateName, ...)                                      \
	using DelegateName = TDelegate<RetValType(__VA_ARGS__)>
#define DECLARE_DELEGATE_RetVal_TwoParams(RetValType, DelegateName, ...)                                     \
	using DelegateName = TDelegate<RetValType(__VA_ARGS__)>
#define DECLARE_DELEGATE_RetVal_ThreeParams(RetValType, DelegateName, ...)                                   \
	using DelegateName = TDelegate<RetValType(__VA_ARGS__)>
#define DECLARE_DELEGATE_RetVal_FourParams(RetValType, DelegateName, ...)                                    \
	using DelegateName = TDelegate<RetValType(__VA_ARGS__)>

// The core's callback types (the ticker's and the console's delegates) bind
// object methods and weak lambdas through this, so that an entry whose object is
// gone stops running instead of reaching freed memory.
template <typename UserClass> struct TObjectDelegateBridge<UserClass, void>
{
	template <typename FuncType> using Delegate = TDelegate<FuncType>;
};
