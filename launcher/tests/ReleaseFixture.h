#pragma once

#include "FakeBucket.h"

#include <string>
#include <utility>
#include <vector>

// A release published on a fake bucket: the channel pointer, the manifest and
// the chunks of one version.
namespace vdl::test
{

struct Chunk
{
	std::string name;
	std::string content;
};

struct Release
{
	std::string version = "2026.03.1";
	std::vector<Chunk> chunks;

	// The manifest document listing every chunk with its size and digest.
	std::string ManifestJson() const;

	// Publishes pointer (on `release`, empty for none), manifest and chunks.
	void Publish(FakeBucket& bucket, const std::string& release = "") const;
};

} // namespace vdl::test
