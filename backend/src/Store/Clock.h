#pragma once

// The program's one clock. Token lifetimes, ticket expiry, rate windows and
// every time stamp it writes read it, so that a test can move it: the clock is
// the system's UTC time (or a fixed instant given at start) plus an offset that
// only grows.

#include <atomic>
#include <optional>
#include <string>

namespace VandrelBackend
{
class FClock
{
public:
	// A clock that stands at FixedStartMs (plus the offset) instead of running.
	void Freeze(long long FixedStartMs) { FrozenAtMs = FixedStartMs; }
	void SetOffset(long long Ms) { OffsetMs = Ms; }
	long long GetOffset() const { return OffsetMs; }
	void Advance(long long Ms) { OffsetMs += Ms; }

	long long NowMs() const;
	std::string NowIso() const { return Iso(NowMs()); }

	// "2026-09-26T08:00:00.000Z".
	static std::string Iso(long long EpochMs);
	// Reads "YYYY-MM-DDTHH:MM:SS[.fff](Z|+00:00)"; nothing when it is not one.
	static std::optional<long long> ParseIso(const std::string& Text);

private:
	std::optional<long long> FrozenAtMs;
	std::atomic<long long> OffsetMs{0};
};
} // namespace VandrelBackend
