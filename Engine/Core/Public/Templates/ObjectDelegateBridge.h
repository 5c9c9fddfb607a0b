#pragma once

// Lets the core's callback types (FTickerDelegate, the console's delegates) bind
// object methods and weak lambdas with the object model's own delegates, which
// live in a module above the core. The object module completes this template:
//   template <typename UserClass> struct TObjectDelegateBridge<UserClass, void>
//   { template <typename FuncType> using Delegate = TDelegate<FuncType>; };
// Until its header is included, CreateUObject and CreateWeakLambda do not compile.
template <typename UserClass, typename = void> struct TObjectDelegateBridge;

#include <concepts>
#include <type_traits>

// A delegate value that says whether it is bound and can be executed with Params.
template <typename DelegateType, typename RetType, typename... ParamTypes>
concept CBoundDelegateLike = requires(const DelegateType& Delegate, ParamTypes... Params)
{
	{
		Delegate.IsBound()
		} -> std::convertible_to<bool>;
	{
		Delegate.Execute(Params...)
		} -> std::convertible_to<RetType>;
};
