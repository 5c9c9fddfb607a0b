#pragma once

#include <atomic>

// Shared by the platform clock and the UTC clock so that both follow one test clock.
namespace Vandrel::TestClock
{
extern std::atomic<bool> bActive;
extern std::atomic<double> Now;
} // namespace Vandrel::TestClock
