#include "VandrelPaneHandle.h"

#include "UObject/ClassBuilder.h"
#include "VandrelCharacterWidget.h"

IMPLEMENT_VANDREL_CLASS(UVandrelPaneHandle, VandrelUI)
{
	using ThisClass = UVandrelPaneHandle;
	Class.Property(TEXT("Owner"), &ThisClass::Owner, CPF_None)
	    .Function(TEXT("HandleHovered"), &ThisClass::HandleHovered)
	    .Function(TEXT("HandleUnhovered"), &ThisClass::HandleUnhovered);
}

// The pane's item and stat cards come with the pane; the handlers are here so
// that the cells and rows bind them by name.
void UVandrelPaneHandle::HandleHovered() {}

void UVandrelPaneHandle::HandleUnhovered() {}
