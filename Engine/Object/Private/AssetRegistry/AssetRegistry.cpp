/*
 * Maps package names such as /Game/Folder/Name to JSON files on disk and describes the assets in
 * them without loading any object. A name is split into root and rest and checked character by
 * character before a file name is built from it. Lookups by object path and by folder both end in
 * DescribePackage, which reads and parses the file again on every call, as nothing is cached here.
 * The content folders and overlays are the shared state, and each change to them also clears the
 * list of load failures already reported.
 */
#include "AssetRegistry/AssetRegistry.h"

#include "Dom/JsonObject.h"
#include "HAL/FileManager.h"
#include "Misc/CString.h"
#include "Misc/Char.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UObject/AssetLoading.h"

namespace
{
const TCHAR* const GameRoot = TEXT("/Game/");
const TCHAR* const EngineRoot = TEXT("/Engine/");
// The effects plug-in's own content, mounted as the engine mounts a plug-in's.
const TCHAR* const NiagaraRoot = TEXT("/Niagara/");

// The dot is left out on purpose: a part can then never be "..", so a checked name cannot climb
// out of its content folder.
bool IsNameCharacter(TCHAR Character)
{
	return FChar::IsAlnum(Character) || Character == TEXT('_') || Character == TEXT('-');
}

// "/Game/Folder/Name" -> the root ("/Game/") and the rest ("Folder/Name").
bool SplitRoot(const FString& PackageName, FString& OutRoot, FString& OutRest)
{
	for (const TCHAR* Root : {GameRoot, EngineRoot, NiagaraRoot})
	{
		// The case must match: "/game/Name" has no root here and is refused.
		if (PackageName.StartsWith(Root, ESearchCase::CaseSensitive))
		{
			OutRoot = Root;
			OutRest = PackageName.RightChop(FCString::Strlen(Root));
			return true;
		}
	}
	return false;
}

// Accepts non-empty parts joined by single slashes. "A/B" passes; "A//B" fails at the second
// slash, where bPartStart is still true; "A/" passes the loop but fails at the return, as its last
// part never began.
bool IsValidRelativePath(const FString& Rest)
{
	if (Rest.IsEmpty())
	{
		return false;
	}
	bool bPartStart = true;
	for (int32 Index = 0; Index < Rest.Len(); ++Index)
	{
		const TCHAR Character = Rest[Index];
		if (Character == TEXT('/'))
		{
			if (bPartStart)
			{
				return false;
			}
			bPartStart = true;
			continue;
		}
		if (!IsNameCharacter(Character))
		{
			return false;
		}
		bPartStart = false;
	}
	return !bPartStart;
}

FString ShortName(const FString& PackageName)
{
	FString Left;
	FString Right;
	return PackageName.Split(TEXT("/"), &Left, &Right, ESearchCase::CaseSensitive, ESearchDir::FromEnd)
	           ? Right
	           : PackageName;
}
} // namespace

// For package /Game/Fuzz/Asset this gives "/Game/Fuzz/Asset.Asset", or "/Game/Fuzz/Asset.Asset_C"
// when the file describes a class.
FString FAssetData::GetObjectPathString() const
{
	if (!IsValid())
	{
		return FString();
	}
	return PackageName.ToString() + TEXT(".") + AssetName.ToString();
}

FAssetRegistry& FAssetRegistry::Get()
{
	static FAssetRegistry Registry;
	return Registry;
}

// Root must be written as SplitRoot returns it, with both slashes ("/Game/"), or lookups will not
// find it. An empty Dir removes the setting, which brings back the default folder.
void FAssetRegistry::SetContentDir(const FString& Root, const FString& Dir)
{
	// Other content, other faults: each is reported afresh.
	Vandrel::Assets::ForgetReportedLoadFailures();
	if (Dir.IsEmpty())
	{
		ContentDirs.Remove(Root);
		return;
	}
	FString Normalized = Dir;
	FPaths::NormalizeDirectoryName(Normalized);
	// Normalizing first and then adding the slash stores "Content" and "Content/" alike, as
	// "Content/".
	ContentDirs.Add(Root, Normalized + TEXT("/"));
}

