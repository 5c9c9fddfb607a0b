// The player's saved settings: defaults, the setters' ranges, what they push
// into the engine, the file they are saved to and read back from, the
// graphics levels, the revert point and the engine configured for another
// settings class.

#include "VandrelUserSettings.h"
#include "Audio/AudioDevice.h"
#include "Engine/Engine.h"
#include "Engine/UserInterfaceSettings.h"
#include "Framework/Application/SlateApplication.h"
#include "Misc/ConfigCacheIni.h"
#include "Rendering/SlateRenderer.h"
#include "VandrelOwnProcessTest.h"
#include "VandrelSettingsRules.h"
#include "VandrelSettingsTestSupport.h"
#include "VandrelUILog.h"
#include "VandrelUITestGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// The whole line ApplyGameSettings logs for an untouched profile. A changed default or a reworded
// message has to be followed here.
const FString FreshApplied = TEXT(
    "settings applied: master volume 1.00, UI scale 0.70, text scale 1.00, subtitles on, cooldown numbers "
    "off, colour-blind EVandrelColourBlindMode::Off at 1.00");

// Reads the class default object, the same one the scratch destructor sets back to 1.
float ApplicationScale()
{
	return GetDefault<UUserInterfaceSettings>()->ApplicationScale;
}

// The renderer holds the severity as a whole number. The tests expect ten times the stored
// strength, so 0.6 reads as 6.
int32 SeverityNow()
{
	return FSlateApplication::Get().GetRenderer()->GetColorVisionDeficiencySeverity();
}

EColorVisionDeficiency VisionNow()
{
	return FSlateApplication::Get().GetRenderer()->GetColorVisionDeficiency();
}
} // namespace

// Follows the UI scale through a full cycle: default 0.7, set and clamped to 2.0, saved,
// forgotten, read back and applied again. The other values stay at their defaults, so the second
// applied line differs from the first in the scale alone.
TEST(VandrelUserSettings, AFreshProfileAppliesItsDefaultsAndASavedScaleComesBackAfterARestart)
{
	FVandrelSettingsScratch Scratch;
	FVandrelUILog Log;
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	ASSERT_NE(Settings, nullptr) << Log.Dump();
	EXPECT_EQ(Settings->GetMasterVolume(), 1.0f);
	EXPECT_EQ(Settings->GetUIScale(), 0.7f);
	EXPECT_EQ(Settings->GetTextScale(), 1.0f);
	EXPECT_TRUE(Settings->AreSubtitlesEnabled());
	EXPECT_FALSE(Settings->GetCountdownForCooldowns());
	EXPECT_EQ(Settings->GetColourBlindMode(), EVandrelColourBlindMode::Off);
	EXPECT_EQ(Settings->GetColourBlindStrength(), 1.0f);
	EXPECT_EQ(Settings->GetKeyOverrides().Num(), 0);

	// What the engine is given: every value, in one line, then one notice.
	GEngine->bSubtitlesEnabled = false;
	// Subtitles and volume are first moved off their defaults, so the checks below pass only if
	// ApplyGameSettings really writes both to the engine.
	FAudioDevice::GetMainAudioDevice()->SetMainSubmixOutputVolume(0.25f);
	int32 Notices = 0;
	Settings->OnSettingsChanged.AddLambda([&Notices] { ++Notices; });
	Settings->ApplyGameSettings();
	EXPECT_EQ(Log.Count(FreshApplied), 1) << Log.Dump();
	EXPECT_EQ(Notices, 1);
	EXPECT_FLOAT_EQ(ApplicationScale(), 0.7f);
	EXPECT_TRUE(GEngine->bSubtitlesEnabled);
	EXPECT_EQ(FAudioDevice::GetMainAudioDevice()->GetMainSubmixOutputVolume(), 1.0f);
	EXPECT_EQ(VisionNow(), EColorVisionDeficiency::NormalVision);
	EXPECT_EQ(SeverityNow(), 0);

	// The slider dragged past its end stores the top of the range; the file
	// keeps the game's section of its own.
	Settings->SetUIScale(3.0f);
	EXPECT_EQ(Settings->GetUIScale(), 2.0f);
	EXPECT_FLOAT_EQ(ApplicationScale(), 2.0f);
	Settings->SaveSettings();
	const std::string Saved = Scratch.ReadSaved("GameUserSettings.ini");
	EXPECT_NE(Saved.find("[/Script/VandrelUI.VandrelUserSettings]"), std::string::npos) << Saved;
	EXPECT_NE(Saved.find("UIScale=2"), std::string::npos) << Saved;

	// Restart forgets the object in memory, so the 2.0 read afterwards comes from the file saved
	// above. The old pointer is not used past this point; a new one is fetched.
	Scratch.Restart();
	UVandrelUserSettings* Again = UVandrelUserSettings::Get();
	ASSERT_NE(Again, nullptr);
	EXPECT_EQ(Again->GetUIScale(), 2.0f);
	Again->ApplyGameSettings();
	EXPECT_EQ(
	    Log.Count(TEXT("settings applied: master volume 1.00, UI scale 2.00, text scale 1.00, subtitles on, "
	                   "cooldown numbers off, colour-blind EVandrelColourBlindMode::Off at 1.00")),
	    1)
	    << Log.Dump();
	EXPECT_FLOAT_EQ(ApplicationScale(), 2.0f);
}

