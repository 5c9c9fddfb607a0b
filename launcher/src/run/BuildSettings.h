#pragma once

#include <cstdint>

// Values fixed when the launcher is built.
namespace vdl
{

// This launcher's own release; a channel on another release is installed by
// the release's installer.
inline constexpr const char16_t* kLauncherRelease = u"0.1.25";

// Where the release channels, manifests, chunks and installers are published
// (https, no trailing slash).
inline constexpr const char16_t* kReleaseBucket = u"https://releases.vandrel.example";

// The game's website: the patch-notes document and its pages (https, no
// trailing slash).
inline constexpr const char16_t* kWebsite = u"https://www.vandrel.example";

// The service host that takes the launcher's reports (https, no trailing slash).
inline constexpr const char16_t* kServiceHost = u"https://services.vandrel.example";

// The most an installer download may bring. The release documents declare no
// installer size (unlike a chunk's), and the installer is one Windows
// program, which its executable format keeps below 4 GiB.
inline constexpr int64_t kInstallerByteLimit = int64_t{4} << 30;

// Plain text in the released launcher would let anyone on the path replace
// the channel, the manifest and the chunks together, since the digests come
// from the same documents.
static_assert(kReleaseBucket[0] == u'h' && kReleaseBucket[4] == u's' && kReleaseBucket[5] == u':',
              "the release bucket must be an https address");
static_assert(kWebsite[4] == u's' && kWebsite[5] == u':', "the website must be an https address");
static_assert(kServiceHost[4] == u's' && kServiceHost[5] == u':',
              "the service host must be an https address");

} // namespace vdl
