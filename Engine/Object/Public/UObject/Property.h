#pragma once

// FProperty: a member of a class declared in its registration block, so that
// code which knows only the class can read, write, compare and serialise it:
// config properties (read from and saved to the config files) and, for the
// network layer, replicated properties (with their condition and notify).
//
// A property's value lives in the object; the property only knows where. All
// calls take an object of the property's class (or a subclass).

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Records/RecordData.h"
#include "Records/ValueTraits.h"
#include "UObject/NameTypes.h"

#include <cstring>
#include <new>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

class UObject;

namespace UE::Object::Private
{
// The objects a collection is about to free, as the reference properties of
// one holder see them: a reference the sweep clears is set to null before the
// objects go. Targets are compared by address and never visited (a reference
// may name memory freed long ago).
class FReferenceSweep
{
public:
	bool ShouldClear(const UObject* Target) const { return Target != nullptr && ShouldClearTarget(Target); }

protected:
	~FReferenceSweep() = default;
	virtual bool ShouldClearTarget(const UObject* Target) const = 0;
};
} // namespace UE::Object::Private

namespace UE::Records::Private
{
// True when Item is null or of class Wanted; else false with OutError saying why.
bool CheckReferenceItem(const UObject* Item, const UClass* Wanted, FString& OutError);

// What a property can do with object references: set from objects found by path.
template <typename T> struct TReferenceTraits
{
	using FElement = T;
	static constexpr bool bReference = false;
	static constexpr bool bArray = false;
	// A reference the collector sets to null when its object goes (weak pointers go null by themselves).
	static constexpr bool bCleared = false;
	static const UClass* GetClass() { return nullptr; }
	static void Clear(T&, const UE::Object::Private::FReferenceSweep&) {}
	static bool Import(const TArray<UObject*>& Items, T& Value, FString& OutError)
	{
		OutError = TEXT("the property is no object reference");
		return false;
	}
};
template <typename T, typename HolderType> struct TSingleReference
{
	using FElement = HolderType;
	static constexpr bool bReference = true;
	static constexpr bool bArray = false;
	static constexpr bool bCleared = !std::is_same_v<HolderType, TWeakObjectPtr<T>>;
	static const UClass* GetClass() { return T::StaticClass(); }
	static void Clear(HolderType& Value, const UE::Object::Private::FReferenceSweep& Sweep)
	{
		if constexpr (bCleared)
		{
			// The conversion to the base only adjusts the address; nothing is read through it.
			const T* Target = static_cast<T*>(Value);
			if (Sweep.ShouldClear(Target))
			{
				Value = nullptr;
			}
		}
	}
	static bool Import(const TArray<UObject*>& Items, HolderType& Value, FString& OutError)
	{
		if (Items.Num() != 1)
		{
			OutError = TEXT("one object path was expected");
			return false;
		}
		if (!CheckReferenceItem(Items[0], T::StaticClass(), OutError))
		{
			return false;
		}
		Value = static_cast<T*>(Items[0]);
		return true;
	}
};
template <typename T>
requires std::is_base_of_v<UObject, T>
struct TReferenceTraits<T*> : TSingleReference<T, T*>
{
};
template <typename T>
requires std::is_base_of_v<UObject, T>
struct TReferenceTraits<TObjectPtr<T>> : TSingleReference<T, TObjectPtr<T>>
{
};
template <typename T>
requires std::is_base_of_v<UObject, T>
struct TReferenceTraits<TWeakObjectPtr<T>> : TSingleReference<T, TWeakObjectPtr<T>>
{
};
template <typename ElementType> struct TReferenceTraits<TArray<ElementType>>
{
	using FElement = ElementType;
	static constexpr bool bReference = TReferenceTraits<ElementType>::bReference;
	static constexpr bool bArray = bReference;
	static constexpr bool bCleared = TReferenceTraits<ElementType>::bCleared;
	static const UClass* GetClass() { return TReferenceTraits<ElementType>::GetClass(); }
	// Elements are set to null, not removed: indices held elsewhere keep their meaning.
	static void Clear(TArray<ElementType>& Value, const UE::Object::Private::FReferenceSweep& Sweep)
	{
		if constexpr (bCleared)
		{
			for (ElementType& Element : Value)
			{
				TReferenceTraits<ElementType>::Clear(Element, Sweep);
			}
		}
	}
	static bool Import(const TArray<UObject*>& Items, TArray<ElementType>& Value, FString& OutError)
	{
		if constexpr (bReference)
		{
			TArray<ElementType> Parsed;
			for (UObject* Item : Items)
			{
				ElementType Element{};
				const TArray<UObject*> One{Item};
				if (!TReferenceTraits<ElementType>::Import(One, Element, OutError))
				{
					return false;
				}
				Parsed.Add(std::move(Element));
			}
			Value = std::move(Parsed);
			return true;
		}
		else
		{
			OutError = TEXT("the property is no object reference");
			return false;
		}
	}
};

// A shadow of a value: a copy kept apart from any object that tells later
// whether the value is still the same to the bit, and so would be written out
// the same. Numbers, bools, enumerations, names (with their spelling: a name
// equals another spelt otherwise), vectors and other plain values compare as
// their bytes (a float's +0 and -0 differ, as they do when written); strings
// compare unit by unit; arrays, optionals and records of such values compare
// element by element. Object references (what one writes depends on what it
// names), maps (compared whatever their order, written in it) and texts have
// no shadow.
template <typename T> struct TShadowTraits
{
	static constexpr bool bShadowed = false;
};
template <typename T>
concept CBitwiseShadow = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, FName> ||
    std::is_same_v<T, FVector> || std::is_same_v<T, FVector2D> || std::is_same_v<T, FRotator> ||
    std::is_same_v<T, FLinearColor> || std::is_same_v<T, FGuid> || std::is_same_v<T, FDateTime>;
template <typename T>
requires CBitwiseShadow<T>
struct TShadowTraits<T>
{
	static_assert(std::is_trivially_copyable_v<T>);
	static constexpr bool bShadowed = true;
	static bool Same(const T& A, const T& B) { return std::memcmp(&A, &B, sizeof(T)) == 0; }
};
template <> struct TShadowTraits<FString>
{
	static constexpr bool bShadowed = true;
	static bool Same(const FString& A, const FString& B) { return A.View() == B.View(); }
};
template <typename T> struct TShadowTraits<TArray<T>>
{
	static constexpr bool bShadowed = TShadowTraits<T>::bShadowed;
	static bool Same(const TArray<T>& A, const TArray<T>& B)
	{
		if (A.Num() != B.Num())
		{
			return false;
		}
		for (int32 Index = 0; Index < A.Num(); ++Index)
		{
			if (!TShadowTraits<T>::Same(A[Index], B[Index]))
			{
				return false;
			}
		}
		return true;
	}
};
template <typename T> struct TShadowTraits<TOptional<T>>
{
	static constexpr bool bShadowed = TShadowTraits<T>::bShadowed;
	static bool Same(const TOptional<T>& A, const TOptional<T>& B)
	{
		return A.IsSet() == B.IsSet() && (!A.IsSet() || TShadowTraits<T>::Same(A.GetValue(), B.GetValue()));
	}
};
template <typename T>
requires CRecord<T>
struct TShadowTraits<T>
{
	using FFields = decltype(std::declval<const T&>().VandrelFields());
	static constexpr bool bShadowed = []<size_t... Index>(std::index_sequence<Index...>)
	{
		return (TShadowTraits<std::remove_cvref_t<std::tuple_element_t<Index, FFields>>>::bShadowed && ...);
	}
	(std::make_index_sequence<std::tuple_size_v<FFields>>());
	static bool Same(const T& A, const T& B)
	{
		const FFields FieldsA = A.VandrelFields();
		const FFields FieldsB = B.VandrelFields();
		return [&]<size_t... Index>(std::index_sequence<Index...>)
		{
			return (TShadowTraits<std::remove_cvref_t<std::tuple_element_t<Index, FFields>>>::Same(
			            std::get<Index>(FieldsA), std::get<Index>(FieldsB)) &&
			        ...);
		}
		(std::make_index_sequence<std::tuple_size_v<FFields>>());
	}
};
} // namespace UE::Records::Private