// Puts each row of a table through the same checks: the stored value, the engine's value where the
// row names one, and exactly one notice for the call. The rows share one settings object, so each
// starts from what the row before it left.
TEST(VandrelUserSettings, EachSetterKeepsItsRangePushesItsValueAndBroadcastsOnce)
{
	FVandrelSettingsScratch Scratch;
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	ASSERT_NE(Settings, nullptr);
	int32 Notices = 0;
	Settings->OnSettingsChanged.AddLambda([&Notices] { ++Notices; });

	struct FCase
	{
		const char* What;
		std::function<void(UVandrelUserSettings&)> Set;
		// Flags are returned as 1 or 0, so that one float comparison serves all the rows.
		std::function<float(const UVandrelUserSettings&)> Stored;
		float Expected;
		// Left as nullptr in rows with no engine value to compare. A std::function made from
		// nullptr tests false, and the loop then skips that check.
		std::function<float()> Engine;
	};
	const auto Volume = [] { return FAudioDevice::GetMainAudioDevice()->GetMainSubmixOutputVolume(); };
	// The first row clamps 1.5 to 1.0, which a fresh profile already holds, and still expects a
	// notice. These setters broadcast even when the stored value stays the same, unlike the
	// graphics setters tested further down.
	const FCase Cases[] = {
	    {"volume 1.5", [](auto& S) { S.SetMasterVolume(1.5f); }, [](auto& S) { return S.GetMasterVolume(); },
	     1.0f, Volume},
	    {"volume -1", [](auto& S) { S.SetMasterVolume(-1.0f); }, [](auto& S) { return S.GetMasterVolume(); },
	     0.0f, Volume},
	    {"volume 0.4", [](auto& S) { S.SetMasterVolume(0.4f); }, [](auto& S) { return S.GetMasterVolume(); },
	     0.4f, Volume},
	    {"UI scale 0.1", [](auto& S) { S.SetUIScale(0.1f); }, [](auto& S) { return S.GetUIScale(); }, 0.5f,
	     ApplicationScale},
	    {"UI scale 3", [](auto& S) { S.SetUIScale(3.0f); }, [](auto& S) { return S.GetUIScale(); }, 2.0f,
	     ApplicationScale},
	    {"text scale 0.1", [](auto& S) { S.SetTextScale(0.1f); }, [](auto& S) { return S.GetTextScale(); },
	     0.5f, nullptr},
	    {"text scale 9", [](auto& S) { S.SetTextScale(9.0f); }, [](auto& S) { return S.GetTextScale(); },
	     2.0f, nullptr},
	    {"strength 0", [](auto& S) { S.SetColourBlindStrength(0.0f); },
	     [](auto& S) { return S.GetColourBlindStrength(); }, 0.1f, nullptr},
	    {"strength 2", [](auto& S) { S.SetColourBlindStrength(2.0f); },
	     [](auto& S) { return S.GetColourBlindStrength(); }, 1.0f, nullptr},
	    {"countdown on", [](auto& S) { S.SetCountdownForCooldowns(true); },
	     [](auto& S) { return S.GetCountdownForCooldowns() ? 1.0f : 0.0f; }, 1.0f, nullptr},
	    {"subtitles off", [](auto& S) { S.SetSubtitlesEnabled(false); },
	     [](auto& S) { return S.AreSubtitlesEnabled() ? 1.0f : 0.0f; }, 0.0f,
	     [] { return GEngine->bSubtitlesEnabled ? 1.0f : 0.0f; }},
	};
	for (const FCase& Case : Cases)
	{
		// Counted afresh for each row, so a setter that broadcasts too often or not at all does
		// not fail the rows after it.
		const int32 Before = Notices;
		Case.Set(*Settings);
		EXPECT_FLOAT_EQ(Case.Stored(*Settings), Case.Expected) << Case.What;
		if (Case.Engine)
		{
			EXPECT_FLOAT_EQ(Case.Engine(), Case.Expected) << Case.What << ": the engine's value";
		}
		EXPECT_EQ(Notices, Before + 1) << Case.What;
	}

	// The colour-vision filter: Off is normal vision whatever the strength;
	// the other modes use the strength in tenths.
	Settings->SetColourBlindStrength(0.6f);
	Settings->SetColourBlindMode(EVandrelColourBlindMode::Off);
	EXPECT_EQ(VisionNow(), EColorVisionDeficiency::NormalVision);
	EXPECT_EQ(SeverityNow(), 0);
	// The strength set earlier was kept while the mode was Off. Choosing a mode brings it into
	// force without setting it again: 0.6 gives severity 6.
	Settings->SetColourBlindMode(EVandrelColourBlindMode::Tritanope);
	EXPECT_EQ(VisionNow(), EColorVisionDeficiency::Tritanope);
	EXPECT_EQ(SeverityNow(), 6);
	EXPECT_TRUE(FSlateApplication::Get().GetRenderer()->GetColorVisionCorrection());
	EXPECT_FALSE(FSlateApplication::Get().GetRenderer()->GetColorVisionShowsCorrectionWithDeficiency());
	// Zero is stored as the lower limit 0.1, so the severity becomes 1 and not 0; only the Off
	// mode is expected to give 0 here.
	Settings->SetColourBlindStrength(0.0f);
	EXPECT_EQ(SeverityNow(), 1);
}

