#pragma once

// A reference to an object that does not keep it alive. It stores the
// object's slot and serial number (see UObjectArray.h), so it goes stale the
// moment the object is destroyed, and never reaches a later object that
// reuses the slot. It also stops resolving as soon as the object is marked as
// garbage. Two weak pointers are equal when they were made from the same
// object, alive or not, which makes them usable as map keys: an entry keyed
// by an object that is gone simply stops matching any live object.

#include "CoreTypes.h"
#include "Templates/TypeHash.h"
#include "UObject/UObjectArray.h"

#include <cstddef>
#include <functional>
#include <type_traits>

class UObject;

class FWeakObjectPtr
{
public:
	constexpr FWeakObjectPtr() = default;
	constexpr FWeakObjectPtr(std::nullptr_t) {}
	FWeakObjectPtr(const UObject* Object);

	// The object, or null when it is gone, marked as garbage or never was.
	// Read from the object's slot alone (see UObjectArray.h).
	UObject* Get() const { return Get(false); }
	// As Get, but also gives an object that is marked as garbage and not yet destroyed.
	UObject* Get(bool bEvenIfGarbage) const
	{
		using namespace UE::Object::Private;
		const FObjectItem* Item = FindObjectItem(ObjectIndex, ObjectSerialNumber);
		const uint32 Dead = bEvenIfGarbage ? ItemBeginDestroyed : (ItemBeginDestroyed | ItemGarbage);
		return Item != nullptr && (Item->Flags & Dead) == 0 ? Item->Object : nullptr;
	}
	bool IsValid() const { return Get() != nullptr; }
	// True when this was made from an object that is now gone (or garbage).
	bool IsStale() const { return ObjectSerialNumber != 0 && !IsValid(); }
	// True when this was made from null (or reset).
	bool IsExplicitlyNull() const { return ObjectSerialNumber == 0; }
	void Reset()
	{
		ObjectIndex = 0;
		ObjectSerialNumber = 0;
	}

	friend bool operator==(const FWeakObjectPtr& A, const FWeakObjectPtr& B)
	{
		return A.ObjectIndex == B.ObjectIndex && A.ObjectSerialNumber == B.ObjectSerialNumber;
	}
	friend uint32 GetTypeHash(const FWeakObjectPtr& Pointer)
	{
		return HashCombineFast(static_cast<uint32>(Pointer.ObjectIndex),
		                       static_cast<uint32>(Pointer.ObjectSerialNumber));
	}

private:
	int32 ObjectIndex = 0;
	int32 ObjectSerialNumber = 0;
};

template <typename T> class TWeakObjectPtr
{
public:
	using ElementType = T;

	constexpr TWeakObjectPtr() = default;
	constexpr TWeakObjectPtr(std::nullptr_t) {}
	template <typename U>
	requires std::is_convertible_v<U*, T*> TWeakObjectPtr(U* Object) : Weak(ToObject(static_cast<T*>(Object)))
	{
	}
	template <typename U>
	requires std::is_convertible_v<U*, T*> TWeakObjectPtr(const TWeakObjectPtr<U>& Other)
	    : Weak(Other.GetWeak())
	{
	}

	template <typename U>
	requires std::is_convertible_v<U*, T*> TWeakObjectPtr& operator=(U* Object)
	{
		Weak = FWeakObjectPtr(ToObject(static_cast<T*>(Object)));
		return *this;
	}
	TWeakObjectPtr& operator=(std::nullptr_t)
	{
		Weak.Reset();
		return *this;
	}

	T* Get() const { return FromObject(Weak.Get()); }
	T* Get(bool bEvenIfGarbage) const { return FromObject(Weak.Get(bEvenIfGarbage)); }
	T* operator->() const { return Get(); }
	T& operator*() const { return *Get(); }
	explicit operator bool() const { return Weak.IsValid(); }
	bool IsValid() const { return Weak.IsValid(); }
	bool IsStale() const { return Weak.IsStale(); }
	bool IsExplicitlyNull() const { return Weak.IsExplicitlyNull(); }
	void Reset() { Weak.Reset(); }
	const FWeakObjectPtr& GetWeak() const { return Weak; }

	template <typename U> friend bool operator==(const TWeakObjectPtr& A, const TWeakObjectPtr<U>& B)
	{
		return A.GetWeak() == B.GetWeak();
	}
	// Compares with a raw pointer by identity; a stale pointer equals no live object.
	template <typename U>
	requires std::is_convertible_v<U*, T*>
	friend bool operator==(const TWeakObjectPtr& A, U* B) { return A.Get() == static_cast<T*>(B); }
	friend bool operator==(const TWeakObjectPtr& A, std::nullptr_t) { return A.Get() == nullptr; }
	friend uint32 GetTypeHash(const TWeakObjectPtr& Pointer) { return GetTypeHash(Pointer.Weak); }

private:
	static const UObject* ToObject(const T* Object)
	{
		if constexpr (std::is_base_of_v<UObject, T>)
		{
			return Object;
		}
		else
		{
			// An interface pointer: find the object behind it.
			return dynamic_cast<const UObject*>(Object);
		}
	}

	static T* FromObject(UObject* Object)
	{
		if constexpr (std::is_base_of_v<UObject, T>)
		{
			return static_cast<T*>(Object);
		}
		else
		{
			return dynamic_cast<T*>(Object);
		}
	}

	FWeakObjectPtr Weak;
};

template <typename T> TWeakObjectPtr<T> MakeWeakObjectPtr(T* Object)
{
	return TWeakObjectPtr<T>(Object);
}

namespace std
{
template <> struct hash<FWeakObjectPtr>
{
	size_t operator()(const FWeakObjectPtr& Pointer) const { return GetTypeHash(Pointer); }
};
template <typename T> struct hash<TWeakObjectPtr<T>>
{
	size_t operator()(const TWeakObjectPtr<T>& Pointer) const { return GetTypeHash(Pointer); }
};
} // namespace std
