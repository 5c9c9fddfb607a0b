#pragma once

// The asset registry: which assets exist, of what class, and where their data
// files are. One file per asset: the package "/Game/Folder/Name" is the file
// Content/Folder/Name.json under the project. "/Engine/..." packages live in
// Engine/Content/ of the project, "/Niagara/..." (the effects plug-in's) in
// Engine/Plugins/Niagara/Content/. The content folders can be pointed
// elsewhere (tests use fixture folders).
//
// An asset file is one JSON object:
//   {"Class": "/Script/Module.Class", "Properties": {"Name": value, ...}}
// A class made from data (a Blueprint's generated class) names its parent
// instead, and its class is called "<Name>_C":
//   {"ParentClass": "/Script/Module.Class", "Properties": {...}}
// where the properties are the values its objects start with.
//
// Package names are letters, digits, '_' and '-' between slashes; anything
// else (dots, "..", backslashes, empty parts) names no file.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "UObject/SoftObjectPath.h"

class FJsonObject;

struct FAssetData
{
	// "/Game/Folder/Name".
	FName PackageName;
	// "/Game/Folder".
	FName PackagePath;
	// "Name", or "Name_C" for a class made from data.
	FName AssetName;
	// The class of the asset's object ("/Script/Module.Class"); for a class made
	// from data "/Script/CoreUObject.Class".
	FString AssetClassPath;
	// For a class made from data: its parent's path.
	FString ParentClassPath;

	bool IsValid() const { return !PackageName.IsNone(); }
	// "/Game/Folder/Name.Name".
	FString GetObjectPathString() const;
	FSoftObjectPath GetSoftObjectPath() const { return FSoftObjectPath(GetObjectPathString()); }
	bool IsClass() const { return !ParentClassPath.IsEmpty(); }
};

class FAssetRegistry
{
public:
	static FAssetRegistry& Get();

	// Where the packages under Root ("/Game/", "/Engine/" or "/Niagara/") are
	// read from. An empty Dir puts the root back to the project's folder.
	void SetContentDir(const FString& Root, const FString& Dir);
	void ResetContentDirs();
	FString GetContentDir(const FString& Root) const;
	// A folder laid over a root for tests: a package whose file is there is read
	// from it, every other one from the root's folder (listing a folder ignores
	// it). An empty Dir lifts it; ResetContentDirs lifts every one.
	void SetContentOverlay(const FString& Root, const FString& Dir);

	// The data file of PackageName; false for a malformed name or unknown root.
	bool GetFilenameForPackage(const FString& PackageName, FString& OutFilename) const;
	// True when the package name is well formed under a known root.
	static bool IsValidPackageName(const FString& PackageName);

	// Whether the asset's file exists and names the asset's object.
	bool DoesAssetExist(const FSoftObjectPath& Path) const;
	// The asset's description, or one that is not IsValid().
	FAssetData GetAssetByObjectPath(const FSoftObjectPath& Path) const;
	// Every asset in the folder (and its sub-folders when bRecursive), by package name.
	bool GetAssetsByPath(FName PackagePath, TArray<FAssetData>& OutAssets, bool bRecursive = false) const;

	// Reads and parses a package's file. False with OutError: malformed name,
	// missing file, unreadable or not a JSON object.
	bool ReadPackageFile(const FString& PackageName, TSharedPtr<FJsonObject>& OutObject,
	                     FString& OutError) const;

private:
	bool DescribePackage(const FString& PackageName, FAssetData& OutData) const;

	TMap<FString, FString> ContentDirs;
	TMap<FString, FString> ContentOverlays;
};
