/*
 * Holds the user's display and quality choices, loads and saves them, and keeps a separate copy of
 * the quality levels in force. GetGameUserSettings makes one shared object on first use and loads
 * it from config. Edits change only that object until ApplySettings copies the levels into the
 * applied set and writes everything to file. The quality groups go through ForEachGroup, so
 * loading, saving and comparing use the same list of keys.
 */
#include "GameFramework/GameUserSettings.h"

#include "Engine/Engine.h"
#include "GameFrameworkLog.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/ClassBuilder.h"
#include "UObject/WeakObjectPtr.h"

IMPLEMENT_VANDREL_CLASS(UGameUserSettings, Engine)
{
	Class.ConfigFile(TEXT("GameUserSettings"))
	    .Config(TEXT("Version"), &UGameUserSettings::Version)
	    .Config(TEXT("bUseVSync"), &UGameUserSettings::bUseVSync)
	    .Config(TEXT("FrameRateLimit"), &UGameUserSettings::FrameRateLimit);
}

namespace
{
// The resolution percentage each overall level brings.
constexpr float LevelResolution[5] = {50.0f, 71.0f, 87.0f, 100.0f, 100.0f};
constexpr float MinResolutionScale = 10.0f;
constexpr float MaxResolutionScale = 100.0f;
const TCHAR* const ScalabilitySection = TEXT("ScalabilityGroups");

// Only a weak pointer is kept, so it does not hold the object alive. Once the object is gone, the
// next GetGameUserSettings makes and loads a new one.
TWeakObjectPtr<UGameUserSettings>& EngineSettings()
{
	static TWeakObjectPtr<UGameUserSettings> Settings;
	return Settings;
}

// Shared by all settings objects and by Scalability::SetQualityLevels.
FQualityLevels& AppliedLevels()
{
	static FQualityLevels Levels;
	return Levels;
}

// The one list that pairs config keys with group fields; a group missing here is neither loaded,
// saved, set nor compared. Resolution is a percentage rather than a level, so callers handle it
// themselves.
template <typename Visitor> void ForEachGroup(FQualityLevels& Levels, Visitor&& Visit)
{
	Visit(TEXT("sg.ViewDistanceQuality"), Levels.ViewDistanceQuality);
	Visit(TEXT("sg.AntiAliasingQuality"), Levels.AntiAliasingQuality);
	Visit(TEXT("sg.ShadowQuality"), Levels.ShadowQuality);
	Visit(TEXT("sg.GlobalIlluminationQuality"), Levels.GlobalIlluminationQuality);
	Visit(TEXT("sg.ReflectionQuality"), Levels.ReflectionQuality);
	Visit(TEXT("sg.PostProcessQuality"), Levels.PostProcessQuality);
	Visit(TEXT("sg.TextureQuality"), Levels.TextureQuality);
	Visit(TEXT("sg.EffectsQuality"), Levels.EffectsQuality);
	Visit(TEXT("sg.FoliageQuality"), Levels.FoliageQuality);
	Visit(TEXT("sg.ShadingQuality"), Levels.ShadingQuality);
	Visit(TEXT("sg.LandscapeQuality"), Levels.LandscapeQuality);
}
} // namespace

void FQualityLevels::SetFromSingleQualityLevel(int32 Level)
{
	// Keeps the index inside the five-entry table: 7 becomes 4 with a resolution of 100, and -2
	// becomes 0 with 50.
	const int32 Clamped = Level < 0 ? 0 : (Level > 4 ? 4 : Level);
	ForEachGroup(*this, [Clamped](const TCHAR*, int32& Group) { Group = Clamped; });
	ResolutionQuality = LevelResolution[Clamped];
}

// Returns the level all groups share, or -1 when they differ. Groups all at 2 give 2; a single one
// at 3 gives -1. Resolution takes no part in the comparison.
int32 FQualityLevels::GetSingleQualityLevel() const
{
	// ForEachGroup needs a mutable reference, which a const method cannot give of itself, so a
	// copy is visited.
	FQualityLevels Copy = *this;
	int32 Shared = ViewDistanceQuality;
	bool bSame = true;
	ForEachGroup(Copy, [&](const TCHAR*, int32& Group) { bSame = bSame && Group == Shared; });
	return bSame ? Shared : -1;
}

UGameUserSettings::UGameUserSettings()
{
	ScalabilityQuality.SetFromSingleQualityLevel(3);
}

UGameUserSettings* UGameUserSettings::GetGameUserSettings()
{
	if (UGameUserSettings* Existing = EngineSettings().Get())
	{
		return Existing;
	}
	UClass* Class = UGameUserSettings::StaticClass();
	FString Name;
	if (GConfig->GetString(TEXT("/Script/Engine.Engine"), TEXT("GameUserSettingsClassName"), Name,
	                       GEngineIni) &&
	    !Name.TrimStartAndEnd().IsEmpty())
	{
		UClass* Configured = UClass::FindClass(Name.TrimStartAndEnd());
		// The configured class must derive from UGameUserSettings and be one that can be
		// instantiated; otherwise the error is logged and the base class is used.
		if (Configured != nullptr && Configured->IsChildOf(UGameUserSettings::StaticClass()) &&
		    Configured->CanCreateObjects())
		{
			Class = Configured;
		}
		else
		{
			UE_LOG(
			    LogGameFramework, Error,
			    TEXT("LoadEngineClass: failed to load the game user settings class '%s'; UGameUserSettings "
			         "is used"),
			    *Name);
		}
	}
	UGameUserSettings* Settings = NewObject<UGameUserSettings>(nullptr, Class);
	if (Settings != nullptr)
	{
		// Loaded before it is stored, so later callers get an object that already holds the saved
		// values.
		Settings->LoadSettings(false);
	}
	EngineSettings() = Settings;
	return Settings;
}

