/*
 * Passes a row button's click to the vendor widget that built the row, using the side and index
 * stored on the handle at that time.
 */
#include "VandrelVendorHandle.h"

#include "UObject/ClassBuilder.h"
#include "VandrelVendorWidget.h"

IMPLEMENT_VANDREL_CLASS(UVandrelVendorHandle, VandrelUI)
{
	using ThisClass = UVandrelVendorHandle;
	Class.Property(TEXT("Owner"), &ThisClass::Owner, CPF_None)
	    .Property(TEXT("bShelf"), &ThisClass::bShelf, CPF_None)
	    .Property(TEXT("Index"), &ThisClass::Index, CPF_None)
	    .Function(TEXT("HandleClicked"), &ThisClass::HandleClicked);
}

void UVandrelVendorHandle::HandleClicked()
{
	if (Owner != nullptr)
	{
		Owner->Select(bShelf, Index);
	}
}
