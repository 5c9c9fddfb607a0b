#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// SHA-256 over a stream of pieces, through the system's cryptography library.
namespace vdl::os
{

class Sha256
{
public:
	Sha256();
	~Sha256();
	Sha256(const Sha256&) = delete;
	Sha256& operator=(const Sha256&) = delete;

	// False when the library could not start a hash; every later call then
	// fails too.
	bool ok() const { return context_ != nullptr; }

	bool Update(const void* data, size_t size);

	// The 32 bytes of the digest. The object is finished afterwards.
	bool Finish(std::array<uint8_t, 32>& digest);

private:
	void* context_ = nullptr;
};

} // namespace vdl::os
