/*
 * Keeps an object's members in one array in the order they were added, with a hash index from name
 * to position once there are more than LinearLimit. Storage and names come either from the heap or
 * from a document's arena, and a flag and a tag bit record which, so that only heap memory is
 * freed here. Whatever changes positions must call Rehash afterwards, and the arena must stay
 * referenced while entries, names or values may lie in it.
 */
#include "Dom/JsonObjectMembers.h"

#include "Dom/JsonValue.h"
#include "JsonArena.h"

#include <new>
#include <utility>

namespace
{
// An FString is aligned to more than one byte, so the lowest bit of its address is free to mark a
// heap name that this container must delete.
constexpr uintptr_t OwnedName = 1;

uintptr_t OwnName(const FString& Name)
{
	return reinterpret_cast<uintptr_t>(new FString(Name)) | OwnedName;
}

void ReleaseName(uintptr_t Name)
{
	// A name without the mark belongs to the document and is left alone.
	if (Name & OwnedName)
	{
		delete reinterpret_cast<FString*>(Name & ~OwnedName);
	}
}
} // namespace

// Values are shared with Other, not cloned. Heap names are duplicated because each container
// deletes its own; document names are copied as pointers, which is why the copy takes its own
// reference to the document first.
FJsonObjectMembers::FJsonObjectMembers(const FJsonObjectMembers& Other)
{
	if (Other.Count == 0)
	{
		return;
	}
	if (Other.Document)
	{
		Other.Document->AddRef();
		Document = Other.Document;
	}
	Grow(Other.Count);
	for (int32 Position = 0; Position < Other.Count; ++Position)
	{
		const FEntry& From = Other.Entries[Position];
		const uintptr_t Name = From.Name & OwnedName ? OwnName(NameOf(From)) : From.Name;
		new (&Entries[Count]) FEntry{Name, From.Value};
		++Count;
	}
	Rehash();
}

// Other is left empty and without a document, so its destructor has nothing to free.
FJsonObjectMembers::FJsonObjectMembers(FJsonObjectMembers&& Other) noexcept
    : Entries(std::exchange(Other.Entries, nullptr)), Count(std::exchange(Other.Count, 0)),
      Capacity(std::exchange(Other.Capacity, 0)), Document(std::exchange(Other.Document, nullptr)),
      Index(std::move(Other.Index)), bDocumentStorage(std::exchange(Other.bDocumentStorage, false))
{
}

FJsonObjectMembers& FJsonObjectMembers::operator=(const FJsonObjectMembers& Other)
{
	// The copy is finished before the old members are cleared, so a failed allocation leaves this
	// object as it was.
	if (this != &Other)
	{
		*this = FJsonObjectMembers(Other);
	}
	return *this;
}

FJsonObjectMembers& FJsonObjectMembers::operator=(FJsonObjectMembers&& Other) noexcept
{
	if (this != &Other)
	{
		Clear();
		Entries = std::exchange(Other.Entries, nullptr);
		Count = std::exchange(Other.Count, 0);
		Capacity = std::exchange(Other.Capacity, 0);
		Document = std::exchange(Other.Document, nullptr);
		Index = std::move(Other.Index);
		bDocumentStorage = std::exchange(Other.bDocumentStorage, false);
	}
	return *this;
}

FJsonObjectMembers::~FJsonObjectMembers()
{
	Clear();
}

void FJsonObjectMembers::Clear()
{
	for (int32 Position = 0; Position < Count; ++Position)
	{
		ReleaseName(Entries[Position].Name);
		Entries[Position].~FEntry();
	}
	// Arena storage did not come from operator new and goes away with the document.
	if (!bDocumentStorage)
	{
		::operator delete(Entries);
	}
	Entries = nullptr;
	Count = 0;
	Capacity = 0;
	bDocumentStorage = false;
	Index.reset();
	if (Document)
	{
		// Released last, because the entries, names and values handled above may lie in the
		// document's memory.
		std::exchange(Document, nullptr)->Release();
	}
}

int32 FJsonObjectMembers::FindPosition(const FString& Key) const
{
	if (!Index)
	{
		for (int32 Position = 0; Position < Count; ++Position)
		{
			if (NameOf(Entries[Position]) == Key)
			{
				return Position;
			}
		}
		return INDEX_NONE;
	}
	// Different names can share a hash, so each candidate's name is still compared.
	auto [First, Last] = Index->equal_range(GetTypeHash(Key));
	for (auto It = First; It != Last; ++It)
	{
		if (NameOf(Entries[It->second]) == Key)
		{
			return It->second;
		}
	}
	return INDEX_NONE;
}

