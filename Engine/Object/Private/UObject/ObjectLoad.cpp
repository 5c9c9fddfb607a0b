// Loading assets and classes made from data by path (see AssetRegistry.h for the files).

#include "AssetRegistry/AssetRegistry.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Dom/JsonObject.h"
#include "Logging/LogMacros.h"
#include "Templates/SubclassOf.h"
#include "UObject/AssetLoading.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/ObjectJson.h"
#include "UObject/Package.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/UObjectGlobals.h"

#include <set>

// Turns path text into live objects and classes, taking what is already in memory first and
// reading the package's JSON file otherwise. StaticLoadObject reads the file, gets the class it
// names from StaticLoadClass, constructs the object and then applies the file's properties.
// StaticLoadClass looks script names up directly and sends other paths to LoadDataClass, which
// calls back into StaticLoadClass for the parent, so one request can read a chain of files. The
// reported failures, the files read ahead and the classes in load are function statics shared by
// all loads.
DEFINE_LOG_CATEGORY_STATIC(LogUObjectGlobals, Log, All);

namespace
{
bool IsQuiet(uint32 LoadFlags)
{
	return (LoadFlags & (LOAD_NoWarn | LOAD_Quiet)) != 0;
}

// The failures said so far, as their lines: a caller that asks again for what
// is missing uses its fallback without a new line each time.
TSet<FString>& ReportedFailures()
{
	static TSet<FString> Reported;
	return Reported;
}

void ReportFailure(uint32 LoadFlags, const TCHAR* What, const FString& Path, const FString& Reason)
{
	// A quiet failure is not remembered either, so a later request without the quiet flags still
	// gets its line.
	if (IsQuiet(LoadFlags))
	{
		return;
	}
	FString Line = FString::Printf(TEXT("Failed to load %s '%s': %s"), What, *Path, *Reason);
	bool bAlreadyReported = false;
	// The whole line is the key, so the same path failing for a new reason is logged again.
	ReportedFailures().Add(Line, &bAlreadyReported);
	if (!bAlreadyReported)
	{
		UE_LOG(LogUObjectGlobals, Warning, TEXT("%s"), *Line);
	}
}

// Files read ahead by asynchronous loads, by package name.
TMap<FString, TSharedPtr<FJsonObject>>& PreloadedFiles()
{
	static TMap<FString, TSharedPtr<FJsonObject>> Files;
	return Files;
}

bool ReadPackageFileForLoad(const FString& PackageName, TSharedPtr<FJsonObject>& OutFile, FString& OutError)
{
	if (TSharedPtr<FJsonObject>* Preloaded = PreloadedFiles().Find(PackageName))
	{
		// The file is copied out before Remove, which destroys the entry Preloaded points to. An
		// entry serves one load; the next load of that package goes to the registry.
		OutFile = *Preloaded;
		PreloadedFiles().Remove(PackageName);
		return true;
	}
	return FAssetRegistry::Get().ReadPackageFile(PackageName, OutFile, OutError);
}

// The object named by a path's asset and sub-path parts, walking inner objects by name.
UObject* FindByPath(const FSoftObjectPath& Path)
{
	UPackage* Package = FindPackage(*Path.GetLongPackageName());
	if (Package == nullptr)
	{
		return nullptr;
	}
	// FNAME_Find looks a name up without registering it, so asking for missing objects does not
	// grow the name table.
	UObject* Found =
	    StaticFindObjectFast(nullptr, Package, FName(Path.GetAssetName(), EFindName::FNAME_Find));
	TArray<FString> Parts;
	// For "/Game/A/B.B:C.D" the parts are C, sought inside B, then D, sought inside C. An empty
	// sub-path gives no parts and the asset itself is the answer.
	Path.GetSubPathString().ParseIntoArray(Parts, TEXT("."), true);
	for (const FString& Part : Parts)
	{
		if (Found == nullptr)
		{
			return nullptr;
		}
		Found = StaticFindObjectFast(nullptr, Found, FName(Part, EFindName::FNAME_Find));
	}
	return Found;
}

// Sets an asset's or a data class object's properties from its file; a value
// that does not read is a content fault, reported, and the rest still apply.
void ApplyProperties(UObject* Object, const TSharedPtr<FJsonObject>& File, const FString& Path)
{
	const TSharedPtr<FJsonObject>* Properties = nullptr;
	// A file without Properties is valid and leaves the object as it was constructed.
	if (!File->TryGetObjectField(TEXT("Properties"), Properties) || !Properties->IsValid())
	{
		return;
	}
	FString Error;
	if (!FObjectJson::SetProperties(Object, **Properties, Error))
	{
		UE_LOG(LogUObjectGlobals, Warning, TEXT("%s: %s; those keep their defaults"), *Path, *Error);
	}
}

// Classes whose files are being read, so that a parent chain that loops ends.
std::set<FString>& ClassesInLoad()
{
	static std::set<FString> InLoad;
	return InLoad;
}

UClass* LoadDataClass(const FSoftObjectPath& Path, uint32 LoadFlags)
{
	const FString PathText = Path.GetAssetPathString();
	// A class that is already known is returned before any file is read, so a repeated load does
	// not make it twice.
	if (UClass* Known = UClass::FindClass(PathText))
	{
		return Known;
	}
	if (!Path.IsAsset())
	{
		ReportFailure(LoadFlags, TEXT("class"), PathText, TEXT("a class is a package's own object"));
		return nullptr;
	}
	const FString PackageName = Path.GetLongPackageName();
	TSharedPtr<FJsonObject> File;
	FString Error;
	if (!ReadPackageFileForLoad(PackageName, File, Error))
	{
		ReportFailure(LoadFlags, TEXT("class"), PathText, Error);
		return nullptr;
	}
	FString ParentPath;
	if (!File->TryGetStringField(TEXT("ParentClass"), ParentPath) || ParentPath.IsEmpty())
	{
		ReportFailure(LoadFlags, TEXT("class"), PathText,
		              TEXT("the file holds no class (it names no ParentClass)"));
		return nullptr;
	}
	FString Short = PackageName;
	FString Left;
	// Package "/Game/A/B" gives Short "B" and then "B_C", so only "/Game/A/B.B_C" names its class.
	// The bare path "/Game/A/B" parses to asset "B" and is refused below.
	if (PackageName.Split(TEXT("/"), &Left, &Short, ESearchCase::CaseSensitive, ESearchDir::FromEnd))
	{
		Short = Short + TEXT("_C");
	}
	if (Path.GetAssetName() != Short)
	{
		ReportFailure(LoadFlags, TEXT("class"), PathText,
		              FString::Printf(TEXT("the package's class is called %s"), *Short));
		return nullptr;
	}
	// If A names parent B and B names parent A, loading A inserts A, then B, and the second insert
	// of A fails here. The null then travels back through B to A, ending the recursion.
	if (!ClassesInLoad().insert(PathText).second)
	{
		ReportFailure(LoadFlags, TEXT("class"), PathText, TEXT("its parent classes lead back to it"));
		return nullptr;
	}
	UClass* Parent = StaticLoadClass(UObject::StaticClass(), nullptr, *ParentPath, nullptr, LoadFlags);
	// Erased before the result is looked at, so a failed parent does not make the next try look
	// like a loop.
	ClassesInLoad().erase(PathText);
	if (Parent == nullptr)
	{
		ReportFailure(LoadFlags, TEXT("class"), PathText,
		              FString::Printf(TEXT("its parent class %s does not load"), *ParentPath));
		return nullptr;
	}
	UClass* Made = UClass::MakeDataClass(Parent, FName(Short), PackageName);
	if (Made == nullptr)
	{
		return nullptr;
	}
	// The lambda holds its own reference to the parsed file and a copy of the path, so both
	// outlive this call for as long as the class keeps the function.
	Made->SetDataDefaults([File, PathText](UObject* Object) { ApplyProperties(Object, File, PathText); });
	return Made;
}
} // namespace

