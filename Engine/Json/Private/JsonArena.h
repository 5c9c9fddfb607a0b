#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

// The memory of one read document: every value and object the reader makes is
// carved from a few large blocks instead of one heap allocation each. Values
// are still ordinary shared pointers (their control blocks live here too), so
// the document may be edited, shared and taken apart as before; the blocks are
// released when the last value made in them is gone. A value kept after the
// rest of its document is dropped keeps the whole document's blocks. The
// members of its objects are carved here too (each object's member storage
// counts as one value) and named from its table of member names, one copy of
// each name the document uses.
//
// Thread: filled by the one reading thread; values may be released on any.
class FJsonArena
{
public:
	FJsonArena(const FJsonArena&) = delete;
	FJsonArena& operator=(const FJsonArena&) = delete;

	// A new arena held by its creator until Finish; SizeHint is the document's
	// byte count.
	static FJsonArena* Create(size_t SizeHint);

	// Room for one value, released by Release.
	void* Allocate(size_t Size, size_t Alignment)
	{
		++Allocated;
		return Carve(Size, Alignment);
	}

	// A copy of Bytes that lives as long as the arena (never released on its
	// own); for the texts of the values made here.
	std::string_view CopyBytes(std::string_view Bytes)
	{
		if (Bytes.empty())
		{
			return {};
		}
		char* Copy = static_cast<char*>(Carve(Bytes.size(), 1));
		std::memcpy(Copy, Bytes.data(), Bytes.size());
		return std::string_view(Copy, Bytes.size());
	}

	// The document's one copy of a member name, shared by every object read
	// from it that names a member so; it lives as long as the arena.
	const FString* InternName(FString&& Name)
	{
		Names.push_back(std::move(Name));
		return &Names.back();
	}

	// One more holder of the document's memory, once it is read (an object's
	// members copied out of it); released by Release.
	void AddRef() { Live.fetch_add(1, std::memory_order_relaxed); }

	// One value made here is gone.
	void Release()
	{
		if (Live.fetch_sub(1, std::memory_order_acq_rel) == 1)
		{
			delete this;
		}
	}

	// The creator lets go: from now on the arena lives as long as its values.
	void Finish();

private:
	explicit FJsonArena(size_t FirstBlock) : NextBlock(FirstBlock) {}
	~FJsonArena() = default;
	void Grow(size_t AtLeast);

	void* Carve(size_t Size, size_t Alignment)
	{
		size_t Offset = (Used + Alignment - 1) & ~(Alignment - 1);
		if (Offset + Size > Capacity)
		{
			Grow(Size + Alignment);
			Offset = (Used + Alignment - 1) & ~(Alignment - 1);
		}
		Used = Offset + Size;
		return Current + Offset;
	}

	// The creator's hold: larger than any count of values, so that values
	// released while the document is still being read never reach zero.
	static constexpr int64 CreatorHold = int64(1) << 62;

	std::atomic<int64> Live{CreatorHold};
	int64 Allocated = 0;
	std::vector<std::unique_ptr<std::byte[]>> Blocks;
	std::deque<FString> Names;
	std::byte* Current = nullptr;
	size_t Used = 0;
	size_t Capacity = 0;
	size_t NextBlock;
};

// The allocator that std::allocate_shared uses to place a value and its
// control block in an arena.
template <typename T> class TJsonArenaAllocator
{
public:
	using value_type = T;

	explicit TJsonArenaAllocator(FJsonArena* InArena) : Arena(InArena) {}
	template <typename U> TJsonArenaAllocator(const TJsonArenaAllocator<U>& Other) : Arena(Other.GetArena())
	{
	}

	T* allocate(size_t Count) { return static_cast<T*>(Arena->Allocate(Count * sizeof(T), alignof(T))); }
	void deallocate(T*, size_t) { Arena->Release(); }

	FJsonArena* GetArena() const { return Arena; }
	template <typename U> bool operator==(const TJsonArenaAllocator<U>& Other) const
	{
		return Arena == Other.GetArena();
	}

private:
	FJsonArena* Arena;
};
