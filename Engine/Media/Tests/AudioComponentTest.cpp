// Audio components as the menu music drives one: a 2D sound made once, faded
// in and out on a curve by a driven clock, moved to another volume, raising
// "finished" when it stops, and surviving a change of map when asked to.

#include "Components/AudioComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "MediaTestAssets.h"
#include "Misc/CommandLine.h"
#include "Sound/SoundWave.h"
#include "UObject/ClassBuilder.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
// Listens to "finished" by name, as the game's subsystems bind it.
class UAudioTestListener : public UObject
{
	DECLARE_VANDREL_CLASS(UAudioTestListener, UObject)

public:
	void HandleAudioFinished() { ++Finished; }
	int32 Finished = 0;
};
} // namespace

IMPLEMENT_VANDREL_CLASS(UAudioTestListener, EngineMediaTests)
{
	// Registers the method with the class under the same name that MakeMusic binds with
	// AddDynamic.
	Class.Function(TEXT("HandleAudioFinished"), &UAudioTestListener::HandleAudioFinished);
}

namespace
{
// Members are built in the order they are declared: World comes from Driver, so Driver has to
// stand before it, and it is also destroyed after the others.
struct FAudioComponentTest : testing::Test
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_Client);
	USoundWave* Theme = MakeAsset<USoundWave>(TEXT("/Game/Test/S_MenuTheme"));
	UAudioTestListener* Listener = NewObject<UAudioTestListener>();

	// Two minutes is longer than any stretch a test plays, so Theme does not end by itself in the
	// middle of a check.
	FAudioComponentTest() { Theme->Duration = 120.0f; }

	// Makes a sound that is not yet started, at full volume and normal pitch, set to persist
	// across maps. Each component made here is bound to the same Listener, so Finished counts the
	// endings of all of them together.
	UAudioComponent* MakeMusic(bool bAutoDestroy = false)
	{
		UAudioComponent* Music =
		    UGameplayStatics::CreateSound2D(World, Theme, 1.0f, 1.0f, 0.0f, nullptr, true, bAutoDestroy);
		// A null result is passed on, so that the caller's own assertion reports it.
		if (Music != nullptr)
		{
			Music->OnAudioFinished.AddDynamic(Listener, &UAudioTestListener::HandleAudioFinished);
		}
		return Music;
	}
	// Quarter seconds are exact, so the clock lands on every fade's end.
	void Step(double Seconds) { Driver.StepFrames(static_cast<int32>(Seconds * 4.0 + 0.5), 0.25f); }
};

// What each curve gives between silence and 0.8, by its own definition.
float Expected(EAudioFaderCurve Curve, float Alpha)
{
	const float To = 0.8f;
	// Halfway (Alpha 0.5) linear gives 0.4, the S-curve also 0.4, the sine about 0.566 and the
	// logarithmic curve sqrt(0.001 * 0.8), about 0.028. At Alpha 0 the logarithmic formula gives
	// 0.001 rather than 0, so the test checks the silent start separately.
	switch (Curve)
	{
	case EAudioFaderCurve::Logarithmic:
		// Equal steps of decibels from -60 dB: the geometric path from 0.001.
		return std::pow(0.001f, 1.0f - Alpha) * std::pow(To, Alpha);
	case EAudioFaderCurve::SCurve:
		// The cosine runs from 1 to -1, so the fade is slow at both ends: at Alpha 0.25 it has
		// reached only about 0.117, where linear has 0.2.
		return To * (1.0f - std::cos(std::numbers::pi_v<float> * Alpha)) / 2.0f;
	case EAudioFaderCurve::Sin:
		// A quarter of a sine wave: quick at first and flat on arrival.
		return To * std::sin(std::numbers::pi_v<float> * Alpha / 2.0f);
	// Linear has no case of its own and lands here.
	default:
		return To * Alpha;
	}
}
} // namespace

