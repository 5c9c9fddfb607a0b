#pragma once

#include "Templates/SharedPointer.h"

#include <functional>
#include <memory>
#include <utility>

// A single-cast delegate for the HTTP module's callbacks, until the object
// model's delegate type is available to this module; it offers the same
// binding calls the game uses on a request (BindLambda, BindRaw, BindSP,
// BindStatic) and the same IsBound / ExecuteIfBound / Unbind.
//
// Thread: bind and execute on the game thread. Copying copies the binding.
template <typename FuncType> class THttpDelegate;

template <typename RetType, typename... ParamTypes> class THttpDelegate<RetType(ParamTypes...)>
{
public:
	template <typename FunctorType> static THttpDelegate CreateLambda(FunctorType&& Functor)
	{
		THttpDelegate Delegate;
		Delegate.BindLambda(std::forward<FunctorType>(Functor));
		return Delegate;
	}

	template <typename FunctorType> void BindLambda(FunctorType&& Functor)
	{
		Function = std::forward<FunctorType>(Functor);
		Alive = nullptr;
	}
	void BindStatic(RetType (*Static)(ParamTypes...))
	{
		Function = Static;
		Alive = nullptr;
	}
	// REQUIRES: Object outlives the binding.
	template <typename UserClass, typename MethodType> void BindRaw(UserClass* Object, MethodType Method)
	{
		Function = [Object, Method](ParamTypes... Params) { return (Object->*Method)(Params...); };
		Alive = nullptr;
	}
	// Held weakly: once the object is gone the delegate counts as unbound.
	template <typename UserClass, ESPMode Mode, typename MethodType>
	void BindSP(const TSharedRef<UserClass, Mode>& Object, MethodType Method)
	{
		std::weak_ptr<UserClass> Weak = Object.GetStd();
		Function = [Weak, Method](ParamTypes... Params) { return (Weak.lock().get()->*Method)(Params...); };
		Alive = [Weak] { return !Weak.expired(); };
	}

	bool IsBound() const { return static_cast<bool>(Function) && (!Alive || Alive()); }
	void Unbind()
	{
		Function = nullptr;
		Alive = nullptr;
	}
	bool ExecuteIfBound(ParamTypes... Params) const
	{
		if (!IsBound())
		{
			return false;
		}
		// A copy, so that a callback that rebinds this delegate finishes safely.
		const std::function<RetType(ParamTypes...)> Keep = Function;
		Keep(std::forward<ParamTypes>(Params)...);
		return true;
	}

private:
	std::function<RetType(ParamTypes...)> Function;
	std::function<bool()> Alive;
};
