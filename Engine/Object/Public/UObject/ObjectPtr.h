#pragma once

// TObjectPtr<T>: a member that refers to an object, as the engine's classes
// declare them. Here it is a plain pointer with the engine's spelling: it does
// not keep the object alive (objects live as long as their outer). Registered
// as a property of its class, it is set to null when the object it names is
// destroyed, as a registered raw pointer is (see CollectGarbage); a member
// that is not registered keeps its value, so hold a TWeakObjectPtr there.

#include "Templates/TypeHash.h"

#include <cstddef>
#include <type_traits>

template <typename T> class TObjectPtr
{
public:
	using ElementType = T;

	constexpr TObjectPtr() = default;
	constexpr TObjectPtr(std::nullptr_t) {}
	template <typename U>
	requires std::is_convertible_v<U*, T*>
	constexpr TObjectPtr(U* Object) : Pointer(Object) {}
	template <typename U>
	requires std::is_convertible_v<U*, T*>
	constexpr TObjectPtr(const TObjectPtr<U>& Other) : Pointer(Other.Get()) {}

	T* Get() const { return Pointer; }
	operator T*() const { return Pointer; }
	T* operator->() const { return Pointer; }
	T& operator*() const { return *Pointer; }
	explicit operator bool() const { return Pointer != nullptr; }

	template <typename U> friend bool operator==(const TObjectPtr& A, const TObjectPtr<U>& B)
	{
		return A.Get() == B.Get();
	}
	template <typename U> friend bool operator==(const TObjectPtr& A, const U* B) { return A.Get() == B; }
	friend bool operator==(const TObjectPtr& A, std::nullptr_t) { return A.Pointer == nullptr; }
	friend uint32 GetTypeHash(const TObjectPtr& Pointer) { return PointerHash(Pointer.Pointer); }

private:
	T* Pointer = nullptr;
};
