/*
 * Registers the loot row handle's fields and its click and hover functions, then passes each
 * button event to the owning window with the stored row index; without an owner the events do
 * nothing.
 */
#include "VandrelLootHandle.h"

#include "Framework/Application/SlateApplication.h"
#include "UObject/ClassBuilder.h"
#include "VandrelLootWidget.h"

IMPLEMENT_VANDREL_CLASS(UVandrelLootHandle, VandrelUI)
{
	using ThisClass = UVandrelLootHandle;
	Class.Property(TEXT("Owner"), &ThisClass::Owner, CPF_None)
	    .Property(TEXT("Index"), &ThisClass::Index, CPF_None)
	    .Function(TEXT("HandleClicked"), &ThisClass::HandleClicked)
	    .Function(TEXT("HandleHovered"), &ThisClass::HandleHovered)
	    .Function(TEXT("HandleUnhovered"), &ThisClass::HandleUnhovered);
}

void UVandrelLootHandle::HandleClicked()
{
	if (Owner == nullptr)
	{
		return;
	}
	// Slate may not be initialized, so that is tested first and the click then counts as
	// unshifted.
	const bool bShift =
	    FSlateApplication::IsInitialized() && FSlateApplication::Get().GetModifierKeys().IsShiftDown();
	Owner->TakeRow(Index, bShift);
}

void UVandrelLootHandle::HandleHovered()
{
	if (Owner != nullptr)
	{
		Owner->NoteHovered(Index);
	}
}

void UVandrelLootHandle::HandleUnhovered()
{
	if (Owner != nullptr)
	{
		Owner->NoteUnhovered(Index);
	}
}
