#pragma once

#include "JsonValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vdl
{

// One content file of a release: its name inside the content folder, its
// size and its SHA-256 (64 lower-case hexadecimal digits).
struct ChunkEntry
{
	std::u16string name;
	int64_t bytes = 0;
	std::u16string sha256;
};

// The rows of a release manifest, in the order of its array.
using ReleaseManifest = std::vector<ChunkEntry>;

// Reads the `chunks` array of a parsed manifest (or installed record). Every
// row needs a non-empty name that is not a path (no "/", "\" or "..", not
// "."), holds no control character, is a plain file name on Windows (no
// colon, none of <>"|?*, no dot or blank at its end, no device name such as
// CON or NUL.pak) and is no other row's name in another case (Unicode case
// folding), a size of 0 or more and a well-formed digest, and all the sizes
// must add up in 64 bits; one unusable row refuses the whole list. False with
// `failure` set ("no chunk list", "a chunk entry without a usable name, size
// or digest", "a chunk name that is a path", "a chunk name with a control
// character", "a chunk name that Windows treats specially", "a chunk name
// listed twice", "chunk sizes too large to count"); `rows` is then
// incomplete. An empty array gives true with no rows.
bool ReadReleaseManifest(const JsonValue& document, ReleaseManifest& rows, std::u16string& failure);

} // namespace vdl
