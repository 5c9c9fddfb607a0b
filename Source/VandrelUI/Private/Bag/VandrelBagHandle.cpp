/*
 * Passes a drawn cell's hover and unhover, which carry no arguments, on to the window in Owner and
 * adds the slot index that tells the window which cell they came from.
 */
#include "VandrelBagHandle.h"

#include "UObject/ClassBuilder.h"
#include "VandrelBagWidget.h"

IMPLEMENT_VANDREL_CLASS(UVandrelBagHandle, VandrelUI)
{
	using ThisClass = UVandrelBagHandle;
	Class.Property(TEXT("Owner"), &ThisClass::Owner, CPF_None)
	    .Property(TEXT("SlotIndex"), &ThisClass::SlotIndex, CPF_None)
	    .Function(TEXT("HandleHovered"), &ThisClass::HandleHovered)
	    .Function(TEXT("HandleUnhovered"), &ThisClass::HandleUnhovered);
}

void UVandrelBagHandle::HandleHovered()
{
	if (Owner != nullptr)
	{
		Owner->NoteHovered(SlotIndex);
	}
}

void UVandrelBagHandle::HandleUnhovered()
{
	if (Owner != nullptr)
	{
		Owner->NoteUnhovered(SlotIndex);
	}
}
