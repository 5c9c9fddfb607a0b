#pragma once

// FSoftObjectPath: the path of an asset, kept as text and loaded when asked.
// The grammar is "/Game/Folder/Name.Name" (package, a dot, the object's name);
// a bare package path "/Game/Folder/Name" names the object of the same name in
// it, which is how every asset file is laid out. TSoftObjectPtr<T> adds the
// object once it is loaded; FSoftClassPath and TSoftClassPtr<T> do the same
// for classes made from data ("/Game/Folder/BP_Name.BP_Name_C") and C++
// classes ("/Script/Module.Class").

#include "Containers/UnrealString.h"
#include "Records/ValueTraits.h"
#include "Templates/SubclassOf.h"
#include "UObject/NameTypes.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

class UObject;
class UClass;

struct FSoftObjectPath
{
	FSoftObjectPath() = default;
	FSoftObjectPath(const FString& Path) { SetPath(Path); }
	FSoftObjectPath(const TCHAR* Path) { SetPath(FString(Path != nullptr ? Path : TEXT(""))); }
	FSoftObjectPath(const UObject* Object);

	// Reads "/Pkg/Name.Name", "/Pkg/Name.Name:Sub", "/Pkg/Name" or the export
	// form "Class'/Pkg/Name.Name'"; anything else leaves the path empty.
	void SetPath(const FString& Path);
	void Reset();

	// "/Game/Folder/Name.Name" (with ":Sub" when the path names an inner object); empty for none.
	FString ToString() const;
	// "/Game/Folder/Name.Name".
	FString GetAssetPathString() const;
	// "/Game/Folder/Name".
	FString GetLongPackageName() const { return PackageName; }
	// "Name".
	FString GetAssetName() const { return AssetName; }
	FString GetSubPathString() const { return SubPath; }
	bool IsValid() const { return !PackageName.IsEmpty(); }
	bool IsNull() const { return PackageName.IsEmpty(); }
	bool IsAsset() const { return IsValid() && SubPath.IsEmpty(); }

	// The object if it is loaded already, else null.
	UObject* ResolveObject() const;
	// Loads the object (once; later calls find it). Null when it does not load.
	UObject* TryLoad() const;

	bool operator==(const FSoftObjectPath& Other) const
	{
		return PackageName == Other.PackageName && AssetName == Other.AssetName && SubPath == Other.SubPath;
	}
	bool operator!=(const FSoftObjectPath& Other) const { return !(*this == Other); }
	friend uint32 GetTypeHash(const FSoftObjectPath& Path) { return GetTypeHash(Path.ToString()); }

private:
	FString PackageName;
	FString AssetName;
	FString SubPath;
};

// The path of a class.
struct FSoftClassPath : public FSoftObjectPath
{
	using FSoftObjectPath::FSoftObjectPath;
	FSoftClassPath() = default;
	FSoftClassPath(const UClass* Class);

	// The class if it is registered or loaded already, else null.
	UClass* ResolveClass() const;
	// Loads the class; null when it does not load or does not derive from T.
	template <typename T> UClass* TryLoadClass() const { return TryLoadClass(T::StaticClass()); }
	UClass* TryLoadClass(const UClass* BaseClass) const;
};

template <typename T> class TSoftObjectPtr
{
public:
	TSoftObjectPtr() = default;
	TSoftObjectPtr(std::nullptr_t) {}
	TSoftObjectPtr(const FSoftObjectPath& InPath) : Path(InPath) {}
	TSoftObjectPtr(T* Object) : Path(Object), Cached(Object) {}

	// The object if loaded (and of class T), else null.
	T* Get() const
	{
		if (T* Known = Cached.Get())
		{
			return Known;
		}
		Cached = Cast(Path.ResolveObject());
		return Cached.Get();
	}
	// Loads the object when needed; null when it does not load or is not a T.
	T* LoadSynchronous() const
	{
		if (T* Known = Get())
		{
			return Known;
		}
		Cached = Cast(Path.TryLoad());
		return Cached.Get();
	}
	const FSoftObjectPath& ToSoftObjectPath() const { return Path; }
	FString ToString() const { return Path.ToString(); }
	FString GetLongPackageName() const { return Path.GetLongPackageName(); }
	FString GetAssetName() const { return Path.GetAssetName(); }
	bool IsNull() const { return Path.IsNull(); }
	// A path is set and the object is loaded.
	bool IsValid() const { return Get() != nullptr; }
	// A path is set and the object is not loaded yet.
	bool IsPending() const { return !IsNull() && Get() == nullptr; }
	void Reset()
	{
		Path.Reset();
		Cached = nullptr;
	}
	bool operator==(const TSoftObjectPtr& Other) const { return Path == Other.Path; }

private:
	static T* Cast(UObject* Object);

	FSoftObjectPath Path;
	mutable TWeakObjectPtr<T> Cached;
};

template <typename T> T* TSoftObjectPtr<T>::Cast(UObject* Object)
{
	return Object != nullptr && Object->IsA(T::StaticClass()) ? static_cast<T*>(Object) : nullptr;
}

template <typename T> class TSoftClassPtr
{
public:
	TSoftClassPtr() = default;
	TSoftClassPtr(const FSoftObjectPath& InPath) : Path(InPath.ToString()) {}
	TSoftClassPtr(const UClass* Class) : Path(Class) {}

	UClass* Get() const
	{
		UClass* Class = Path.ResolveClass();
		return Class != nullptr && Class->IsChildOf(T::StaticClass()) ? Class : nullptr;
	}
	UClass* LoadSynchronous() const { return Path.TryLoadClass(T::StaticClass()); }
	const FSoftClassPath& ToSoftObjectPath() const { return Path; }
	FString ToString() const { return Path.ToString(); }
	bool IsNull() const { return Path.IsNull(); }
	bool IsValid() const { return Get() != nullptr; }

private:
	FSoftClassPath Path;
};

// Soft paths travel and are configured as their text.
namespace UE::Records
{
template <> struct TValueTraits<FSoftObjectPath>
{
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes = 4;
	static void Serialize(FArchive& Ar, FSoftObjectPath& Value)
	{
		FString Text = Value.ToString();
		Ar << Text;
		if (Ar.IsLoading())
		{
			Value.SetPath(Text);
		}
	}
	static bool Equals(const FSoftObjectPath& A, const FSoftObjectPath& B) { return A == B; }
	static void AppendDebugString(FString& Out, const FSoftObjectPath& Value)
	{
		Private::AppendQuoted(Out, Value.ToString());
	}
	static void ExportText(FString& Out, const FSoftObjectPath& Value) { Out += Value.ToString(); }
	// Empty text is the empty path; other text must read as a path.
	static bool ImportText(const FString& Text, FSoftObjectPath& Value)
	{
		FSoftObjectPath Parsed(Text);
		if (Parsed.IsNull() && !Text.TrimStartAndEnd().IsEmpty())
		{
			return false;
		}
		Value = Parsed;
		return true;
	}
};
} // namespace UE::Records

namespace UE::Records
{
template <> struct TValueTraits<FSoftClassPath> : TValueTraits<FSoftObjectPath>
{
};
} // namespace UE::Records
