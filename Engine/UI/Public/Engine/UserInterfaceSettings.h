#pragma once

#include "Math/IntPoint.h"
#include "UObject/Object.h"

// The interface's scale rule: the DPI scale of a viewport is its shorter side
// over 1080, times the application scale (Engine.ini
// [/Script/Engine.UserInterfaceSettings] ApplicationScale, 1 by default), so a
// 1920 × 1080 viewport lays out at 1.0 and a 2880 × 1620 one at 1.5.
class UUserInterfaceSettings : public UObject
{
	DECLARE_VANDREL_CLASS(UUserInterfaceSettings, UObject)

public:
	UUserInterfaceSettings() = default;

	float ApplicationScale = 1.0f;

	float GetDPIScaleBasedOnSize(FIntPoint Size) const;
};
