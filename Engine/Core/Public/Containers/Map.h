#pragma once

// TMap: a hashed map from keys to values that iterates in insertion order,
// also after removals (see HashedSlots.h). Add with a key already present
// replaces that pair in place. Pointers returned by Find and references from
// FindOrAdd stay valid until the next Add, Emplace, EmplaceNew, FindOrAdd of a
// new key, Compact, Sort or Empty. Range-for yields TPair elements with
// .Key/.Value.

#include "Containers/HashedSlots.h"
#include "Containers/KeyFuncs.h"
#include "Containers/Set.h"

#include <initializer_list>

template <typename InKeyType, typename InValueType, typename SetAllocator = FDefaultSetAllocator,
          typename KeyFuncs = TDefaultMapHashableKeyFuncs<InKeyType, InValueType, false>>
class TMap
{
public:
	using KeyType = InKeyType;
	using ValueType = InValueType;
	using ElementType = TPair<KeyType, ValueType>;
	using KeyInitType = typename KeyFuncs::KeyInitType;

private:
	using StoreType = UE::Core::Private::THashedSlots<ElementType, KeyFuncs>;
	using BaseIterator = UE::Core::Private::THashedSlotsIterator<StoreType, ElementType>;
	using BaseConstIterator = UE::Core::Private::THashedSlotsIterator<const StoreType, const ElementType>;

public:
	class TIterator : public BaseIterator
	{
	public:
		using BaseIterator::BaseIterator;
		const KeyType& Key() const { return (**this).Key; }
		ValueType& Value() const { return (**this).Value; }
	};
	class TConstIterator : public BaseConstIterator
	{
	public:
		using BaseConstIterator::BaseConstIterator;
		const KeyType& Key() const { return (**this).Key; }
		const ValueType& Value() const { return (**this).Value; }
	};

	TMap() = default;
	TMap(std::initializer_list<ElementType> List)
	{
		for (const ElementType& Element : List)
		{
			Add(Element.Key, Element.Value);
		}
	}

	int32 Num() const { return Store.Num(); }
	bool IsEmpty() const { return Store.Num() == 0; }

	// Sets the value of Key, replacing any pair with a matching key in its place.
	ValueType& Add(const KeyType& Key, const ValueType& Value) { return Emplace(Key, Value); }
	ValueType& Add(const KeyType& Key, ValueType&& Value) { return Emplace(Key, std::move(Value)); }
	ValueType& Add(KeyType&& Key, const ValueType& Value) { return Emplace(std::move(Key), Value); }
	ValueType& Add(KeyType&& Key, ValueType&& Value) { return Emplace(std::move(Key), std::move(Value)); }
	ValueType& Add(const KeyType& Key) { return Emplace(Key, ValueType()); }
	ValueType& Add(KeyType&& Key) { return Emplace(std::move(Key), ValueType()); }
	ValueType& Add(const ElementType& Pair) { return Emplace(Pair.Key, Pair.Value); }
	template <typename K, typename... V> ValueType& Emplace(K&& Key, V&&... Value)
	{
		const int32 Slot = Store.AddOrReplace(
		    ElementType(KeyType(std::forward<K>(Key)), ValueType(std::forward<V>(Value)...)));
		return Store.SlotElement(Slot).Value;
	}

	// Appends a pair whose key the caller knows matches none present: no
	// search is made (a reader that has checked its keys itself uses this).
	template <typename K, typename V> ValueType& EmplaceNew(K&& Key, V&& Value)
	{
		const int32 Slot = Store.AppendNew(std::forward<K>(Key), std::forward<V>(Value));
		return Store.SlotElement(Slot).Value;
	}