// Loading applies the same limits as the setters: scale 0 becomes 0.5, volume 5 becomes 1, text
// scale -1 becomes 0.5 and strength 0.05 becomes 0.1. The mode and the countdown flag are valid as
// written and come through unchanged.
TEST(VandrelUserSettings, ValuesEditedOutOfRangeInTheFileAreBroughtIntoRangeOnLoad)
{
	FVandrelSettingsScratch Scratch;
	// The scratch constructor has already loaded an empty saved layer, so this file counts only
	// after the Restart that follows.
	Scratch.WriteSaved("GameUserSettings.ini",
	                   "[/Script/Engine.GameUserSettings]\nVersion=5\n"
	                   "[/Script/VandrelUI.VandrelUserSettings]\nVersion=5\nUIScale=0\n"
	                   "MasterVolume=5\nTextScale=-1\nColourBlindStrength=0.05\n"
	                   "ColourBlindMode=Deuteranope\nbCountdownForCooldowns=True\n");
	Scratch.Restart();
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	ASSERT_NE(Settings, nullptr);
	EXPECT_EQ(Settings->GetUIScale(), 0.5f);
	EXPECT_EQ(Settings->GetMasterVolume(), 1.0f);
	EXPECT_EQ(Settings->GetTextScale(), 0.5f);
	EXPECT_FLOAT_EQ(Settings->GetColourBlindStrength(), 0.1f);
	EXPECT_EQ(Settings->GetColourBlindMode(), EVandrelColourBlindMode::Deuteranope);
	EXPECT_TRUE(Settings->GetCountdownForCooldowns());
	// The engine has to receive the corrected values and not the ones in the file: scale 0.5, and
	// severity 1 from the strength of 0.1.
	Settings->ApplyGameSettings();
	EXPECT_FLOAT_EQ(ApplicationScale(), 0.5f);
	EXPECT_EQ(VisionNow(), EColorVisionDeficiency::Deuteranope);
	EXPECT_EQ(SeverityNow(), 1);
}

