/*
 * Pairs an IPv4 address with a 16-bit port as a plain comparable value, convertible to and from
 * the FInternetAddr that sockets take.
 */
#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Interfaces/IPv4/IPv4Address.h"
#include "Templates/SharedPointer.h"

// A declaration is enough here; only code that uses the conversions needs IPAddress.h.
class FInternetAddr;

// An IPv4 address and a port.
struct FIPv4Endpoint
{
	FIPv4Address Address;
	uint16 Port = 0;

	FIPv4Endpoint() = default;
	FIPv4Endpoint(const FIPv4Address& InAddress, uint16 InPort) : Address(InAddress), Port(InPort) {}
	explicit FIPv4Endpoint(const FInternetAddr& Addr);

	static const FIPv4Endpoint Any;

	TSharedRef<FInternetAddr> ToInternetAddr() const;
	// "A.B.C.D:Port".
	FString ToString() const;

	bool operator==(const FIPv4Endpoint& Other) const
	{
		return Address == Other.Address && Port == Other.Port;
	}
};
