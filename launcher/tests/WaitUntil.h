#pragma once

#include <chrono>
#include <thread>

namespace vdl::test
{

// Polls `condition` until it holds or the deadline passes; the answer is
// whether it held. For outcomes in other processes, which no test clock drives.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds deadline = std::chrono::seconds(60))
{
	const auto end = std::chrono::steady_clock::now() + deadline;
	for (;;)
	{
		if (condition())
		{
			return true;
		}
		if (std::chrono::steady_clock::now() >= end)
		{
			return false;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
}

} // namespace vdl::test
