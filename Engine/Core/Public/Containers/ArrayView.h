/*
 * Gives code one way to read or write a run of elements whether it comes from a TArray, a C array,
 * a braced list or a pointer with a count. The constructors reduce each source to the same pointer
 * and count, and the accessors, searches and range-for work from those two alone. Copying or
 * slicing a view copies no elements, so writes through one view show in the others over the same
 * storage.
 */
#pragma once

// TArrayView: a view of contiguous elements it does not own (a pointer and a
// count). It must not outlive the array it views. TConstArrayView views
// const elements.

#include "Containers/Array.h"

#include <initializer_list>
#include <type_traits>

template <typename InElementType> class TArrayView
{
public:
	using ElementType = InElementType;

	constexpr TArrayView() = default;
	constexpr TArrayView(ElementType* InData, int32 InNum) : Data(InData), Count(InNum) {}
	// Comparing pointers to arrays lets the conversion add const (int to const int) but rejects
	// derived to base, where stepping by the base size would land inside elements.
	template <typename OtherElement, typename Allocator>
	requires std::is_convertible_v<OtherElement (*)[], ElementType (*)[]>
	TArrayView(TArray<OtherElement, Allocator>& Array) : Data(Array.GetData()), Count(Array.Num())
	{
	}
	// A const array yields const elements, so this overload drops out unless the view's
	// ElementType is const.
	template <typename OtherElement, typename Allocator>
	requires std::is_convertible_v<const OtherElement (*)[], ElementType (*)[]>
	TArrayView(const TArray<OtherElement, Allocator>& Array) : Data(Array.GetData()), Count(Array.Num())
	{
	}
	template <SIZE_T N>
	constexpr TArrayView(ElementType (&Array)[N]) : Data(Array), Count(static_cast<int32>(N))
	{
	}
	// Views a braced list; valid only within the full expression.
	constexpr TArrayView(
	    std::initializer_list<std::remove_const_t<ElementType>> List) requires std::is_const_v<ElementType>
	    : Data(List.begin()), Count(static_cast<int32>(List.size()))
	{
	}
	template <typename OtherElement>
	requires std::is_convertible_v<OtherElement (*)[], ElementType (*)[]>
	constexpr TArrayView(const TArrayView<OtherElement>& Other) : Data(Other.GetData()), Count(Other.Num()) {}

	constexpr int32 Num() const { return Count; }
	constexpr bool IsEmpty() const { return Count == 0; }
	constexpr bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Count; }
	constexpr ElementType* GetData() const { return Data; }
	// A const view still hands out writable elements; only a const ElementType prevents writes.
	ElementType& operator[](int32 Index) const
	{
		UE_CORE_CHECKF(IsValidIndex(Index), "array view index out of bounds");
		return Data[Index];
	}
	// With Count 5, Last(1) reads index 3; on an empty view Last() asks for index -1, which fails
	// the bounds check.
	ElementType& Last(int32 IndexFromTheEnd = 0) const { return (*this)[Count - IndexFromTheEnd - 1]; }
	// An empty slice starting at Count is accepted.
	TArrayView Slice(int32 Index, int32 InNum) const
	{
		UE_CORE_CHECKF(Index >= 0 && InNum >= 0 && Index + InNum <= Count, "array view slice out of bounds");
		return TArrayView(Data + Index, InNum);
	}
	// Clamps instead of failing: on 3 elements, Left(5) gives all 3 and Left(-2) gives none.
	TArrayView Left(int32 InNum) const { return Slice(0, FMathMinCount(InNum)); }

	// Linear search returning the lowest matching index; KeyType need only be comparable with an
	// element through ==.
	template <typename KeyType> int32 Find(const KeyType& Key) const
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			if (Data[Index] == Key)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}
	template <typename KeyType> bool Contains(const KeyType& Key) const { return Find(Key) != INDEX_NONE; }
	template <typename PredicateType> int32 IndexOfByPredicate(PredicateType Predicate) const
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			if (Predicate(Data[Index]))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}
	template <typename PredicateType> ElementType* FindByPredicate(PredicateType Predicate) const
	{
		const int32 Index = IndexOfByPredicate(Predicate);
		// The result points into the viewed storage, so it lasts no longer than that storage does.
		return Index == INDEX_NONE ? nullptr : Data + Index;
	}

	constexpr ElementType* begin() const { return Data; }
	constexpr ElementType* end() const { return Data + Count; }

private:
	ElementType* Data = nullptr;
	int32 Count = 0;

	int32 FMathMinCount(int32 InNum) const { return InNum < 0 ? 0 : (InNum < Count ? InNum : Count); }
};

template <typename ElementType> using TConstArrayView = TArrayView<const ElementType>;

template <typename ElementType, typename Allocator>
TArrayView<ElementType> MakeArrayView(TArray<ElementType, Allocator>& Array)
{
	return TArrayView<ElementType>(Array);
}
template <typename ElementType, typename Allocator>
TArrayView<const ElementType> MakeArrayView(const TArray<ElementType, Allocator>& Array)
{
	return TArrayView<const ElementType>(Array);
}
template <typename ElementType> TArrayView<ElementType> MakeArrayView(ElementType* Data, int32 Count)
{
	return TArrayView<ElementType>(Data, Count);
}
