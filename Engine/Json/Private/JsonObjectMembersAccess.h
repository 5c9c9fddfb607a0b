#pragma once

#include "Dom/JsonObjectMembers.h"
#include "JsonArena.h"

#include <new>

// What the reader does to the members of the objects it makes: their storage
// comes from the document's arena and their names from the document's name
// table, and a member is appended without the search Add makes when the
// reader has told repeats apart itself.
struct FJsonObjectMembersAccess
{
	// Room in the document for Size members. Called while the document is
	// being read, once per object, before any member is added.
	static void StartInDocument(FJsonObjectMembers& Members, FJsonArena* Arena, int32 Size)
	{
		if (Size <= 0)
		{
			return;
		}
		Members.Entries = static_cast<FJsonObjectMembers::FEntry*>(
		    Arena->Allocate(sizeof(FJsonObjectMembers::FEntry) * static_cast<size_t>(Size),
		                    alignof(FJsonObjectMembers::FEntry)));
		Members.Capacity = Size;
		Members.bDocumentStorage = true;
		Members.Document = Arena;
	}

	// Name is one of the document's names, matching none present.
	static void AppendNew(FJsonObjectMembers& Members, const FString* Name, TSharedPtr<FJsonValue>&& Value)
	{
		Members.Append(reinterpret_cast<uintptr_t>(Name), std::move(Value));
	}

	// A later member of the same name (in any case): its name and value, in
	// the earlier one's place.
	static void Replace(FJsonObjectMembers& Members, int32 Position, const FString* Name,
	                    TSharedPtr<FJsonValue>&& Value)
	{
		Members.SetName(Position, reinterpret_cast<uintptr_t>(Name));
		Members.Entries[Position].Value = std::move(Value);
	}

	static int32 FindPosition(const FJsonObjectMembers& Members, const FString& Name)
	{
		return Members.FindPosition(Name);
	}
};
