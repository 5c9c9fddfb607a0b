/*
 * Repeats a request until it succeeds, its failure is one MayPass rules out, three attempts are
 * made or the player stops the run. WithRetries holds the loop and waits in RetryPause between
 * attempts.
 */
#include "RetryRules.h"

#include "FailureAdvice.h"
#include "UiState.h"
#include "os/OsClock.h"

namespace vdl
{

bool IsRetryableStatus(int32_t status)
{
	return status == 0 || status == 200 || status == 206 || status >= 500;
}

bool RetryPause(int attempt)
{
	for (int step = 0; step < attempt * 12; ++step)
	{
		if (!KeepGoing())
		{
			return false;
		}
		const int64_t until = os::SteadyMilliseconds() + 250;
		const int64_t now = os::SteadyMilliseconds();
		os::SleepMilliseconds(until - now);
	}
	// Catches a stop asked for during the last step's sleep, which the loop's own check comes too
	// early to see.
	return KeepGoing();
}

HttpResult WithRetries(const std::function<HttpResult()>& request, int& attempts)
{
	HttpResult result;
	for (attempts = 1;; ++attempts)
	{
		result = request();
		if (result.ok || attempts >= kMaxAttempts || !MayPass(result) || !KeepGoing())
		{
			return result;
		}
		ShowDetail(u"%s -- trying again (%d of %d)", result.error, attempts + 1, kMaxAttempts);
		if (!RetryPause(attempts))
		{
			return result;
		}
	}
}

HttpResult GetWithRetries(const HttpSession& session, std::u16string_view url, std::string& body)
{
	int attempts = 0;
	return WithRetries([&] { return HttpGetToMemory(session, url, body, 1048576); }, attempts);
}

} // namespace vdl