	template <typename KeyArg> ValueType* Find(const KeyArg& Key)
	{
		const int32 Slot = Store.FindSlot(Key);
		return Slot == INDEX_NONE ? nullptr : &Store.SlotElement(Slot).Value;
	}
	template <typename KeyArg> const ValueType* Find(const KeyArg& Key) const
	{
		const int32 Slot = Store.FindSlot(Key);
		return Slot == INDEX_NONE ? nullptr : &Store.SlotElement(Slot).Value;
	}
	// The value of Key; the key must be present.
	ValueType& FindChecked(KeyInitType Key)
	{
		ValueType* Value = Find(Key);
		UE_CORE_CHECKF(Value != nullptr, "key not in map");
		return *Value;
	}
	const ValueType& FindChecked(KeyInitType Key) const
	{
		const ValueType* Value = Find(Key);
		UE_CORE_CHECKF(Value != nullptr, "key not in map");
		return *Value;
	}
	// The value of Key; the key must be present.
	ValueType& operator[](KeyInitType Key) { return FindChecked(Key); }
	const ValueType& operator[](KeyInitType Key) const { return FindChecked(Key); }
	// A copy of the value of Key, or a default-made value.
	ValueType FindRef(KeyInitType Key) const
	{
		const ValueType* Value = Find(Key);
		return Value ? *Value : ValueType();
	}
	ValueType FindRef(KeyInitType Key, ValueType Default) const
	{
		const ValueType* Value = Find(Key);
		return Value ? *Value : Default;
	}
	ValueType& FindOrAdd(const KeyType& Key)
	{
		const int32 Slot = Store.FindSlot(Key);
		if (Slot != INDEX_NONE)
		{
			return Store.SlotElement(Slot).Value;
		}
		return Store.SlotElement(Store.AppendNew(Key, ValueType())).Value;
	}
	ValueType& FindOrAdd(KeyType&& Key)
	{
		const int32 Slot = Store.FindSlot(Key);
		if (Slot != INDEX_NONE)
		{
			return Store.SlotElement(Slot).Value;
		}
		return Store.SlotElement(Store.AppendNew(std::move(Key), ValueType())).Value;
	}
	template <typename V> ValueType& FindOrAdd(const KeyType& Key, V&& Default)
	{
		const int32 Slot = Store.FindSlot(Key);
		if (Slot != INDEX_NONE)
		{
			return Store.SlotElement(Slot).Value;
		}
		return Store.SlotElement(Store.AppendNew(ElementType(Key, ValueType(std::forward<V>(Default)))))
		    .Value;
	}
	// The first key whose value equals Value, or nullptr.
	const KeyType* FindKey(const ValueType& Value) const
	{
		for (const ElementType& Pair : *this)
		{
			if (Pair.Value == Value)
			{
				return &Pair.Key;
			}
		}
		return nullptr;
	}
	template <typename KeyArg> bool Contains(const KeyArg& Key) const
	{
		return Store.FindSlot(Key) != INDEX_NONE;
	}

	// Removes the pair of Key; returns how many pairs were removed (0 or 1).
	template <typename KeyArg> int32 Remove(const KeyArg& Key) { return Store.RemoveKey(Key); }
	bool RemoveAndCopyValue(KeyInitType Key, ValueType& OutRemovedValue)
	{
		const int32 Slot = Store.FindSlot(Key);
		if (Slot == INDEX_NONE)
		{
			return false;
		}
		OutRemovedValue = std::move(Store.SlotElement(Slot).Value);
		Store.RemoveSlot(Slot);
		return true;
	}
	ValueType FindAndRemoveChecked(KeyInitType Key)
	{
		ValueType Result{};
		const bool bFound = RemoveAndCopyValue(Key, Result);
		UE_CORE_CHECKF(bFound, "key not in map");
		return Result;
	}

	void Empty(int32 ExpectedNumElements = 0) { Store.Empty(ExpectedNumElements); }
	void Reset() { Store.Reset(); }
	void Reserve(int32 Number) { Store.Reserve(Number); }
	// Closes the gaps left by removals; the order of the pairs is kept.
	void Compact() { Store.Compact(); }
	void CompactStable() { Store.Compact(); }
	void Shrink() { Store.Shrink(); }

