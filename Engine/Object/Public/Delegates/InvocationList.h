#pragma once

// The bindings of a multicast delegate, shared by the native kind
// (TMulticastDelegate) and the dynamic kind (TDynamicMulticastDelegate): each
// keeps its own Binding type (what one entry calls) and this list keeps the
// order, the removals and the broadcast.
//
// A broadcast takes the entries as they are when it starts, so handlers may add
// or remove bindings, broadcast again or destroy the delegate: an entry removed
// meanwhile is marked and skipped, an entry added meanwhile is first called by
// the next broadcast, and the list itself lives until the broadcast is done.
// A default-constructed list allocates nothing and is constant initialised.
// Game thread only.

#include "CoreTypes.h"

#include <memory>
#include <utility>
#include <vector>

namespace UE::Delegates::Private
{
template <typename BindingType> class TInvocationList
{
public:
	constexpr TInvocationList() = default;
	TInvocationList(const TInvocationList& Other) { CopyFrom(Other); }
	TInvocationList& operator=(const TInvocationList& Other)
	{
		if (this != &Other)
		{
			Clear();
			CopyFrom(Other);
		}
		return *this;
	}
	TInvocationList(TInvocationList&&) noexcept = default;
	TInvocationList& operator=(TInvocationList&& Other) noexcept
	{
		if (this != &Other)
		{
			Clear();
			List = std::move(Other.List);
		}
		return *this;
	}
	~TInvocationList() { Clear(); }

	void Add(BindingType Binding)
	{
		if (List == nullptr)
		{
			List = std::make_shared<FList>();
		}
		auto Entry = std::make_shared<FEntry>();
		Entry->Binding = std::move(Binding);
		List->Entries.push_back(std::move(Entry));
	}

	// Removes the first binding Match(Binding) holds for; false when there is none.
	template <typename MatchType> bool RemoveFirst(MatchType&& Match)
	{
		if (List == nullptr)
		{
			return false;
		}
		for (auto It = List->Entries.begin(); It != List->Entries.end(); ++It)
		{
			if (Match((*It)->Binding))
			{
				(*It)->bRemoved = true;
				List->Entries.erase(It);
				return true;
			}
		}
		return false;
	}

	// Removes every binding Match(Binding) holds for; returns how many.
	template <typename MatchType> int32 RemoveAll(MatchType&& Match)
	{
		if (List == nullptr)
		{
			return 0;
		}
		int32 Removed = 0;
		std::erase_if(List->Entries,
		              [&](const std::shared_ptr<FEntry>& Entry)
		              {
			              if (!Match(Entry->Binding))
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

	// True when Match(Binding) holds for some binding.
	template <typename MatchType> bool AnyOf(MatchType&& Match) const
	{
		if (List != nullptr)
		{
			for (const auto& Entry : List->Entries)
			{
				if (Match(Entry->Binding))
				{
					return true;
				}
			}
		}
		return false;
	}

	// Calls TryCall(Binding) for each binding in the order they were added;
	// TryCall answers false for a binding that is gone (its object died) and so
	// was not called. Afterwards the bindings IsLive(Binding) refuses are dropped.
	template <typename TryCallType, typename IsLiveType>
	void Broadcast(TryCallType&& TryCall, IsLiveType&& IsLive) const
	{
		if (List == nullptr || List->Entries.empty())
		{
			return;
		}
		const std::shared_ptr<FList> Keep = List;
		const std::vector<std::shared_ptr<FEntry>> Taken = Keep->Entries;
		bool bAnyGone = false;
		for (const auto& Entry : Taken)
		{
			if (Entry->bRemoved)
			{
				continue;
			}
			if (!TryCall(Entry->Binding))
			{
				bAnyGone = true;
			}
		}
		if (bAnyGone)
		{
			std::erase_if(Keep->Entries,
			              [&](const std::shared_ptr<FEntry>& Entry)
			              {
				              if (IsLive(Entry->Binding))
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
		BindingType Binding;
		bool bRemoved = false;
	};
	struct FList
	{
		std::vector<std::shared_ptr<FEntry>> Entries;
	};

	void CopyFrom(const TInvocationList& Other)
	{
		if (Other.List == nullptr || Other.List->Entries.empty())
		{
			return;
		}
		List = std::make_shared<FList>();
		for (const auto& Entry : Other.List->Entries)
		{
			auto Copy = std::make_shared<FEntry>();
			Copy->Binding = Entry->Binding;
			List->Entries.push_back(std::move(Copy));
		}
	}

	std::shared_ptr<FList> List;
};
} // namespace UE::Delegates::Private
