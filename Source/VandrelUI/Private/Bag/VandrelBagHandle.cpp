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

// The cell's item card comes with the bag's interactions; the handlers are
// here so that the cells bind them by name.
void UVandrelBagHandle::HandleHovered() {}

void UVandrelBagHandle::HandleUnhovered() {}
