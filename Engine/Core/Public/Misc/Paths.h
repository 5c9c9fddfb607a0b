#pragma once

#include "Containers/UnrealString.h"

// Path text helpers and the project's folders. Paths use '/' and folder paths
// returned here end with '/'.
//
// The project folder is, unless a test or program sets it: the current working
// folder when it holds a Config/ folder, else the folder the build was made from
// (VANDREL_PROJECT_DIR).
class FPaths
{
public:
	static FString ProjectDir();
	static FString ProjectConfigDir();             // <project>/Config/
	static FString ProjectContentDir();            // <project>/Content/
	static FString ProjectSavedDir();              // <project>/Saved/
	static FString ProjectLogDir();                // <project>/Saved/Logs/
	static FString GeneratedConfigDir();           // <project>/Saved/Config/
	static FString ProjectPersistentDownloadDir(); // <project>/Saved/PersistentDownloadDir/

	// Points every project folder at Dir (made absolute, '/' added) until reset.
	static void SetProjectDir(const FString& Dir);
	// Back to the default rule above.
	static void ResetProjectDir();

	// Joins parts with exactly one '/' between them; empty parts are skipped.
	template <typename... PathTypes> static FString Combine(const FString& First, const PathTypes&... Rest)
	{
		FString Result = First;
		(AppendPart(Result, FString(Rest)), ...);
		return Result;
	}

	// "Dir/Name.ext" -> "Name.ext"
	static FString GetCleanFilename(const FString& Path);
	// "Dir/Name.ext" -> "Name" (or "Dir/Name" when bRemovePath is false)
	static FString GetBaseFilename(const FString& Path, bool bRemovePath = true);
	// "Dir/Name.ext" -> "ext" (".ext" with bIncludeDot); "" without an extension
	static FString GetExtension(const FString& Path, bool bIncludeDot = false);
	// "Dir/Sub/Name.ext" -> "Dir/Sub"
	static FString GetPath(const FString& Path);
	// Back-slashes become '/'.
	static void NormalizeFilename(FString& Path);
	// As NormalizeFilename, and a trailing '/' is removed (except from "/").
	static void NormalizeDirectoryName(FString& Path);
	static bool IsRelative(const FString& Path);
	// Relative paths are taken from the current working folder; "." and ".."
	// parts are resolved.
	static FString ConvertRelativePathToFull(const FString& Path);
	static FString ConvertRelativePathToFull(const FString& BasePath, const FString& Path);
	static bool FileExists(const FString& Path);
	static bool DirectoryExists(const FString& Path);

private:
	static void AppendPart(FString& Result, const FString& Part);
};
