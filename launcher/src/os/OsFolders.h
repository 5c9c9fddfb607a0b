#pragma once

#include <string>
#include <string_view>

// The folders and names the launcher finds through the operating system.
namespace vdl::os
{

// The value of an environment variable; false when it is not set.
bool GetEnvironment(const char* name, std::u16string& value);

// The per-user temporary folder with a trailing "/": TMPDIR when it is set to
// an absolute path, else "/tmp/". Empty when TMPDIR is unusable as a name.
std::u16string TempFolder();

// The base of per-user application data (no trailing separator):
// XDG_DATA_HOME when it is an absolute path, else HOME followed by
// "/.local/share" when HOME is absolute, else empty.
std::u16string UserDataBase();

// The full path of the running executable; empty when it cannot be read.
std::u16string ExecutablePath();

// The separator of path parts at this system's boundary.
constexpr char16_t kPathSeparator = u'/';

// `folder` and `name` joined by one separator (a separator already ending
// `folder` is not doubled).
std::u16string JoinPath(std::u16string_view folder, std::u16string_view name);

} // namespace vdl::os
