#pragma once

// The settings screen's revert point: every game value, the key overrides,
// the eleven scalability group levels in their table order and the
// resolution scale. The defaults are the struct's own (UIScale 1.0, not the
// saved default); a capture overwrites every member.

#include "Containers/Array.h"
#include "Records/Record.h"
#include "VandrelColourBlindMode.h"
#include "VandrelKeyOverride.h"

struct FVandrelSettingsSnapshot
{
	float MasterVolume = 1.0f;
	float UIScale = 1.0f;
	float TextScale = 1.0f;
	bool bSubtitlesEnabled = true;
	bool bCountdownForCooldowns = false;
	EVandrelColourBlindMode ColourBlindMode = EVandrelColourBlindMode::Off;
	float ColourBlindStrength = 1.0f;
	TArray<int32> QualityGroupLevels;
	float ResolutionScalePercent = 0.0f;
	TArray<FVandrelKeyOverride> KeyOverrides;

	VANDREL_RECORD(FVandrelSettingsSnapshot, MasterVolume, UIScale, TextScale, bSubtitlesEnabled,
	               bCountdownForCooldowns, ColourBlindMode, ColourBlindStrength, QualityGroupLevels,
	               ResolutionScalePercent, KeyOverrides);
};