	template <typename PredicateType> void KeySort(PredicateType Predicate)
	{
		Store.SortElements([&Predicate](const ElementType& A, const ElementType& B)
		                   { return Predicate(A.Key, B.Key); },
		                   false);
	}
	template <typename PredicateType> void KeyStableSort(PredicateType Predicate)
	{
		Store.SortElements([&Predicate](const ElementType& A, const ElementType& B)
		                   { return Predicate(A.Key, B.Key); },
		                   true);
	}
	template <typename PredicateType> void ValueSort(PredicateType Predicate)
	{
		Store.SortElements([&Predicate](const ElementType& A, const ElementType& B)
		                   { return Predicate(A.Value, B.Value); },
		                   false);
	}
	template <typename PredicateType> void ValueStableSort(PredicateType Predicate)
	{
		Store.SortElements([&Predicate](const ElementType& A, const ElementType& B)
		                   { return Predicate(A.Value, B.Value); },
		                   true);
	}

	// Fills OutArray with the keys (or values) in map order; returns the count.
	template <typename Allocator> int32 GenerateKeyArray(TArray<KeyType, Allocator>& OutArray) const
	{
		OutArray.Reset(Num());
		for (const ElementType& Pair : *this)
		{
			OutArray.Add(Pair.Key);
		}
		return OutArray.Num();
	}
	template <typename Allocator> int32 GenerateValueArray(TArray<ValueType, Allocator>& OutArray) const
	{
		OutArray.Reset(Num());
		for (const ElementType& Pair : *this)
		{
			OutArray.Add(Pair.Value);
		}
		return OutArray.Num();
	}
	template <typename Allocator> int32 GetKeys(TArray<KeyType, Allocator>& OutKeys) const
	{
		return GenerateKeyArray(OutKeys);
	}
	template <typename SetKeyFuncs, typename SetAlloc>
	int32 GetKeys(TSet<KeyType, SetKeyFuncs, SetAlloc>& OutKeys) const
	{
		OutKeys.Reset();
		for (const ElementType& Pair : *this)
		{
			OutKeys.Add(Pair.Key);
		}
		return OutKeys.Num();
	}
	TArray<KeyType> GetKeys() const
	{
		TArray<KeyType> Keys;
		GenerateKeyArray(Keys);
		return Keys;
	}

	void Append(const TMap& Other)
	{
		for (const ElementType& Pair : Other)
		{
			Add(Pair.Key, Pair.Value);
		}
	}
	template <typename PredicateType> TMap FilterByPredicate(PredicateType Predicate) const
	{
		TMap Result;
		for (const ElementType& Pair : *this)
		{
			if (Predicate(Pair))
			{
				Result.Add(Pair.Key, Pair.Value);
			}
		}
		return Result;
	}

	bool OrderIndependentCompareEqual(const TMap& Other) const
	{
		if (Num() != Other.Num())
		{
			return false;
		}
		for (const ElementType& Pair : *this)
		{
			const ValueType* OtherValue = Other.Find(Pair.Key);
			if (!OtherValue || !(*OtherValue == Pair.Value))
			{
				return false;
			}
		}
		return true;
	}

	TIterator CreateIterator() { return TIterator(Store, 0); }
	TConstIterator CreateConstIterator() const { return TConstIterator(Store, 0); }
	TIterator begin() { return TIterator(Store, 0); }
	TIterator end() { return TIterator(Store, Store.NumSlots()); }
	TConstIterator begin() const { return TConstIterator(Store, 0); }
	TConstIterator end() const { return TConstIterator(Store, Store.NumSlots()); }

private:
	StoreType Store;
};

// Several values per key, in insertion order.
template <typename KeyType, typename ValueType>
using TMultiMap =
    TMap<KeyType, ValueType, FDefaultSetAllocator, TDefaultMapHashableKeyFuncs<KeyType, ValueType, true>>;
