/*
 * Numbers new delegate handles from one atomic counter, starting at 1.
 */
#include "Delegates/DelegateHandle.h"

#include <atomic>

namespace
{
std::atomic<uint64> GNextDelegateHandleId{0};
} // namespace

FDelegateHandle::FDelegateHandle(EGenerateNewHandleType) : Id(++GNextDelegateHandleId) {}
