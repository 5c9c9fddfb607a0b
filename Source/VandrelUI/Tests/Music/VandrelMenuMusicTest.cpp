// The menu music on the driven clock: the shell's show fades the theme in to
// the master volume, a second show or a second ask only re-targets it, a zone
// fades it out, another track waits for the old one's fade-out, and a process
// without audio or without a theme stays silent with one line.

#include "VandrelMenuMusic.h"
#include "Components/AudioComponent.h"
#include "Misc/CommandLine.h"
#include "Sound/SoundBase.h"
#include "UObject/CoreUObjectDelegates.h"
#include "VandrelMenuShell.h"
#include "VandrelSettingsTestSupport.h"
#include "VandrelUILog.h"
#include "VandrelUITestGame.h"
#include "VandrelUserSettings.h"

#include <gtest/gtest.h>

namespace
{
const TCHAR* const Theme = TEXT("/Game/Test/SW_MenuTest.SW_MenuTest");
const TCHAR* const Other = TEXT("/Game/Test/SW_MenuOther.SW_MenuOther");

class FScopedVerbose
{
public:
	FScopedVerbose() { LogVandrelUI.SetVerbosity(ELogVerbosity::Verbose); }
	~FScopedVerbose() { LogVandrelUI.ResetToDefault(); }
};

UVandrelMenuMusic* MusicOf(const FVandrelUITestGame& Game)
{
	return Game.GameInstance->GetSubsystem<UVandrelMenuMusic>();
}

// Frames of one sixtieth of a second until Seconds have passed.
void RunFor(FVandrelUITestGame& Game, double Seconds)
{
	Game.Frame(static_cast<int32>(Seconds * 60.0 + 0.5));
}
} // namespace

TEST(VandrelMenuMusic, TheShellFadesTheThemeInAndAZoneFadesItOut)
{
	FScopedVerbose Verbose;
	FVandrelUILog Log;
	FVandrelUITestGame Game;
	FVandrelSettingsScratch Scratch;
	UVandrelMenuMusic* Music = MusicOf(Game);
	ASSERT_NE(Music, nullptr);
	Music->MenuTheme = FSoftObjectPath(Theme);

	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
	EXPECT_EQ(
	    Log.Count(ELogVerbosity::Verbose, TEXT("menu music: SW_MenuTest, fading in over 2.0 s to 1.00")), 1)
	    << Log.Dump();
	ASSERT_TRUE(Music->IsPlaying());
	UAudioComponent* Component = Music->GetComponent();
	ASSERT_NE(Component, nullptr);
	EXPECT_LT(Component->GetFadeVolume(), 0.1f) << "the logarithmic curve stays low early";
	RunFor(Game, 2.1);
	EXPECT_NEAR(Component->GetFadeVolume(), 1.0f, 0.001f);

	// The menu map again, and the theme asked for again: the same track goes on.
	const float Into = Component->GetPlaybackTime();
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
	Music->PlayMenuTheme();
	Game.Frame();
	EXPECT_GT(Component->GetPlaybackTime(), Into);
	EXPECT_EQ(Music->GetComponent(), Component);
	EXPECT_EQ(
	    Log.Count(ELogVerbosity::Verbose, TEXT("menu music: SW_MenuTest, fading in over 2.0 s to 1.00")), 1);

	// A zone takes the menu down; the music fades out over one second.
	UWorld* Zone = Game.MakeWorld(NM_Client);
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Zone);
	RunFor(Game, 0.5);
	EXPECT_TRUE(Music->IsPlaying());
	RunFor(Game, 0.6);
	EXPECT_FALSE(Music->IsPlaying());
	EXPECT_EQ(Music->GetActiveTrack(), nullptr);
}

TEST(VandrelMenuMusic, AnotherTrackWaitsForTheFadeOutAndTheVolumeIsTheMasterVolume)
{
	FScopedVerbose Verbose;
	FVandrelUILog Log;
	FVandrelUITestGame Game;
	FVandrelSettingsScratch Scratch;
	UVandrelUserSettings::Get()->SetMasterVolume(0.5f);
	UVandrelMenuMusic* Music = MusicOf(Game);
	USoundBase* First = LoadObject<USoundBase>(nullptr, Theme);
	USoundBase* Second = LoadObject<USoundBase>(nullptr, Other);
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);

	Music->Play(First, 0.0f);
	EXPECT_EQ(Music->GetTargetVolume(), 0.5f);
	Music->Play(Second, 0.5f);
	RunFor(Game, 0.9);
	EXPECT_EQ(Music->GetActiveTrack(), First) << "the first still fades out";
	// The switch comes once the old track has stopped: at the end of its
	// fade-out, or one fade-out later when the timer saw it still playing.
	int32 Frames = 0;
	while (Music->GetActiveTrack() != Second && Frames < 180)
	{
		Game.Frame();
		++Frames;
	}
	EXPECT_EQ(Music->GetActiveTrack(), Second) << Log.Dump();
	EXPECT_EQ(
	    Log.Count(ELogVerbosity::Verbose, TEXT("menu music: SW_MenuOther, fading in over 0.5 s to 0.50")), 1)
	    << Log.Dump();

	// A stop in between cancels the switch; with no fade-out the switch still waits a moment.
	Music->Play(First, 0.0f);
	Music->Stop();
	RunFor(Game, 1.2);
	EXPECT_FALSE(Music->IsPlaying());
	Music->FadeOutSeconds = 0.0f;
	Music->Play(Second, 0.0f);
	EXPECT_EQ(Music->GetActiveTrack(), Second);
	Music->Play(First, 0.0f);
	EXPECT_FALSE(Music->IsPlaying()) << "a fade-out of no time stops at once";
	Game.Frame();
	EXPECT_EQ(Music->GetActiveTrack(), First);
}

TEST(VandrelMenuMusic, WithoutAThemeOrWithoutAudioTheMenuIsSilentWithOneLine)
{
	FScopedVerbose Verbose;
	FVandrelUILog Log;
	{
		FVandrelUITestGame Game;
		EXPECT_EQ(
		    Log.Count(TEXT("menu music: no MenuTheme configured, so the menu is silent. This is the expected "
		                   "state — no track has been generated or licensed yet. See "
		                   "docs/design/audio-provenance.md.")),
		    1)
		    << Log.Dump();
		FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
		EXPECT_EQ(Log.Count(ELogVerbosity::Verbose, TEXT("menu music: asked to play nothing")), 1);
		EXPECT_FALSE(MusicOf(Game)->IsPlaying());
	}
	const FString Saved = FCommandLine::Get();
	FCommandLine::Set(TEXT("-nosound"));
	{
		FVandrelUITestGame Game;
		UVandrelMenuMusic* Music = MusicOf(Game);
		USoundBase* First = LoadObject<USoundBase>(nullptr, Theme);
		Music->Play(First, 0.0f);
		Music->Play(First, 0.0f);
		EXPECT_FALSE(Music->IsPlaying());
		EXPECT_EQ(Log.Count(TEXT(
		              "menu music: audio is disabled in this process (-nosound or no device), so nothing "
		              "will be started.")),
		          1);
	}
	FCommandLine::Set(*Saved);
}