void UGameUserSettings::ResetGameUserSettings()
{
	if (UGameUserSettings* Existing = EngineSettings().Get())
	{
		Existing->ConditionalBeginDestroy();
	}
	// Forgetting the object makes the next GetGameUserSettings look up the class and load the
	// config afresh.
	EngineSettings() = nullptr;
}

void UGameUserSettings::LoadSettings(bool bForceReload)
{
	LoadConfig();
	// Starts from the current value; if the key is missing, the resolution stays as it is.
	float Resolution = ScalabilityQuality.ResolutionQuality;
	if (GConfig->GetFloat(ScalabilitySection, TEXT("sg.ResolutionQuality"), Resolution, GGameUserSettingsIni))
	{
		ScalabilityQuality.ResolutionQuality =
		    Resolution < MinResolutionScale
		        ? MinResolutionScale
		        : (Resolution > MaxResolutionScale ? MaxResolutionScale : Resolution);
	}
	ForEachGroup(ScalabilityQuality,
	             [](const TCHAR* Key, int32& Group)
	             {
		             // A missing key leaves the group at its present level, and a stored level is
		             // clamped before use.
		             int32 Value = Group;
		             if (GConfig->GetInt(ScalabilitySection, Key, Value, GGameUserSettingsIni))
		             {
			             Group = ClampLevel(Value);
		             }
	             });
	// Has to come last: a version mismatch throws away what was just read, and running it earlier
	// would let old values overwrite the defaults.
	ValidateSettings();
}

void UGameUserSettings::ValidateSettings()
{
	if (!IsVersionValid())
	{
		// Settings of another version (or none saved yet) start from the defaults.
		SetToDefaults();
		UpdateVersion();
	}
}

void UGameUserSettings::SaveSettings()
{
	// Brought up to date before SaveConfig writes the version, so the next load does not take
	// these settings for those of another version.
	UpdateVersion();
	GConfig->SetFloat(ScalabilitySection, TEXT("sg.ResolutionQuality"), ScalabilityQuality.ResolutionQuality,
	                  GGameUserSettingsIni);
	ForEachGroup(ScalabilityQuality, [](const TCHAR* Key, int32& Group)
	             { GConfig->SetInt(ScalabilitySection, Key, Group, GGameUserSettingsIni); });
	SaveConfig();
	// The setters above change only the cached config; the flush sends it to the file.
	GConfig->Flush(false, GGameUserSettingsIni);
}

// Applying also saves, so a change that should not outlast the session must not go through here.
void UGameUserSettings::ApplySettings(bool bCheckForCommandLineOverrides)
{
	ApplyResolutionSettings(bCheckForCommandLineOverrides);
	ApplyNonResolutionSettings();
	SaveSettings();
}

void UGameUserSettings::ApplyNonResolutionSettings()
{
	// A copy, so later edits to ScalabilityQuality have no effect on the applied levels until the
	// next apply.
	AppliedLevels() = ScalabilityQuality;
}

void Scalability::SetQualityLevels(const FQualityLevels& Levels, bool)
{
	// Changes the applied levels only. The user settings object keeps its own, and its next apply
	// overwrites these.
	AppliedLevels() = Levels;
}

const FQualityLevels& UGameUserSettings::GetAppliedScalabilityLevels()
{
	return AppliedLevels();
}

void UGameUserSettings::SetToDefaults()
{
	bUseVSync = false;
	FrameRateLimit = 0;
	// Level 3 also sets the resolution to 100, the same start as in the constructor.
	ScalabilityQuality.SetFromSingleQualityLevel(3);
}

void UGameUserSettings::SetOverallScalabilityLevel(int32 Value)
{
	ScalabilityQuality.SetFromSingleQualityLevel(Value);
}

void UGameUserSettings::SetResolutionScaleValueEx(float NewScaleValue)
{
	// Held within 10 to 100, so 5 becomes 10 and 150 becomes 100.
	ScalabilityQuality.ResolutionQuality =
	    NewScaleValue < MinResolutionScale
	        ? MinResolutionScale
	        : (NewScaleValue > MaxResolutionScale ? MaxResolutionScale : NewScaleValue);
}

void UGameUserSettings::GetResolutionScaleInformationEx(float& CurrentScaleNormalized,
                                                        float& CurrentScaleValue, float& MinScaleValue,
                                                        float& MaxScaleValue) const
{
	MinScaleValue = MinResolutionScale;
	MaxScaleValue = MaxResolutionScale;
	CurrentScaleValue = ScalabilityQuality.ResolutionQuality;
	// Maps 10 to 0 and 100 to 1; a scale of 55 gives 45 / 90 = 0.5.
	CurrentScaleNormalized = (CurrentScaleValue - MinScaleValue) / (MaxScaleValue - MinScaleValue);
}

UGameUserSettings* UEngine::GetGameUserSettings()
{
	return UGameUserSettings::GetGameUserSettings();
}
