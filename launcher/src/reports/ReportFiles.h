#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whole-file reads and writes for the launcher's small bookkeeping files
// (install id, reports, crash bookkeeping).
namespace vdl
{

// Reads the file into `bytes`, at most `cap` bytes (the rest is dropped).
// False only when the file cannot be opened; a failed read keeps what arrived.
bool ReadFileCapped(std::u16string_view path, std::string& bytes, size_t cap);

// Writes `bytes` to path + ".new" and moves that over the path in one step.
// On any failure the ".new" file is removed and the old file stays whole.
bool WriteFileReplacing(std::u16string_view path, std::string_view bytes);

} // namespace vdl
