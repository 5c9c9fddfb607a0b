#pragma once

#include <string>
#include <string_view>

// SHA-256 digests of files as 64 lower-case hexadecimal digits. An empty text
// means "no digest" and never equals a well-formed one; callers compare
// digests as exact, case-sensitive texts.
namespace vdl
{

// The digest of the file's whole content, streamed through one 1 MiB buffer;
// an empty text when the file cannot be opened or read (a folder, a missing
// file) or hashing fails. An empty file has the digest of zero bytes.
std::u16string Sha256OfFile(std::u16string_view path);

// Exactly 64 characters, each 0-9 or a-f.
bool IsSha256Hex(std::u16string_view text);

} // namespace vdl
