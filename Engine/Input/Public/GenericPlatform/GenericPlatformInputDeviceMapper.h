#pragma once

#include "CoreTypes.h"
#include "InputCoreTypes.h"

// A person at this machine as the platform knows them; each local player has one.
struct FPlatformUserId
{
	FPlatformUserId() = default;
	static FPlatformUserId CreateFromInternalId(int32 InId)
	{
		FPlatformUserId Result;
		Result.InternalId = InId;
		return Result;
	}
	int32 GetInternalId() const { return InternalId; }
	bool IsValid() const { return InternalId >= 0; }
	bool operator==(const FPlatformUserId& Other) const { return InternalId == Other.InternalId; }
	bool operator!=(const FPlatformUserId& Other) const { return InternalId != Other.InternalId; }

private:
	int32 InternalId = -1;
};

inline const FPlatformUserId PLATFORMUSERID_NONE;

// Which input devices belong to which platform user. Every user's primary
// device has the user's own number as its id, so the first local player's
// keyboard (and what tests inject for it) is device 0, the default id.
class IPlatformInputDeviceMapper
{
public:
	static IPlatformInputDeviceMapper& Get()
	{
		static IPlatformInputDeviceMapper Mapper;
		return Mapper;
	}
	FInputDeviceId GetPrimaryInputDeviceForUser(FPlatformUserId UserId) const
	{
		return UserId.IsValid() ? FInputDeviceId::CreateFromInternalId(UserId.GetInternalId())
		                        : FInputDeviceId();
	}
	FPlatformUserId GetUserForInputDevice(FInputDeviceId DeviceId) const
	{
		return FPlatformUserId::CreateFromInternalId(DeviceId.GetId());
	}
};