// The reference returned is good only until the next change that moves entries, such as growth or
// a removal.
TSharedPtr<FJsonValue>& FJsonObjectMembers::Add(const FString& Key, TSharedPtr<FJsonValue> Value)
{
	const int32 Position = FindPosition(Key);
	if (Position != INDEX_NONE)
	{
		// The new spelling hashes as the old one, so the index stays right.
		SetName(Position, OwnName(Key));
		Entries[Position].Value = std::move(Value);
		return Entries[Position].Value;
	}
	Append(OwnName(Key), std::move(Value));
	return Entries[Count - 1].Value;
}

TSharedPtr<FJsonValue>* FJsonObjectMembers::Find(const FString& Key)
{
	const int32 Position = FindPosition(Key);
	return Position == INDEX_NONE ? nullptr : &Entries[Position].Value;
}

const TSharedPtr<FJsonValue>* FJsonObjectMembers::Find(const FString& Key) const
{
	const int32 Position = FindPosition(Key);
	return Position == INDEX_NONE ? nullptr : &Entries[Position].Value;
}

TSharedPtr<FJsonValue> FJsonObjectMembers::FindRef(const FString& Key) const
{
	const TSharedPtr<FJsonValue>* Value = Find(Key);
	return Value ? *Value : TSharedPtr<FJsonValue>();
}

int32 FJsonObjectMembers::Remove(const FString& Key)
{
	const int32 Position = FindPosition(Key);
	if (Position == INDEX_NONE)
	{
		return 0;
	}
	ReleaseName(Entries[Position].Name);
	// Shifting down keeps the order of the rest. Names move as raw bits, so ownership moves with
	// them.
	for (int32 At = Position + 1; At < Count; ++At)
	{
		Entries[At - 1].Name = Entries[At].Name;
		Entries[At - 1].Value = std::move(Entries[At].Value);
	}
	--Count;
	// This slot's name was either released or moved down, so only the entry itself is destroyed.
	Entries[Count].~FEntry();
	if (Count == 0)
	{
		Clear();
		return 1;
	}
	// Members behind the removed one changed position, which makes the old index wrong.
	Rehash();
	return 1;
}

int32 FJsonObjectMembers::GetKeys(TArray<FString>& OutKeys) const
{
	OutKeys.Reset(Count);
	for (int32 Position = 0; Position < Count; ++Position)
	{
		OutKeys.Add(NameOf(Entries[Position]));
	}
	return OutKeys.Num();
}

TArray<FString> FJsonObjectMembers::GetKeys() const
{
	TArray<FString> Keys;
	GetKeys(Keys);
	return Keys;
}

void FJsonObjectMembers::Reserve(int32 Number)
{
	if (Number > Capacity)
	{
		Grow(Number);
	}
}

void FJsonObjectMembers::Empty(int32 Slack)
{
	Clear();
	Reserve(Slack);
}

// Makes no search, so the caller must know the name is not present yet. Takes over the name, mark
// included.
void FJsonObjectMembers::Append(uintptr_t Name, TSharedPtr<FJsonValue>&& Value)
{
	if (Count == Capacity)
	{
		// From empty, capacity goes 4, 8, 16 and so on.
		Grow(Capacity < 4 ? 4 : Capacity * 2);
	}
	new (&Entries[Count]) FEntry{Name, std::move(Value)};
	++Count;
	if (Index)
	{
		Index->emplace(GetTypeHash(NameOf(Entries[Count - 1])), Count - 1);
	}
	else if (Count > LinearLimit)
	{
		// Crossing the limit builds the index for all members, the new one included.
		Rehash();
	}
}

void FJsonObjectMembers::SetName(int32 Position, uintptr_t Name)
{
	// The index is not updated, so the new name must hash like the old one.
	ReleaseName(std::exchange(Entries[Position].Name, Name));
}

void FJsonObjectMembers::Grow(int32 AtLeast)
{
	FEntry* Grown = static_cast<FEntry*>(::operator new(sizeof(FEntry) * static_cast<size_t>(AtLeast)));
	for (int32 Position = 0; Position < Count; ++Position)
	{
		new (&Grown[Position]) FEntry{Entries[Position].Name, std::move(Entries[Position].Value)};
		Entries[Position].~FEntry();
	}
	if (!bDocumentStorage)
	{
		::operator delete(Entries);
	}
	Entries = Grown;
	Capacity = AtLeast;
	// Only the array has left the arena; Document is kept because names may still point into it.
	bDocumentStorage = false;
}

void FJsonObjectMembers::Rehash()
{
	if (Count <= LinearLimit)
	{
		Index.reset();
		return;
	}
	if (Index)
	{
		Index->clear();
	}
	else
	{
		Index = std::make_unique<FIndex>();
	}
	Index->reserve(static_cast<size_t>(Count));
	for (int32 Position = 0; Position < Count; ++Position)
	{
		Index->emplace(GetTypeHash(NameOf(Entries[Position])), Position);
	}
}