// In a process of its own: the error is said once a process, so after any
// test that read the settings under the engine's own class it is said already.
TEST(VandrelUserSettingsDeathTest, WithTheEnginesOwnSettingsClassEveryReaderGetsNullAndOneError)
{
	// The threadsafe style runs the test program again for the child process, so the child does
	// not inherit what earlier tests left in the parent's memory.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
	    {
		    [&]
		    {
			    // Scratch and log live inside the inner lambda, so their destructors have run
			    // before the process is ended below. A failed ASSERT returns from the lambda only
			    // and still reaches that ending. The parent judges the child by its exit code,
			    // which must be 0.
			    FVandrelSettingsScratch Scratch(/*bGameSettingsClass=*/false);
			    FVandrelUILog Log;
			    EXPECT_EQ(UVandrelUserSettings::Get(), nullptr);
			    // Asked a second time so that the single error counted below proves the second
			    // reader adds none.
			    EXPECT_EQ(UVandrelUserSettings::Get(), nullptr);
			    // The engine's own getter still gives an object here. Its name is part of the
			    // expected message, so it is read at run time instead of being written out.
			    const UGameUserSettings* Engine = UGameUserSettings::GetGameUserSettings();
			    ASSERT_NE(Engine, nullptr);
			    const FString Line = TEXT("the game user settings object is a ") + Engine->GetName() +
			                         TEXT(" and not a UVandrelUserSettings -- every Vandrel setting is "
			                              "unreachable this session. "
			                              "game/Config/DefaultEngine.ini needs "
			                              "GameUserSettingsClassName=/Script/VandrelUI.VandrelUserSettings "
			                              "under [/Script/Engine.Engine]. A WRONG path logs an Error of its "
			                              "own from LoadEngineClass; a "
			                              "MISSING "
			                              "line logs nothing at all, which is this");
			    EXPECT_EQ(Log.Errors(Line), 1) << Log.Dump();
			    // Counts the errors of the whole category, so an additional error with different
			    // wording fails the test as well.
			    EXPECT_EQ(Log.Capture.CountVerbosity(LogVandrelUI.GetCategoryName(), ELogVerbosity::Error),
			              1);
		    }();
		    VandrelOwnProcessTest::EndWithTheResult();
	    },
	    testing::ExitedWithCode(0), "");
}

