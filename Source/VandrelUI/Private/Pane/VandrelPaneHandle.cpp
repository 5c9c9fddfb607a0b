/*
 * Passes hover and unhover on to the owning character widget, with the Index and StatName that say
 * which cell or row it was. Without an Owner both do nothing.
 */
#include "VandrelPaneHandle.h"

#include "UObject/ClassBuilder.h"
#include "VandrelCharacterWidget.h"

// Hover events find these functions by their text names, so rename both sides together.
IMPLEMENT_VANDREL_CLASS(UVandrelPaneHandle, VandrelUI)
{
	using ThisClass = UVandrelPaneHandle;
	Class.Property(TEXT("Owner"), &ThisClass::Owner, CPF_None)
	    .Property(TEXT("Index"), &ThisClass::Index, CPF_None)
	    .Property(TEXT("StatName"), &ThisClass::StatName, CPF_None)
	    .Function(TEXT("HandleHovered"), &ThisClass::HandleHovered)
	    .Function(TEXT("HandleUnhovered"), &ThisClass::HandleUnhovered);
}

void UVandrelPaneHandle::HandleHovered()
{
	if (Owner != nullptr)
	{
		Owner->NoteHovered(Index, StatName);
	}
}

void UVandrelPaneHandle::HandleUnhovered()
{
	if (Owner != nullptr)
	{
		Owner->NoteUnhovered(Index, StatName);
	}
}
