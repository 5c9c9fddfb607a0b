#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

// An IPv4 address as four octets, A first ("A.B.C.D"). Value holds them in
// host order (A in the high byte).
struct FIPv4Address
{
	uint32 Value = 0;

	constexpr FIPv4Address() = default;
	constexpr explicit FIPv4Address(uint32 InValue) : Value(InValue) {}
	constexpr FIPv4Address(uint8 A, uint8 B, uint8 C, uint8 D)
	    : Value((uint32(A) << 24) | (uint32(B) << 16) | (uint32(C) << 8) | uint32(D))
	{
	}

	// 0.0.0.0: every address of the host.
	static const FIPv4Address Any;
	// 127.0.0.1.
	static const FIPv4Address InternalLoopback;

	// Four decimal octets 0 to 255 of one to three digits, separated by dots,
	// nothing else (no blanks, signs or host names). False, with OutAddress
	// untouched, otherwise.
	static bool Parse(const FString& AddressString, FIPv4Address& OutAddress);

	// "A.B.C.D".
	FString ToString() const;
	bool IsLoopbackAddress() const { return (Value >> 24) == 127; }

	bool operator==(const FIPv4Address& Other) const { return Value == Other.Value; }
	bool operator!=(const FIPv4Address& Other) const { return Value != Other.Value; }
};
