#pragma once

#include <string>

namespace vdl
{

// The release bucket's base address (no trailing slash): the build's. A test
// build takes VANDREL_TEST_RELEASE_BUCKET instead when it is set, so the real
// executable can be run against a loopback fake.
std::u16string ReleaseBucketAddress();

// The channel this launcher follows.
inline constexpr const char16_t* kChannelName = u"stable";

} // namespace vdl
