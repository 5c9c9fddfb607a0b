#pragma once

// TMulticastDelegate: any number of bindings, all called by Broadcast, each
// named by the FDelegateHandle its Add returned.
//
//   DECLARE_MULTICAST_DELEGATE_OneParam(FOnLookApplied, UVandrelBodyComponent*);
//   FDelegateHandle Handle = OnLookApplied.AddUObject(this, &UMyThing::HandleLookApplied);
//   OnLookApplied.Remove(Handle);
//
// Broadcast calls the bindings in the order they were added. It is safe for a
// handler to add or remove bindings (its own included) and to broadcast again
// while a broadcast runs: a binding removed during a broadcast is not called
// after its removal, and a binding added during a broadcast is first called
// by the next broadcast. A binding whose weakly held object is gone is never
// called and is dropped by the next broadcast. The delegate itself may be
// destroyed by one of its handlers; the broadcast then finishes the bindings
// it had already taken, except those removed meanwhile.
//
// A default-constructed multicast delegate allocates nothing and is constant
// initialised, so class-wide static delegates can be bound during static
// initialisation in any order. Game thread only.

#include "Delegates/Delegate.h"
#include "Delegates/InvocationList.h"

#include <memory>

template <typename FuncType> class TMulticastDelegate;

template <typename... ParamTypes> class TMulticastDelegate<void(ParamTypes...)>
{
public:
	using FDelegate = TDelegate<void(ParamTypes...)>;

	constexpr TMulticastDelegate() = default;

	// Adding. Each returns the handle of the new binding; an unbound delegate adds
	// nothing and gives an invalid handle.
	FDelegateHandle Add(const FDelegate& Delegate)
	{
		if (Delegate.GetInstance() == nullptr)
		{
			return FDelegateHandle();
		}
		List.Add(FBinding{Delegate.GetHandle(), Delegate.GetInstance()});
		return Delegate.GetHandle();
	}
	template <typename... ArgTypes> FDelegateHandle AddStatic(ArgTypes&&... Args)
	{
		return Add(FDelegate::CreateStatic(std::forward<ArgTypes>(Args)...));
	}
	template <typename... ArgTypes> FDelegateHandle AddLambda(ArgTypes&&... Args)
	{
		return Add(FDelegate::CreateLambda(std::forward<ArgTypes>(Args)...));
	}
	template <typename... ArgTypes> FDelegateHandle AddWeakLambda(const UObject* Object, ArgTypes&&... Args)
	{
		return Add(FDelegate::CreateWeakLambda(Object, std::forward<ArgTypes>(Args)...));
	}
	template <typename UserClass, typename... ArgTypes>
	FDelegateHandle AddUObject(UserClass* Object, ArgTypes&&... Args)
	{
		return Add(FDelegate::CreateUObject(Object, std::forward<ArgTypes>(Args)...));
	}
	template <typename ObjectType, typename... ArgTypes>
	FDelegateHandle AddSP(ObjectType&& Object, ArgTypes&&... Args)
	{
		return Add(FDelegate::CreateSP(std::forward<ObjectType>(Object), std::forward<ArgTypes>(Args)...));
	}
	template <typename ObjectType, typename... ArgTypes>
	FDelegateHandle AddSPLambda(ObjectType&& Object, ArgTypes&&... Args)
	{
		return Add(
		    FDelegate::CreateSPLambda(std::forward<ObjectType>(Object), std::forward<ArgTypes>(Args)...));
	}
	template <typename UserClass, typename... ArgTypes>
	FDelegateHandle AddRaw(UserClass* Object, ArgTypes&&... Args)
	{
		return Add(FDelegate::CreateRaw(Object, std::forward<ArgTypes>(Args)...));
	}

	// Removing.
	// Removes the binding named by Handle; false when there is none.
	bool Remove(FDelegateHandle Handle)
	{
		if (!Handle.IsValid())
		{
			return false;
		}
		return List.RemoveFirst([&](const FBinding& Binding) { return Binding.Handle == Handle; });
	}
	// Removes every binding that belongs to Object; returns how many.
	int32 RemoveAll(const void* Object)
	{
		if (Object == nullptr)
		{
			return 0;
		}
		return List.RemoveAll([&](const FBinding& Binding)
		                      { return Binding.Instance->GetObject() == Object; });
	}
	void Clear() { List.Clear(); }

	// Queries.
	// True when some binding can still be called.
	bool IsBound() const
	{
		return List.AnyOf([](const FBinding& Binding) { return Binding.Instance->IsSafeToExecute(); });
	}
	// True when some binding belongs to Object.
	bool IsBoundToObject(const void* Object) const
	{
		return Object != nullptr &&
		       List.AnyOf([&](const FBinding& Binding) { return Binding.Instance->GetObject() == Object; });
	}

	// Calls every binding with Params.
	void Broadcast(ParamTypes... Params) const
	{
		List.Broadcast(
		    [&](const FBinding& Binding)
		    {
			    if (!Binding.Instance->IsSafeToExecute())
			    {
				    return false;
			    }
			    Binding.Instance->Execute(Params...);
			    return true;
		    },
		    [](const FBinding& Binding) { return Binding.Instance->IsSafeToExecute(); });
	}

private:
	struct FBinding
	{
		FDelegateHandle Handle;
		std::shared_ptr<const typename FDelegate::FInstance> Instance;
	};

	UE::Delegates::Private::TInvocationList<FBinding> List;
};

#define DECLARE_MULTICAST_DELEGATE(DelegateName) using DelegateName = TMulticastDelegate<void()>
#define DECLARE_MULTICAST_DELEGATE_OneParam(DelegateName, ...)                                               \
	using DelegateName = TMulticastDelegate<void(__VA_ARGS__)>
#define DECLARE_MULTICAST_DELEGATE_TwoParams(DelegateName, ...)                                              \
	using DelegateName = TMulticastDelegate<void(__VA_ARGS__)>
#define DECLARE_MULTICAST_DELEGATE_ThreeParams(DelegateName, ...)                                            \
	using DelegateName = TMulticastDelegate<void(__VA_ARGS__)>
#define DECLARE_MULTICAST_DELEGATE_FourParams(DelegateName, ...)                                             \
	using DelegateName = TMulticastDelegate<void(__VA_ARGS__)>
#define DECLARE_MULTICAST_DELEGATE_FiveParams(DelegateName, ...)                                             \
	using DelegateName = TMulticastDelegate<void(__VA_ARGS__)>
#define DECLARE_MULTICAST_DELEGATE_SixParams(DelegateName, ...)                                              \
	using DelegateName = TMulticastDelegate<void(__VA_ARGS__)>
// Events are multicast delegates that only their owner broadcasts; the owner
// type is accepted for the engine's spelling and not enforced.
#define DECLARE_EVENT(OwningType, EventName) using EventName = TMulticastDelegate<void()>
#define DECLARE_EVENT_OneParam(OwningType, EventName, ...)                                                   \
	using EventName = TMulticastDelegate<void(__VA_ARGS__)>
#define DECLARE_EVENT_TwoParams(OwningType, EventName, ...)                                                  \
	using EventName = TMulticastDelegate<void(__VA_ARGS__)>
#define DECLARE_EVENT_ThreeParams(OwningType, EventName, ...)                                                \
	using EventName = TMulticastDelegate<void(__VA_ARGS__)>
#define DECLARE_EVENT_FourParams(OwningType, EventName, ...)                                                 \
	using EventName = TMulticastDelegate<void(__VA_ARGS__)>
