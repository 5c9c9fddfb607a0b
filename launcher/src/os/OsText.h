#pragma once

#include <string>
#include <string_view>

// Strict conversion between the launcher's UTF-16 texts and the UTF-8 of files,
// the wire and the operating system's names.
namespace vdl::os
{

// Converts UTF-8 to UTF-16. Refuses overlong forms, encoded surrogates, code
// points above U+10FFFF and truncated or stray bytes: then returns false and
// leaves `out` empty. An empty input gives true and an empty text.
bool Utf8ToUtf16(std::string_view in, std::u16string& out);

// Converts UTF-16 to UTF-8. Refuses unpaired surrogates: then returns false and
// leaves `out` empty.
bool Utf16ToUtf8(std::u16string_view in, std::string& out);

// Lenient forms for names that come from the system or go to it (paths, the
// command line): an unconvertible text gives an empty result.
std::u16string FromUtf8(std::string_view in);
std::string ToUtf8(std::u16string_view in);

// Converts UTF-8 to UTF-16, turning each byte that does not start a valid
// sequence into U+FFFD. For the command line, where one bad byte must not
// hide a whole argument.
std::u16string FromUtf8Replacing(std::string_view in);

// A name from the file system, which holds bytes rather than text: valid UTF-8
// becomes its text, and each other byte (0x80 to 0xFF) becomes the lone
// surrogate U+DC80 to U+DCFF, which no text decoded from UTF-8 holds. So a
// name that is not UTF-8 still names its own file when it goes back.
std::u16string FromSystemName(std::string_view in);

// The bytes of a name for the file system: UTF-8, with the lone surrogates of
// FromSystemName turned back into their bytes. False for any other unpaired
// surrogate.
bool ToSystemName(std::u16string_view in, std::string& out);

// The system name of a path, as ToSystemName gives it; false, with the last
// error EINVAL, for an empty text or one holding a NUL, which could otherwise
// name another file.
bool ToSystemPath(std::u16string_view path, std::string& out);

// UTF-8 for people to read (the log, the console): every unpaired surrogate,
// such as a byte of a name that is not UTF-8, is shown as U+FFFD.
std::string ToUtf8ForDisplay(std::u16string_view in);

// The text with every letter folded to one case as the system's Unicode
// tables fold it (each code point to the lower case of its upper case, so
// "STRASSE" and "strasse", "K" (Kelvin sign) and "k" fold alike), for telling
// names apart the way a file system that ignores case would. Lone surrogates
// pass unchanged.
std::u16string FoldCase(std::u16string_view in);

} // namespace vdl::os
