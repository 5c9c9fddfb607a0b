#pragma once

#include "CoreTypes.h"
#include "Templates/Function.h"
#include "Templates/ObjectDelegateBridge.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// A callback that a ticker fires; it returns true to keep ticking and false to
// be removed. Its argument is the delta time of the Tick that fired it.
class FTickerDelegate
{
public:
	FTickerDelegate() = default;

	template <typename FunctorType> static FTickerDelegate CreateLambda(FunctorType&& Functor)
	{
		FTickerDelegate Result;
		Result.Function = std::forward<FunctorType>(Functor);
		return Result;
	}
	static FTickerDelegate CreateStatic(bool (*Function)(float))
	{
		FTickerDelegate Result;
		Result.Function = Function;
		return Result;
	}
	// REQUIRES: Object outlives the ticker entry.
	template <typename ClassType>
	static FTickerDelegate CreateRaw(ClassType* Object, bool (ClassType::*Method)(float))
	{
		return CreateLambda([Object, Method](float DeltaTime) { return (Object->*Method)(DeltaTime); });
	}

	// Any bound delegate of the same signature (the object model's among them); an
	// unbound one answers false when it is fired.
	template <typename DelegateType>
	requires(!std::is_same_v<std::decay_t<DelegateType>, FTickerDelegate> &&
	         CBoundDelegateLike<std::decay_t<DelegateType>, bool, float>)
	    FTickerDelegate(DelegateType&& Delegate)
	{
		Function = [Bound = std::forward<DelegateType>(Delegate)](float DeltaTime)
		{ return Bound.IsBound() ? static_cast<bool>(Bound.Execute(DeltaTime)) : false; };
	}
	// Through the object model's delegates; see Templates/ObjectDelegateBridge.h.
	template <typename UserClass, typename MethodType>
	static FTickerDelegate CreateUObject(UserClass* Object, MethodType Method)
	{
		using DelegateType = typename TObjectDelegateBridge<UserClass>::template Delegate<bool(float)>;
		return FTickerDelegate(DelegateType::CreateUObject(Object, Method));
	}
	template <typename UserClass, typename FunctorType>
	static FTickerDelegate CreateWeakLambda(UserClass* Object, FunctorType&& Functor)
	{
		using DelegateType = typename TObjectDelegateBridge<UserClass>::template Delegate<bool(float)>;
		return FTickerDelegate(DelegateType::CreateWeakLambda(Object, std::forward<FunctorType>(Functor)));
	}

	bool IsBound() const { return Function.IsSet(); }
	// An unbound delegate answers false, so its entry is removed.
	bool Execute(float DeltaTime) const { return Function.IsSet() ? Function(DeltaTime) : false; }
	void Unbind() { Function.Reset(); }

private:
	TFunction<bool(float)> Function;
};

// A list of periodic callbacks advanced by Tick. Adding and removing is safe from
// any thread and from inside a callback; callbacks run on the thread that calls
// Tick (the game thread for the core ticker).
//
// The core ticker's Tick first runs the tasks posted for the game thread and
// hands held log lines to game-thread log devices.
//
// An entry added with Delay D first fires on the first Tick that brings the
// ticker's time to at least D later, then every D seconds after the Tick that
// fired it (0 means every Tick). Entries fire in the order they were added. An
// entry added or removed during a Tick does not fire in that Tick after the
// change. A Tick called from inside a callback fires the other due entries, not
// the one that is running.
class FTSTicker
{
public:
	struct FElement;

	// Names one entry. A default handle names none.
	class FDelegateHandle
	{
	public:
		FDelegateHandle() = default;
		bool IsValid() const { return !Element.expired(); }
		void Reset() { Element.reset(); }
		bool operator==(const FDelegateHandle& Other) const
		{
			return !Element.owner_before(Other.Element) && !Other.Element.owner_before(Element);
		}

	private:
		friend class FTSTicker;
		explicit FDelegateHandle(std::weak_ptr<FElement> InElement) : Element(std::move(InElement)) {}
		std::weak_ptr<FElement> Element;
	};

	FTSTicker();
	~FTSTicker();
	FTSTicker(const FTSTicker&) = delete;
	FTSTicker& operator=(const FTSTicker&) = delete;

	// The process's ticker, ticked once per frame by the engine loop. Its Tick first
	// runs the tasks other threads posted for the game thread (see Async/Async.h).
	static FTSTicker& GetCoreTicker();

	FDelegateHandle AddTicker(const FTickerDelegate& Delegate, float Delay = 0.0f);
	// The engine's named form; the name is for diagnostics only.
	FDelegateHandle AddTicker(const TCHAR* Name, float Delay, TFunction<bool(float)> Function);

	// Removes the entry if it is still there; a running callback finishes its call.
	// Safe with a default or already removed handle.
	static void RemoveTicker(FDelegateHandle Handle);

	// Advances the ticker's time and fires the due entries.
	void Tick(float DeltaTime);

	// The number of live entries (for diagnostics and tests).
	int32 Num() const;

private:
	void Remove(const std::shared_ptr<FElement>& Element);

	mutable std::mutex Mutex;
	std::vector<std::shared_ptr<FElement>> Elements;
	double CurrentTime = 0.0;
	bool bIsCoreTicker = false;
};