void FAssetRegistry::ResetContentDirs()
{
	Vandrel::Assets::ForgetReportedLoadFailures();
	ContentDirs.Empty();
	ContentOverlays.Empty();
}

void FAssetRegistry::SetContentOverlay(const FString& Root, const FString& Dir)
{
	Vandrel::Assets::ForgetReportedLoadFailures();
	if (Dir.IsEmpty())
	{
		ContentOverlays.Remove(Root);
		return;
	}
	FString Normalized = Dir;
	FPaths::NormalizeDirectoryName(Normalized);
	ContentOverlays.Add(Root, Normalized + TEXT("/"));
}

// A folder that was set wins over the default one; an unknown root gives an empty string.
FString FAssetRegistry::GetContentDir(const FString& Root) const
{
	if (const FString* Set = ContentDirs.Find(Root))
	{
		return *Set;
	}
	if (Root == GameRoot)
	{
		return FPaths::ProjectContentDir();
	}
	if (Root == EngineRoot)
	{
		return FPaths::Combine(FPaths::ProjectDir(), TEXT("Engine/Content/"));
	}
	if (Root == NiagaraRoot)
	{
		return FPaths::Combine(FPaths::ProjectDir(), TEXT("Engine/Plugins/Niagara/Content/"));
	}
	return FString();
}

bool FAssetRegistry::IsValidPackageName(const FString& PackageName)
{
	FString Root;
	FString Rest;
	return SplitRoot(PackageName, Root, Rest) && IsValidRelativePath(Rest);
}

// True means the name is well formed, not that the file exists. On false OutFilename is left as it
// was.
bool FAssetRegistry::GetFilenameForPackage(const FString& PackageName, FString& OutFilename) const
{
	FString Root;
	FString Rest;
	if (!SplitRoot(PackageName, Root, Rest) || !IsValidRelativePath(Rest))
	{
		return false;
	}
	if (const FString* Overlay = ContentOverlays.Find(Root))
	{
		const FString Laid = FPaths::Combine(*Overlay, Rest + TEXT(".json"));
		// The overlay is tried file by file, so a package it lacks still comes from the content
		// folder.
		if (FPaths::FileExists(Laid))
		{
			OutFilename = Laid;
			return true;
		}
	}
	OutFilename = FPaths::Combine(GetContentDir(Root), Rest + TEXT(".json"));
	return true;
}

bool FAssetRegistry::ReadPackageFile(const FString& PackageName, TSharedPtr<FJsonObject>& OutObject,
                                     FString& OutError) const
{
	FString Filename;
	if (!GetFilenameForPackage(PackageName, Filename))
	{
		OutError = FString::Printf(TEXT("%s is not a package name like /Game/Folder/Name"), *PackageName);
		return false;
	}
	return Vandrel::Assets::ParsePackageFile(Filename, OutObject, OutError);
}

// Takes a finished file name and uses no registry state, which lets the streaming code call it on
// a pool thread. OutObject is set only on success, OutError only on failure.
bool Vandrel::Assets::ParsePackageFile(const FString& Filename, TSharedPtr<FJsonObject>& OutObject,
                                       FString& OutError)
{
	if (!FPaths::FileExists(Filename))
	{
		OutError = FString::Printf(TEXT("there is no file %s"), *Filename);
		return false;
	}
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Filename))
	{
		OutError = FString::Printf(TEXT("%s could not be read"), *Filename);
		return false;
	}
	const TSharedRef<TJsonReader<TCHAR>> Reader = TJsonReaderFactory<TCHAR>::Create(Text);
	TSharedPtr<FJsonObject> Parsed;
	if (!FJsonSerializer::Deserialize(Reader, Parsed) || !Parsed.IsValid())
	{
		OutError =
		    FString::Printf(TEXT("%s is not a JSON object: %s"), *Filename, *Reader->GetErrorMessage());
		return false;
	}
	OutObject = Parsed;
	return true;
}