class UObject;
class UClass;
class FArchive;

enum EPropertyFlags : uint64
{
	CPF_None = 0,
	// Read from the class's config section after the constructor; written by SaveConfig.
	CPF_Config = 1ull << 0,
	// Sent from the server to clients.
	CPF_Net = 1ull << 1,
	// Replication calls the property's notify function after a new value arrives.
	CPF_RepNotify = 1ull << 2,
	CPF_Transient = 1ull << 3,
};
constexpr EPropertyFlags operator|(EPropertyFlags A, EPropertyFlags B)
{
	return static_cast<EPropertyFlags>(static_cast<uint64>(A) | static_cast<uint64>(B));
}
constexpr EPropertyFlags operator&(EPropertyFlags A, EPropertyFlags B)
{
	return static_cast<EPropertyFlags>(static_cast<uint64>(A) & static_cast<uint64>(B));
}

// Which connections a replicated property goes to.
enum ELifetimeCondition : uint8
{
	COND_None = 0,
	COND_InitialOnly,
	COND_OwnerOnly,
	COND_SkipOwner,
	COND_SimulatedOnly,
	COND_AutonomousOnly,
	COND_SimulatedOrPhysics,
	COND_InitialOrOwner,
	COND_Custom,
	COND_Never,
};

class FProperty
{
public:
	FProperty(FName InName, EPropertyFlags InFlags) : Name(InName), Flags(InFlags) {}
	virtual ~FProperty() = default;

