/*
 * Converts IPv4 addresses and endpoints to and from text, and between the plain value types and
 * the FInternetAddr that sockets take. Text is read by FIPv4Address::Parse alone, which
 * FInternetAddr::SetIp calls too, and the longer text forms build on FIPv4Address::ToString.
 * Addresses stay in host order here.
 */
#include "IPAddress.h"

#include "Interfaces/IPv4/IPv4Address.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"

const FIPv4Address FIPv4Address::Any(0, 0, 0, 0);
const FIPv4Address FIPv4Address::InternalLoopback(127, 0, 0, 1);
const FIPv4Endpoint FIPv4Endpoint::Any(FIPv4Address::Any, 0);

bool FIPv4Address::Parse(const FString& AddressString, FIPv4Address& OutAddress)
{
	uint32 Result = 0;
	int32 Octets = 0;
	int32 Index = 0;
	const int32 Length = AddressString.Len();
	while (Octets < 4)
	{
		int32 Digits = 0;
		uint32 Octet = 0;
		// Up to four digits are taken so that a fourth is noticed and refused below; the cap also
		// keeps Octet at 9999 or less, far from overflow.
		while (Index < Length && AddressString[Index] >= u'0' && AddressString[Index] <= u'9' && Digits < 4)
		{
			Octet = Octet * 10 + static_cast<uint32>(AddressString[Index] - u'0');
			++Digits;
			++Index;
		}
		if (Digits == 0 || Digits > 3 || Octet > 255)
		{
			return false;
		}
		Result = (Result << 8) | Octet;
		++Octets;
		if (Octets < 4)
		{
			if (Index >= Length || AddressString[Index] != u'.')
			{
				return false;
			}
			++Index;
		}
	}
	if (Index != Length)
	{
		return false;
	}
	OutAddress.Value = Result;
	return true;
}

FString FIPv4Address::ToString() const
{
	return FString::Printf(TEXT("%u.%u.%u.%u"), (Value >> 24) & 0xffu, (Value >> 16) & 0xffu,
	                       (Value >> 8) & 0xffu, Value & 0xffu);
}

FIPv4Endpoint::FIPv4Endpoint(const FInternetAddr& Addr)
{
	uint32 Ip = 0;
	Addr.GetIp(Ip);
	Address = FIPv4Address(Ip);
	Port = static_cast<uint16>(Addr.GetPort());
}

TSharedRef<FInternetAddr> FIPv4Endpoint::ToInternetAddr() const
{
	TSharedRef<FInternetAddr> Addr = MakeShared<FInternetAddr>();
	Addr->SetIp(Address.Value);
	Addr->SetPort(Port);
	return Addr;
}

FString FIPv4Endpoint::ToString() const
{
	return FString::Printf(TEXT("%s:%d"), *Address.ToString(), static_cast<int32>(Port));
}

void FInternetAddr::SetIp(const TCHAR* InAddr, bool& bIsValid)
{
	FIPv4Address Parsed;
	// The null test comes first, so no string is built from a null pointer.
	bIsValid = InAddr != nullptr && FIPv4Address::Parse(FString(InAddr), Parsed);
	if (bIsValid)
	{
		Address = Parsed.Value;
	}
}

FString FInternetAddr::ToString(bool bAppendPort) const
{
	const FString Text = FIPv4Address(Address).ToString();
	return bAppendPort ? FString::Printf(TEXT("%s:%d"), *Text, Port) : Text;
}