TEST_F(FAudioComponentTest, FadesFollowTheirCurveOnTheDrivenClockAndAFadeOutEndsInFinished)
{
	for (const EAudioFaderCurve Curve : {EAudioFaderCurve::Linear, EAudioFaderCurve::Logarithmic,
	                                     EAudioFaderCurve::SCurve, EAudioFaderCurve::Sin})
	{
		// A plain number, so that a failure message tells which curve it was.
		const int32 Label = static_cast<int32>(Curve);
		UAudioComponent* Music = MakeMusic();
		ASSERT_NE(Music, nullptr);
		EXPECT_FALSE(Music->IsPlaying()) << "made, not started";
		EXPECT_TRUE(Music->bIsUISound);
		EXPECT_FALSE(Music->bAllowSpatialization);

		// FadeIn also starts the sound; Play is not called before it.
		Music->FadeIn(2.0f, 0.8f, 0.0f, Curve);
		EXPECT_TRUE(Music->IsPlaying());
		EXPECT_EQ(Music->GetPlayState(), EAudioComponentPlayState::FadingIn);
		EXPECT_FLOAT_EQ(Music->GetPlayVolume(), 0.0f) << Label << ": from silence";
		for (const float Alpha : {0.25f, 0.5f, 0.75f})
		{
			// Two frames of 0.25 s. Half a second of a two-second fade moves Alpha by 0.25, which
			// matches the values in the loop.
			Step(0.5);
			EXPECT_NEAR(Music->GetFadeVolume(), Expected(Curve, Alpha), 1e-4f) << Label << " at " << Alpha;
		}
		// The fourth half second reaches the fade's end at exactly 2 s, where the state has to
		// change to Playing.
		Step(0.5);
		EXPECT_FLOAT_EQ(Music->GetPlayVolume(), 0.8f) << Label;
		EXPECT_EQ(Music->GetPlayState(), EAudioComponentPlayState::Playing);
		EXPECT_NEAR(Music->GetPlaybackTime(), 2.0f, 1e-3f);

		// Listener is shared by all four curves, so the count is compared with its value before
		// this fade-out.
		const int32 Before = Listener->Finished;
		Music->FadeOut(1.0f, 0.0f, EAudioFaderCurve::Linear);
		EXPECT_EQ(Music->GetPlayState(), EAudioComponentPlayState::FadingOut);
		Step(0.5);
		// Halfway through a linear second from 0.8 to 0.
		EXPECT_NEAR(Music->GetPlayVolume(), 0.4f, 1e-4f);
		EXPECT_TRUE(Music->IsPlaying());
		EXPECT_EQ(Listener->Finished, Before);
		Step(0.5);
		EXPECT_FALSE(Music->IsPlaying()) << Label << ": a fade-out stops the sound at its end";
		EXPECT_EQ(Music->GetPlayState(), EAudioComponentPlayState::Stopped);
		EXPECT_EQ(Listener->Finished, Before + 1);
		EXPECT_FLOAT_EQ(Music->GetPlayVolume(), 0.0f);
		Step(1.0);
		EXPECT_EQ(Listener->Finished, Before + 1) << "finished once";
		EXPECT_FALSE(Music->IsBeingDestroyed()) << "not destroyed when finished";
	}
}

