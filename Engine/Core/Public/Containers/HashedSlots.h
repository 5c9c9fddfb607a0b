#pragma once

// The storage shared by TSet and TMap: elements in insertion order in a slot
// vector, plus a hash index from key hash to slot. Removing an element leaves
// an empty slot, so the others keep their order and their addresses; adding
// always appends, so iteration is insertion order even after removals.
// Compact() closes the gaps (keeping the order); Add may also compact when
// most slots are empty.
//
// Small stores (at most LinearLimit elements, which most maps and every
// ordinary JSON object are) keep no index at all: a lookup compares the keys
// in slot order, which is cheaper than hashing the key, and adding an element
// allocates nothing beyond the slot; the index itself is held by pointer, so
// a small store is the slot vector, a pointer and a count. The index is built
// the moment the store grows past that size and dropped when it empties. A
// store moved from is empty.

#include "Containers/Array.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace UE::Core::Private
{
template <typename ElementType, typename KeyFuncs> class THashedSlots
{
public:
	using KeyInitType = typename KeyFuncs::KeyInitType;

	THashedSlots() = default;
	THashedSlots(const THashedSlots& Other)
	    : Slots(Other.Slots), Index(Other.Index ? std::make_unique<FIndex>(*Other.Index) : nullptr),
	      Count(Other.Count)
	{
	}
	THashedSlots(THashedSlots&& Other) noexcept
	    : Slots(std::move(Other.Slots)), Index(std::move(Other.Index)), Count(Other.Count)
	{
		Other.Slots.clear();
		Other.Count = 0;
	}
	THashedSlots& operator=(const THashedSlots& Other)
	{
		if (this != &Other)
		{
			*this = THashedSlots(Other);
		}
		return *this;
	}
	THashedSlots& operator=(THashedSlots&& Other) noexcept
	{
		if (this != &Other)
		{
			Slots = std::move(Other.Slots);
			Index = std::move(Other.Index);
			Count = Other.Count;
			Other.Slots.clear();
			Other.Count = 0;
		}
		return *this;
	}

	int32 Num() const { return Count; }
	int32 NumSlots() const { return static_cast<int32>(Slots.size()); }
	bool IsSlotUsed(int32 Slot) const { return Slots[Slot].has_value(); }
	ElementType& SlotElement(int32 Slot) { return *Slots[Slot]; }
	const ElementType& SlotElement(int32 Slot) const { return *Slots[Slot]; }

	template <typename KeyArg> int32 FindSlot(const KeyArg& Key) const
	{
		if (Count == 0)
		{
			return INDEX_NONE;
		}
		if (!Index)
		{
			return FindSlotLinear(Key);
		}
		const uint32 Hash = KeyFuncs::GetKeyHash(Key);
		auto [First, Last] = Index->equal_range(Hash);
		for (auto It = First; It != Last; ++It)
		{
			if (KeyFuncs::Matches(KeyFuncs::GetSetKey(*Slots[It->second]), Key))
			{
				return It->second;
			}
		}
		return INDEX_NONE;
	}

	// Adds Element, or replaces the element with a matching key in its place.
	// Returns the slot. bOutReplaced tells which happened.
	template <typename ArgType> int32 AddOrReplace(ArgType&& Element, bool* bOutReplaced = nullptr)
	{
		if constexpr (!KeyFuncs::bAllowDuplicateKeys)
		{
			const int32 Existing = Count == 0 ? INDEX_NONE : FindSlot(KeyFuncs::GetSetKey(Element));
			if (Existing != INDEX_NONE)
			{
				*Slots[Existing] = std::forward<ArgType>(Element);
				if (bOutReplaced)
				{
					*bOutReplaced = true;
				}
				return Existing;
			}
		}
		if (bOutReplaced)
		{
			*bOutReplaced = false;
		}
		return Append(std::forward<ArgType>(Element));
	}

	// Appends an element whose key is known to be absent, made in its slot
	// from Args.
	template <typename... ArgTypes> int32 AppendNew(ArgTypes&&... Args)
	{
		return Append(std::forward<ArgTypes>(Args)...);
	}

	void RemoveSlot(int32 Slot)
	{
		if (Index)
		{
			const uint32 Hash = KeyFuncs::GetKeyHash(KeyFuncs::GetSetKey(*Slots[Slot]));
			auto [First, Last] = Index->equal_range(Hash);
			for (auto It = First; It != Last; ++It)
			{
				if (It->second == Slot)
				{
					Index->erase(It);
					break;
				}
			}
		}
		Slots[Slot].reset();
		--Count;
		if (Count == 0)
		{
			Slots.clear();
			Index.reset();
		}
	}

	template <typename KeyArg> int32 RemoveKey(const KeyArg& Key)
	{
		int32 Removed = 0;
		for (int32 Slot = FindSlot(Key); Slot != INDEX_NONE; Slot = FindSlot(Key))
		{
			RemoveSlot(Slot);
			++Removed;
			if constexpr (!KeyFuncs::bAllowDuplicateKeys)
			{
				break;
			}
		}
		return Removed;
	}

	void Compact()
	{
		if (static_cast<int32>(Slots.size()) == Count)
		{
			return;
		}
		std::vector<std::optional<ElementType>> Packed;
		Packed.reserve(static_cast<SIZE_T>(Count));
		for (std::optional<ElementType>& Slot : Slots)
		{
			if (Slot)
			{
				Packed.emplace_back(std::move(Slot));
			}
		}
		Slots = std::move(Packed);
		Rehash();
	}

	void Empty(int32 Slack)
	{
		std::vector<std::optional<ElementType>>().swap(Slots);
		Index.reset();
		Count = 0;
		Reserve(Slack);
	}
	void Reset()
	{
		Slots.clear();
		Index.reset();
		Count = 0;
	}
	void Reserve(int32 Number)
	{
		if (Number > 0)
		{
			Slots.reserve(static_cast<SIZE_T>(Number));
			if (Index)
			{
				Index->reserve(static_cast<SIZE_T>(Number));
			}
		}
	}
	void Shrink()
	{
		Compact();
		Slots.shrink_to_fit();
	}

	// Reorders the elements; the predicate takes two elements.
	template <typename PredicateType> void SortElements(PredicateType Predicate, bool bStable)
	{
		Compact();
		auto Less = [&Predicate](const std::optional<ElementType>& A, const std::optional<ElementType>& B)
		{ return Predicate(*A, *B); };
		if (bStable)
		{
			std::stable_sort(Slots.begin(), Slots.end(), Less);
		}
		else
		{
			std::sort(Slots.begin(), Slots.end(), Less);
		}
		Rehash();
	}

	int32 NextUsedSlot(int32 Slot) const
	{
		while (Slot < static_cast<int32>(Slots.size()) && !Slots[Slot])
		{
			++Slot;
		}
		return Slot;
	}

private:
	static constexpr int32 LinearLimit = 8;

	std::vector<std::optional<ElementType>> Slots;
	// From key hash to slot; made only for a store past LinearLimit, so a
	// small one costs a pointer for it.
	using FIndex = std::unordered_multimap<uint32, int32>;
	std::unique_ptr<FIndex> Index;
	int32 Count = 0;

	template <typename KeyArg> int32 FindSlotLinear(const KeyArg& Key) const
	{
		const int32 SlotCount = static_cast<int32>(Slots.size());
		for (int32 Slot = 0; Slot < SlotCount; ++Slot)
		{
			if (Slots[Slot] && KeyFuncs::Matches(KeyFuncs::GetSetKey(*Slots[Slot]), Key))
			{
				return Slot;
			}
		}
		return INDEX_NONE;
	}

	template <typename... ArgTypes> int32 Append(ArgTypes&&... Args)
	{
		if (Slots.size() >= 32 && static_cast<SIZE_T>(Count) * 2 < Slots.size())
		{
			Compact();
		}
		const int32 Slot = static_cast<int32>(Slots.size());
		Slots.emplace_back(std::in_place, std::forward<ArgTypes>(Args)...);
		++Count;
		if (Index)
		{
			Index->emplace(KeyFuncs::GetKeyHash(KeyFuncs::GetSetKey(*Slots[Slot])), Slot);
		}
		else if (Count > LinearLimit)
		{
			Rehash();
		}
		return Slot;
	}

	// Builds the index for a store past LinearLimit, drops it for a smaller one.
	void Rehash()
	{
		if (Count <= LinearLimit)
		{
			Index.reset();
			return;
		}
		if (Index)
		{
			Index->clear();
		}
		else
		{
			Index = std::make_unique<FIndex>();
		}
		Index->reserve(static_cast<SIZE_T>(Slots.size()));
		for (int32 Slot = 0; Slot < static_cast<int32>(Slots.size()); ++Slot)
		{
			if (Slots[Slot])
			{
				Index->emplace(KeyFuncs::GetKeyHash(KeyFuncs::GetSetKey(*Slots[Slot])), Slot);
			}
		}
	}
};

// Walks the used slots of a THashedSlots. Removing the current element through
// the iterator is allowed and keeps the walk going.
template <typename StoreType, typename ElementType> class THashedSlotsIterator
{
public:
	THashedSlotsIterator(StoreType& InStore, int32 InSlot)
	    : Store(&InStore), Slot(InStore.NextUsedSlot(InSlot))
	{
	}

	ElementType& operator*() const { return Store->SlotElement(Slot); }
	ElementType* operator->() const { return &Store->SlotElement(Slot); }
	THashedSlotsIterator& operator++()
	{
		Slot = Store->NextUsedSlot(Slot + 1);
		return *this;
	}
	explicit operator bool() const { return Slot < Store->NumSlots(); }
	bool operator==(const THashedSlotsIterator& Other) const { return Slot == Other.Slot; }
	bool operator!=(const THashedSlotsIterator& Other) const { return Slot != Other.Slot; }

	// Removes the current element; the iterator then points at nothing until
	// the next increment.
	void RemoveCurrent()
	{
		const int32 NumSlotsBefore = Store->NumSlots();
		Store->RemoveSlot(Slot);
		if (Store->NumSlots() != NumSlotsBefore)
		{
			// The store emptied itself: the walk is over.
			Slot = -1;
		}
	}
	int32 GetSlot() const { return Slot; }

protected:
	StoreType* Store;
	int32 Slot;
};
} // namespace UE::Core::Private
