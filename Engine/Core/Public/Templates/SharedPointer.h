/*
 * Gives std::shared_ptr and std::weak_ptr a nullable strong pointer, a strong reference and a weak
 * pointer as their faces. Conversions go through GetStd(), so the wrappers made from one another
 * share one reference count, whatever their modes. Going from pointer to reference is an explicit,
 * checked step, while the way back and the way to a weak pointer are implicit. An object enters
 * the system through MakeShared, through MakeShareable's proxy or through an explicit raw pointer
 * constructor, and TSharedFromThis lets it find its existing count again later.
 */
#pragma once

// Reference-counted ownership with the engine's names, over std::shared_ptr
// (so the counts are always thread-safe; the ESPMode argument is accepted and
// ignored). TSharedRef is never null: it is made by MakeShared, ToSharedRef
// or AsShared. TWeakPtr does not keep its object alive; Pin() gives a
// TSharedPtr that is null once the object is gone.

#include "Misc/AssertionMacros.h"
#include "Templates/TypeHash.h"

#include <memory>
#include <type_traits>
#include <utility>

enum class ESPMode : uint8
{
	NotThreadSafe = 0,
	ThreadSafe = 1
};

// The three classes name each other, so they are declared first. The default mode is given here
// and must not be repeated at the definitions.
template <typename ObjectType, ESPMode Mode = ESPMode::ThreadSafe> class TSharedRef;
template <typename ObjectType, ESPMode Mode = ESPMode::ThreadSafe> class TSharedPtr;
template <typename ObjectType, ESPMode Mode = ESPMode::ThreadSafe> class TWeakPtr;

// A raw pointer on its way to becoming shared; see MakeShareable.
template <typename ObjectType> struct TRawPtrProxy
{
	ObjectType* Object;
};

template <typename ObjectType, ESPMode Mode> class TSharedPtr
{
public:
	using ElementType = ObjectType;

	TSharedPtr() = default;
	TSharedPtr(std::nullptr_t) {}
	// Starts a new reference count, so a raw pointer may be handed over only once; a second owner
	// made from it would delete the object again. The std::shared_ptr remembers OtherType and
	// deletes through it, even when ObjectType has no virtual destructor.
	template <typename OtherType>
	requires std::is_convertible_v<OtherType*, ObjectType*>
	explicit TSharedPtr(OtherType* Object) : Pointer(Object) {}
	// Left implicit so that the result of MakeShareable can be assigned or returned directly as a
	// TSharedPtr.
	template <typename OtherType>
	requires std::is_convertible_v<OtherType*, ObjectType*> TSharedPtr(TRawPtrProxy<OtherType> Proxy)
	    : Pointer(Proxy.Object)
	{
	}
	template <typename OtherType, ESPMode OtherMode>
	requires std::is_convertible_v<OtherType*, ObjectType*>
	TSharedPtr(const TSharedPtr<OtherType, OtherMode>& Other) : Pointer(Other.GetStd())
	{
	}
	template <typename OtherType, ESPMode OtherMode>
	requires std::is_convertible_v<OtherType*, ObjectType*>
	TSharedPtr(const TSharedRef<OtherType, OtherMode>& Other) : Pointer(Other.GetStd())
	{
	}
	explicit TSharedPtr(std::shared_ptr<ObjectType> InPointer) : Pointer(std::move(InPointer)) {}

	bool IsValid() const { return Pointer != nullptr; }
	explicit operator bool() const { return Pointer != nullptr; }
	ObjectType* Get() const { return Pointer.get(); }
	ObjectType* operator->() const
	{
		UE_CORE_CHECKF(Pointer != nullptr, "null TSharedPtr dereferenced");
		return Pointer.get();
	}
	ObjectType& operator*() const
	{
		UE_CORE_CHECKF(Pointer != nullptr, "null TSharedPtr dereferenced");
		return *Pointer;
	}
	void Reset() { Pointer.reset(); }
	// The count is 0 for a default-made or reset pointer. With other threads copying or dropping
	// pointers it may be out of date as soon as it is read.
	int32 GetSharedReferenceCount() const { return static_cast<int32>(Pointer.use_count()); }
	bool IsUnique() const { return Pointer.use_count() == 1; }
	// The pointer as a reference; it must not be null.
	TSharedRef<ObjectType, Mode> ToSharedRef() const
	{
		UE_CORE_CHECKF(Pointer != nullptr, "ToSharedRef on a null TSharedPtr");
		return TSharedRef<ObjectType, Mode>(Pointer);
	}
	// A null pointer gives a weak pointer whose IsValid() is false.
	TWeakPtr<ObjectType, Mode> ToWeakPtr() const { return TWeakPtr<ObjectType, Mode>(*this); }

	const std::shared_ptr<ObjectType>& GetStd() const { return Pointer; }

	template <typename OtherType, ESPMode OtherMode>
	bool operator==(const TSharedPtr<OtherType, OtherMode>& Right) const
	{
		// Compares addresses, not the objects' values.
		return Get() == Right.Get();
	}
	bool operator==(std::nullptr_t) const { return Pointer == nullptr; }

private:
	std::shared_ptr<ObjectType> Pointer;
};

