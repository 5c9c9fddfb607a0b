// The saved values, their setters and their application to the engine.

#include "VandrelUserSettings.h"

#include "Audio/AudioDevice.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Engine/Engine.h"
#include "Engine/UserInterfaceSettings.h"
#include "Framework/Application/SlateApplication.h"
#include "UObject/ClassBuilder.h"
#include "VandrelSayOnce.h"
#include "VandrelUILog.h"

// Keeps the game's own settings on the engine's user settings object and pushes them to audio,
// Slate and the engine. LoadSettings reads the saved values and clamps them, and
// ApplyNonResolutionSettings then applies them all through ApplyGameSettings. Each setter stores
// one value, applies it where the engine has a place for it and broadcasts OnSettingsChanged,
// which is how widgets learn of it. The setters contain no save call, so keeping a change takes a
// separate save.
IMPLEMENT_VANDREL_CLASS(UVandrelUserSettings, VandrelUI)
{
	Class.ConfigFile(TEXT("GameUserSettings"))
	    .Config(TEXT("MasterVolume"), &UVandrelUserSettings::MasterVolume)
	    .Config(TEXT("UIScale"), &UVandrelUserSettings::UIScale)
	    .Config(TEXT("TextScale"), &UVandrelUserSettings::TextScale)
	    .Config(TEXT("bSubtitlesEnabled"), &UVandrelUserSettings::bSubtitlesEnabled)
	    .Config(TEXT("bCountdownForCooldowns"), &UVandrelUserSettings::bCountdownForCooldowns)
	    .Config(TEXT("ColourBlindMode"), &UVandrelUserSettings::ColourBlindMode)
	    .Config(TEXT("ColourBlindStrength"), &UVandrelUserSettings::ColourBlindStrength)
	    .Config(TEXT("KeyOverrides"), &UVandrelUserSettings::KeyOverrides)
	    .Function(TEXT("HandleControlMappingsRebuilt"), &UVandrelUserSettings::HandleControlMappingsRebuilt);
}

namespace
{
// The negated test is what catches a NaN: every comparison with it is false, so Value < Min would
// let it through both checks. In a range of 0.5 to 2, 3 gives 2 and NaN gives 0.5.
float ClampTo(float Value, float Min, float Max)
{
	// A value that is not a number reads as the bottom of its range.
	if (!(Value >= Min))
	{
		return Min;
	}
	return Value > Max ? Max : Value;
}

const TCHAR* OnOff(bool bValue)
{
	return bValue ? TEXT("on") : TEXT("off");
}
} // namespace

UVandrelUserSettings::UVandrelUserSettings() = default;

// Returns null when the engine made its settings object from another class, so callers must check
// the result.
UVandrelUserSettings* UVandrelUserSettings::Get()
{
	UGameUserSettings* Engine = UGameUserSettings::GetGameUserSettings();
	if (UVandrelUserSettings* Settings = Cast<UVandrelUserSettings>(Engine))
	{
		return Settings;
	}
	// Get runs for every label and key button built; the static flag keeps the error to one line.
	static bool bSaid = false;
	if (VandrelSayOnce::First(bSaid))
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("the game user settings object is a %s and not a UVandrelUserSettings -- every Vandrel "
		            "setting is unreachable this session. game/Config/DefaultEngine.ini needs "
		            "GameUserSettingsClassName=/Script/VandrelUI.VandrelUserSettings under "
		            "[/Script/Engine.Engine]. A WRONG path logs an Error of its own from LoadEngineClass; a "
		            "MISSING line logs nothing at all, which is this"),
		       Engine != nullptr ? *Engine->GetName() : TEXT("None"));
	}
	return nullptr;
}

void UVandrelUserSettings::SetMasterVolume(float Value)
{
	MasterVolume = ClampTo(Value, MinVolume, MaxVolume);
	// Without an audio device the value is still stored, and a later ApplyGameSettings can push
	// it.
	if (FAudioDevice* Device = FAudioDevice::GetMainAudioDevice())
	{
		Device->SetMainSubmixOutputVolume(MasterVolume);
	}
	OnSettingsChanged.Broadcast();
}

void UVandrelUserSettings::SetUIScale(float Value)
{
	UIScale = ClampTo(Value, MinScale, MaxScale);
	// Written to the class default object, where the engine reads its interface scale; the saved
	// copy is UIScale.
	GetMutableDefault<UUserInterfaceSettings>()->ApplicationScale = UIScale;
	OnSettingsChanged.Broadcast();
}

// There is no engine-wide text scale to set, so texts already on screen depend on the broadcast,
// while new ones read GetTextScale as they are built.
void UVandrelUserSettings::SetTextScale(float Value)
{
	TextScale = ClampTo(Value, MinScale, MaxScale);
	OnSettingsChanged.Broadcast();
}

void UVandrelUserSettings::SetSubtitlesEnabled(bool bValue)
{
	bSubtitlesEnabled = bValue;
	if (GEngine != nullptr)
	{
		GEngine->bSubtitlesEnabled = bValue;
	}
	OnSettingsChanged.Broadcast();
}

void UVandrelUserSettings::SetCountdownForCooldowns(bool bValue)
{
	bCountdownForCooldowns = bValue;
	OnSettingsChanged.Broadcast();
}

