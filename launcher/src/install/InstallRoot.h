#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vdl
{

// The folder of the launcher's own executable; empty when its path cannot be
// read or holds no separator.
std::u16string InstallRoot();

// The entries of the folder that are not folders and whose names do not end
// in ".part" (any case); 0 when it cannot be listed. Content is present when
// this is above 0.
size_t CountContentFiles(std::u16string_view folder);

} // namespace vdl
