/*
 * Wraps a hashed slot store in a set interface, with KeyFuncs deciding which part of an element is
 * its key and when two keys match. Insertions go through Add, which overwrites an equal element,
 * except in FindOrAdd, which keeps it. Lookups turn a key into a slot index and then into an
 * element pointer, with INDEX_NONE becoming null. The set operations are built from iteration,
 * Contains and Add, so their order and spelling follow from which operand is walked.
 */
#pragma once

// TSet: a hashed set that iterates in insertion order (see HashedSlots.h).
// Adding an element equal to one present replaces it in place, so the later
// spelling of a case-insensitive key wins while its position stays.

#include "Containers/HashedSlots.h"
#include "Containers/KeyFuncs.h"

#include <initializer_list>

template <typename InElementType, typename KeyFuncs = DefaultKeyFuncs<InElementType>,
          typename Allocator = FDefaultSetAllocator>
class TSet
{
	using StoreType = UE::Core::Private::THashedSlots<InElementType, KeyFuncs>;

public:
	using ElementType = InElementType;
	using KeyInitType = typename KeyFuncs::KeyInitType;
	using TIterator = UE::Core::Private::THashedSlotsIterator<StoreType, ElementType>;
	using TConstIterator = UE::Core::Private::THashedSlotsIterator<const StoreType, const ElementType>;

	TSet() = default;
	TSet(std::initializer_list<ElementType> List)
	{
		// Duplicates in the list collapse as they are added: with FString's default
		// case-insensitive keys, {"a", "B", "A"} ends as "A", "B".
		for (const ElementType& Element : List)
		{
			Add(Element);
		}
	}
	explicit TSet(const TArray<ElementType>& Array) { Append(Array); }

	int32 Num() const { return Store.Num(); }
	bool IsEmpty() const { return Store.Num() == 0; }

	// Adds Element (replacing an equal one); bIsAlreadyInSet tells which.
	// Returns a pointer to the stored element, valid until the set changes.
	ElementType* Add(const ElementType& Element, bool* bIsAlreadyInSet = nullptr)
	{
		return &Store.SlotElement(Store.AddOrReplace(Element, bIsAlreadyInSet));
	}
	ElementType* Add(ElementType&& Element, bool* bIsAlreadyInSet = nullptr)
	{
		return &Store.SlotElement(Store.AddOrReplace(std::move(Element), bIsAlreadyInSet));
	}
	// The element is built before the lookup, so the constructor runs even when an equal element
	// is present, which the new one then replaces.
	template <typename... ArgTypes> ElementType* Emplace(ArgTypes&&... Args)
	{
		return Add(ElementType(std::forward<ArgTypes>(Args)...));
	}
	template <typename RangeType> void Append(const RangeType& Range)
	{
		for (const auto& Element : Range)
		{
			Add(Element);
		}
	}

	// The element equal to Element, added first when absent.
	ElementType& FindOrAdd(const ElementType& Element)
	{
		// Unlike Add, a hit leaves the stored element untouched: asking for "A" in a set holding
		// "a" returns "a".
		const int32 Slot = Store.FindSlot(KeyFuncs::GetSetKey(Element));
		return Store.SlotElement(Slot != INDEX_NONE ? Slot : Store.AppendNew(Element));
	}
	template <typename KeyArg> bool Contains(const KeyArg& Key) const
	{
		return Store.FindSlot(Key) != INDEX_NONE;
	}
	// The element is writable, but changing the part KeyFuncs hashes or compares would leave it
	// filed under its old key.
	template <typename KeyArg> ElementType* Find(const KeyArg& Key)
	{
		const int32 Slot = Store.FindSlot(Key);
		return Slot == INDEX_NONE ? nullptr : &Store.SlotElement(Slot);
	}
	template <typename KeyArg> const ElementType* Find(const KeyArg& Key) const
	{
		const int32 Slot = Store.FindSlot(Key);
		return Slot == INDEX_NONE ? nullptr : &Store.SlotElement(Slot);
	}
	// Removes the matching element; returns how many were removed (0 or 1).
	template <typename KeyArg> int32 Remove(const KeyArg& Key) { return Store.RemoveKey(Key); }

	void Empty(int32 ExpectedNumElements = 0) { Store.Empty(ExpectedNumElements); }
	void Reset() { Store.Reset(); }
	void Reserve(int32 Number) { Store.Reserve(Number); }
	void Compact() { Store.Compact(); }
	void CompactStable() { Store.Compact(); }
	void Shrink() { Store.Shrink(); }

	template <typename PredicateType> void Sort(PredicateType Predicate)
	{
		Store.SortElements(Predicate, false);
	}
	template <typename PredicateType> void StableSort(PredicateType Predicate)
	{
		Store.SortElements(Predicate, true);
	}

	TArray<ElementType> Array() const
	{
		TArray<ElementType> Result;
		Result.Reserve(Num());
		for (const ElementType& Element : *this)
		{
			Result.Add(Element);
		}
		return Result;
	}
	// Starts from a copy of this set, so its order comes first and Other's spelling wins on a
	// match: {"a", "b"} with {"B", "c"} gives "a", "B", "c".
	TSet Union(const TSet& Other) const
	{
		TSet Result = *this;
		Result.Append(Other);
		return Result;
	}
	// Walks this set, so the result has its order and spelling, not Other's.
	TSet Intersect(const TSet& Other) const
	{
		TSet Result;
		for (const ElementType& Element : *this)
		{
			if (Other.Contains(KeyFuncs::GetSetKey(Element)))
			{
				Result.Add(Element);
			}
		}
		return Result;
	}
	TSet Difference(const TSet& Other) const
	{
		TSet Result;
		for (const ElementType& Element : *this)
		{
			if (!Other.Contains(KeyFuncs::GetSetKey(Element)))
			{
				Result.Add(Element);
			}
		}
		return Result;
	}
	// True when Other is empty, since the loop finds nothing missing.
	bool Includes(const TSet& Other) const
	{
		for (const ElementType& Element : Other)
		{
			if (!Contains(KeyFuncs::GetSetKey(Element)))
			{
				return false;
			}
		}
		return true;
	}

	TIterator CreateIterator() { return TIterator(Store, 0); }
	TConstIterator CreateConstIterator() const { return TConstIterator(Store, 0); }
	TIterator begin() { return TIterator(Store, 0); }
	// Iterators are positioned by slot, so the end is the slot count and not Num().
	TIterator end() { return TIterator(Store, Store.NumSlots()); }
	TConstIterator begin() const { return TConstIterator(Store, 0); }
	TConstIterator end() const { return TConstIterator(Store, Store.NumSlots()); }

private:
	// The only data member, so copying a set, as Union does, is copying the store.
	StoreType Store;
};
