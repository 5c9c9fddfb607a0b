#pragma once

// The program's own choices (loot draws, craft rolls, qualities, new ids) come
// from one stream seeded at start. The stream's position is kept in the
// database, so a restart continues it instead of repeating it, and the same
// seed on the same requests gives the same answers. Secrets (tokens, tickets)
// never come from here: see Secrets.h.

#include <cstdint>
#include <string>

namespace VandrelBackend
{
class FRandomStream
{
public:
	void Reset(uint64_t InSeed, uint64_t InPosition)
	{
		Seed = InSeed;
		Position = InPosition;
	}
	uint64_t GetSeed() const { return Seed; }
	uint64_t GetPosition() const { return Position; }

	uint64_t Next();
	// Uniform in [0, Bound); 0 when Bound is 0.
	uint64_t Below(uint64_t Bound);
	// A lower-case 8-4-4-4-12 identifier (version 4 layout).
	std::string Uuid();

private:
	uint64_t Seed = 0;
	uint64_t Position = 0;
};
} // namespace VandrelBackend
