/*
 * Puts the engine's array interface on top of a single std::vector, which does all the storage
 * work and owns the elements. Most adders go through Emplace, removers that may give memory back
 * go through MaybeShrink, and key searches go through IndexOfByPredicate. Indexed calls check
 * their range before they touch the vector. Sorting wraps the caller's predicate so that arrays of
 * pointers can be ordered by what they point to.
 */
#pragma once

// TArray: a contiguous, growable array with the engine's member names, over
// std::vector. Indices and counts are int32. Pointers and references into the
// array stay valid until the next call that adds, inserts, removes or resizes.
//
// Empty() releases the storage (keeping at most the asked slack); Reset()
// keeps it. Sort() is unstable, StableSort() keeps the order of equal
// elements. Sorting an array of pointers with a predicate that takes
// references sorts by the pointed-to objects, as the engine does.
//
// TArray<bool> is not supported (std::vector<bool> hands out proxies, not
// references); use TArray<uint8>.

#include "Containers/ContainerAllocationPolicies.h"
#include "Misc/AssertionMacros.h"
#include "Templates/TypeHash.h"

#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

enum class EAllowShrinking : uint8
{
	No,
	Yes
};

namespace UE::Core::Private
{
// Calls a sort predicate on two elements, dereferencing pointer elements when
// the predicate takes the objects themselves.
template <typename T, typename PredicateType> struct TDereferencingLess
{
	// The sort algorithms copy their comparator freely; the reference makes all copies share the
	// one predicate held by the calling Sort or StableSort.
	PredicateType& Predicate;

	bool operator()(const T& A, const T& B) const
	{
		if constexpr (std::is_pointer_v<T>)
		{
			using PointeeType = std::remove_pointer_t<T>;
			// Taking the pointers themselves is tried first, so a predicate that accepts both
			// forms is handed pointers.
			if constexpr (std::is_invocable_r_v<bool, PredicateType&, const T&, const T&>)
			{
				return Predicate(A, B);
			}
			else
			{
				static_assert(std::is_invocable_r_v<bool, PredicateType&, PointeeType&, PointeeType&>,
				              "sort predicate takes neither the pointers nor the objects");
				// Both elements are dereferenced without a test, so an array sorted this way must
				// hold no null pointers.
				return Predicate(*A, *B);
			}
		}
		else
		{
			return Predicate(A, B);
		}
	}
};

// The order used by Sort and StableSort when no predicate is given; it needs only operator< on the
// elements or on the objects they point to.
struct FDefaultLess
{
	template <typename T> bool operator()(const T& A, const T& B) const
	{
		if constexpr (std::is_pointer_v<T>)
		{
			// This predicate accepts pointers, so TDereferencingLess passes them on as they are
			// and the dereference has to happen here. Comparing A < B would order by address.
			return *A < *B;
		}
		else
		{
			return A < B;
		}
	}
};
} // namespace UE::Core::Private

