#pragma once

#include "Animation/AnimInstance.h"
#include "CoreTypes.h"

class UAnimationAsset;

// The instance of a component in single-node mode: one animation asset, played
// or held, looping or not, at a position and a play rate. The position
// advances with the component's tick while playing: a looping asset wraps, one
// that does not loop stops at its end (or at 0 when playing backwards).
class UAnimSingleNodeInstance : public UAnimInstance
{
	DECLARE_VANDREL_CLASS(UAnimSingleNodeInstance, UAnimInstance)

public:
	UAnimSingleNodeInstance() = default;

	// Takes the asset from its start. An asset of another skeleton than the
	// mesh's is taken too (the engine draws it in a broken pose); a warning
	// says so.
	void SetAnimationAsset(UAnimationAsset* NewAsset, bool bIsLooping = true, float InPlayRate = 1.0f);
	UAnimationAsset* GetAnimationAsset() const { return CurrentAsset; }

	void SetPlaying(bool bIsPlaying) { bPlaying = bIsPlaying; }
	bool IsPlaying() const { return bPlaying; }
	void SetLooping(bool bIsLooping) { bLooping = bIsLooping; }
	bool IsLooping() const { return bLooping; }
	void SetPlayRate(float InPlayRate) { PlayRate = InPlayRate; }
	float GetPlayRate() const { return PlayRate; }
	// Clamped to the asset's length. Notifies are not modelled, so
	// bFireNotifies changes nothing.
	void SetPosition(float InPosition, bool bFireNotifies = true);
	float GetCurrentTime() const { return CurrentTime; }
	float GetLength() const;

protected:
	void NativeUpdateAnimation(float DeltaSeconds) override;

private:
	UAnimationAsset* CurrentAsset = nullptr;
	float CurrentTime = 0.0f;
	float PlayRate = 1.0f;
	bool bPlaying = false;
	bool bLooping = true;
};
