/*
 * Passes the click or hover of one clone on to the crafting widget that owns it. Kind decides
 * whether Id or Index is read, so the fields must be set before input arrives.
 */
#include "VandrelCraftingHandle.h"

#include "UObject/ClassBuilder.h"
#include "VandrelCraftingWidget.h"

IMPLEMENT_VANDREL_CLASS(UVandrelCraftingHandle, VandrelUI)
{
	using ThisClass = UVandrelCraftingHandle;
	// Bindings find the handlers by these strings, so a renamed function needs its binding changed
	// too.
	Class.Property(TEXT("Owner"), &ThisClass::Owner, CPF_None)
	    .Property(TEXT("Id"), &ThisClass::Id, CPF_None)
	    .Property(TEXT("Index"), &ThisClass::Index, CPF_None)
	    .Property(TEXT("Kind"), &ThisClass::Kind, CPF_None)
	    .Function(TEXT("HandleClicked"), &ThisClass::HandleClicked)
	    .Function(TEXT("HandleHovered"), &ThisClass::HandleHovered)
	    .Function(TEXT("HandleUnhovered"), &ThisClass::HandleUnhovered);
}

void UVandrelCraftingHandle::HandleClicked()
{
	// IsValid also turns away an owner already marked for destruction, which a null test would let
	// through.
	if (!IsValid(Owner))
	{
		return;
	}
	switch (Kind)
	{
	case EVandrelCraftingHandleKind::Recipe:
		Owner->ChooseRecipe(Id);
		break;
	case EVandrelCraftingHandleKind::Profession:
		Owner->ChooseProfession(Id);
		break;
	case EVandrelCraftingHandleKind::Filter:
		Owner->ChooseFilter(Index);
		break;
	}
}

// Only a recipe row opens a card: tabs, chips and tiles ignore the pointer.
void UVandrelCraftingHandle::HandleHovered()
{
	if (IsValid(Owner) && Kind == EVandrelCraftingHandleKind::Recipe)
	{
		Owner->NoteRowHovered(Id);
	}
}

void UVandrelCraftingHandle::HandleUnhovered()
{
	if (IsValid(Owner) && Kind == EVandrelCraftingHandleKind::Recipe)
	{
		Owner->NoteRowUnhovered(Id);
	}
}
