#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

// An internet address and port as the socket layer passes them (IPv4 only).
// Made by ISocketSubsystem::CreateInternetAddr; a new one is 0.0.0.0:0.
class FInternetAddr
{
public:
	FInternetAddr() = default;

	// The address in host order (A.B.C.D as A in the high byte).
	void SetIp(uint32 InAddr) { Address = InAddr; }
	void GetIp(uint32& OutAddr) const { OutAddr = Address; }
	// "A.B.C.D"; bIsValid tells whether the text was one (the address is left
	// as it was when not).
	void SetIp(const TCHAR* InAddr, bool& bIsValid);
	void SetPort(int32 InPort) { Port = InPort; }
	int32 GetPort() const { return Port; }
	void SetAnyAddress() { Address = 0; }
	void SetLoopbackAddress() { Address = 0x7f000001u; }

	// "A.B.C.D", with ":Port" when bAppendPort.
	FString ToString(bool bAppendPort) const;
	// A port in range; every IPv4 address is one.
	bool IsValid() const { return Port >= 0 && Port <= 65535; }

	bool operator==(const FInternetAddr& Other) const
	{
		return Address == Other.Address && Port == Other.Port;
	}

private:
	uint32 Address = 0;
	int32 Port = 0;
};