	FName GetFName() const { return Name; }
	FString GetName() const { return Name.ToString(); }
	EPropertyFlags GetPropertyFlags() const { return Flags; }
	bool HasAnyPropertyFlags(EPropertyFlags Test) const { return (Flags & Test) != CPF_None; }
	void SetPropertyFlags(EPropertyFlags Add) { Flags = Flags | Add; }

	// The C++ type of the value.
	virtual const std::type_info& GetValueType() const = 0;
	// Where the value is in Object.
	virtual void* GetValuePtr(UObject* Object) const = 0;
	virtual const void* GetValuePtr(const UObject* Object) const = 0;
	// The value if it is of type T, else null.
	template <typename T> T* GetValuePtrAs(UObject* Object) const
	{
		return GetValueType() == typeid(T) ? static_cast<T*>(GetValuePtr(Object)) : nullptr;
	}

	// Config text: one item for a single value, one per element for an array of
	// text values (each element is one line of the ini file). False when the type
	// has no text form.
	virtual bool IsArrayOfText() const = 0;
	virtual bool ExportTextItems(const UObject* Object, TArray<FString>& OutItems) const = 0;
	// False, with the value untouched and OutError saying why, for items that do
	// not read as the property's type.
	virtual bool ImportTextItems(UObject* Object, const TArray<FString>& Items, FString& OutError) const = 0;
	// The C++ type of one element: the element type for an array, else the value type.
	virtual const std::type_info& GetElementValueType() const = 0;

	// Object references (a pointer, TObjectPtr or TWeakObjectPtr to an object
	// class, or an array of them): the class referred to, null for any other
	// property. Data sets them by path; the loader resolves the objects.
	virtual const UClass* GetReferencedClass() const { return nullptr; }
	virtual bool IsArrayOfReferences() const { return false; }
	// Sets the reference (one item) or the array (one item per element); false,
	// with the value untouched, when an item is not of the referenced class.
	virtual bool ImportReferences(UObject* Object, const TArray<UObject*>& Items, FString& OutError) const
	{
		OutError = TEXT("the property is no object reference");
		return false;
	}
	// References the collector sets to null when the object they name is
	// destroyed: pointers and TObjectPtr, alone or in an array (whose elements
	// become null and stay). Weak pointers go null by themselves.
	virtual bool IsClearedReference() const { return false; }
	// Sets to null every reference in Object's value that Sweep clears.
	virtual void ClearReferences(UObject* Object, const UE::Object::Private::FReferenceSweep& Sweep) const {}

