#pragma once

#include <span>

// The banner picture drawn at the top of the launcher's window: a PNG of
// 840 x 388 pixels with alpha, built into the program from LauncherBanner.png
// beside this file.
namespace vdl
{

std::span<const unsigned char> BannerPng();

} // namespace vdl
