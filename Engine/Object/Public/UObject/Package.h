#pragma once

// UPackage: the outermost object of a chain. Packages have no outer; their
// names are paths such as "/Engine/Transient" or "/Game/Maps/Dezazar".

#include "UObject/Object.h"

class UPackage : public UObject
{
	DECLARE_VANDREL_CLASS(UPackage, UObject)
};

// The package called PackageName, made when it does not exist yet.
UPackage* CreatePackage(const TCHAR* PackageName);
// The package called PackageName, or null.
UPackage* FindPackage(const TCHAR* PackageName);