void Vandrel::Assets::ForgetReportedLoadFailures()
{
	// Failures already logged will be logged once more if they happen again.
	ReportedFailures().Empty();
}

void Vandrel::Assets::AddPreloadedPackageFile(const FString& PackageName, const TSharedPtr<FJsonObject>& File)
{
	// A null file is not stored, because a stored entry counts as a successful read and the
	// loaders use the file without checking it.
	if (File.IsValid())
	{
		PreloadedFiles().Add(PackageName, File);
	}
}

void Vandrel::Assets::DropPreloadedPackageFile(const FString& PackageName)
{
	PreloadedFiles().Remove(PackageName);
}

UObject* StaticFindObject(const UClass* Class, UObject* InOuter, const TCHAR* Name, bool ExactClass)
{
	if (Name == nullptr)
	{
		return nullptr;
	}
	UObject* Found = nullptr;
	const FString Text(Name);
	// A relative name is one object directly inside InOuter; its dots are not walked as a
	// sub-path. A name starting with "/" is a full path and InOuter is ignored.
	if (InOuter != nullptr && !Text.StartsWith(TEXT("/")))
	{
		Found = StaticFindObjectFast(nullptr, InOuter, FName(Text, EFindName::FNAME_Find));
	}
	else
	{
		const FSoftObjectPath Path(Text);
		Found = Path.IsValid() ? FindByPath(Path) : nullptr;
	}
	// A null Class finds nothing, rather than an object of any class, and an object that is no
	// longer valid counts as missing.
	if (Found == nullptr || !IsValid(Found) || Class == nullptr)
	{
		return nullptr;
	}
	const bool bClassMatches = ExactClass ? Found->GetClass() == Class : Found->IsA(Class);
	return bClassMatches ? Found : nullptr;
}

