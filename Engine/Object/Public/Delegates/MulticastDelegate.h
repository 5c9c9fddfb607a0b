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

#include <memory>
#include <vector>

template <typename FuncType> class TMulticastDelegate;

template <typename... ParamTypes> class TMulticastDelegate<void(ParamTypes...)>
{
public:
	using FDelegate = TDelegate<void(ParamTypes...)>;

	constexpr TMulticastDelegate() = default;
	TMulticastDelegate(const TMulticastDelegate& Other) { CopyFrom(Other); }
	TMulticastDelegate& operator=(const TMulticastDelegate& Other)
	{
		if (this != &Other)
		{
			Clear();
			CopyFrom(Other);
		}
		return *this;
	}
	TMulticastDelegate(TMulticastDelegate&&) noexcept = default;
	TMulticastDelegate& operator=(TMulticastDelegate&& Other) noexcept
	{
		if (this != &Other)
		{
			Clear();
			List = std::move(Other.List);
		}
		return *this;
	}
	~TMulticastDelegate() { Clear(); }

	// Adding. Each returns the handle of the new binding; an unbound delegate adds
	// nothing and gives an invalid handle.
	FDelegateHandle Add(const FDelegate& Delegate)
	{
		if (Delegate.GetInstance() == nullptr)
		{
			return FDelegateHandle();
		}
		if (List == nullptr)
		{
			List = std::make_shared<FList>();
		}
		auto Entry = std::make_shared<FEntry>();
		Entry->Handle = Delegate.GetHandle();
		Entry->Instance = Delegate.GetInstance();
		List->Entries.push_back(std::move(Entry));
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
		if (List == nullptr || !Handle.IsValid())
		{
			return false;
		}
		for (auto It = List->Entries.begin(); It != List->Entries.end(); ++It)
		{
			if ((*It)->Handle == Handle)
			{
				(*It)->bRemoved = true;
				List->Entries.erase(It);
				return true;
			}
		}
		return false;
	}
	// Removes every binding that belongs to Object; returns how many.
	int32 RemoveAll(const void* Object)
	{
		if (List == nullptr || Object == nullptr)
		{
			return 0;
		}
		int32 Removed = 0;
		std::erase_if(List->Entries,
		              [&](const std::shared_ptr<FEntry>& Entry)
		              {
			              if (Entry->Instance->GetObject() != Object)
			              {
				              return false;
			              }
			              Entry->bRemoved = true;
			              ++Removed;
			              return true;
		              });
		return Removed;
	}
	void Clear()
	{
		if (List == nullptr)
		{
			return;
		}
		for (const auto& Entry : List->Entries)
		{
			Entry->bRemoved = true;
		}
		List->Entries.clear();
	}

	// Queries.
	// True when some binding can still be called.
	bool IsBound() const
	{
		if (List != nullptr)
		{
			for (const auto& Entry : List->Entries)
			{
				if (Entry->Instance->IsSafeToExecute())
				{
					return true;
				}
			}
		}
		return false;
	}
	// True when some binding belongs to Object.
	bool IsBoundToObject(const void* Object) const
	{
		if (List != nullptr && Object != nullptr)
		{
			for (const auto& Entry : List->Entries)
			{
				if (Entry->Instance->GetObject() == Object)
				{
					return true;
				}
			}
		}
		return false;
	}

	// Calls every binding with Params.
	void Broadcast(ParamTypes... Params) const
	{
		if (List == nullptr || List->Entries.empty())
		{
			return;
		}
		// The list is shared with the broadcast, and the entries are taken now, so
		// that handlers may change the bindings or destroy this delegate.
		const std::shared_ptr<FList> Keep = List;
		const std::vector<std::shared_ptr<FEntry>> Taken = Keep->Entries;
		bool bAnyGone = false;
		for (const auto& Entry : Taken)
		{
			if (Entry->bRemoved)
			{
				continue;
			}
			if (!Entry->Instance->IsSafeToExecute())
			{
				bAnyGone = true;
				continue;
			}
			Entry->Instance->Execute(Params...);
		}
		if (bAnyGone)
		{
			std::erase_if(Keep->Entries,
			              [](const std::shared_ptr<FEntry>& Entry)
			              {
				              if (Entry->Instance->IsSafeToExecute())
				              {
					              return false;
				              }
				              Entry->bRemoved = true;
				              return true;
			              });
		}
	}

private:
	struct FEntry
	{
		FDelegateHandle Handle;
		std::shared_ptr<const typename FDelegate::FInstance> Instance;
		bool bRemoved = false;
	};
	struct FList
	{
		std::vector<std::shared_ptr<FEntry>> Entries;
	};

	void CopyFrom(const TMulticastDelegate& Other)
	{
		if (Other.List == nullptr || Other.List->Entries.empty())
		{
			return;
		}
		List = std::make_shared<FList>();
		for (const auto& Entry : Other.List->Entries)
		{
			auto Copy = std::make_shared<FEntry>();
			Copy->Handle = Entry->Handle;
			Copy->Instance = Entry->Instance;
			List->Entries.push_back(std::move(Copy));
		}
	}

	std::shared_ptr<FList> List;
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
