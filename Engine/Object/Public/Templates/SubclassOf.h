#pragma once

// TSubclassOf<T>: a class that is T or derives from it, or null. Made from a
// class that does not derive from T, it is null, so a class picked from data
// (a widget Blueprint's class, a configured class path) can be checked once
// where it is stored.

#include "UObject/Class.h"

#include <cstddef>
#include <type_traits>

template <typename T> class TSubclassOf
{
public:
	constexpr TSubclassOf() = default;
	constexpr TSubclassOf(std::nullptr_t) {}
	TSubclassOf(UClass* InClass)
	    : Class(InClass != nullptr && InClass->IsChildOf(T::StaticClass()) ? InClass : nullptr)
	{
	}
	template <typename U>
	requires std::is_base_of_v<T, U> TSubclassOf(const TSubclassOf<U>& Other) : Class(Other.Get()) {}

	UClass* Get() const { return Class; }
	operator UClass*() const { return Class; }
	UClass* operator->() const { return Class; }
	UClass& operator*() const { return *Class; }
	// The class's default object as a T; null for a null class or one that has none.
	T* GetDefaultObject() const
	{
		return Class != nullptr ? static_cast<T*>(Class->GetDefaultObject(true)) : nullptr;
	}

private:
	UClass* Class = nullptr;
};