// Checks the free functions behind the graphics settings on plain values. It reads no settings
// object and therefore needs no scratch configuration.
TEST(VandrelGraphicsQuality, LevelsWordsAndResolutionRules)
{
	struct FSlider
	{
		float Value;
		int32 Level;
	};
	// A slider value goes to the nearest level, with halves going up, and is then held to 0
	// through 4. So 0.49 gives 0, 0.5 gives 1, 2.5 gives 3 and not the even 2, and 17 gives 4.
	for (const FSlider& Case :
	     {FSlider{0.0f, 0}, FSlider{0.49f, 0}, FSlider{0.5f, 1}, FSlider{1.4f, 1}, FSlider{2.5f, 3},
	      FSlider{3.6f, 4}, FSlider{4.0f, 4}, FSlider{-2.0f, 0}, FSlider{17.0f, 4}})
	{
		EXPECT_EQ(VandrelSettings::LevelFromSlider(Case.Value), Case.Level) << Case.Value;
	}

	const FString Custom = VandrelSettings::LevelWord(-1).ToString();
	EXPECT_EQ(Custom, TEXT("Custom"));
	TArray<FString> Words;
	for (int32 Level = 0; Level <= 4; ++Level)
	{
		const FString Word = VandrelSettings::LevelWord(Level).ToString();
		EXPECT_FALSE(Word.IsEmpty());
		EXPECT_NE(Word, Custom);
		EXPECT_FALSE(Words.Contains(Word)) << Word.ToUtf8();
		Words.Add(Word);
	}
	EXPECT_EQ(Words,
	          (TArray<FString>{TEXT("Low"), TEXT("Medium"), TEXT("High"), TEXT("Epic"), TEXT("Cinematic")}));
	// Unlike a slider value, a level outside 0 to 4 is not pulled to the nearest end: 5 reads as
	// Custom and not as Cinematic.
	for (int32 Other : {-7, 5, 99})
	{
		EXPECT_EQ(VandrelSettings::LevelWord(Other).ToString(), Custom) << Other;
	}

	for (int32 Level = 0; Level <= 4; ++Level)
	{
		TArray<int32> Uniform;
		// Eleven entries match the number of group levels the settings object reports in the next
		// test.
		Uniform.Init(Level, 11);
		EXPECT_EQ(VandrelSettings::QualityPresetOf(Uniform), Level);
		EXPECT_EQ(VandrelSettings::PresetHandleOf(Uniform), Level);
	}
	TArray<int32> Mix;
	Mix.Init(3, 11);
	// Ten groups at 3 and one at 1 are no preset, hence -1. A slider handle must stand somewhere
	// all the same, and here it takes the lower level, 1. With no groups at all the answers are -1
	// and 0.
	Mix[7] = 1;
	EXPECT_EQ(VandrelSettings::QualityPresetOf(Mix), -1);
	EXPECT_EQ(VandrelSettings::PresetHandleOf(Mix), 1);
	EXPECT_EQ(VandrelSettings::QualityPresetOf({}), -1);
	EXPECT_EQ(VandrelSettings::PresetHandleOf({}), 0);

	struct FPercent
	{
		float In;
		float Set;
	};
	// The range is 50 to 100, and 0 becomes 50 like other low values. Whether a resolution is
	// automatic must therefore be asked of the value before clamping, since the clamped one always
	// reads as chosen.
	for (const FPercent& Case : {FPercent{0, 50}, FPercent{-40, 50}, FPercent{49.9f, 50}, FPercent{50, 50},
	                             FPercent{73, 73}, FPercent{100, 100}, FPercent{140, 100}})
	{
		EXPECT_EQ(VandrelSettings::ClampResolutionPercent(Case.In), Case.Set) << Case.In;
	}
	// The border is exactly 50: 49.99 still means automatic, while 50 is a resolution the player
	// chose.
	for (float Auto : {0.0f, -1.0f, 20.0f, 49.99f})
	{
		EXPECT_TRUE(VandrelSettings::IsAutoResolution(Auto)) << Auto;
	}
	for (float Chosen : {50.0f, 71.0f, 87.0f, 100.0f})
	{
		EXPECT_FALSE(VandrelSettings::IsAutoResolution(Chosen)) << Chosen;
	}
}

// Keeps a running count of notices over the calls. The preset gives 1, repeating it adds none, the
// shadow level makes 2, the view distance 3 and the resolution 4.
TEST(VandrelGraphicsQuality, TheSettersMoveTheEnginesGroupsAndALevelInForceChangesNothing)
{
	FVandrelSettingsScratch Scratch;
	FVandrelUILog Log;
	// The graphics line is logged as Verbose, so the category is opened up for it. The level
	// belongs to the whole process, which is why the last line of the test resets it.
	LogVandrelUI.SetVerbosity(ELogVerbosity::Verbose);
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	ASSERT_NE(Settings, nullptr);
	int32 Notices = 0;
	Settings->OnSettingsChanged.AddLambda([&Notices] { ++Notices; });

	Settings->SetQualityPreset(9);
	EXPECT_EQ(Settings->GetQualityPreset(), 4);
	EXPECT_EQ(Settings->GetQualityGroupLevels().Num(), 11);
	// Compares the levels applied to the engine with those the object holds; a setter that only
	// stored its value would fail here.
	EXPECT_EQ(UGameUserSettings::GetAppliedScalabilityLevels(), Settings->GetScalabilityLevels());
	EXPECT_EQ(Notices, 1);

	// The level in force with a chosen resolution: nothing, not even a line.
	const int32 LinesBefore = Log.Capture.GetEntries().Num();
	Settings->SetQualityPreset(4);
	EXPECT_EQ(Notices, 1);
	EXPECT_EQ(Log.Capture.GetEntries().Num(), LinesBefore) << Log.Dump();

	// One group apart makes a custom mix.
	Settings->SetShadowLevel(1);
	EXPECT_EQ(Settings->GetShadowLevel(), 1);
	EXPECT_EQ(Settings->GetQualityPreset(), -1);
	EXPECT_EQ(
	    Log.Count(ELogVerbosity::Verbose,
	              TEXT("graphics applied: preset -1, resolution scale 100, view distance 4, shadows 1")),
	    1)
	    << Log.Dump();
	// Repeating the shadow level adds no notice. The view distance of -3 is stored as 0, a change
	// from 4, and brings the count from 2 to 3.
	Settings->SetShadowLevel(1);
	Settings->SetViewDistanceLevel(-3);
	EXPECT_EQ(Settings->GetViewDistanceLevel(), 0);
	EXPECT_EQ(Notices, 3);

	// The setter turns 20 into 50 instead of storing it as automatic. Setting 50 afterwards is
	// then no change, so the two calls give one notice between them.
	Settings->SetResolutionScalePercent(20.0f);
	EXPECT_EQ(Settings->GetResolutionScalePercent(), 50.0f);
	Settings->SetResolutionScalePercent(50.0f);
	EXPECT_EQ(Notices, 4);
	LogVandrelUI.ResetToDefault();
}

