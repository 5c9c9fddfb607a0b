#pragma once

#include "HttpClient.h"

#include <functional>
#include <string>

// How requests to the release bucket are retried: up to three attempts, with
// pauses of 3 s and 6 s, for answers that may pass (no answer, a body that
// failed after a 200 or 206, a server error). A failure that asking again
// cannot mend (MayPass in FailureAdvice.h) is not retried.
namespace vdl
{

inline constexpr int kMaxAttempts = 3;

// Whether a failed request with this status may be tried again.
bool IsRetryableStatus(int32_t status);

// Pauses after attempt `n`: n x 12 steps of 250 ms on the steady clock,
// watching the front end before each step. False when the player asked to
// stop.
bool RetryPause(int attempt);

// Runs `request` under the retry rules, showing "<failure> -- trying again
// (n of 3)" before each pause. Gives the last result; `attempts` the number
// made.
HttpResult WithRetries(const std::function<HttpResult()>& request, int& attempts);

// A GET into memory with a cap of 1048576 bytes under the retry rules.
HttpResult GetWithRetries(const HttpSession& session, std::u16string_view url, std::string& body);

} // namespace vdl
