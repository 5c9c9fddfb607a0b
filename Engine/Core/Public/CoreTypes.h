#pragma once

// The fixed-width types and the character type every module uses. Text is
// UTF-16 throughout, as the game's length limits count UTF-16 units.

#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using SIZE_T = std::size_t;

using TCHAR = char16_t;
using ANSICHAR = char;
using UTF8CHAR = char8_t;

#define TEXT(x) u##x

#define INDEX_NONE (-1)
