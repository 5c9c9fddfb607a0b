#pragma once

// The kinds of binding a delegate can hold. Each is immutable once made, so
// delegates share them when copied. A binding that refers to an object (a
// UObject held weakly, a shared pointer held weakly, or a raw pointer) names
// that object for IsBoundToObject and RemoveAll; weakly held objects that are
// gone make the binding unsafe to call, and it is then never called.

#include "UObject/WeakObjectPtr.h"

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace UE::Delegates::Private
{
template <typename FuncType> class IDelegateInstance;

template <typename RetType, typename... ParamTypes> class IDelegateInstance<RetType(ParamTypes...)>
{
public:
	virtual ~IDelegateInstance() = default;
	// The object this binding belongs to, or null for static functions and plain lambdas.
	virtual const void* GetObject() const = 0;
	// False once a weakly held object is gone.
	virtual bool IsSafeToExecute() const = 0;
	// REQUIRES: IsSafeToExecute().
	virtual RetType Execute(ParamTypes... Params) const = 0;
};

// A callable with payload values appended after the call's own arguments.
template <typename FuncType, typename CallableType, typename... PayloadTypes> class TPayloadCall;

template <typename RetType, typename... ParamTypes, typename CallableType, typename... PayloadTypes>
class TPayloadCall<RetType(ParamTypes...), CallableType, PayloadTypes...>
{
public:
	template <typename InCallableType, typename... InPayloadTypes>
	explicit TPayloadCall(InCallableType&& InCallable, InPayloadTypes&&... InPayload)
	    : Callable(std::forward<InCallableType>(InCallable)),
	      Payload(std::forward<InPayloadTypes>(InPayload)...)
	{
	}

	template <typename... LeadingTypes> RetType Call(LeadingTypes&&... Leading) const
	{
		return std::apply(
		    [&](auto&... Values) -> RetType
		    { return std::invoke(Callable, std::forward<LeadingTypes>(Leading)..., Values...); },
		    Payload);
	}

private:
	mutable CallableType Callable;
	mutable std::tuple<PayloadTypes...> Payload;
};

// A free function, a static member function or a lambda with no object.
template <typename FuncType, typename CallableType, typename... PayloadTypes> class TFunctorInstance;

template <typename RetType, typename... ParamTypes, typename CallableType, typename... PayloadTypes>
class TFunctorInstance<RetType(ParamTypes...), CallableType, PayloadTypes...> final
    : public IDelegateInstance<RetType(ParamTypes...)>
{
public:
	template <typename... ArgTypes>
	explicit TFunctorInstance(ArgTypes&&... Args) : Call(std::forward<ArgTypes>(Args)...)
	{
	}
	const void* GetObject() const override { return nullptr; }
	bool IsSafeToExecute() const override { return true; }
	RetType Execute(ParamTypes... Params) const override
	{
		return Call.Call(std::forward<ParamTypes>(Params)...);
	}

private:
	TPayloadCall<RetType(ParamTypes...), CallableType, PayloadTypes...> Call;
};

// A lambda that runs only while a UObject lives.
template <typename FuncType, typename CallableType, typename... PayloadTypes> class TWeakLambdaInstance;

template <typename RetType, typename... ParamTypes, typename CallableType, typename... PayloadTypes>
class TWeakLambdaInstance<RetType(ParamTypes...), CallableType, PayloadTypes...> final
    : public IDelegateInstance<RetType(ParamTypes...)>
{
public:
	template <typename... ArgTypes>
	explicit TWeakLambdaInstance(const UObject* InObject, ArgTypes&&... Args)
	    : RawObject(InObject), Object(InObject), Call(std::forward<ArgTypes>(Args)...)
	{
	}
	const void* GetObject() const override { return RawObject; }
	bool IsSafeToExecute() const override { return Object.IsValid(); }
	RetType Execute(ParamTypes... Params) const override
	{
		return Call.Call(std::forward<ParamTypes>(Params)...);
	}

private:
	const void* RawObject;
	FWeakObjectPtr Object;
	TPayloadCall<RetType(ParamTypes...), CallableType, PayloadTypes...> Call;
};

// A member function of a UObject, held weakly.
template <typename FuncType, typename UserClass, typename MethodType, typename... PayloadTypes>
class TUObjectMethodInstance;

template <typename RetType, typename... ParamTypes, typename UserClass, typename MethodType,
          typename... PayloadTypes>
class TUObjectMethodInstance<RetType(ParamTypes...), UserClass, MethodType, PayloadTypes...> final
    : public IDelegateInstance<RetType(ParamTypes...)>
{
public:
	template <typename... ArgTypes>
	TUObjectMethodInstance(UserClass* InObject, MethodType InMethod, ArgTypes&&... Payload)
	    : RawObject(InObject), Object(InObject), Call(InMethod, std::forward<ArgTypes>(Payload)...)
	{
	}
	const void* GetObject() const override { return RawObject; }
	bool IsSafeToExecute() const override { return Object.IsValid(); }
	RetType Execute(ParamTypes... Params) const override
	{
		return Call.Call(RawObject, std::forward<ParamTypes>(Params)...);
	}

private:
	UserClass* RawObject;
	FWeakObjectPtr Object;
	TPayloadCall<RetType(ParamTypes...), MethodType, PayloadTypes...> Call;
};

// A member function of an object owned by shared pointers, held weakly.
template <typename FuncType, typename UserClass, typename MethodType, typename... PayloadTypes>
class TSPMethodInstance;

template <typename RetType, typename... ParamTypes, typename UserClass, typename MethodType,
          typename... PayloadTypes>
class TSPMethodInstance<RetType(ParamTypes...), UserClass, MethodType, PayloadTypes...> final
    : public IDelegateInstance<RetType(ParamTypes...)>
{
public:
	template <typename... ArgTypes>
	TSPMethodInstance(const std::shared_ptr<UserClass>& InObject, MethodType InMethod, ArgTypes&&... Payload)
	    : RawObject(InObject.get()), Object(InObject), Call(InMethod, std::forward<ArgTypes>(Payload)...)
	{
	}
	const void* GetObject() const override { return RawObject; }
	bool IsSafeToExecute() const override { return !Object.expired(); }
	RetType Execute(ParamTypes... Params) const override
	{
		// Holds the object for the length of the call, so it cannot go away mid-call.
		const std::shared_ptr<UserClass> Pinned = Object.lock();
		return Call.Call(Pinned.get(), std::forward<ParamTypes>(Params)...);
	}

private:
	const void* RawObject;
	std::weak_ptr<UserClass> Object;
	TPayloadCall<RetType(ParamTypes...), MethodType, PayloadTypes...> Call;
};

// A lambda that runs only while a shared-pointer object lives.
template <typename FuncType, typename UserClass, typename CallableType, typename... PayloadTypes>
class TSPLambdaInstance;

template <typename RetType, typename... ParamTypes, typename UserClass, typename CallableType,
          typename... PayloadTypes>
class TSPLambdaInstance<RetType(ParamTypes...), UserClass, CallableType, PayloadTypes...> final
    : public IDelegateInstance<RetType(ParamTypes...)>
{
public:
	template <typename... ArgTypes>
	TSPLambdaInstance(const std::shared_ptr<UserClass>& InObject, ArgTypes&&... Args)
	    : RawObject(InObject.get()), Object(InObject), Call(std::forward<ArgTypes>(Args)...)
	{
	}
	const void* GetObject() const override { return RawObject; }
	bool IsSafeToExecute() const override { return !Object.expired(); }
	RetType Execute(ParamTypes... Params) const override
	{
		const std::shared_ptr<UserClass> Pinned = Object.lock();
		return Call.Call(std::forward<ParamTypes>(Params)...);
	}

private:
	const void* RawObject;
	std::weak_ptr<UserClass> Object;
	TPayloadCall<RetType(ParamTypes...), CallableType, PayloadTypes...> Call;
};

// A member function of an object the caller keeps alive for as long as it is bound.
template <typename FuncType, typename UserClass, typename MethodType, typename... PayloadTypes>
class TRawMethodInstance;

template <typename RetType, typename... ParamTypes, typename UserClass, typename MethodType,
          typename... PayloadTypes>
class TRawMethodInstance<RetType(ParamTypes...), UserClass, MethodType, PayloadTypes...> final
    : public IDelegateInstance<RetType(ParamTypes...)>
{
public:
	template <typename... ArgTypes>
	TRawMethodInstance(UserClass* InObject, MethodType InMethod, ArgTypes&&... Payload)
	    : RawObject(InObject), Call(InMethod, std::forward<ArgTypes>(Payload)...)
	{
	}
	const void* GetObject() const override { return RawObject; }
	bool IsSafeToExecute() const override { return true; }
	RetType Execute(ParamTypes... Params) const override
	{
		return Call.Call(RawObject, std::forward<ParamTypes>(Params)...);
	}

private:
	UserClass* RawObject;
	TPayloadCall<RetType(ParamTypes...), MethodType, PayloadTypes...> Call;
};
} // namespace UE::Delegates::Private