bool FAssetRegistry::DescribePackage(const FString& PackageName, FAssetData& OutData) const
{
	TSharedPtr<FJsonObject> File;
	FString Error;
	if (!ReadPackageFile(PackageName, File, Error))
	{
		return false;
	}
	FString ClassPath;
	FString ParentPath;
	const bool bHasClass = File->TryGetStringField(TEXT("Class"), ClassPath) && !ClassPath.IsEmpty();
	const bool bHasParent = File->TryGetStringField(TEXT("ParentClass"), ParentPath) && !ParentPath.IsEmpty();
	// The flags are equal when both fields are given or neither is; an empty string counts as not
	// given.
	if (bHasClass == bHasParent)
	{
		// An asset names its class or (a class made from data) its parent, never both.
		return false;
	}
	const FString Short = ShortName(PackageName);
	OutData.PackageName = FName(PackageName);
	// The extra 1 drops the slash: "/Game/Fuzz/Asset" less 5 + 1 characters leaves "/Game/Fuzz".
	OutData.PackagePath = FName(PackageName.LeftChop(Short.Len() + 1));
	OutData.AssetName = FName(bHasParent ? Short + TEXT("_C") : Short);
	OutData.AssetClassPath = bHasParent ? FString(TEXT("/Script/CoreUObject.Class")) : ClassPath;
	OutData.ParentClassPath = ParentPath;
	return true;
}

// The asset name must match too: "/Game/Fuzz/Asset.Other" gives empty data even though the
// package's file is there.
FAssetData FAssetRegistry::GetAssetByObjectPath(const FSoftObjectPath& Path) const
{
	FAssetData Data;
	if (!Path.IsAsset() || !DescribePackage(Path.GetLongPackageName(), Data) ||
	    Data.AssetName.ToString() != Path.GetAssetName())
	{
		return FAssetData();
	}
	return Data;
}

// Costs as much as fetching the data, since the file is read and parsed for it.
bool FAssetRegistry::DoesAssetExist(const FSoftObjectPath& Path) const
{
	return GetAssetByObjectPath(Path).IsValid();
}

// Appends to OutAssets without emptying it. False means the path is malformed; a folder where
// nothing is found still returns true.
bool FAssetRegistry::GetAssetsByPath(FName PackagePath, TArray<FAssetData>& OutAssets, bool bRecursive) const
{
	FString Folder = PackagePath.ToString();
	while (Folder.EndsWith(TEXT("/")))
	{
		Folder.LeftChopInline(1);
	}
	FString Root;
	FString Rest;
	const FString WithSlash = Folder + TEXT("/");
	// A bare root leaves Rest empty, which IsValidRelativePath refuses, so it is let through
	// separately.
	const bool bIsRoot = WithSlash == GameRoot || WithSlash == EngineRoot;
	if (!SplitRoot(WithSlash, Root, Rest) || (!bIsRoot && !IsValidRelativePath(Rest.LeftChop(1))))
	{
		return false;
	}
	const FString Directory = FPaths::Combine(GetContentDir(Root), Rest);
	TArray<FString> Files;
	if (bRecursive)
	{
		IFileManager::Get().FindFilesRecursive(Files, *Directory, TEXT("*.json"), true, false);
	}
	else
	{
		IFileManager::Get().FindFiles(Files, *Directory, TEXT(".json"));
		for (FString& File : Files)
		{
			// FindFiles gives bare file names, while the loop below needs whole paths, as the
			// recursive search gives them.
			File = FPaths::Combine(Directory, File);
		}
	}
	FString ContentRoot = GetContentDir(Root);
	FPaths::NormalizeDirectoryName(ContentRoot);
	// Sorting keeps the result's order independent of the file system's.
	Files.Sort();
	for (FString File : Files)
	{
		FPaths::NormalizeFilename(File);
		if (!File.StartsWith(ContentRoot + TEXT("/")))
		{
			continue;
		}
		// Cuts the content folder and its slash from the front and the 5 characters of ".json"
		// from the end, leaving for instance "Fuzz/Asset".
		const FString Relative = File.RightChop(ContentRoot.Len() + 1).LeftChop(5);
		FAssetData Data;
		// Files with other characters in their names, or that do not describe an asset, are passed
		// over silently.
		if (IsValidRelativePath(Relative) && DescribePackage(Root + Relative, Data))
		{
			OutAssets.Add(std::move(Data));
		}
	}
	return true;
}