// Takes a revert point, changes more than it holds in common with the defaults, and restores it
// three ways: as captured, with a group table of the wrong length, and with an automatic
// resolution.
TEST(VandrelSettingsSnapshot, RevertBringsBackTheCapturedValuesAndRefusesAForeignGroupTable)
{
	FVandrelSettingsScratch Scratch;
	FVandrelUILog Log;
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	ASSERT_NE(Settings, nullptr);
	Settings->SetMasterVolume(0.3f);
	Settings->SetShadowLevel(0);
	Settings->SetResolutionScalePercent(73.0f);
	const FVandrelSettingsSnapshot AtApply = Settings->CaptureSnapshot();
	EXPECT_EQ(AtApply.QualityGroupLevels.Num(), 11);

	Settings->SetMasterVolume(0.9f);
	Settings->SetUIScale(1.4f);
	Settings->SetColourBlindMode(EVandrelColourBlindMode::Protanope);
	Settings->SetQualityPreset(1);
	Settings->RestoreSnapshot(AtApply, nullptr);
	// Comparing whole snapshots also covers the values this test does not read one by one.
	EXPECT_EQ(Settings->CaptureSnapshot(), AtApply);
	// The scale was not set before the capture, so it returns to the default 0.7. This and the
	// volume are read from the engine, which shows that a restore pushes the values as well as
	// storing them.
	EXPECT_FLOAT_EQ(ApplicationScale(), 0.7f);
	EXPECT_EQ(FAudioDevice::GetMainAudioDevice()->GetMainSubmixOutputVolume(), 0.3f);

	// A revert point of ten levels: every group stays, everything else returns.
	FVandrelSettingsSnapshot Short = AtApply;
	Short.QualityGroupLevels.SetNum(10);
	Short.MasterVolume = 0.5f;
	// Moves the groups to a level the snapshot does not hold. A preset still at 2 after the
	// restore then proves that they were left alone, while the volume of 0.5 proves that the rest
	// was taken.
	Settings->SetQualityPreset(2);
	Settings->RestoreSnapshot(Short, nullptr);
	EXPECT_EQ(
	    Log.Errors(TEXT("refusing to restore 10 scalability group level(s) over 11 groups; the snapshot was "
	                    "taken against a different table")),
	    1)
	    << Log.Dump();
	EXPECT_EQ(Settings->GetQualityPreset(), 2);
	EXPECT_EQ(Settings->GetMasterVolume(), 0.5f);
	EXPECT_EQ(Settings->GetResolutionScalePercent(), 73.0f);

	// An automatic resolution comes back as automatic.
	FVandrelSettingsSnapshot Auto = AtApply;
	// Zero lies below 50 and so means automatic. A restore that passed it through the resolution
	// clamp would bring back a chosen 50 instead.
	Auto.ResolutionScalePercent = 0.0f;
	Settings->RestoreSnapshot(Auto, nullptr);
	EXPECT_TRUE(VandrelSettings::IsAutoResolution(Settings->GetResolutionScalePercent()));
}
