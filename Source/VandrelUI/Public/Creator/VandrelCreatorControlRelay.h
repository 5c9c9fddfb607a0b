#pragma once

// One control of the creator's appearance and body pages: a button's click or
// a slider's move, carried to the creation screen as (Control, Index, Step,
// Value). The widget tree fixes the controls, so the screen makes the relays
// once and keeps them as long as itself; a relay holds the screen weakly, so
// an event after the screen is gone does nothing.

#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

class UVandrelCharacterCreateWidget;

class UVandrelCreatorControlRelay : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelCreatorControlRelay, UObject)

public:
	// The control's family ("AppearanceTile", "BodySlider", "AppearanceTilesPage").
	FName Control;
	int32 Index = 0;
	// -1, 0 or +1.
	int32 Step = 0;
	TWeakObjectPtr<UVandrelCharacterCreateWidget> Owner;

	// Bound to a button's click and to a slider's value change.
	void Clicked();
	void ValueChanged(float Value);
};