	// Records and arrays of records, which data sets field by field (see
	// Records/RecordData.h); false for any other property.
	virtual bool IsRecordData() const { return false; }
	// Reads the value from Data; false, with the value untouched and OutError
	// saying why, when it does not read.
	virtual bool ImportData(UObject* Object, const UE::Records::IDataValue& Data, FString& OutError) const
	{
		OutError = TEXT("the property is no record");
		return false;
	}

	// Binary: writes or reads the value through Ar; false when Ar failed.
	virtual bool SerializeValue(FArchive& Ar, UObject* Object) const = 0;
	virtual bool Identical(const UObject* A, const UObject* B) const = 0;
	virtual void CopyValue(UObject* Destination, const UObject* Source) const = 0;
	virtual void AppendDebugString(FString& Out, const UObject* Object) const = 0;

	// The value's shadow (see TShadowTraits): its size (0 for a type without
	// one) and alignment, made in raw memory as a copy of Object's value, set
	// to it again, compared with it, ended.
	virtual int32 GetShadowSize() const { return 0; }
	virtual int32 GetShadowAlignment() const { return 1; }
	virtual void InitializeShadow(void* Shadow, const UObject* Object) const {}
	virtual void CopyToShadow(void* Shadow, const UObject* Object) const {}
	virtual bool IdenticalToShadow(const UObject* Object, const void* Shadow) const { return false; }
	virtual void DestroyShadow(void* Shadow) const {}
	// A single object reference (a pointer, TObjectPtr or TWeakObjectPtr): the
	// object it names as it is written (null for a weak one whose object is
	// gone). False for any other property.
	virtual bool IsSingleReference() const { return false; }
	virtual UObject* GetSingleReference(const UObject* Object) const { return nullptr; }

	// Replication, as the class declared it.
	ELifetimeCondition GetRepCondition() const { return RepCondition; }
	void SetRepCondition(ELifetimeCondition Condition) { RepCondition = Condition; }
	// The function replication calls after a new value arrives; None for none.
	FName GetRepNotifyFunc() const { return RepNotifyFunc; }
	void SetRepNotifyFunc(FName Function) { RepNotifyFunc = Function; }

private:
	FName Name;
	EPropertyFlags Flags;
	ELifetimeCondition RepCondition = COND_None;
	FName RepNotifyFunc;
};