// The allocator type does not allocate here: only its InlineCount is read, as the room to reserve
// up front, and the elements live in the vector's heap storage in any case. Arrays that differ
// only in allocator are still different types.
template <typename InElementType, typename InAllocatorType = FDefaultAllocator> class TArray
{
	static_assert(!std::is_same_v<InElementType, bool>, "TArray<bool> is not supported; use TArray<uint8>");

public:
	using ElementType = InElementType;
	using AllocatorType = InAllocatorType;
	using SizeType = int32;
	using Iterator = typename std::vector<ElementType>::iterator;
	using ConstIterator = typename std::vector<ElementType>::const_iterator;

	TArray() { ReserveInline(); }
	TArray(std::initializer_list<ElementType> List) : Items(List) {}
	// Copies Count elements, so Pointer must reach that many and may be released afterwards.
	TArray(const ElementType* Pointer, int32 Count) : Items(Pointer, Pointer + Count) {}
	// Explicit, because crossing from one allocator type to another copies every element.
	template <typename OtherAllocator>
	explicit TArray(const TArray<ElementType, OtherAllocator>& Other) : Items(Other.begin(), Other.end())
	{
	}
	TArray(const TArray&) = default;
	// The source is left empty and usable. Being noexcept lets a vector of arrays move them when
	// it grows instead of copying them.
	TArray(TArray&& Other) noexcept : Items(std::move(Other.Items)) { Other.Items.clear(); }
	TArray& operator=(const TArray&) = default;
	TArray& operator=(TArray&& Other) noexcept
	{
		// Without this test, moving an array onto itself would end in the clear below and lose its
		// elements.
		if (this != &Other)
		{
			Items = std::move(Other.Items);
			Other.Items.clear();
		}
		return *this;
	}
	TArray& operator=(std::initializer_list<ElementType> List)
	{
		Items.assign(List);
		return *this;
	}

	// Size and storage.
	int32 Num() const { return static_cast<int32>(Items.size()); }
	bool IsEmpty() const { return Items.empty(); }
	int32 Max() const { return static_cast<int32>(Items.capacity()); }
	int32 GetSlack() const { return Max() - Num(); }
	// Counts the array's own buffer, unused capacity included, but not memory that the elements
	// own themselves.
	SIZE_T GetAllocatedSize() const { return Items.capacity() * sizeof(ElementType); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
	ElementType* GetData() { return Items.data(); }
	const ElementType* GetData() const { return Items.data(); }
	static constexpr SIZE_T GetTypeSize() { return sizeof(ElementType); }

	void Reserve(int32 Number)
	{
		// A negative number would turn into a huge unsigned size in the cast, so it is ignored
		// along with zero. Reserving less than the present capacity changes nothing.
		if (Number > 0)
		{
			Items.reserve(static_cast<SIZE_T>(Number));
		}
	}
	// Removes every element and releases the storage, keeping room for Slack.
	void Empty(int32 Slack = 0)
	{
		// Clearing a vector keeps its capacity; swapping with a temporary hands the old buffer
		// over to be freed at the end of this statement.
		std::vector<ElementType>().swap(Items);
		Reserve(Slack > 0 ? Slack : AllocatorType::InlineCount);
	}
	// Removes every element and keeps the storage (growing it to NewSize).
	void Reset(int32 NewSize = 0)
	{
		Items.clear();
		Reserve(NewSize);
	}
	void Shrink() { Items.shrink_to_fit(); }
	// Grows with default-made elements or cuts from the end.
	void SetNum(int32 NewNum, bool bAllowShrinking = true)
	{
		// A negative count is treated as zero. New elements are value-initialised, so plain
		// numbers and pointers start at zero.
		Items.resize(static_cast<SIZE_T>(NewNum > 0 ? NewNum : 0));
		MaybeShrink(bAllowShrinking);
	}
	void SetNum(int32 NewNum, EAllowShrinking Shrinking)
	{
		SetNum(NewNum, Shrinking == EAllowShrinking::Yes);
	}
	void SetNumZeroed(int32 NewNum, bool bAllowShrinking = true)
	{
		// Taken before the resize, so the loop touches only the elements that were added; when the
		// array gets shorter, the loop does not run.
		const int32 OldNum = Num();
		SetNum(NewNum, bAllowShrinking);
		for (int32 Index = OldNum; Index < Num(); ++Index)
		{
			Items[Index] = ElementType{};
		}
	}
	// New elements are still initialised, since a vector has no way to grow without making them.
	void SetNumUninitialized(int32 NewNum, bool bAllowShrinking = true) { SetNum(NewNum, bAllowShrinking); }
	void Init(const ElementType& Element, int32 Number)
	{
		// Replaces the whole content. Number must not be negative, as the cast would make it
		// enormous.
		Items.assign(static_cast<SIZE_T>(Number), Element);
	}

	// Element access. Index must be valid.
	ElementType& operator[](int32 Index)
	{
		CheckIndex(Index);
		return Items[static_cast<SIZE_T>(Index)];
	}
	const ElementType& operator[](int32 Index) const
	{
		CheckIndex(Index);
		return Items[static_cast<SIZE_T>(Index)];
	}
	// Counts back from the end: with five elements, Last(1) is index 5 - 1 - 1 = 3. On an empty
	// array Last() asks for index -1, which fails the range check.
	ElementType& Last(int32 IndexFromTheEnd = 0) { return (*this)[Num() - IndexFromTheEnd - 1]; }
	const ElementType& Last(int32 IndexFromTheEnd = 0) const { return (*this)[Num() - IndexFromTheEnd - 1]; }
	ElementType& Top() { return Last(); }
	const ElementType& Top() const { return Last(); }

	// Adding. Each returns the index of the new element.
	int32 Add(const ElementType& Item) { return Emplace(Item); }
	int32 Add(ElementType&& Item) { return Emplace(std::move(Item)); }
	template <typename... ArgTypes> int32 Emplace(ArgTypes&&... Args)
	{
		Items.emplace_back(std::forward<ArgTypes>(Args)...);
		return Num() - 1;
	}
	template <typename... ArgTypes> ElementType& Emplace_GetRef(ArgTypes&&... Args)
	{
		return Items.emplace_back(std::forward<ArgTypes>(Args)...);
	}
	ElementType& Add_GetRef(const ElementType& Item) { return Emplace_GetRef(Item); }
	ElementType& Add_GetRef(ElementType&& Item) { return Emplace_GetRef(std::move(Item)); }
	// Adds unless an equal element is present; returns the index either way.
	int32 AddUnique(const ElementType& Item)
	{
		// A linear search with operator==, so filling a large array this way costs time that grows
		// with the square of its size.
		const int32 Existing = Find(Item);
		return Existing != INDEX_NONE ? Existing : Add(Item);
	}
	int32 AddUnique(ElementType&& Item)
	{
		const int32 Existing = Find(Item);
		return Existing != INDEX_NONE ? Existing : Add(std::move(Item));
	}
	int32 AddDefaulted(int32 Count = 1)
	{
		// The old count is the index of the first new element. With a Count of 0 it is one past
		// the end and not yet a valid index.
		const int32 First = Num();
		Items.resize(Items.size() + static_cast<SIZE_T>(Count));
		return First;
	}
	ElementType& AddDefaulted_GetRef() { return Items.emplace_back(); }
	// Zero holds for numbers and pointers; a type with a default constructor of its own gets the
	// values that constructor sets.
	int32 AddZeroed(int32 Count = 1) { return AddDefaulted(Count); }
	void Push(const ElementType& Item) { Add(Item); }
	void Push(ElementType&& Item) { Add(std::move(Item)); }

	template <typename OtherAllocator> void Append(const TArray<ElementType, OtherAllocator>& Source)
	{
		Items.insert(Items.end(), Source.begin(), Source.end());
	}
	void Append(TArray&& Source)
	{
		// Elements are moved one by one behind those already here. The source ends up empty but
		// keeps its buffer.
		Items.insert(Items.end(), std::make_move_iterator(Source.Items.begin()),
		             std::make_move_iterator(Source.Items.end()));
		Source.Items.clear();
	}
	void Append(std::initializer_list<ElementType> List) { Items.insert(Items.end(), List); }
	void Append(const ElementType* Pointer, int32 Count)
	{
		Items.insert(Items.end(), Pointer, Pointer + Count);
	}
	TArray& operator+=(const TArray& Source)
	{
		Append(Source);
		return *this;
	}

	// Inserting at Index (0..Num()); returns Index.
	int32 Insert(const ElementType& Item, int32 Index)
	{
		CheckInsertIndex(Index);
		Items.insert(Items.begin() + Index, Item);
		return Index;
	}
	int32 Insert(ElementType&& Item, int32 Index)
	{
		CheckInsertIndex(Index);
		Items.insert(Items.begin() + Index, std::move(Item));
		return Index;
	}
	int32 Insert(const TArray& Source, int32 Index)
	{
		CheckInsertIndex(Index);
		Items.insert(Items.begin() + Index, Source.begin(), Source.end());
		return Index;
	}
	template <typename... ArgTypes> ElementType& EmplaceAt_GetRef(int32 Index, ArgTypes&&... Args)
	{
		// Index may equal Num(), which places the new element at the end.
		CheckInsertIndex(Index);
		return *Items.emplace(Items.begin() + Index, std::forward<ArgTypes>(Args)...);
	}
	template <typename... ArgTypes> void EmplaceAt(int32 Index, ArgTypes&&... Args)
	{
		EmplaceAt_GetRef(Index, std::forward<ArgTypes>(Args)...);
	}

	// Removing. RemoveAt keeps the order of the rest; the Swap forms move the
	// last elements into the gap.
	void RemoveAt(int32 Index, int32 Count = 1, bool bAllowShrinking = true)
	{
		CheckRange(Index, Count);
		// Every element behind the gap moves down, so removing near the front of a long array is
		// the costly case.
		Items.erase(Items.begin() + Index, Items.begin() + Index + Count);
		MaybeShrink(bAllowShrinking);
	}
	void RemoveAt(int32 Index, int32 Count, EAllowShrinking Shrinking)
	{
		RemoveAt(Index, Count, Shrinking == EAllowShrinking::Yes);
	}
	void RemoveAtSwap(int32 Index, int32 Count = 1, bool bAllowShrinking = true)
	{
		CheckRange(Index, Count);
		const int32 NumAfter = Num() - (Index + Count);
		// At most as many elements move as stand behind the gap. Removing two at index 1 from A B
		// C D E F moves E and F in and gives A E F D; removing two at index 3 moves only F and
		// gives A B C F. Always moving Count elements would read from inside the gap and lose F in
		// the second case.
		const int32 NumToMove = NumAfter < Count ? NumAfter : Count;
		for (int32 Offset = 0; Offset < NumToMove; ++Offset)
		{
			Items[Index + Offset] = std::move(Items[Num() - NumToMove + Offset]);
		}
		// The resize only cuts here, yet it still requires an element type that can be
		// default-made, which RemoveAt does not.
		Items.resize(Items.size() - static_cast<SIZE_T>(Count));
		MaybeShrink(bAllowShrinking);
	}
	// Removes every element equal to Item; returns how many.
	int32 Remove(const ElementType& Item)
	{
		return RemoveAll([&Item](const ElementType& Element) { return Element == Item; });
	}
	// Removes the first element equal to Item; returns 1 or 0.
	int32 RemoveSingle(const ElementType& Item)
	{
		const int32 Index = Find(Item);
		if (Index == INDEX_NONE)
		{
			return 0;
		}
		// Storage is kept, as in the other removals by value.
		RemoveAt(Index, 1, false);
		return 1;
	}
	int32 RemoveSwap(const ElementType& Item)
	{
		int32 Removed = 0;
		for (int32 Index = 0; Index < Num();)
		{
			if (Items[Index] == Item)
			{
				// Index stays put after a removal, because the element swapped in from the end has
				// not been compared yet.
				RemoveAtSwap(Index, 1, false);
				++Removed;
			}
			else
			{
				++Index;
			}
		}
		return Removed;
	}
	int32 RemoveSingleSwap(const ElementType& Item)
	{
		const int32 Index = Find(Item);
		if (Index == INDEX_NONE)
		{
			return 0;
		}
		RemoveAtSwap(Index, 1, false);
		return 1;
	}
	// Removes every element the predicate accepts, keeping order; returns how many.
	template <typename PredicateType> int32 RemoveAll(PredicateType Predicate)
	{
		// remove_if packs the kept elements at the front in one pass and leaves leftovers behind
		// NewEnd, which the erase cuts off. The capacity does not change. The predicate is passed
		// on by copy, so state it gathers in itself does not reach the caller.
		const auto NewEnd = std::remove_if(Items.begin(), Items.end(), Predicate);
		const int32 Removed = static_cast<int32>(Items.end() - NewEnd);
		Items.erase(NewEnd, Items.end());
		return Removed;
	}
	// Takes the order-keeping route of RemoveAll, and differs from it only in not returning the
	// count.
	template <typename PredicateType> void RemoveAllSwap(PredicateType Predicate) { RemoveAll(Predicate); }
	ElementType Pop(bool bAllowShrinking = true)
	{
		// An empty array asks for index -1 and fails here, before back() is called on nothing.
		CheckIndex(Num() - 1);
		// The value is moved out first because pop_back destroys the element.
		ElementType Result = std::move(Items.back());
		Items.pop_back();
		MaybeShrink(bAllowShrinking);
		return Result;
	}
	ElementType Pop(EAllowShrinking Shrinking) { return Pop(Shrinking == EAllowShrinking::Yes); }

	// Searching. Finders return INDEX_NONE, false or nullptr when nothing matches.
	int32 Find(const ElementType& Item) const
	{
		for (int32 Index = 0; Index < Num(); ++Index)
		{
			if (Items[Index] == Item)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}
	bool Find(const ElementType& Item, int32& OutIndex) const
	{
		// OutIndex is written on failure too, and then holds INDEX_NONE.
		OutIndex = Find(Item);
		return OutIndex != INDEX_NONE;
	}
	int32 FindLast(const ElementType& Item) const
	{
		// Scanning down finds the highest matching index first; an empty array starts at -1 and
		// skips the loop.
		for (int32 Index = Num() - 1; Index >= 0; --Index)
		{
			if (Items[Index] == Item)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}
	bool FindLast(const ElementType& Item, int32& OutIndex) const
	{
		OutIndex = FindLast(Item);
		return OutIndex != INDEX_NONE;
	}
	template <typename KeyType> int32 IndexOfByKey(const KeyType& Key) const
	{
		// The key need not be of the element type: whatever compares as Element == Key will do,
		// such as an id held in a struct.
		return IndexOfByPredicate([&Key](const ElementType& Element) { return Element == Key; });
	}
	template <typename PredicateType> int32 IndexOfByPredicate(PredicateType Predicate) const
	{
		for (int32 Index = 0; Index < Num(); ++Index)
		{
			if (Predicate(Items[Index]))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}
	template <typename PredicateType> int32 FindLastByPredicate(PredicateType Predicate) const
	{
		for (int32 Index = Num() - 1; Index >= 0; --Index)
		{
			if (Predicate(Items[Index]))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}
	template <typename KeyType> ElementType* FindByKey(const KeyType& Key)
	{
		const int32 Index = IndexOfByKey(Key);
		// The pointer leads into the array's own storage, so any call that may reallocate or shift
		// elements ends its use.
		return Index == INDEX_NONE ? nullptr : &Items[Index];
	}
	template <typename KeyType> const ElementType* FindByKey(const KeyType& Key) const
	{
		const int32 Index = IndexOfByKey(Key);
		return Index == INDEX_NONE ? nullptr : &Items[Index];
	}
	template <typename PredicateType> ElementType* FindByPredicate(PredicateType Predicate)
	{
		const int32 Index = IndexOfByPredicate(Predicate);
		return Index == INDEX_NONE ? nullptr : &Items[Index];
	}
	template <typename PredicateType> const ElementType* FindByPredicate(PredicateType Predicate) const
	{
		const int32 Index = IndexOfByPredicate(Predicate);
		return Index == INDEX_NONE ? nullptr : &Items[Index];
	}
	template <typename KeyType> bool Contains(const KeyType& Key) const
	{
		return IndexOfByKey(Key) != INDEX_NONE;
	}
	template <typename PredicateType> bool ContainsByPredicate(PredicateType Predicate) const
	{
		return IndexOfByPredicate(Predicate) != INDEX_NONE;
	}
	// Copies the accepted elements in their order and leaves this array as it was.
	template <typename PredicateType> TArray FilterByPredicate(PredicateType Predicate) const
	{
		TArray Result;
		for (const ElementType& Element : Items)
		{
			if (Predicate(Element))
			{
				Result.Add(Element);
			}
		}
		return Result;
	}

	// Ordering.
	void Sort() { Sort(UE::Core::Private::FDefaultLess()); }
	template <typename PredicateType> void Sort(PredicateType Predicate)
	{
		// The predicate must be a strict ordering that says false for equal elements, as std::sort
		// requires; one written with <= can send it out of bounds.
		std::sort(Items.begin(), Items.end(),
		          UE::Core::Private::TDereferencingLess<ElementType, PredicateType>{Predicate});
	}
	void StableSort() { StableSort(UE::Core::Private::FDefaultLess()); }
	template <typename PredicateType> void StableSort(PredicateType Predicate)
	{
		std::stable_sort(Items.begin(), Items.end(),
		                 UE::Core::Private::TDereferencingLess<ElementType, PredicateType>{Predicate});
	}
	void Swap(int32 A, int32 B)
	{
		CheckIndex(A);
		CheckIndex(B);
		std::swap(Items[A], Items[B]);
	}

	// Equal means the same count and equal elements in the same order; spare capacity plays no
	// part.
	bool operator==(const TArray& Other) const { return Items == Other.Items; }

	// Iteration.
	Iterator begin() { return Items.begin(); }
	Iterator end() { return Items.end(); }
	ConstIterator begin() const { return Items.begin(); }
	ConstIterator end() const { return Items.end(); }

	// The underlying vector, for handing to the standard library.
	std::vector<ElementType>& GetStdVector() { return Items; }
	// Calls made on the vector directly skip the index checks and the shrinking rule of this
	// class.
	const std::vector<ElementType>& GetStdVector() const { return Items; }

private:
	std::vector<ElementType> Items;

	void ReserveInline()
	{
		// Only the default constructor reserves this room; arrays built from a list, a pointer or
		// another array start with what the vector allocates for them.
		if constexpr (AllocatorType::InlineCount > 0)
		{
			Items.reserve(AllocatorType::InlineCount);
		}
	}
	void MaybeShrink(bool bAllowShrinking)
	{
		// Shrink only when most of the storage is slack, so that removing one
		// element at a time does not reallocate every time.
		if (bAllowShrinking && Items.capacity() > 16 && Items.size() * 3 < Items.capacity())
		{
			Items.shrink_to_fit();
		}
	}
	void CheckIndex(int32 Index) const
	{
		UE_CORE_CHECKF(Index >= 0 && Index < Num(), "array index out of bounds");
	}
	void CheckInsertIndex(int32 Index) const
	{
		// Unlike CheckIndex this lets Index equal Num(), the place just behind the last element.
		UE_CORE_CHECKF(Index >= 0 && Index <= Num(), "array insert index out of bounds");
	}
	void CheckRange(int32 Index, int32 Count) const
	{
		// A Count of 0 is accepted, even at Index == Num(), so removing nothing needs no special
		// case in the callers.
		UE_CORE_CHECKF(Count >= 0 && Index >= 0 && Index + Count <= Num(), "array range out of bounds");
	}
};

// Takes part only when the element type can be hashed itself, so arrays of other types are simply
// not hashable.
template <typename ElementType, typename AllocatorType>
requires UE::Core::Hashable<ElementType> uint32 GetTypeHash(const TArray<ElementType, AllocatorType>& Array)
{
	// An empty array hashes to 0. Elements are folded in from first to last, so arrays that
	// compare equal hash alike as long as equal elements do.
	uint32 Hash = 0;
	for (const ElementType& Element : Array)
	{
		Hash = HashCombine(Hash, GetTypeHash(Element));
	}
	return Hash;
}
