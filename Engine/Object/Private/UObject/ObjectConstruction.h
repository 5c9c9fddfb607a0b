#pragma once

// The construction under way: NewObject pushes one, and the UObject base
// constructor takes it. Nested constructions (sub-objects made in a
// constructor) push their own on top.

#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

struct FObjectConstruction
{
	UClass* Class = nullptr;
	UObject* Outer = nullptr;
	FName Name;
	EObjectFlags Flags = RF_NoFlags;
	FObjectInitializer Initializer;
	bool bTaken = false;

	// The innermost construction not yet taken by a UObject constructor, or null.
	static FObjectConstruction* Pending();
	static FObjectConstruction* Innermost();
	static void Push(FObjectConstruction* Construction);
	static void Pop();

	// Called by the UObject constructor with the construction it took (or null).
	static void Attach(UObject* Object, FObjectConstruction* Construction);
	// Called when an object leaves the table (destruction or direct delete).
	static void Detach(UObject* Object);
};
