#pragma once

#include "UObject/CoreUObject.h"

// The scalability levels of the graphics groups: 0 low … 3 epic, 4 cinematic;
// ResolutionQuality is the screen percentage (10 … 100); eleven groups.
struct FQualityLevels
{
	float ResolutionQuality = 100.0f;
	int32 ViewDistanceQuality = 3;
	int32 AntiAliasingQuality = 3;
	int32 ShadowQuality = 3;
	int32 GlobalIlluminationQuality = 3;
	int32 ReflectionQuality = 3;
	int32 PostProcessQuality = 3;
	int32 TextureQuality = 3;
	int32 EffectsQuality = 3;
	int32 FoliageQuality = 3;
	int32 ShadingQuality = 3;
	int32 LandscapeQuality = 3;

	// Every group but the resolution to Level (clamped to 0..4), and the
	// resolution to that level's own percentage.
	void SetFromSingleQualityLevel(int32 Level);
	// The level every group shares, or -1 when they differ.
	int32 GetSingleQualityLevel() const;
	bool operator==(const FQualityLevels& Other) const = default;
};

namespace Scalability
{
// Makes the engine use Levels (bForce is kept for the engine's signature:
// there is nothing a second application would change).
void SetQualityLevels(const FQualityLevels& Levels, bool bForce = false);
} // namespace Scalability

// The player's settings of this machine, kept in the GameUserSettings
// configuration file (Saved/Config/GameUserSettings.ini): the engine's own under
// [ScalabilityGroups] and the class's section, a subclass's config properties in
// its own section. The engine makes one object, of the class
// [/Script/Engine.Engine] GameUserSettingsClassName names, and loads it.
class UGameUserSettings : public UObject
{
	DECLARE_VANDREL_CLASS(UGameUserSettings, UObject)

public:
	UGameUserSettings();

	// The engine's object, made and loaded on first use; null only when even the
	// base class cannot be made.
	static UGameUserSettings* GetGameUserSettings();
	// Forgets the engine's object; the next GetGameUserSettings makes it afresh
	// (tests that change the configuration use this).
	static void ResetGameUserSettings();

	// Reads the saved values (the config properties and the scalability groups);
	// an outdated version resets to the defaults. bForceReload reads the file again.
	virtual void LoadSettings(bool bForceReload = false);
	// Writes every saved value to the GameUserSettings file.
	virtual void SaveSettings();
	// ApplyResolutionSettings, ApplyNonResolutionSettings, then SaveSettings.
	virtual void ApplySettings(bool bCheckForCommandLineOverrides);
	virtual void ApplyNonResolutionSettings();
	virtual void ApplyResolutionSettings(bool bCheckForCommandLineOverrides) {}
	virtual void SetToDefaults();
	virtual void ValidateSettings();
	bool IsVersionValid() const { return Version == UE_GAMEUSERSETTINGS_VERSION; }
	void UpdateVersion() { Version = UE_GAMEUSERSETTINGS_VERSION; }

	// Scalability.
	void SetOverallScalabilityLevel(int32 Value);
	int32 GetOverallScalabilityLevel() const { return ScalabilityQuality.GetSingleQualityLevel(); }
	void SetResolutionScaleValueEx(float NewScaleValue);
	// The current percentage and its bounds (10 … 100).
	void GetResolutionScaleInformationEx(float& CurrentScaleNormalized, float& CurrentScaleValue,
	                                     float& MinScaleValue, float& MaxScaleValue) const;
	// One group each; a level is clamped to 0..4.
	void SetViewDistanceQuality(int32 Value) { ScalabilityQuality.ViewDistanceQuality = ClampLevel(Value); }
	int32 GetViewDistanceQuality() const { return ScalabilityQuality.ViewDistanceQuality; }
	void SetAntiAliasingQuality(int32 Value) { ScalabilityQuality.AntiAliasingQuality = ClampLevel(Value); }
	int32 GetAntiAliasingQuality() const { return ScalabilityQuality.AntiAliasingQuality; }
	void SetShadowQuality(int32 Value) { ScalabilityQuality.ShadowQuality = ClampLevel(Value); }
	int32 GetShadowQuality() const { return ScalabilityQuality.ShadowQuality; }
	void SetGlobalIlluminationQuality(int32 Value)
	{
		ScalabilityQuality.GlobalIlluminationQuality = ClampLevel(Value);
	}
	int32 GetGlobalIlluminationQuality() const { return ScalabilityQuality.GlobalIlluminationQuality; }
	void SetReflectionQuality(int32 Value) { ScalabilityQuality.ReflectionQuality = ClampLevel(Value); }
	int32 GetReflectionQuality() const { return ScalabilityQuality.ReflectionQuality; }
	void SetPostProcessingQuality(int32 Value) { ScalabilityQuality.PostProcessQuality = ClampLevel(Value); }
	int32 GetPostProcessingQuality() const { return ScalabilityQuality.PostProcessQuality; }
	void SetTextureQuality(int32 Value) { ScalabilityQuality.TextureQuality = ClampLevel(Value); }
	int32 GetTextureQuality() const { return ScalabilityQuality.TextureQuality; }
	void SetVisualEffectQuality(int32 Value) { ScalabilityQuality.EffectsQuality = ClampLevel(Value); }
	int32 GetVisualEffectQuality() const { return ScalabilityQuality.EffectsQuality; }
	void SetFoliageQuality(int32 Value) { ScalabilityQuality.FoliageQuality = ClampLevel(Value); }
	int32 GetFoliageQuality() const { return ScalabilityQuality.FoliageQuality; }
	void SetShadingQuality(int32 Value) { ScalabilityQuality.ShadingQuality = ClampLevel(Value); }
	int32 GetShadingQuality() const { return ScalabilityQuality.ShadingQuality; }
	void SetLandscapeQuality(int32 Value) { ScalabilityQuality.LandscapeQuality = ClampLevel(Value); }
	int32 GetLandscapeQuality() const { return ScalabilityQuality.LandscapeQuality; }
	const FQualityLevels& GetScalabilityLevels() const { return ScalabilityQuality; }
	// What the engine uses now (ApplyNonResolutionSettings or
	// Scalability::SetQualityLevels put it there).
	static const FQualityLevels& GetAppliedScalabilityLevels();

	bool bUseVSync = false;
	int32 FrameRateLimit = 0;

	static constexpr int32 UE_GAMEUSERSETTINGS_VERSION = 5;

protected:
	static int32 ClampLevel(int32 Value) { return Value < 0 ? 0 : (Value > 4 ? 4 : Value); }

	int32 Version = 0;
	FQualityLevels ScalabilityQuality;
};