// The strength is kept apart from the mode, so switching to Off and back does not lose it.
void UVandrelUserSettings::SetColourBlindMode(EVandrelColourBlindMode Mode)
{
	ColourBlindMode = Mode;
	ApplyColourBlindMode(ColourBlindMode, ColourBlindStrength);
	OnSettingsChanged.Broadcast();
}

void UVandrelUserSettings::SetColourBlindStrength(float Value)
{
	ColourBlindStrength = ClampTo(Value, MinStrength, MaxStrength);
	ApplyColourBlindMode(ColourBlindMode, ColourBlindStrength);
	OnSettingsChanged.Broadcast();
}

// UGameUserSettings::ApplySettings calls this, so the game's values are applied along with the
// engine's.
void UVandrelUserSettings::ApplyNonResolutionSettings()
{
	Super::ApplyNonResolutionSettings();
	ApplyGameSettings();
}

// Changes the stored values without applying or broadcasting the game's own; they take effect at
// the next ApplyGameSettings.
void UVandrelUserSettings::SetToDefaults()
{
	Super::SetToDefaults();
	MasterVolume = 1.0f;
	UIScale = 0.7f;
	TextScale = 1.0f;
	bSubtitlesEnabled = true;
	bCountdownForCooldowns = false;
	ColourBlindMode = EVandrelColourBlindMode::Off;
	ColourBlindStrength = 1.0f;
	KeyOverrides.Reset();
}

void UVandrelUserSettings::LoadSettings(bool bForceReload)
{
	Super::LoadSettings(bForceReload);
	// Must follow the load: values read from the config bypass the setters and their clamping, and
	// a hand-edited file can hold anything.
	ClampGameValues();
}

void UVandrelUserSettings::ClampGameValues()
{
	MasterVolume = ClampTo(MasterVolume, MinVolume, MaxVolume);
	UIScale = ClampTo(UIScale, MinScale, MaxScale);
	TextScale = ClampTo(TextScale, MinScale, MaxScale);
	ColourBlindStrength = ClampTo(ColourBlindStrength, MinStrength, MaxStrength);
	// A saved number that matches no mode falls back to Off instead of reaching the switch and the
	// log as an unnamed value.
	if (!StaticEnum<EVandrelColourBlindMode>()->IsValidEnumValue(static_cast<int64>(ColourBlindMode)))
	{
		ColourBlindMode = EVandrelColourBlindMode::Off;
	}
}

// Also the last step of RestoreSnapshot. It can be repeated freely, as it writes the stored values
// without changing them.
void UVandrelUserSettings::ApplyGameSettings()
{
	if (FAudioDevice* Device = FAudioDevice::GetMainAudioDevice())
	{
		Device->SetMainSubmixOutputVolume(MasterVolume);
	}
	GetMutableDefault<UUserInterfaceSettings>()->ApplicationScale = UIScale;
	if (GEngine != nullptr)
	{
		GEngine->bSubtitlesEnabled = bSubtitlesEnabled;
	}
	ApplyColourBlindMode(ColourBlindMode, ColourBlindStrength);
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("settings applied: master volume %.2f, UI scale %.2f, text scale %.2f, subtitles %s, cooldown "
	         "numbers %s, colour-blind %s at %.2f"),
	    MasterVolume, UIScale, TextScale, OnOff(bSubtitlesEnabled), OnOff(bCountdownForCooldowns),
	    *UEnum::GetValueAsString(ColourBlindMode), ColourBlindStrength);
	// Broadcast last, so listeners find every value already in force. The text scale and the
	// cooldown numbers have no engine call above and take effect through this alone.
	OnSettingsChanged.Broadcast();
}

void UVandrelUserSettings::ApplyColourBlindMode(EVandrelColourBlindMode Mode, float Strength)
{
	// Without Slate or a renderer, as on a dedicated server, there is nothing to correct; the
	// stored mode is untouched.
	if (!FSlateApplication::IsInitialized() || FSlateApplication::Get().GetRenderer() == nullptr)
	{
		return;
	}
	EColorVisionDeficiency Type = EColorVisionDeficiency::NormalVision;
	float Severity = 0.0f;
	switch (Mode)
	{
	case EVandrelColourBlindMode::Deuteranope:
		Type = EColorVisionDeficiency::Deuteranope;
		break;
	case EVandrelColourBlindMode::Protanope:
		Type = EColorVisionDeficiency::Protanope;
		break;
	case EVandrelColourBlindMode::Tritanope:
		Type = EColorVisionDeficiency::Tritanope;
		break;
	// Off lands here and goes on as NormalVision at severity 0, which turns off a correction set
	// earlier.
	default:
		break;
	}
	if (Type != EColorVisionDeficiency::NormalVision)
	{
		// Guards the lower end only; callers pass a strength already clamped at both ends.
		Severity = Strength > MinStrength ? Strength : MinStrength;
	}
	// True asks for colours corrected for the player; false leaves out the simulation of the
	// deficiency on top of the correction.
	UWidgetBlueprintLibrary::SetColorVisionDeficiencyType(Type, Severity, true, false);
}
