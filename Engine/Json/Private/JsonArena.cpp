/*
 * Sizes and adds an arena's blocks, and settles its count of live values when the creator lets go.
 */
#include "JsonArena.h"

#include <algorithm>

namespace
{
constexpr size_t SmallestBlock = 4 * 1024;
constexpr size_t LargestBlock = 4 * 1024 * 1024;
} // namespace

FJsonArena* FJsonArena::Create(size_t SizeHint)
{
	// A document's values take about four times its text.
	return new FJsonArena(std::clamp(SizeHint * 4, SmallestBlock, LargestBlock));
}

void FJsonArena::Grow(size_t AtLeast)
{
	const size_t Size = std::max(NextBlock, AtLeast);
	Blocks.emplace_back(new std::byte[Size]);
	Current = Blocks.back().get();
	Used = 0;
	Capacity = Size;
	NextBlock = std::min(NextBlock * 2, LargestBlock);
}

void FJsonArena::Finish()
{
	// Releases have already lowered Live from CreatorHold, so this leaves the survivors: 5
	// allocated and 2 released gives 3.
	const int64 Change = Allocated - CreatorHold;
	if (Live.fetch_add(Change, std::memory_order_acq_rel) + Change == 0)
	{
		delete this;
	}
}
