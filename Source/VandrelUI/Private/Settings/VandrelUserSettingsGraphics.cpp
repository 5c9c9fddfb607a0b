// The graphics values (the engine's scalability groups on the same object)
// and the settings screen's revert point.

#include "VandrelSettingsRules.h"
#include "VandrelUILog.h"
#include "VandrelUserSettings.h"

#include <cmath>

namespace
{
// The eleven groups' setters in their table order, the order of every array
// of group levels.
using FGroupSetter = void (UGameUserSettings::*)(int32);
// Must match GetQualityGroupLevels entry for entry, because RestoreSnapshot pairs the two by
// index: index 2 is shadows in both. The array's size is fixed by QualityGroupCount, so a missing
// entry would be a null member pointer, not a compile error.
constexpr FGroupSetter GroupSetters[UVandrelUserSettings::QualityGroupCount] = {
    &UGameUserSettings::SetViewDistanceQuality, &UGameUserSettings::SetAntiAliasingQuality,
    &UGameUserSettings::SetShadowQuality,       &UGameUserSettings::SetGlobalIlluminationQuality,
    &UGameUserSettings::SetReflectionQuality,   &UGameUserSettings::SetPostProcessingQuality,
    &UGameUserSettings::SetTextureQuality,      &UGameUserSettings::SetVisualEffectQuality,
    &UGameUserSettings::SetFoliageQuality,      &UGameUserSettings::SetShadingQuality,
    &UGameUserSettings::SetLandscapeQuality,
};

// Levels run from 0 to 4: -1 becomes 0 and 7 becomes 4.
int32 ClampLevelOf(int32 Level)
{
	return Level < 0 ? 0 : (Level > 4 ? 4 : Level);
}
} // namespace

// The length has to equal QualityGroupCount, or RestoreSnapshot refuses the levels.
TArray<int32> UVandrelUserSettings::GetQualityGroupLevels() const
{
	return {GetViewDistanceQuality(), GetAntiAliasingQuality(),
	        GetShadowQuality(),       GetGlobalIlluminationQuality(),
	        GetReflectionQuality(),   GetPostProcessingQuality(),
	        GetTextureQuality(),      GetVisualEffectQuality(),
	        GetFoliageQuality(),      GetShadingQuality(),
	        GetLandscapeQuality()};
}

// Worked out from the group levels at each call and not stored, so changing one group can change
// the answer.
int32 UVandrelUserSettings::GetQualityPreset() const
{
	return VandrelSettings::QualityPresetOf(GetQualityGroupLevels());
}

// Can be 0: the code here treats anything below 50 as an automatic resolution.
float UVandrelUserSettings::GetResolutionScalePercent() const
{
	return ScalabilityQuality.ResolutionQuality;
}

// Changes to ScalabilityQuality reach the renderer's console variables through this call. It does
// not broadcast, so each caller does that itself once its work is done.
void UVandrelUserSettings::ApplyGraphics()
{
	Scalability::SetQualityLevels(ScalabilityQuality, false);
	UE_LOG(LogVandrelUI, Verbose,
	       TEXT("graphics applied: preset %d, resolution scale %.0f, view distance %d, shadows %d"),
	       GetQualityPreset(), GetResolutionScalePercent(), GetViewDistanceLevel(), GetShadowLevel());
}

void UVandrelUserSettings::SetQualityPreset(int32 Level)
{
	const int32 Clamped = ClampLevelOf(Level);
	// Choosing the level in force again while the resolution is automatic
	// gives the resolution the level's own scale.
	if (Clamped == GetQualityPreset() && GetResolutionScalePercent() >= 50.0f)
	{
		return;
	}
	SetOverallScalabilityLevel(Clamped);
	ApplyGraphics();
	OnSettingsChanged.Broadcast();
}

void UVandrelUserSettings::SetResolutionScalePercent(float Percent)
{
	const float Clamped = VandrelSettings::ClampResolutionPercent(Percent);
	// The tolerance is far below the spacing of floats at 50, about 0.000004, so this amounts to
	// "not equal". Setting the same value again applies and broadcasts nothing.
	if (std::fabs(Clamped - GetResolutionScalePercent()) > 0.00000001f)
	{
		SetResolutionScaleValueEx(Clamped);
		ApplyGraphics();
		OnSettingsChanged.Broadcast();
	}
}

