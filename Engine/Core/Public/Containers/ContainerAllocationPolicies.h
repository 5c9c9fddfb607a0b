#pragma once

// Allocation policy tags. Storage comes from the standard library; the tags
// exist so that container types written with an allocator argument compile,
// and TInlineAllocator reserves its element count up front.

#include "CoreTypes.h"

class FDefaultAllocator
{
public:
	static constexpr int32 InlineCount = 0;
};

template <int32 NumInlineElements> class TInlineAllocator
{
public:
	static constexpr int32 InlineCount = NumInlineElements;
};

class FDefaultSetAllocator
{
};