// Takes one component through volume moves, restarts, stops and natural endings. The running
// Finished count is checked along the way to tell which of these count as an ending.
TEST_F(FAudioComponentTest, AVolumeMoveCallsOffAFadeOutAndSoundsEndByThemselves)
{
	UAudioComponent* Music = MakeMusic();
	ASSERT_NE(Music, nullptr);
	Music->Play();
	EXPECT_FLOAT_EQ(Music->GetPlayVolume(), 1.0f);
	Music->AdjustVolume(1.0f, 0.5f);
	Step(0.5);
	// Halfway from 1.0 to 0.5.
	EXPECT_NEAR(Music->GetPlayVolume(), 0.75f, 1e-4f);
	Step(0.5);
	EXPECT_NEAR(Music->GetPlayVolume(), 0.5f, 1e-4f);

	// A fade-out turned back up plays on.
	Music->FadeOut(2.0f, 0.0f);
	Step(1.0);
	// The fade-out began at 0.5 and half of its two seconds have passed.
	EXPECT_NEAR(Music->GetPlayVolume(), 0.25f, 1e-4f);
	// Starts from the 0.25 reached so far. The state must be Playing at once, with no frame in
	// between.
	Music->AdjustVolume(0.5f, 1.0f);
	EXPECT_EQ(Music->GetPlayState(), EAudioComponentPlayState::Playing);
	// Runs past the moment at which the fade-out would have ended, so a stop still pending would
	// show here.
	Step(3.0);
	EXPECT_TRUE(Music->IsPlaying());
	EXPECT_NEAR(Music->GetPlayVolume(), 1.0f, 1e-4f);
	EXPECT_EQ(Listener->Finished, 0);

	// A restart is no ending; a fade-out of no time and Stop are.
	Music->VolumeMultiplier = 0.5f;
	// Restarts the playing sound 10 seconds in. The volume is then the full fade volume times the
	// multiplier: 1.0 * 0.5.
	Music->Play(10.0f);
	EXPECT_NEAR(Music->GetPlaybackTime(), 10.0f, 1e-3f);
	EXPECT_FLOAT_EQ(Music->GetPlayVolume(), 0.5f);
	EXPECT_EQ(Listener->Finished, 0);
	// With no time to fade, the sound stops inside the call; no frame is stepped before the
	// checks.
	Music->FadeOut(0.0f, 0.0f);
	EXPECT_FALSE(Music->IsPlaying());
	EXPECT_EQ(Listener->Finished, 1);
	Music->Stop();
	Music->FadeOut(1.0f, 0.0f);
	Music->AdjustVolume(1.0f, 0.2f);
	EXPECT_EQ(Listener->Finished, 1) << "nothing plays, nothing ends";

	// A sound ends when the rest of it has played, at its pitch.
	USoundWave* Chime = MakeAsset<USoundWave>(TEXT("/Game/Test/S_Chime"));
	Chime->Duration = 1.0f;
	Music->SetSound(Chime);
	EXPECT_FALSE(Music->IsPlaying()) << "setting a sound starts nothing";
	// At double pitch 0.25 s of clock plays 0.5 s of sound, so the one-second chime ends after 0.5
	// s.
	Music->PitchMultiplier = 2.0f;
	Music->Play(0.0f);
	Step(0.25);
	EXPECT_TRUE(Music->IsPlaying());
	EXPECT_NEAR(Music->GetPlaybackTime(), 0.5f, 1e-3f);
	Step(0.25);
	EXPECT_FALSE(Music->IsPlaying());
	EXPECT_EQ(Listener->Finished, 2);

	// One that loops plays until stopped; a new sound while playing restarts with it.
	Chime->bLooping = true;
	Music->PitchMultiplier = 1.0f;
	Music->Play();
	// Five whole rounds of a one-second sound, so the playback time has wrapped back to 0.
	Step(5.0);
	EXPECT_TRUE(Music->IsPlaying());
	EXPECT_NEAR(Music->GetPlaybackTime(), 0.0f, 1e-3f);
	// The sound is swapped while playing: the new one starts from 0, and the count stays at 2
	// because a swap is no ending.
	Music->SetSound(Theme);
	EXPECT_TRUE(Music->IsPlaying());
	EXPECT_EQ(Music->Sound, Theme);
	EXPECT_NEAR(Music->GetPlaybackTime(), 0.0f, 1e-3f);
	EXPECT_EQ(Listener->Finished, 2);
	Music->Stop();
	EXPECT_EQ(Listener->Finished, 3);

	// Auto-destroyed once it finishes.
	UAudioComponent* Blip = MakeMusic(true);
	ASSERT_NE(Blip, nullptr);
	// The component is destroyed during the step below, so it is watched through a weak pointer;
	// Blip must not be used after that.
	const TWeakObjectPtr<UAudioComponent> Watched(Blip);
	Blip->SetSound(Chime);
	// Chime was left looping above, and a looping sound would not finish and so would not be
	// destroyed.
	Chime->bLooping = false;
	Blip->Play();
	Step(1.0);
	EXPECT_FALSE(Watched.IsValid());
	EXPECT_EQ(Listener->Finished, 4);
}

