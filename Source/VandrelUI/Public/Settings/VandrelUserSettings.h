#pragma once

// The player's own choices, kept in GameUserSettings.ini beside the engine's
// video and scalability settings, and pushed into the engine: the main
// submix's level, the interface's application scale, the subtitle switch and
// the colour-vision filter. The engine makes the one object (its configured
// game-user-settings class is this one) and loads it; every reader goes
// through Get and copes with null. No setter saves: the settings screen's
// Apply, Close and Revert do. Game thread only; OnSettingsChanged is
// broadcast synchronously, before the setter returns.

#include "Containers/Array.h"
#include "Delegates/MulticastDelegate.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/GameUserSettings.h"
#include "InputCoreTypes.h"
#include "Internationalization/Text.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelColourBlindMode.h"
#include "VandrelKeyBindingRow.h"
#include "VandrelKeyOverride.h"
#include "VandrelSettingsSnapshot.h"

DECLARE_MULTICAST_DELEGATE(FVandrelSettingsChanged);

class UVandrelUserSettings : public UGameUserSettings
{
	DECLARE_VANDREL_CLASS(UVandrelUserSettings, UGameUserSettings)

public:
	// The ranges the setters keep (and the load keeps, see LoadSettings).
	static constexpr float MinVolume = 0.0f, MaxVolume = 1.0f;
	static constexpr float MinScale = 0.5f, MaxScale = 2.0f;
	static constexpr float MinStrength = 0.1f, MaxStrength = 1.0f;
	static constexpr int32 QualityGroupCount = 11;

	UVandrelUserSettings();

	// The engine's object as this class, or null; the first failing call in
	// the process says why at Error, later ones say nothing.
	static UVandrelUserSettings* Get();

	float GetMasterVolume() const { return MasterVolume; }
	float GetUIScale() const { return UIScale; }
	float GetTextScale() const { return TextScale; }
	bool AreSubtitlesEnabled() const { return bSubtitlesEnabled; }
	bool GetCountdownForCooldowns() const { return bCountdownForCooldowns; }
	EVandrelColourBlindMode GetColourBlindMode() const { return ColourBlindMode; }
	float GetColourBlindStrength() const { return ColourBlindStrength; }
	const TArray<FVandrelKeyOverride>& GetKeyOverrides() const { return KeyOverrides; }

	void SetMasterVolume(float Value);
	void SetUIScale(float Value);
	void SetTextScale(float Value);
	void SetSubtitlesEnabled(bool bValue);
	void SetCountdownForCooldowns(bool bValue);
	void SetColourBlindMode(EVandrelColourBlindMode Mode);
	void SetColourBlindStrength(float Value);

	// Graphics: the engine's scalability groups on this same object.
	TArray<int32> GetQualityGroupLevels() const;
	int32 GetQualityPreset() const;
	float GetResolutionScalePercent() const;
	int32 GetShadowLevel() const { return GetShadowQuality(); }
	int32 GetViewDistanceLevel() const { return GetViewDistanceQuality(); }
	void SetQualityPreset(int32 Level);
	void SetResolutionScalePercent(float Percent);
	void SetShadowLevel(int32 Level);
	void SetViewDistanceLevel(int32 Level);
	void ApplyGraphics();

	// The engine's own application, then the game's values.
	void ApplyNonResolutionSettings() override;
	void SetToDefaults() override;
	// The engine's load, then every game value brought into its setter's
	// range: an edited file must not leave the interface scaled to nothing.
	void LoadSettings(bool bForceReload = false) override;

	// Pushes every stored game value into the engine, logs them, broadcasts.
	void ApplyGameSettings();
	void ApplyColourBlindMode(EVandrelColourBlindMode Mode, float Strength);

	// The settings screen's revert point.
	FVandrelSettingsSnapshot CaptureSnapshot() const;
	void RestoreSnapshot(const FVandrelSettingsSnapshot& Snapshot, ULocalPlayer* LocalPlayer);

	// Key overrides follow the attached player's control mappings: applied on
	// attachment and after every rebuild of them.
	void AttachToLocalPlayer(ULocalPlayer* LocalPlayer);
	void HandleControlMappingsRebuilt();
	void ApplyKeyOverrides(ULocalPlayer* LocalPlayer);
	void ResetKeyOverrides(ULocalPlayer* LocalPlayer);
	void CollectBindingRows(ULocalPlayer* LocalPlayer, TArray<FVandrelKeyBindingRow>& OutRows) const;
	// True when the row now uses NewKey (or already did); otherwise
	// OutMessage says why and nothing changed.
	bool TryRebind(ULocalPlayer* LocalPlayer, const FVandrelKeyBindingRow& Row, const FKey& NewKey,
	               FText& OutMessage);
	ULocalPlayer* GetAttachedLocalPlayer() const { return AttachedLocalPlayer.Get(); }

	FVandrelSettingsChanged OnSettingsChanged;

private:
	// Brings every game value into its setter's range.
	void ClampGameValues();

	float MasterVolume = 1.0f;
	float UIScale = 0.7f;
	float TextScale = 1.0f;
	bool bSubtitlesEnabled = true;
	bool bCountdownForCooldowns = false;
	EVandrelColourBlindMode ColourBlindMode = EVandrelColourBlindMode::Off;
	float ColourBlindStrength = 1.0f;
	TArray<FVandrelKeyOverride> KeyOverrides;

	TWeakObjectPtr<ULocalPlayer> AttachedLocalPlayer;
};
