#pragma once

#include <string>
#include <string_view>

// The last-release marker: a small file holding the release of the last run
// in ASCII, then CR LF.
namespace vdl
{

// The file's first 63 bytes, each byte read as the character of that value,
// with blanks trimmed; empty when the file cannot be opened or read.
std::u16string ReadMarkerText(std::u16string_view path);

// Writes the text (each character reduced to its low seven bits) and CR LF
// through "<path>.new" and a replacing rename. False when any step failed;
// the earlier marker is then untouched, the ".new" file is gone and the
// thread's last error (os::LastError) names the step's failure.
bool WriteMarkerText(std::u16string_view path, std::u16string_view text);

} // namespace vdl