// Has no default constructor, so a member of this type must be initialised by its owner's
// constructors.
template <typename ObjectType, ESPMode Mode> class TSharedRef
{
public:
	using ElementType = ObjectType;

	template <typename OtherType, ESPMode OtherMode>
	requires std::is_convertible_v<OtherType*, ObjectType*>
	TSharedRef(const TSharedRef<OtherType, OtherMode>& Other) : Pointer(Other.GetStd())
	{
	}
	template <typename OtherType>
	requires std::is_convertible_v<OtherType*, ObjectType*> TSharedRef(TRawPtrProxy<OtherType> Proxy)
	    : Pointer(Proxy.Object)
	{
		// The check comes after Pointer has taken the object. It tests the address and not the
		// count, because a std::shared_ptr built from a typed null pointer still has a count of 1.
		UE_CORE_CHECKF(Pointer != nullptr, "TSharedRef made from a null pointer");
	}
	template <typename OtherType>
	requires std::is_convertible_v<OtherType*, ObjectType*>
	explicit TSharedRef(OtherType* Object) : Pointer(Object)
	{
		UE_CORE_CHECKF(Pointer != nullptr, "TSharedRef made from a null pointer");
	}
	explicit TSharedRef(std::shared_ptr<ObjectType> InPointer) : Pointer(std::move(InPointer))
	{
		UE_CORE_CHECKF(Pointer != nullptr, "TSharedRef made from a null pointer");
	}

	// Access is unchecked here, unlike in TSharedPtr: the null check is made when a reference is
	// built from a pointer.
	ObjectType& Get() const { return *Pointer; }
	ObjectType* operator->() const { return Pointer.get(); }
	ObjectType& operator*() const { return *Pointer; }
	// Always true; present so that generic code can ask.
	bool IsValid() const { return true; }
	int32 GetSharedReferenceCount() const { return static_cast<int32>(Pointer.use_count()); }
	bool IsUnique() const { return Pointer.use_count() == 1; }
	TSharedPtr<ObjectType, Mode> ToSharedPtr() const { return TSharedPtr<ObjectType, Mode>(*this); }
	TWeakPtr<ObjectType, Mode> ToWeakPtr() const { return TWeakPtr<ObjectType, Mode>(*this); }

	const std::shared_ptr<ObjectType>& GetStd() const { return Pointer; }

	template <typename OtherType, ESPMode OtherMode>
	bool operator==(const TSharedRef<OtherType, OtherMode>& Right) const
	{
		return Pointer.get() == Right.GetStd().get();
	}

private:
	std::shared_ptr<ObjectType> Pointer;
};

template <typename ObjectType, ESPMode Mode> class TWeakPtr
{
public:
	using ElementType = ObjectType;

	TWeakPtr() = default;
	TWeakPtr(std::nullptr_t) {}
	template <typename OtherType, ESPMode OtherMode>
	requires std::is_convertible_v<OtherType*, ObjectType*>
	TWeakPtr(const TSharedPtr<OtherType, OtherMode>& Shared) : Pointer(Shared.GetStd())
	{
	}
	template <typename OtherType, ESPMode OtherMode>
	requires std::is_convertible_v<OtherType*, ObjectType*>
	TWeakPtr(const TSharedRef<OtherType, OtherMode>& Shared) : Pointer(Shared.GetStd())
	{
	}
	template <typename OtherType, ESPMode OtherMode>
	requires std::is_convertible_v<OtherType*, ObjectType*>
	TWeakPtr(const TWeakPtr<OtherType, OtherMode>& Weak) : Pointer(Weak.GetStd())
	{
	}
	explicit TWeakPtr(std::weak_ptr<ObjectType> InPointer) : Pointer(std::move(InPointer)) {}

	// A strong pointer to the object, or null once it is gone. Thread-safe.
	TSharedPtr<ObjectType, Mode> Pin() const { return TSharedPtr<ObjectType, Mode>(Pointer.lock()); }
	// Another thread can release the last strong pointer right after this returns true. To use the
	// object, call Pin() once and test its result.
	bool IsValid() const { return !Pointer.expired(); }
	void Reset() { Pointer.reset(); }
	template <typename OtherType, ESPMode OtherMode> bool HasSameObject(OtherType* Object) const
	{
		return Pin().Get() == Object;
	}
	// An expired pointer pins to null, so it matches a null Object.
	bool HasSameObject(const void* Object) const { return Pin().Get() == Object; }

	const std::weak_ptr<ObjectType>& GetStd() const { return Pointer; }

	bool operator==(const TWeakPtr& Other) const
	{
		// Compares the reference counts' identity, which outlasts the object. Two pointers to
		// different dead objects stay unequal, where comparing their Pin() results would find null
		// on both sides. Two empty pointers are equal.
		return !Pointer.owner_before(Other.Pointer) && !Other.Pointer.owner_before(Pointer);
	}

private:
	std::weak_ptr<ObjectType> Pointer;
};

