/*
 * Simulates sound output by comparing a world's game time with the end time stored in each voice.
 * Get finds or makes the device of a world; PlaySound clears out finished voices, applies the
 * concurrency limit, then works out the new voice's end and records it. No tick updates the
 * voices, so ended ones can linger in the list, and GetActiveSounds filters them again.
 */
#include "Audio/AudioDevice.h"

#include "Engine/World.h"
#include "Misc/App.h"
#include "Sound/SoundBase.h"
#include "Sound/SoundConcurrency.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace
{
struct FWorldDevice
{
	TWeakObjectPtr<const UWorld> World;
	// Held by pointer so that the device keeps its address when the vector grows or shifts;
	// callers of Get hold that address.
	std::unique_ptr<FAudioDevice> Device;
};

std::vector<FWorldDevice>& Devices()
{
	static std::vector<FWorldDevice> All;
	return All;
}
} // namespace

FAudioDevice* FAudioDevice::Get(const UWorld* World)
{
	if (World == nullptr)
	{
		return nullptr;
	}
	std::vector<FWorldDevice>& All = Devices();
	// A world that is gone takes its device with it.
	std::erase_if(All, [](const FWorldDevice& Entry) { return !Entry.World.IsValid(); });
	for (const FWorldDevice& Entry : All)
	{
		if (Entry.World.Get() == World)
		{
			return Entry.Device.get();
		}
	}
	All.push_back({World, std::unique_ptr<FAudioDevice>(new FAudioDevice(World))});
	return All.back().Device.get();
}

FAudioDevice* FAudioDevice::GetMainAudioDevice()
{
	if (!FApp::CanEverRenderAudio())
	{
		return nullptr;
	}
	// Has no world, so its clock stays at 0 and PlaySound refuses every request; its submix volume
	// still works.
	static FAudioDevice Main(nullptr);
	return &Main;
}

void FAudioDevice::SetMainSubmixOutputVolume(float Volume)
{
	MainSubmixVolume = Volume < 0.0f ? 0.0f : (Volume > 1.0f ? 1.0f : Volume);
}

double FAudioDevice::Now() const
{
	return World != nullptr ? World->GetTimeSeconds() : 0.0;
}

bool FAudioDevice::IsPlaying(const FActiveSound& Voice, double At) const
{
	// A voice whose sound object is gone counts as ended. EndsAt is ignored for looping voices,
	// and a voice is already over at exactly EndsAt.
	return Voice.Sound.IsValid() && (Voice.bLooping ? !Voice.bStoppedByConcurrency : At < Voice.EndsAt);
}

bool FAudioDevice::PlaySound(const FActiveSound& Request)
{
	USoundBase* Sound = Request.Sound.Get();
	if (Sound == nullptr || World == nullptr || World->GetNetMode() == NM_DedicatedServer)
	{
		return false;
	}
	const double At = Now();
	Voices.RemoveAll([&](const FActiveSound& Voice) { return !IsPlaying(Voice, At); });

	if (const USoundConcurrency* Group = Request.Concurrency.Get())
	{
		const FSoundConcurrencySettings& Settings = Group->Concurrency;
		// A limit of 0 or less counts as 1, so the new sound itself always fits.
		const int32 MaxCount = std::max(Settings.MaxCount, 1);
		auto InGroup = [&](const FActiveSound& Voice)
		{
			// With bLimitToOwner, voices without an owner count together as one owner.
			return Voice.Concurrency.Get() == Group &&
			       (!Settings.bLimitToOwner || Voice.OwningActor.Get() == Request.OwningActor.Get());
		};
		int32 Count = 0;
		for (const FActiveSound& Voice : Voices)
		{
			Count += InGroup(Voice) ? 1 : 0;
		}
		if (Count >= MaxCount && Settings.ResolutionRule == EMaxConcurrentResolutionRule::PreventNew)
		{
			return false;
		}
		// The oldest voices of the group make room, one by one.
		for (int32 Index = 0; Index < Voices.Num() && Count >= MaxCount; ++Index)
		{
			// New voices are added at the end, so the walk from the front meets the oldest first.
			// With MaxCount 3 and three voices in the group, one is removed and the new one
			// becomes the third.
			if (InGroup(Voices[Index]))
			{
				Voices[Index].bStoppedByConcurrency = true;
				Voices[Index].EndsAt = At;
				Voices.RemoveAt(Index);
				// RemoveAt moved the next voice into this index, so the index is visited again.
				--Index;
				--Count;
			}
		}
	}

	FActiveSound Voice = Request;
	Voice.StartedAt = At;
	Voice.bLooping = Sound->IsLooping();
	Voice.bStoppedByConcurrency = false;
	const double Pitch = Request.PitchMultiplier > 0.0f ? Request.PitchMultiplier : 1.0f;
	const double Remaining = std::max(0.0, static_cast<double>(Sound->GetDuration()) - Request.StartTime);
	// A 10 second sound started at 4 with pitch 2 has 6 seconds left and ends 3 seconds from now.
	Voice.EndsAt = At + Remaining / Pitch;
	// A start time at or past the end of a sound that does not loop leaves nothing to play: it
	// still enters the history and returns true, but takes no voice.
	if (Voice.bLooping || Voice.EndsAt > At)
	{
		Voices.Add(Voice);
	}
	History.Add(Voice);
	if (History.Num() > HistoryLength)
	{
		History.RemoveAt(0, History.Num() - HistoryLength);
	}
	return true;
}

TArray<FActiveSound> FAudioDevice::GetActiveSounds() const
{
	const double At = Now();
	TArray<FActiveSound> Playing;
	for (const FActiveSound& Voice : Voices)
	{
		if (IsPlaying(Voice, At))
		{
			Playing.Add(Voice);
		}
	}
	return Playing;
}

void FAudioDevice::StopAllSounds()
{
	Voices.Empty();
}
