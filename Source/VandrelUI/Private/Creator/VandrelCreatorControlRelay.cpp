/*
 * Passes a widget's click or changed value to the creation screen's HandleControl, with the
 * control name and index stored here. A click sends Step and no value, a change sends the value
 * and step 0, and without a screen nothing happens.
 */
#include "VandrelCreatorControlRelay.h"

#include "UObject/ClassBuilder.h"
#include "VandrelCharacterCreateWidget.h"

IMPLEMENT_VANDREL_CLASS(UVandrelCreatorControlRelay, VandrelUI)
{
	Class.Function(TEXT("Clicked"), &UVandrelCreatorControlRelay::Clicked)
	    .Function(TEXT("ValueChanged"), &UVandrelCreatorControlRelay::ValueChanged);
}

void UVandrelCreatorControlRelay::Clicked()
{
	if (UVandrelCharacterCreateWidget* Screen = Owner.Get())
	{
		Screen->HandleControl(Control, Index, Step, 0.0f);
	}
}

void UVandrelCreatorControlRelay::ValueChanged(float Value)
{
	if (UVandrelCharacterCreateWidget* Screen = Owner.Get())
	{
		Screen->HandleControl(Control, Index, 0, Value);
	}
}