// Lets an object hand out shared references to itself. The object must
// already be owned by a TSharedPtr/TSharedRef when AsShared is called.
template <typename ObjectType, ESPMode Mode = ESPMode::ThreadSafe>
class TSharedFromThis : public std::enable_shared_from_this<ObjectType>
{
public:
	// shared_from_this throws std::bad_weak_ptr when no shared owner exists yet, which rules out
	// calls from the object's constructor.
	TSharedRef<ObjectType, Mode> AsShared() { return TSharedRef<ObjectType, Mode>(this->shared_from_this()); }
	TSharedRef<const ObjectType, Mode> AsShared() const
	{
		return TSharedRef<const ObjectType, Mode>(this->shared_from_this());
	}
	// Without a shared owner this gives an expired weak pointer, where AsShared would throw.
	TWeakPtr<ObjectType, Mode> AsWeak() { return TWeakPtr<ObjectType, Mode>(this->weak_from_this()); }
	TWeakPtr<const ObjectType, Mode> AsWeak() const
	{
		return TWeakPtr<const ObjectType, Mode>(this->weak_from_this());
	}
	bool DoesSharedInstanceExist() const { return !this->weak_from_this().expired(); }

protected:
	// A shared reference to a derived object from inside a member of that object.
	template <typename OtherType> static TSharedRef<OtherType, Mode> SharedThis(OtherType* This)
	{
		// shared_from_this yields a pointer to the base that derives from TSharedFromThis, so it
		// is cast back to the type of This. The result shares the existing count.
		return TSharedRef<OtherType, Mode>(std::static_pointer_cast<OtherType>(This->shared_from_this()));
	}
	template <typename OtherType> static TSharedRef<const OtherType, Mode> SharedThis(const OtherType* This)
	{
		return TSharedRef<const OtherType, Mode>(
		    std::static_pointer_cast<const OtherType>(This->shared_from_this()));
	}
};

template <typename ObjectType, ESPMode Mode = ESPMode::ThreadSafe, typename... ArgTypes>
TSharedRef<ObjectType, Mode> MakeShared(ArgTypes&&... Args)
{
	// std::make_shared usually puts object and count in one allocation, so weak pointers can hold
	// the memory after the destructor has run. It also needs a constructor it can reach; for a
	// private one, use new inside the class with MakeShareable.
	return TSharedRef<ObjectType, Mode>(std::make_shared<ObjectType>(std::forward<ArgTypes>(Args)...));
}

// The proxy owns nothing: Object leaks unless the proxy is turned into a TSharedPtr or TSharedRef,
// and must be converted only once.
template <typename ObjectType> TRawPtrProxy<ObjectType> MakeShareable(ObjectType* Object)
{
	return TRawPtrProxy<ObjectType>{Object};
}

template <typename To, typename From, ESPMode Mode>
TSharedPtr<To, Mode> StaticCastSharedPtr(const TSharedPtr<From, Mode>& Pointer)
{
	// The cast is not checked at run time, so the object must really be a To. The result shares
	// ownership with Pointer, and null stays null.
	return TSharedPtr<To, Mode>(std::static_pointer_cast<To>(Pointer.GetStd()));
}
template <typename To, typename From, ESPMode Mode>
TSharedRef<To, Mode> StaticCastSharedRef(const TSharedRef<From, Mode>& Reference)
{
	return TSharedRef<To, Mode>(std::static_pointer_cast<To>(Reference.GetStd()));
}
template <typename To, typename From, ESPMode Mode>
TSharedPtr<To, Mode> ConstCastSharedPtr(const TSharedPtr<From, Mode>& Pointer)
{
	return TSharedPtr<To, Mode>(std::const_pointer_cast<To>(Pointer.GetStd()));
}
template <typename To, typename From, ESPMode Mode>
TSharedRef<To, Mode> ConstCastSharedRef(const TSharedRef<From, Mode>& Reference)
{
	return TSharedRef<To, Mode>(std::const_pointer_cast<To>(Reference.GetStd()));
}

template <typename ObjectType, ESPMode Mode> uint32 GetTypeHash(const TSharedPtr<ObjectType, Mode>& Pointer)
{
	// Hashes the address, in line with operator==, so a TSharedPtr and a TSharedRef of the same
	// type to one object hash alike.
	return PointerHash(Pointer.Get());
}
template <typename ObjectType, ESPMode Mode> uint32 GetTypeHash(const TSharedRef<ObjectType, Mode>& Reference)
{
	return PointerHash(&Reference.Get());
}
