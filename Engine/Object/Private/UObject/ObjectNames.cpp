/*
 * Maps each pair of outer and name to the object holding that name there. MakeUniqueObjectName
 * only probes this map and reserves nothing, so a caller must add the name it was given before
 * asking for the same wanted name again.
 */
#include "UObject/ObjectNames.h"

#include "UObject/Class.h"

#include <unordered_map>

namespace
{
struct FObjectNameKey
{
	const UObject* Outer;
	FName Name;
	bool operator==(const FObjectNameKey& Other) const { return Outer == Other.Outer && Name == Other.Name; }
};

struct FObjectNameKeyHash
{
	size_t operator()(const FObjectNameKey& Key) const
	{
		return HashCombineFast(PointerHash(Key.Outer), GetTypeHash(Key.Name));
	}
};

std::unordered_map<FObjectNameKey, UObject*, FObjectNameKeyHash>& Names()
{
	// Never destroyed, like the object table it indexes.
	static auto* Map = new std::unordered_map<FObjectNameKey, UObject*, FObjectNameKeyHash>;
	return *Map;
}
} // namespace

namespace UE::Object::Private
{
UObject* FindObjectName(const UObject* Outer, FName Name)
{
	const auto It = Names().find(FObjectNameKey{Outer, Name});
	return It != Names().end() ? It->second : nullptr;
}

void AddObjectName(const UObject* Outer, FName Name, UObject* Object)
{
	// An existing entry for the pair is overwritten without a check.
	Names()[FObjectNameKey{Outer, Name}] = Object;
}

void RemoveObjectName(const UObject* Outer, FName Name, const UObject* Object)
{
	const auto It = Names().find(FObjectNameKey{Outer, Name});
	// If another object has since taken the name, the old holder's removal must leave the new
	// entry in place.
	if (It != Names().end() && It->second == Object)
	{
		Names().erase(It);
	}
}

FName MakeUniqueObjectName(const UObject* Outer, UClass* Class, FName Wanted)
{
	if (!Wanted.IsNone())
	{
		if (FindObjectName(Outer, Wanted) == nullptr)
		{
			return Wanted;
		}
		// Starts just past the wanted name's own number: stored number 4, printed "_3", tries 5,
		// printed "_4", first.
		for (int32 Number = Wanted.GetNumber() + 1;; ++Number)
		{
			const FName Candidate(Wanted, Number);
			if (FindObjectName(Outer, Candidate) == nullptr)
			{
				return Candidate;
			}
		}
	}
	// Without a class, the search begins at "Object_0" on each call.
	const FString Base = Class != nullptr ? Class->GetName() : FString(TEXT("Object"));
	for (int32 Fallback = 0;; ++Fallback)
	{
		// The stored number is one more than the printed one: "<Base>_0" is number 1.
		const FName Candidate(Base, (Class != nullptr ? Class->NextNameNumber() : Fallback) + 1);
		if (FindObjectName(Outer, Candidate) == nullptr)
		{
			return Candidate;
		}
	}
}
} // namespace UE::Object::Private
