/*
 * Keeps one owner for a heap object or array and deletes it when that owner is reset or destroyed.
 * Ownership moves between pointers but is not copied, and MakeUnique covers both creation forms.
 * Dereferencing checks for null, while Get() returns whatever is held.
 */
#pragma once

// Sole ownership with the engine's names, over std::unique_ptr.

#include "Misc/AssertionMacros.h"
#include "Templates/TypeHash.h"

#include <memory>
#include <type_traits>
#include <utility>

template <typename T, typename Deleter = std::default_delete<T>> class TUniquePtr
{
public:
	using ElementType = std::remove_extent_t<T>;

	TUniquePtr() = default;
	TUniquePtr(std::nullptr_t) {}
	explicit TUniquePtr(ElementType* Object) : Pointer(Object) {}
	// Release() empties Other before this pointer takes the object, so the two do not both own it.
	template <typename OtherType, typename OtherDeleter>
	requires std::is_convertible_v<OtherType*, ElementType*>
	TUniquePtr(TUniquePtr<OtherType, OtherDeleter>&& Other) : Pointer(Other.Release())
	{
	}
	// Declared because a template constructor never counts as the move constructor; declaring it
	// also removes copying.
	TUniquePtr(TUniquePtr&&) noexcept = default;
	TUniquePtr& operator=(TUniquePtr&&) noexcept = default;
	TUniquePtr& operator=(std::nullptr_t)
	{
		Pointer.reset();
		return *this;
	}

	bool IsValid() const { return Pointer != nullptr; }
	explicit operator bool() const { return Pointer != nullptr; }
	ElementType* Get() const { return Pointer.get(); }
	ElementType* operator->() const
	{
		UE_CORE_CHECKF(Pointer != nullptr, "null TUniquePtr dereferenced");
		return Pointer.get();
	}
	ElementType& operator*() const
	{
		UE_CORE_CHECKF(Pointer != nullptr, "null TUniquePtr dereferenced");
		return *Pointer;
	}
	// No length is stored, so the caller must keep Index below the count given to MakeUnique.
	ElementType& operator[](SIZE_T Index) const requires std::is_array_v<T> { return Pointer[Index]; }
	// Gives up ownership without destroying the object.
	ElementType* Release() { return Pointer.release(); }
	void Reset(ElementType* Object = nullptr) { Pointer.reset(Object); }

	bool operator==(std::nullptr_t) const { return Pointer == nullptr; }
	template <typename OtherType, typename OtherDeleter>
	bool operator==(const TUniquePtr<OtherType, OtherDeleter>& Right) const
	{
		return Get() == Right.Get();
	}

private:
	std::unique_ptr<T, Deleter> Pointer;
};

template <typename T, typename... ArgTypes>
requires(!std::is_array_v<T>) TUniquePtr<T> MakeUnique(ArgTypes&&... Args)
{
	return TUniquePtr<T>(new T(std::forward<ArgTypes>(Args)...));
}

template <typename T>
requires std::is_unbounded_array_v<T> TUniquePtr<T> MakeUnique(SIZE_T Count)
{
	// The trailing parentheses value-initialise the elements: MakeUnique<int32[]>(4) holds four
	// zeros.
	return TUniquePtr<T>(new std::remove_extent_t<T>[Count]());
}

template <typename T, typename Deleter> uint32 GetTypeHash(const TUniquePtr<T, Deleter>& Pointer)
{
	return PointerHash(Pointer.Get());
}
