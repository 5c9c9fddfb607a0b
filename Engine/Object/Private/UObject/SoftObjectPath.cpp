/*
 * Splits path text into package, asset and sub-path, joins them back into text, and finds or loads
 * what they name through the global object functions. Text that does not parse leaves all three
 * parts empty. The Resolve methods only look in memory, while the TryLoad methods may read files.
 */
#include "UObject/SoftObjectPath.h"

#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

namespace
{
// "Class'/Game/A/B.B'" -> "/Game/A/B.B".
FString StripExportForm(const FString& Path)
{
	FString Trimmed = Path.TrimStartAndEnd();
	if (Trimmed.EndsWith(TEXT("'")))
	{
		FString Left;
		FString Right;
		if (Trimmed.Split(TEXT("'"), &Left, &Right, ESearchCase::CaseSensitive, ESearchDir::FromStart))
		{
			// The class name before the first quote is dropped, and LeftChop removes the closing
			// quote.
			Trimmed = Right.LeftChop(1);
		}
	}
	return Trimmed;
}
} // namespace

FSoftObjectPath::FSoftObjectPath(const UObject* Object)
{
	if (Object != nullptr)
	{
		SetPath(Object->GetPathName());
	}
}

void FSoftObjectPath::Reset()
{
	PackageName.Reset();
	AssetName.Reset();
	SubPath.Reset();
}

void FSoftObjectPath::SetPath(const FString& InPath)
{
	// Cleared first, so malformed text leaves an empty path instead of the previous one.
	Reset();
	FString Path = StripExportForm(InPath);
	if (!Path.StartsWith(TEXT("/")) || Path.Len() < 2)
	{
		return;
	}
	FString Sub;
	FString Left;
	FString Right;
	// The sub-path is cut off before the dot is sought, since it may hold dots itself:
	// "/Game/A/B.B:C.D" gives Sub "C.D", then package "/Game/A/B" and asset "B".
	if (Path.Split(TEXT(":"), &Left, &Right, ESearchCase::CaseSensitive))
	{
		Path = Left;
		Sub = Right;
	}
	FString Package = Path;
	FString Asset;
	if (Path.Split(TEXT("."), &Left, &Right, ESearchCase::CaseSensitive))
	{
		Package = Left;
		Asset = Right;
	}
	else if (Path.Split(TEXT("/"), &Left, &Right, ESearchCase::CaseSensitive, ESearchDir::FromEnd))
	{
		// A bare package path names the object of the package's own name.
		Asset = Right;
	}
	// This refuses "/Game/", whose asset is empty, and "/Game/A.B.C", whose asset would be "B.C".
	if (Package.IsEmpty() || Asset.IsEmpty() || Package.EndsWith(TEXT("/")) || Asset.Contains(TEXT(".")) ||
	    Asset.Contains(TEXT("/")))
	{
		return;
	}
	PackageName = Package;
	AssetName = Asset;
	SubPath = Sub;
}

FString FSoftObjectPath::GetAssetPathString() const
{
	return IsNull() ? FString() : PackageName + TEXT(".") + AssetName;
}

FString FSoftObjectPath::ToString() const
{
	FString Result = GetAssetPathString();
	if (!SubPath.IsEmpty())
	{
		Result += TEXT(":");
		Result += SubPath;
	}
	return Result;
}

UObject* FSoftObjectPath::ResolveObject() const
{
	return IsNull() ? nullptr : StaticFindObject(UObject::StaticClass(), nullptr, *ToString());
}

UObject* FSoftObjectPath::TryLoad() const
{
	if (IsNull())
	{
		return nullptr;
	}
	// Looks in memory first, sub-path included, so a loaded object costs no file read.
	if (UObject* Found = ResolveObject())
	{
		return Found;
	}
	if (!SubPath.IsEmpty())
	{
		// An inner object exists once its asset is loaded.
		if (StaticLoadObject(UObject::StaticClass(), nullptr, *GetAssetPathString()) == nullptr)
		{
			return nullptr;
		}
		return ResolveObject();
	}
	return StaticLoadObject(UObject::StaticClass(), nullptr, *GetAssetPathString());
}

FSoftClassPath::FSoftClassPath(const UClass* Class)
{
	if (Class != nullptr)
	{
		SetPath(Class->GetPathName());
	}
}

UClass* FSoftClassPath::ResolveClass() const
{
	// The sub-path is left out, because a class is named by its package and asset alone.
	return IsNull() ? nullptr : UClass::FindClass(GetAssetPathString());
}

UClass* FSoftClassPath::TryLoadClass(const UClass* BaseClass) const
{
	return IsNull() ? nullptr : StaticLoadClass(BaseClass, nullptr, *GetAssetPathString());
}
