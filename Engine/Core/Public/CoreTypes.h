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
using SSIZE_T = std::ptrdiff_t;
using UPTRINT = std::uintptr_t;
using PTRINT = std::intptr_t;

using TCHAR = char16_t;
using ANSICHAR = char;
using WIDECHAR = char16_t;
using UTF8CHAR = char8_t;
using UTF16CHAR = char16_t;
using UTF32CHAR = char32_t;

#define TEXT(x) u##x

#define INDEX_NONE (-1)

inline constexpr int8 MIN_int8 = INT8_MIN;
inline constexpr int8 MAX_int8 = INT8_MAX;
inline constexpr int16 MIN_int16 = INT16_MIN;
inline constexpr int16 MAX_int16 = INT16_MAX;
inline constexpr int32 MIN_int32 = INT32_MIN;
inline constexpr int32 MAX_int32 = INT32_MAX;
inline constexpr int64 MIN_int64 = INT64_MIN;
inline constexpr int64 MAX_int64 = INT64_MAX;
inline constexpr uint8 MAX_uint8 = UINT8_MAX;
inline constexpr uint16 MAX_uint16 = UINT16_MAX;
inline constexpr uint32 MAX_uint32 = UINT32_MAX;
inline constexpr uint64 MAX_uint64 = UINT64_MAX;
inline constexpr float MAX_flt = 3.402823466e+38F;
inline constexpr double MAX_dbl = 1.7976931348623158e+308;

// Marks a constructor argument that asks for no initialisation of the members.
enum EForceInit
{
	ForceInit,
	ForceInitToZero
};
enum ENoInit
{
	NoInit
};