// Goes through the cases in which CreateSound2D gives null: no sound, no world, a dedicated server
// and the -nosound switch. Callers have to be ready for null.
TEST_F(FAudioComponentTest, NothingIsMadeWhereNoSoundIsEverPlayed)
{
	EXPECT_EQ(UGameplayStatics::CreateSound2D(World, nullptr), nullptr);
	EXPECT_EQ(UGameplayStatics::CreateSound2D(nullptr, Theme), nullptr);
	UWorld* Zone = Driver.CreateWorld(NM_DedicatedServer);
	EXPECT_EQ(UGameplayStatics::CreateSound2D(Zone, Theme), nullptr);

	// The command line belongs to the whole process, so a copy is kept and put back for the tests
	// that follow.
	const FString Saved = FCommandLine::Get();
	FCommandLine::Set(TEXT("-nosound"));
	EXPECT_EQ(UGameplayStatics::CreateSound2D(World, Theme), nullptr);
	FCommandLine::Set(*Saved);
	// The same call works again, which shows that the switch alone caused the null.
	EXPECT_NE(UGameplayStatics::CreateSound2D(World, Theme), nullptr);
}

TEST_F(FAudioComponentTest, APersistentSoundOutlivesItsMapAndKeepsTime)
{
	UGameInstance* Game = NewObject<UGameInstance>();
	UWorld* Menu = Driver.CreateWorld(NM_Standalone);
	// Set before the sounds are made, because the persistent one takes the game instance as its
	// outer, as checked below.
	Menu->SetGameInstance(Game);
	UAudioComponent* Music =
	    UGameplayStatics::CreateSound2D(Menu, Theme, 1.0f, 1.0f, 0.0f, nullptr, true, false);
	// Differs from Music only in the persist flag, which is false here.
	UAudioComponent* Local =
	    UGameplayStatics::CreateSound2D(Menu, Theme, 1.0f, 1.0f, 0.0f, nullptr, false, false);
	ASSERT_NE(Music, nullptr);
	ASSERT_NE(Local, nullptr);
	EXPECT_EQ(Music->GetOuter(), Game);
	const TWeakObjectPtr<UAudioComponent> WatchMusic(Music);
	const TWeakObjectPtr<UAudioComponent> WatchLocal(Local);
	// Four seconds long, so that the fade spans the change of map: 1 s before it, 1 s after the
	// map is gone (2 of 4, volume 0.5) and 2 s with the new map in place.
	Music->FadeIn(4.0f, 1.0f);
	Local->Play();
	Step(1.0);

	Driver.DestroyWorld(Menu);
	Step(1.0);
	EXPECT_FALSE(WatchLocal.IsValid()) << "a sound of the map goes with it";
	ASSERT_TRUE(WatchMusic.IsValid());
	EXPECT_TRUE(Music->IsPlaying());
	EXPECT_NEAR(Music->GetFadeVolume(), 0.5f, 1e-4f) << "the fade went on through the change of map";
	Menu = Driver.CreateWorld(NM_Standalone);
	Step(2.0);
	EXPECT_NEAR(Music->GetPlayVolume(), 1.0f, 1e-4f);
	// The sound's outer is the game instance and not a map, so no world takes it away; the test
	// ends it by hand.
	Music->Stop();
	Music->DestroyComponent();
}