// A property that is a data member of ClassType.
template <typename ClassType, typename ValueType> class TMemberProperty final : public FProperty
{
	static_assert(UE::Records::CSupportedValue<ValueType>, "the property's type has no value traits");
	using FTraits = UE::Records::TValueTraits<ValueType>;

public:
	TMemberProperty(FName InName, EPropertyFlags InFlags, ValueType ClassType::*InMember)
	    : FProperty(InName, InFlags), Member(InMember)
	{
	}

	const std::type_info& GetValueType() const override { return typeid(ValueType); }
	void* GetValuePtr(UObject* Object) const override { return &Value(Object); }
	const void* GetValuePtr(const UObject* Object) const override { return &Value(Object); }

	bool IsArrayOfText() const override { return UE::Records::Private::TIsArrayOfText<ValueType>::value; }
	bool ExportTextItems(const UObject* Object, TArray<FString>& OutItems) const override
	{
		return UE::Records::Private::ExportItems(Value(Object), OutItems);
	}
	bool ImportTextItems(UObject* Object, const TArray<FString>& Items, FString& OutError) const override
	{
		ValueType Parsed{};
		if (!UE::Records::Private::ImportItems(Items, Parsed, OutError))
		{
			return false;
		}
		Value(Object) = std::move(Parsed);
		return true;
	}

	const std::type_info& GetElementValueType() const override
	{
		return typeid(typename UE::Records::Private::TReferenceTraits<ValueType>::FElement);
	}
	const UClass* GetReferencedClass() const override
	{
		return UE::Records::Private::TReferenceTraits<ValueType>::GetClass();
	}
	bool IsArrayOfReferences() const override
	{
		return UE::Records::Private::TReferenceTraits<ValueType>::bArray;
	}
	bool ImportReferences(UObject* Object, const TArray<UObject*>& Items, FString& OutError) const override
	{
		return UE::Records::Private::TReferenceTraits<ValueType>::Import(Items, Value(Object), OutError);
	}
	bool IsClearedReference() const override
	{
		return UE::Records::Private::TReferenceTraits<ValueType>::bCleared;
	}
	void ClearReferences(UObject* Object, const UE::Object::Private::FReferenceSweep& Sweep) const override
	{
		UE::Records::Private::TReferenceTraits<ValueType>::Clear(Value(Object), Sweep);
	}

	bool IsRecordData() const override { return UE::Records::TIsRecordData<ValueType>::value; }
	bool ImportData(UObject* Object, const UE::Records::IDataValue& Data, FString& OutError) const override
	{
		if constexpr (UE::Records::TIsRecordData<ValueType>::value)
		{
			ValueType Parsed{};
			if (!UE::Records::ReadData(Data, Parsed, OutError))
			{
				return false;
			}
			Value(Object) = std::move(Parsed);
			return true;
		}
		else
		{
			return FProperty::ImportData(Object, Data, OutError);
		}
	}

	bool SerializeValue(FArchive& Ar, UObject* Object) const override
	{
		FTraits::Serialize(Ar, Value(Object));
		return !Ar.IsError();
	}
	bool Identical(const UObject* A, const UObject* B) const override
	{
		return FTraits::Equals(Value(A), Value(B));
	}
	void CopyValue(UObject* Destination, const UObject* Source) const override
	{
		Value(Destination) = Value(Source);
	}
	void AppendDebugString(FString& Out, const UObject* Object) const override
	{
		FTraits::AppendDebugString(Out, Value(Object));
	}

	int32 GetShadowSize() const override
	{
		return FShadow::bShadowed ? static_cast<int32>(sizeof(ValueType)) : 0;
	}
	int32 GetShadowAlignment() const override { return static_cast<int32>(alignof(ValueType)); }
	void InitializeShadow(void* Shadow, const UObject* Object) const override
	{
		if constexpr (FShadow::bShadowed)
		{
			new (Shadow) ValueType(Value(Object));
		}
	}
	void CopyToShadow(void* Shadow, const UObject* Object) const override
	{
		if constexpr (FShadow::bShadowed)
		{
			*static_cast<ValueType*>(Shadow) = Value(Object);
		}
	}
	bool IdenticalToShadow(const UObject* Object, const void* Shadow) const override
	{
		if constexpr (FShadow::bShadowed)
		{
			return FShadow::Same(Value(Object), *static_cast<const ValueType*>(Shadow));
		}
		else
		{
			return false;
		}
	}
	void DestroyShadow(void* Shadow) const override
	{
		if constexpr (FShadow::bShadowed)
		{
			static_cast<ValueType*>(Shadow)->~ValueType();
		}
	}
	bool IsSingleReference() const override { return FReferences::bReference && !FReferences::bArray; }
	UObject* GetSingleReference(const UObject* Object) const override
	{
		if constexpr (!FReferences::bReference || FReferences::bArray)
		{
			return nullptr;
		}
		else if constexpr (std::is_pointer_v<ValueType>)
		{
			return const_cast<std::remove_const_t<std::remove_pointer_t<ValueType>>*>(Value(Object));
		}
		else
		{
			return Value(Object).Get();
		}
	}

private:
	using FShadow = UE::Records::Private::TShadowTraits<ValueType>;
	using FReferences = UE::Records::Private::TReferenceTraits<ValueType>;

	ValueType& Value(UObject* Object) const { return static_cast<ClassType*>(Object)->*Member; }
	const ValueType& Value(const UObject* Object) const
	{
		return static_cast<const ClassType*>(Object)->*Member;
	}

	ValueType ClassType::*Member;
};