void UVandrelUserSettings::SetShadowLevel(int32 Level)
{
	const int32 Clamped = ClampLevelOf(Level);
	// Compared after clamping, so asking for 9 while 4 is in force does nothing.
	if (Clamped != GetShadowLevel())
	{
		SetShadowQuality(Clamped);
		ApplyGraphics();
		OnSettingsChanged.Broadcast();
	}
}

void UVandrelUserSettings::SetViewDistanceLevel(int32 Level)
{
	const int32 Clamped = ClampLevelOf(Level);
	if (Clamped != GetViewDistanceLevel())
	{
		SetViewDistanceQuality(Clamped);
		ApplyGraphics();
		OnSettingsChanged.Broadcast();
	}
}

// Copies the stored values, the key overrides included, so later edits leave the snapshot as it
// was. The resolution is taken raw, with a 0 for automatic kept as 0.
FVandrelSettingsSnapshot UVandrelUserSettings::CaptureSnapshot() const
{
	FVandrelSettingsSnapshot Snapshot;
	Snapshot.MasterVolume = MasterVolume;
	Snapshot.UIScale = UIScale;
	Snapshot.TextScale = TextScale;
	Snapshot.bSubtitlesEnabled = bSubtitlesEnabled;
	Snapshot.bCountdownForCooldowns = bCountdownForCooldowns;
	Snapshot.ColourBlindMode = ColourBlindMode;
	Snapshot.ColourBlindStrength = ColourBlindStrength;
	Snapshot.QualityGroupLevels = GetQualityGroupLevels();
	Snapshot.ResolutionScalePercent = GetResolutionScalePercent();
	Snapshot.KeyOverrides = KeyOverrides;
	return Snapshot;
}

// Writes the fields directly instead of calling the setters, which would each broadcast a
// half-restored state. ApplyGraphics and ApplyGameSettings at the end put the values in force.
void UVandrelUserSettings::RestoreSnapshot(const FVandrelSettingsSnapshot& Snapshot,
                                           ULocalPlayer* LocalPlayer)
{
	// A key rebound after the snapshot has no entry in its list, so applying that list alone would
	// not put it back. Hence the reset comes first.
	ResetKeyOverrides(LocalPlayer);
	KeyOverrides = Snapshot.KeyOverrides;
	ApplyKeyOverrides(LocalPlayer);
	// The snapshot was taken from values already in range.
	MasterVolume = Snapshot.MasterVolume;
	UIScale = Snapshot.UIScale;
	TextScale = Snapshot.TextScale;
	bSubtitlesEnabled = Snapshot.bSubtitlesEnabled;
	bCountdownForCooldowns = Snapshot.bCountdownForCooldowns;
	ColourBlindMode = Snapshot.ColourBlindMode;
	ColourBlindStrength = Snapshot.ColourBlindStrength;
	// On a mismatch the group levels stay as they are, since the index would no longer name the
	// same group; the rest is still restored.
	if (Snapshot.QualityGroupLevels.Num() == QualityGroupCount)
	{
		for (int32 Group = 0; Group < QualityGroupCount; ++Group)
		{
			(this->*GroupSetters[Group])(ClampLevelOf(Snapshot.QualityGroupLevels[Group]));
		}
	}
	else
	{
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT("refusing to restore %d scalability group level(s) over %d groups; the snapshot was taken "
		         "against a different table"),
		    Snapshot.QualityGroupLevels.Num(), QualityGroupCount);
	}
	// 75 comes back as 75, while 0, or anything else below 50, comes back as 0 and so stays
	// automatic.
	if (Snapshot.ResolutionScalePercent >= 50.0f)
	{
		SetResolutionScaleValueEx(Snapshot.ResolutionScalePercent);
	}
	else
	{
		ScalabilityQuality.ResolutionQuality = 0.0f;
	}
	// Follows both the groups and the resolution, so one call applies them together.
	// ApplyGameSettings comes after it because its broadcast should find the graphics restored
	// too.
	ApplyGraphics();
	ApplyGameSettings();
}
