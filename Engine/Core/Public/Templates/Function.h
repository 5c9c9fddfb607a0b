/*
 * Wraps callables of one signature behind a uniform call operator, in three ways that differ in
 * who owns the functor. TFunction and TUniqueFunction store it, the first inside std::function and
 * the second in a heap holder reached through a virtual call; both check that something is stored
 * and then forward the arguments. TFunctionRef stores just an address and a function pointer that
 * knows the functor's type, so it has no unset state and makes no check.
 */
#pragma once

// Callables with the engine's names. TFunction is copyable (over
// std::function); TUniqueFunction is move-only and may hold move-only
// captures; TFunctionRef refers to a callable it does not own and must not
// outlive. Calling an unset function is a programmer error and stops the
// process; test with IsSet() or the bool conversion first.

#include "Misc/AssertionMacros.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template <typename FuncType> class TFunction;

template <typename Ret, typename... ParamTypes> class TFunction<Ret(ParamTypes...)>
{
public:
	TFunction() = default;
	TFunction(std::nullptr_t) {}
	// Excluding TFunction itself keeps this constructor from winning over the copy constructor
	// when a non-const TFunction is copied.
	template <typename FunctorType>
	requires(!std::is_same_v<std::decay_t<FunctorType>, TFunction> &&
	         std::is_invocable_r_v<Ret, std::decay_t<FunctorType>&, ParamTypes...>)
	    TFunction(FunctorType&& Functor)
	    : Callable(std::forward<FunctorType>(Functor))
	{
	}

	Ret operator()(ParamTypes... Params) const
	{
		UE_CORE_CHECKF(static_cast<bool>(Callable), "unset TFunction called");
		return Callable(std::forward<ParamTypes>(Params)...);
	}
	bool IsSet() const { return static_cast<bool>(Callable); }
	explicit operator bool() const { return static_cast<bool>(Callable); }
	void Reset() { Callable = nullptr; }
	bool operator==(std::nullptr_t) const { return !Callable; }

private:
	std::function<Ret(ParamTypes...)> Callable;
};

template <typename FuncType> class TUniqueFunction;

template <typename Ret, typename... ParamTypes> class TUniqueFunction<Ret(ParamTypes...)>
{
	struct FHolderBase
	{
		virtual ~FHolderBase() = default;
		virtual Ret Call(ParamTypes... Params) = 0;
	};
	template <typename FunctorType> struct THolder final : FHolderBase
	{
		FunctorType Functor;
		explicit THolder(FunctorType&& InFunctor) : Functor(std::move(InFunctor)) {}
		// Copies an lvalue functor. The body is instantiated only if used, so move-only functors
		// still compile.
		explicit THolder(const FunctorType& InFunctor) : Functor(InFunctor) {}
		Ret Call(ParamTypes... Params) override
		{
			return std::invoke(Functor, std::forward<ParamTypes>(Params)...);
		}
	};

public:
	TUniqueFunction() = default;
	TUniqueFunction(std::nullptr_t) {}
	template <typename FunctorType>
	requires(!std::is_same_v<std::decay_t<FunctorType>, TUniqueFunction> &&
	         std::is_invocable_r_v<Ret, std::decay_t<FunctorType>&, ParamTypes...>)
	    TUniqueFunction(FunctorType&& Functor)
	    : Holder(std::make_unique<THolder<std::decay_t<FunctorType>>>(std::forward<FunctorType>(Functor)))
	{
	}
	TUniqueFunction(TFunction<Ret(ParamTypes...)>&& Function)
	{
		// An unset TFunction leaves Holder null, so IsSet() reports false instead of finding a
		// holder around nothing callable.
		if (Function)
		{
			Holder = std::make_unique<THolder<TFunction<Ret(ParamTypes...)>>>(std::move(Function));
		}
	}
	TUniqueFunction(TUniqueFunction&&) noexcept = default;
	TUniqueFunction& operator=(TUniqueFunction&&) noexcept = default;

	Ret operator()(ParamTypes... Params) const
	{
		UE_CORE_CHECKF(Holder != nullptr, "unset TUniqueFunction called");
		// The unique_ptr does not pass constness on, so a const TUniqueFunction can still run a
		// functor that changes its own captures.
		return Holder->Call(std::forward<ParamTypes>(Params)...);
	}
	bool IsSet() const { return Holder != nullptr; }
	explicit operator bool() const { return Holder != nullptr; }
	void Reset() { Holder.reset(); }

private:
	std::unique_ptr<FHolderBase> Holder;
};

template <typename FuncType> class TFunctionRef;

template <typename Ret, typename... ParamTypes> class TFunctionRef<Ret(ParamTypes...)>
{
public:
	// A temporary lambda lives until the end of the full expression, which covers a call taking a
	// TFunctionRef parameter but not a named TFunctionRef used later.
	template <typename FunctorType>
	requires(!std::is_same_v<std::decay_t<FunctorType>, TFunctionRef> &&
	         std::is_invocable_r_v<Ret, FunctorType&, ParamTypes...>) TFunctionRef(FunctorType&& Functor)
	    : Object(const_cast<void*>(static_cast<const void*>(std::addressof(Functor)))),
	      Thunk(
	          [](void* Target, ParamTypes... Params) -> Ret
	          {
		          // FunctorType keeps any const of the source, so this cast restores the
		          // qualification that the constructor's const_cast removed.
		          return std::invoke(*static_cast<std::remove_reference_t<FunctorType>*>(Target),
		                             std::forward<ParamTypes>(Params)...);
	          })
	{
	}

	Ret operator()(ParamTypes... Params) const { return Thunk(Object, std::forward<ParamTypes>(Params)...); }

private:
	void* Object;
	Ret (*Thunk)(void*, ParamTypes...);
};
