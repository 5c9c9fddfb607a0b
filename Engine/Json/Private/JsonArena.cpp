#include "JsonArena.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace
{
constexpr size_t SmallestBlock = 4 * 1024;
constexpr size_t LargestBlock = 4 * 1024 * 1024;
// Large blocks are laid on the system's large pages where it offers them: a
// large document's DOM is many times its text, and touching it page by page
// costs more than building it.
constexpr size_t LargePage = 2 * 1024 * 1024;
} // namespace

FJsonArena* FJsonArena::Create(size_t SizeHint)
{
	// A document's values take about four times its text.
	return new FJsonArena(std::clamp(SizeHint * 4, SmallestBlock, LargestBlock));
}

void FJsonArena::Grow(size_t AtLeast)
{
	size_t Size = std::max(NextBlock, AtLeast);
	void* Block = nullptr;
	if (Size >= LargePage)
	{
		Size = (Size + LargePage - 1) & ~(LargePage - 1);
		Block = std::aligned_alloc(LargePage, Size);
		if (Block != nullptr)
		{
			madvise(Block, Size, MADV_HUGEPAGE);
		}
	}
	else
	{
		Block = std::malloc(Size);
	}
	if (Block == nullptr)
	{
		throw std::bad_alloc();
	}
	Blocks.emplace_back(static_cast<std::byte*>(Block));
	Current = Blocks.back().get();
	Used = 0;
	Capacity = Size;
	NextBlock = std::min(NextBlock * 2, LargestBlock);
}

void FJsonArena::Finish()
{
	const int64 Change = Allocated - CreatorHold;
	if (Live.fetch_add(Change, std::memory_order_acq_rel) + Change == 0)
	{
		delete this;
	}
}
