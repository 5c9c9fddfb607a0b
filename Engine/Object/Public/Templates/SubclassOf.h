#pragma once

// TSubclassOf<T>: a class that is T or derives from it, or null. Made from a
// class that does not derive from T, it is null, so a class picked from data
// (a widget Blueprint's class, a configured class path) can be checked once
// where it is stored.

#include "Records/ValueTraits.h"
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

namespace UE::Records
{
namespace Private
{
// The class of Path: a class already made, else a class made from data under
// a content folder ("/Game/UI/WBP_X.WBP_X_C"), loaded now; null otherwise.
UClass* FindOrLoadClass(const FString& Path);
} // namespace Private

// A class slot travels and reads as the class's path ("/Script/Engine.Pawn");
// empty or None is no class. A path that names no class deriving from T does not read.
template <typename T> struct TValueTraits<TSubclassOf<T>>
{
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes = 4;
	static void Serialize(FArchive& Ar, TSubclassOf<T>& Value)
	{
		FString Path = Value.Get() != nullptr ? Value.Get()->GetPathName() : FString();
		Ar << Path;
		if (Ar.IsLoading() && !ImportText(Path, Value))
		{
			Ar.SetError();
		}
	}
	static bool Equals(const TSubclassOf<T>& A, const TSubclassOf<T>& B) { return A.Get() == B.Get(); }
	static void AppendDebugString(FString& Out, const TSubclassOf<T>& Value) { ExportText(Out, Value); }
	static void ExportText(FString& Out, const TSubclassOf<T>& Value)
	{
		Out += Value.Get() != nullptr ? Value.Get()->GetPathName() : FString(TEXT("None"));
	}
	static bool ImportText(const FString& Text, TSubclassOf<T>& Value)
	{
		const FString Trimmed = Text.TrimStartAndEnd();
		if (Trimmed.IsEmpty() || Trimmed == TEXT("None"))
		{
			Value = nullptr;
			return true;
		}
		UClass* Found = Private::FindOrLoadClass(Trimmed);
		if (Found == nullptr || !Found->IsChildOf(T::StaticClass()))
		{
			return false;
		}
		Value = Found;
		return true;
	}
};
} // namespace UE::Records
