#pragma once

// GetTypeHash for the built-in types, and the helpers that combine hashes.
// Maps and sets find a key's hash through an unqualified GetTypeHash call, so
// a type makes itself hashable by declaring GetTypeHash beside itself.

#include "CoreTypes.h"

#include <bit>
#include <concepts>
#include <cstring>
#include <type_traits>

inline constexpr uint32 HashCombine(uint32 A, uint32 C)
{
	// Bob Jenkins' mix of three words, the second fixed; order matters.
	uint32 B = 0x9e3779b9u;
	A += B;
	A -= B;
	A -= C;
	A ^= (C >> 13);
	B -= C;
	B -= A;
	B ^= (A << 8);
	C -= A;
	C -= B;
	C ^= (B >> 13);
	A -= B;
	A -= C;
	A ^= (C >> 12);
	B -= C;
	B -= A;
	B ^= (A << 16);
	C -= A;
	C -= B;
	C ^= (B >> 5);
	A -= B;
	A -= C;
	A ^= (C >> 3);
	B -= C;
	B -= A;
	B ^= (A << 10);
	C -= A;
	C -= B;
	C ^= (B >> 15);
	return C;
}

inline constexpr uint32 HashCombineFast(uint32 A, uint32 B)
{
	return A ^ (B + 0x9e3779b9u + (A << 6) + (A >> 2));
}

template <typename T>
requires(std::is_integral_v<T> && sizeof(T) <= 4) inline constexpr uint32 GetTypeHash(T Value)
{
	return static_cast<uint32>(Value);
}

template <typename T>
requires(std::is_integral_v<T> && sizeof(T) == 8) inline constexpr uint32 GetTypeHash(T Value)
{
	const uint64 Bits = static_cast<uint64>(Value);
	return static_cast<uint32>(Bits) + (static_cast<uint32>(Bits >> 32) * 23);
}

template <typename T>
requires std::is_enum_v<T>
inline constexpr uint32 GetTypeHash(T Value)
{
	return GetTypeHash(static_cast<std::underlying_type_t<T>>(Value));
}

inline uint32 GetTypeHash(float Value)
{
	// +0 and -0 compare equal, so they must hash equal.
	return Value == 0.0f ? 0u : std::bit_cast<uint32>(Value);
}

inline uint32 GetTypeHash(double Value)
{
	return Value == 0.0 ? 0u : GetTypeHash(std::bit_cast<uint64>(Value));
}

inline uint32 PointerHash(const void* Key)
{
	// Pointers are aligned, so the low bits carry little; shift them out.
	const UPTRINT Bits = reinterpret_cast<UPTRINT>(Key) >> 4;
	return GetTypeHash(static_cast<uint64>(Bits));
}

template <typename T> inline uint32 GetTypeHash(T* Pointer)
{
	return PointerHash(Pointer);
}

inline uint32 GetTypeHash(std::nullptr_t)
{
	return 0;
}

namespace UE::Core
{
// True when an unqualified GetTypeHash(T) resolves.
template <typename T>
concept Hashable = requires(const T& Value)
{
	{
		GetTypeHash(Value)
		} -> std::convertible_to<uint32>;
};
} // namespace UE::Core