UObject* StaticLoadObject(const UClass* Class, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename,
                          uint32 LoadFlags)
{
	// A null name becomes empty text, which can be put in a report and is later refused as a path.
	const FString Text(Name != nullptr ? Name : TEXT(""));
	if (Class == nullptr)
	{
		ReportFailure(LoadFlags, TEXT("object"), Text, TEXT("no class was asked for"));
		return nullptr;
	}
	// A relative name is only looked up inside InOuter; this branch never reads a file.
	if (InOuter != nullptr && !Text.StartsWith(TEXT("/")))
	{
		UObject* Inner = StaticFindObject(Class, InOuter, *Text);
		if (Inner == nullptr)
		{
			ReportFailure(LoadFlags, TEXT("object"), Text,
			              FString::Printf(TEXT("%s has no %s of that name"), *InOuter->GetPathName(),
			                              *Class->GetName()));
		}
		return Inner;
	}
	const FSoftObjectPath Path(Text);
	if (!Path.IsValid())
	{
		ReportFailure(LoadFlags, TEXT("object"), Text, TEXT("it is not a path like /Game/Folder/Name.Name"));
		return nullptr;
	}
	const FString PathText = Path.ToString();
	if (UObject* Existing = FindByPath(Path))
	{
		if (!Existing->IsA(Class))
		{
			ReportFailure(LoadFlags, TEXT("object"), PathText,
			              FString::Printf(TEXT("it is a %s, not a %s"), *Existing->GetClass()->GetName(),
			                              *Class->GetName()));
			return nullptr;
		}
		// An object that is present but no longer valid gives null without a report. The file is
		// not read again while that object still holds the name.
		return IsValid(Existing) ? Existing : nullptr;
	}
	// For "/Game/A/B.B:C" this loads "/Game/A/B.B" first and then looks for C in memory. The
	// nested call asks for plain UObject because Class describes the inner object, not the asset.
	if (!Path.GetSubPathString().IsEmpty())
	{
		// Inner objects come with their asset.
		if (StaticLoadObject(UObject::StaticClass(), nullptr, *Path.GetAssetPathString(), nullptr,
		                     LoadFlags) == nullptr)
		{
			return nullptr;
		}
		UObject* Inner = StaticFindObject(Class, nullptr, *PathText);
		if (Inner == nullptr)
		{
			ReportFailure(LoadFlags, TEXT("object"), PathText, TEXT("the asset has no such inner object"));
		}
		return Inner;
	}

	const FString PackageName = Path.GetLongPackageName();
	TSharedPtr<FJsonObject> File;
	FString Error;
	if (!ReadPackageFileForLoad(PackageName, File, Error))
	{
		ReportFailure(LoadFlags, TEXT("object"), PathText, Error);
		return nullptr;
	}
	FString ClassPath;
	if (!File->TryGetStringField(TEXT("Class"), ClassPath) || ClassPath.IsEmpty())
	{
		// ParentClass marks a file that describes a class, so the report can say which kind of
		// load fits.
		ReportFailure(LoadFlags, TEXT("object"), PathText,
		              File->HasField(TEXT("ParentClass"))
		                  ? FString(TEXT("the package holds a class; load it as a class"))
		                  : FString(TEXT("the file names no Class")));
		return nullptr;
	}
	FString Short = PackageName;
	FString Left;
	// Package "/Game/A/B" must hold "B", so a path such as "/Game/A/B.X" is refused even though
	// its file exists.
	PackageName.Split(TEXT("/"), &Left, &Short, ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	if (Path.GetAssetName() != Short)
	{
		ReportFailure(LoadFlags, TEXT("object"), PathText,
		              FString::Printf(TEXT("the package's object is called %s"), *Short));
		return nullptr;
	}
	// Loaded quietly so that a bad class gives one line, the report below that names the asset.
	// The class may itself be made from data, in which case this reads further files.
	UClass* FileClass = StaticLoadClass(UObject::StaticClass(), nullptr, *ClassPath, nullptr, LOAD_Quiet);
	if (FileClass == nullptr)
	{
		ReportFailure(LoadFlags, TEXT("object"), PathText,
		              FString::Printf(TEXT("its class %s is unknown"), *ClassPath));
		return nullptr;
	}
	if (!FileClass->IsChildOf(Class))
	{
		ReportFailure(
		    LoadFlags, TEXT("object"), PathText,
		    FString::Printf(TEXT("it is a %s, not a %s"), *FileClass->GetName(), *Class->GetName()));
		return nullptr;
	}
	if (!FileClass->CanCreateObjects())
	{
		ReportFailure(LoadFlags, TEXT("object"), PathText,
		              FString::Printf(TEXT("its class %s makes no objects"), *FileClass->GetName()));
		return nullptr;
	}
	// The package is created only after the file, name and class have passed, so a refused load
	// leaves no empty package behind.
	UPackage* Package = CreatePackage(*PackageName);
	UObject* Object = StaticConstructObject({FileClass, Package, FName(Short), RF_Public});
	if (Object == nullptr)
	{
		ReportFailure(LoadFlags, TEXT("object"), PathText, TEXT("it could not be made"));
		return nullptr;
	}
	// Applied after construction, so the file's values replace those the object was constructed
	// with. A value that fails to read does not fail the load.
	ApplyProperties(Object, File, PathText);
	return Object;
}

UClass* StaticLoadClass(const UClass* BaseClass, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename,
                        uint32 LoadFlags)
{
	const FString Text(Name != nullptr ? Name : TEXT(""));
	UClass* Class = nullptr;
	const FSoftObjectPath Path(Text);
	// Script paths, and text that is not a path at all such as a bare class name, can only match a
	// class that already exists.
	if (Text.StartsWith(TEXT("/Script/")) || !Path.IsValid())
	{
		Class = UClass::FindClass(Path.IsValid() ? Path.GetAssetPathString() : Text);
		if (Class == nullptr)
		{
			ReportFailure(LoadFlags, TEXT("class"), Text, TEXT("no class has that name"));
			return nullptr;
		}
	}
	else
	{
		Class = LoadDataClass(Path, LoadFlags);
		// LoadDataClass reports its own failures, so nothing is added here.
		if (Class == nullptr)
		{
			return nullptr;
		}
	}
	// A null BaseClass accepts any class.
	if (BaseClass != nullptr && !Class->IsChildOf(BaseClass))
	{
		ReportFailure(
		    LoadFlags, TEXT("class"), Text,
		    FString::Printf(TEXT("%s does not derive from %s"), *Class->GetName(), *BaseClass->GetName()));
		return nullptr;
	}
	return Class;
}

UClass* UE::Records::Private::FindOrLoadClass(const FString& Path)
{
	if (UClass* Found = UClass::FindClass(Path))
	{
		return Found;
	}
	// A class named from data may be another data file's, not made yet.
	if (Path.StartsWith(TEXT("/")) && !Path.StartsWith(TEXT("/Script/")))
	{
		// LOAD_None leaves reporting on, so a data class that fails to load is logged, while an
		// unknown script or bare name below returns null silently.
		return StaticLoadClass(UObject::StaticClass(), nullptr, *Path, nullptr, LOAD_None);
	}
	return nullptr;
}
