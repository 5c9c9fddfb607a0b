#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/Pair.h"
#include "Templates/SharedPointer.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class FJsonValue;
class FJsonArena;
struct FJsonObjectMembersAccess;

// One member as an object's members are walked: its name and its value, both
// by reference into the object. Read it as a map's pair (.Key, .Value, or a
// structured binding); it converts to a TPair copy where one is wanted.
template <typename ValuePointerType> struct TJsonMemberRef
{
	const FString& Key;
	ValuePointerType& Value;

	operator TPair<FString, TSharedPtr<FJsonValue>>() const { return {Key, Value}; }
};

// The members of a JSON object, in the order they were first added (or read),
// with the map operations the DOM's users call on them. Names match ignoring
// ASCII case, as FString's operator== does; Add with a name already present
// replaces that member's name and value in its place; Remove keeps the order
// of the rest. Pointers from Find stay valid until the next Add of a new name,
// Remove, Reserve or Empty.
//
// A member is a name pointer and a value (24 bytes). The names of a read
// document are held once per document, in its memory, and shared by all its
// objects (which keep that memory alive, also when copied or moved out of the
// document); a name added by a caller is owned by the object it was added to.
class FJsonObjectMembers
{
	struct FEntry
	{
		// A name of the document, or one this object owns (low bit set).
		uintptr_t Name;
		TSharedPtr<FJsonValue> Value;
	};

	static const FString& NameOf(const FEntry& Entry)
	{
		return *reinterpret_cast<const FString*>(Entry.Name & ~uintptr_t(1));
	}

	template <typename EntryType, typename ValuePointerType> class TIterator
	{
	public:
		explicit TIterator(EntryType* InAt) : At(InAt) {}
		TJsonMemberRef<ValuePointerType> operator*() const { return {NameOf(*At), At->Value}; }
		TIterator& operator++()
		{
			++At;
			return *this;
		}
		bool operator==(const TIterator& Other) const { return At == Other.At; }
		bool operator!=(const TIterator& Other) const { return At != Other.At; }

	private:
		EntryType* At;
	};

public:
	using FIterator = TIterator<FEntry, TSharedPtr<FJsonValue>>;
	using FConstIterator = TIterator<const FEntry, const TSharedPtr<FJsonValue>>;

	FJsonObjectMembers() = default;
	FJsonObjectMembers(const FJsonObjectMembers& Other);
	FJsonObjectMembers(FJsonObjectMembers&& Other) noexcept;
	FJsonObjectMembers& operator=(const FJsonObjectMembers& Other);
	FJsonObjectMembers& operator=(FJsonObjectMembers&& Other) noexcept;
	~FJsonObjectMembers();

	int32 Num() const { return Count; }
	bool IsEmpty() const { return Count == 0; }

	// Sets the member named Key (in any case), replacing its name and value in
	// its place, or appends it.
	TSharedPtr<FJsonValue>& Add(const FString& Key, TSharedPtr<FJsonValue> Value);
	// The value of the member named Key, or nullptr.
	TSharedPtr<FJsonValue>* Find(const FString& Key);
	const TSharedPtr<FJsonValue>* Find(const FString& Key) const;
	// A copy of the value of Key, or a null pointer.
	TSharedPtr<FJsonValue> FindRef(const FString& Key) const;
	bool Contains(const FString& Key) const { return FindPosition(Key) != INDEX_NONE; }
	// Removes the member named Key; returns how many were removed (0 or 1).
	int32 Remove(const FString& Key);

	// Fills OutKeys with the names in order; returns the count.
	int32 GetKeys(TArray<FString>& OutKeys) const;
	TArray<FString> GetKeys() const;

	void Reserve(int32 Number);
	// Removes every member.
	void Empty(int32 Slack = 0);
	void Reset() { Empty(); }

	FIterator begin() { return FIterator(Entries); }
	FIterator end() { return FIterator(Entries + Count); }
	FConstIterator begin() const { return FConstIterator(Entries); }
	FConstIterator end() const { return FConstIterator(Entries + Count); }

private:
	friend struct FJsonObjectMembersAccess;

	// Past this many members a hash index finds names; below it comparing
	// them in order is cheaper.
	static constexpr int32 LinearLimit = 8;
	using FIndex = std::unordered_multimap<uint32, int32>;

	int32 FindPosition(const FString& Key) const;
	// Appends a member whose name matches none present.
	void Append(uintptr_t Name, TSharedPtr<FJsonValue>&& Value);
	// Replaces the name (releasing an owned one) of the member at Position.
	void SetName(int32 Position, uintptr_t Name);
	void Grow(int32 AtLeast);
	void Rehash();
	// Releases every member, the storage and the document's memory.
	void Clear();

	FEntry* Entries = nullptr;
	int32 Count = 0;
	int32 Capacity = 0;
	// The document whose names (and maybe storage) the members use; counted.
	FJsonArena* Document = nullptr;
	std::unique_ptr<FIndex> Index;
	// The entries live in the document's memory (never freed on their own).
	bool bDocumentStorage = false;
};
