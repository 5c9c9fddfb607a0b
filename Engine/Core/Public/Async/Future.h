#pragma once

#include "CoreTypes.h"
#include "Misc/Timespan.h"

#include <chrono>
#include <future>
#include <type_traits>
#include <utility>

// The result of a task that runs elsewhere. Get waits for it; a default future
// is not valid and has no result.
template <typename ResultType> class TFuture
{
public:
	TFuture() = default;
	explicit TFuture(std::shared_future<ResultType> InFuture) : Future(std::move(InFuture)) {}

	bool IsValid() const { return Future.valid(); }
	bool IsReady() const
	{
		return Future.valid() && Future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
	}
	void Wait() const
	{
		if (Future.valid())
		{
			Future.wait();
		}
	}
	// True when the result arrived within Duration.
	bool WaitFor(const FTimespan& Duration) const
	{
		return Future.valid() && Future.wait_for(std::chrono::microseconds(Duration.GetTicks() / 10)) ==
		                             std::future_status::ready;
	}
	// REQUIRES: IsValid(). Waits for the result.
	decltype(auto) Get() const { return Future.get(); }
	void Reset() { Future = std::shared_future<ResultType>(); }

private:
	std::shared_future<ResultType> Future;
};
