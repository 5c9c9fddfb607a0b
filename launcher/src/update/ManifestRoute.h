#pragma once

#include "HttpClient.h"
#include "UpdatePaths.h"

#include <string>
#include <string_view>

namespace vdl
{

// Brings the content folder up to the channel's version: reads the release
// manifest at `manifestPath` below the bucket, checks the content folder,
// fetches (resuming) exactly the files whose digest differs, verifies and
// moves each into place, rewrites the installed record. Records the outcome
// and gives the game executable to start (exit code 0), or nothing.
std::u16string RunManifestRoute(const HttpSession& session, std::u16string_view version,
                                std::u16string_view manifestPath, const UpdatePaths& paths, int& exitCode);

} // namespace vdl
