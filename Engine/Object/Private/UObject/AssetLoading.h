#pragma once

// What the loaders of the object module share beyond the public headers.

#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"

class FJsonObject;

namespace Vandrel::Assets
{
// Load failures are reported once per path and fault; the content folders
// changing starts the count afresh. Game thread only.
void ForgetReportedLoadFailures();

// A package's file read and parsed ahead (off the game thread); the next load
// of the package takes it instead of reading the file again. Game thread only.
void AddPreloadedPackageFile(const FString& PackageName, const TSharedPtr<FJsonObject>& File);
// Drops what was read ahead for the package and was not loaded.
void DropPreloadedPackageFile(const FString& PackageName);

// Reads and parses a package's file as FAssetRegistry::ReadPackageFile does,
// touching nothing shared, so any thread may call it.
bool ParsePackageFile(const FString& Filename, TSharedPtr<FJsonObject>& OutObject, FString& OutError);
} // namespace Vandrel::Assets
