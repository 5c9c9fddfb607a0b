// The item windows as the engine sees them: each shipped Blueprint builds its
// class and binds every named child, a Blueprint that lacks or mistypes
// children still builds with those members null, the pane keeps its eighteen
// worn-item positions, handles start empty and dispatch by kind, and every
// reflected handler is found by its name.

#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "UObject/Property.h"
#include "VandrelBagHandle.h"
#include "VandrelBagWidget.h"
#include "VandrelCharacterWidget.h"
#include "VandrelCraftingHandle.h"
#include "VandrelCraftingPresenter.h"
#include "VandrelCraftingWidget.h"
#include "VandrelItemCardTestGame.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelPaneHandle.h"
#include "VandrelStatTooltipWidget.h"
#include "Widgets/SWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string Str(const FString& Text)
{
	return Text.ToUtf8();
}

// Loads the Blueprint's generated class from its package path and creates a widget of it owned by
// the test's player controller. The result is null, with a failure already recorded, when the
// class doesn't load or isn't derived from Native, so callers assert on it before use.
UUserWidget* Make(FVandrelItemCardGame& Game, const TCHAR* Path, UClass* Native)
{
	FString Package(Path);
	int32 Slash = 0;
	// The generated class is named after the asset with "_C" added, so "/Game/UI/WBP_VandrelBag"
	// becomes "/Game/UI/WBP_VandrelBag.WBP_VandrelBag_C".
	Package.FindLastChar(TEXT('/'), Slash);
	UClass* Class =
	    StaticLoadClass(Native, nullptr, *(Package + TEXT(".") + Package.Mid(Slash + 1) + TEXT("_C")));
	EXPECT_NE(Class, nullptr) << Str(Package);
	return Class != nullptr ? CreateWidget<UUserWidget>(Game.Game.PC, Class) : nullptr;
}

// The widget members of Widget's class (single references to a widget class).
std::vector<const FProperty*> WidgetMembers(const UUserWidget* Widget)
{
	std::vector<const FProperty*> Members;
	for (const FProperty* Property : Widget->GetClass()->GetProperties())
	{
		// Properties that refer to no class give null and are skipped. Arrays and references to
		// user widgets are left out as well, so the counts in the test below cover only single
		// references to plain widgets.
		const UClass* Wanted = Property->GetReferencedClass();
		if (Wanted != nullptr && !Property->IsArrayOfReferences() &&
		    Wanted->IsChildOf(UWidget::StaticClass()) && !Wanted->IsChildOf(UUserWidget::StaticClass()))
		{
			Members.push_back(Property);
		}
	}
	return Members;
}

// Reads a widget member by name through reflection. An unknown name records a failure besides
// returning null, so a check that expects null can't pass on a misspelt member.
UWidget* Member(const UUserWidget* Widget, const TCHAR* Name)
{
	const FProperty* Property = Widget->GetClass()->FindPropertyByName(FName(Name));
	EXPECT_NE(Property, nullptr) << Str(FString(Name));
	if (Property == nullptr)
	{
		return nullptr;
	}
	// The value pointer is the address of the member inside the widget, so it takes one more
	// dereference to reach the bound child.
	return *static_cast<UWidget* const*>(Property->GetValuePtr(Widget));
}
} // namespace

TEST(VandrelWindowClasses, EachShippedBlueprintBuildsItsClassAndBindsEveryNamedChild)
{
	FVandrelItemCardGame Game;
	struct FCase
	{
		const TCHAR* Path;
		UClass* Native;
		// The number of members WidgetMembers must find. It has to change whenever a widget member
		// is added to or removed from the class.
		size_t Children;
	};
	const FCase Cases[] = {
	    {TEXT("/Game/UI/WBP_VandrelBag"), UVandrelBagWidget::StaticClass(), 19},
	    {TEXT("/Game/UI/WBP_VandrelCharacter"), UVandrelCharacterWidget::StaticClass(), 35},
	    {TEXT("/Game/UI/WBP_VandrelCrafting"), UVandrelCraftingWidget::StaticClass(), 114},
	    {TEXT("/Game/UI/WBP_VandrelItemTooltip"), UVandrelItemTooltipWidget::StaticClass(), 16},
	    {TEXT("/Game/UI/WBP_VandrelStatTooltip"), UVandrelStatTooltipWidget::StaticClass(), 3},
	};
	for (const FCase& Case : Cases)
	{
		// The native classes are abstract, so a window can only be created through its Blueprint.
		EXPECT_TRUE(Case.Native->HasAnyClassFlags(CLASS_Abstract)) << Str(Case.Native->GetName());
		// A search from the end limited to position 0 is a test for the prefix.
		EXPECT_EQ(Str(Case.Native->GetPathName()).rfind("/Script/VandrelUI.", 0), 0u);
		UUserWidget* Widget = Make(Game, Case.Path, Case.Native);
		ASSERT_NE(Widget, nullptr) << Str(FString(Case.Path));
		EXPECT_TRUE(Widget->IsA(Case.Native));
		const std::vector<const FProperty*> Members = WidgetMembers(Widget);
		// The exact count keeps the loop below honest: a member that reflection no longer lists
		// would otherwise just go unchecked.
		EXPECT_EQ(Members.size(), Case.Children) << Str(FString(Case.Path));
		for (const FProperty* Property : Members)
		{
			UWidget* Bound = *static_cast<UWidget* const*>(Property->GetValuePtr(Widget));
			EXPECT_NE(Bound, nullptr) << Str(FString(Case.Path)) << " lacks " << Str(Property->GetName());
			// Binding goes by name: the member must hold the very widget that the tree has under
			// the property's own name, not merely some widget.
			EXPECT_EQ(Bound, Widget->WidgetTree->FindWidget(Property->GetFName()))
			    << Str(Property->GetName());
		}
	}

	UUserWidget* Pane =
	    Make(Game, TEXT("/Game/UI/WBP_VandrelCharacter"), UVandrelCharacterWidget::StaticClass());
	ASSERT_NE(Pane, nullptr);
	// The slot arrays are read only after the pane is on the viewport and a frame has run, so its
	// construction is behind it.
	Pane->AddToViewport(880);
	Game.Game.Frame();
	const UVandrelCharacterWidget* Character = Cast<UVandrelCharacterWidget>(Pane);
	// These are ASSERTs because the loop indexes both arrays up to 17.
	ASSERT_EQ(Character->GetSlotLabels().Num(), 18);
	ASSERT_EQ(Character->GetSlotCells().Num(), 18);
	for (int32 Position = 0; Position < 18; ++Position)
	{
		// The array index is the worn-item position, so the order counts as much as the contents:
		// entry 7 must be SlotLabel7 and SlotCell7.
		EXPECT_EQ(Character->GetSlotLabels()[Position]->GetName(),
		          FString::Printf(TEXT("SlotLabel%d"), Position));
		EXPECT_EQ(Character->GetSlotCells()[Position]->GetName(),
		          FString::Printf(TEXT("SlotCell%d"), Position));
	}

	// The item card is the windows' default card class.
	UUserWidget* Bag = Make(Game, TEXT("/Game/UI/WBP_VandrelBag"), UVandrelBagWidget::StaticClass());
	UUserWidget* Crafting =
	    Make(Game, TEXT("/Game/UI/WBP_VandrelCrafting"), UVandrelCraftingWidget::StaticClass());
	ASSERT_NE(Bag, nullptr);
	ASSERT_NE(Crafting, nullptr);
	UClass* CardClass = StaticLoadClass(UVandrelItemTooltipWidget::StaticClass(), nullptr,
	                                    TEXT("/Game/UI/WBP_VandrelItemTooltip.WBP_VandrelItemTooltip_C"));
	// The class pointers are compared, so a different Blueprint with the same native parent would
	// not do.
	EXPECT_EQ(Cast<UVandrelBagWidget>(Bag)->GetTooltipClass().Get(), CardClass);
	EXPECT_EQ(Cast<UVandrelCraftingWidget>(Crafting)->GetTooltipClass().Get(), CardClass);
	UVandrelCraftingPresenter* Presenter =
	    UGameInstance::GetSubsystem<UVandrelCraftingPresenter>(Game.Game.GameInstance);
	ASSERT_NE(Presenter, nullptr) << "every client game instance has a crafting presenter";
	EXPECT_EQ(Presenter->GetPanelClass().Get(),
	          StaticLoadClass(UVandrelCraftingWidget::StaticClass(), nullptr,
	                          TEXT("/Game/UI/WBP_VandrelCrafting.WBP_VandrelCrafting_C")));
	// Having a presenter must not open the panel. It stays closed until something asks for it.
	EXPECT_FALSE(Presenter->IsPanelOpen());

	// Both take the keyboard for their own keys, whatever the focusable setting says.
	Bag->SetIsFocusable(false);
	Crafting->SetIsFocusable(false);
	EXPECT_TRUE(Bag->TakeWidget()->SupportsKeyboardFocus());
	EXPECT_TRUE(Crafting->TakeWidget()->SupportsKeyboardFocus());
}

TEST(VandrelWindowClasses, MissingAndMistypedChildrenLeaveTheirMembersNullAndTheRestBuilds)
{
	FVandrelItemCardGame Game;
	// This fixture has no child for DetailStationText. Only that member may end up null, and its
	// neighbours must still be bound.
	UUserWidget* Crafting = Make(Game, TEXT("/Game/UI/Fixtures/WBP_CraftingWithoutStationLine"),
	                             UVandrelCraftingWidget::StaticClass());
	ASSERT_NE(Crafting, nullptr);
	Crafting->AddToViewport(900);
	Game.Game.Frame();
	EXPECT_TRUE(Crafting->IsInViewport());
	EXPECT_EQ(Member(Crafting, TEXT("DetailStationText")), nullptr);
	EXPECT_NE(Member(Crafting, TEXT("DetailStationNameText")), nullptr);
	EXPECT_NE(Member(Crafting, TEXT("CraftButton")), nullptr);
	// With no recipe chosen the id is None, while the first profession is chosen as soon as the
	// window is constructed.
	EXPECT_TRUE(Cast<UVandrelCraftingWidget>(Crafting)->GetSelectedRecipeId().IsNone());
	EXPECT_EQ(Cast<UVandrelCraftingWidget>(Crafting)->GetSelectedProfession(), FName(TEXT("smith")))
	    << "the rail starts on its first tab";

	UUserWidget* Pane =
	    Make(Game, TEXT("/Game/UI/Fixtures/WBP_PaneMisnamed"), UVandrelCharacterWidget::StaticClass());
	ASSERT_NE(Pane, nullptr);
	Pane->AddToViewport(880);
	Game.Game.Frame();
	EXPECT_EQ(Member(Pane, TEXT("CharacterName")), nullptr) << "a button where a text block belongs";
	EXPECT_NE(Member(Pane, TEXT("CharacterLine")), nullptr);
	const UVandrelCharacterWidget* Character = Cast<UVandrelCharacterWidget>(Pane);
	ASSERT_EQ(Character->GetSlotLabels().Num(), 18);
	ASSERT_EQ(Character->GetSlotCells().Num(), 18);
	for (int32 Position = 0; Position < 18; ++Position)
	{
		// The fixture leaves labels 5 and 9 and cells 3 and 17 unbound. The arrays keep all
		// eighteen entries with null in the gaps, because closing a gap would shift every later
		// position. Code that walks them has to expect null entries.
		const bool bLabel = Position != 5 && Position != 9;
		const bool bCell = Position != 3 && Position != 17;
		EXPECT_EQ(Character->GetSlotLabels()[Position] != nullptr, bLabel) << "SlotLabel" << Position;
		EXPECT_EQ(Character->GetSlotCells()[Position] != nullptr, bCell) << "SlotCell" << Position;
	}
}

TEST(VandrelWindowClasses, HandlesStartEmptyDispatchByKindAndEveryHandlerIsFoundByName)
{
	FVandrelItemCardGame Game;
	UVandrelBagHandle* BagHandle = NewObject<UVandrelBagHandle>();
	EXPECT_EQ(BagHandle->SlotIndex, -1);
	EXPECT_EQ(BagHandle->Owner, nullptr);
	// Nothing is expected of this call except that it returns: a handle without an owner must
	// ignore the pointer.
	BagHandle->HandleHovered();
	EXPECT_EQ(NewObject<UVandrelPaneHandle>()->Index, -1);

	UVandrelCraftingWidget* Crafting = Cast<UVandrelCraftingWidget>(
	    Make(Game, TEXT("/Game/UI/WBP_VandrelCrafting"), UVandrelCraftingWidget::StaticClass()));
	ASSERT_NE(Crafting, nullptr);
	Crafting->AddToViewport(900); // constructed: the rail and its first tab
	UVandrelCraftingHandle* Handle = NewObject<UVandrelCraftingHandle>();
	// A crafting handle starts at index 0, unlike the bag and pane handles, which start at -1.
	// What its index and id mean depends on its kind.
	EXPECT_EQ(Handle->Kind, EVandrelCraftingHandleKind::Recipe);
	EXPECT_EQ(Handle->Index, 0);
	Handle->HandleClicked(); // no owner: nothing
	Handle->Owner = Crafting;
	Handle->Kind = EVandrelCraftingHandleKind::Filter;
	Handle->Index = 3;
	// The id names another profession on purpose. A filter click must ignore it, so the profession
	// checked below stays "smith".
	Handle->Id = FName(TEXT("cook"));
	Handle->HandleClicked();
	EXPECT_EQ(Crafting->GetFilterChip(), 3);
	EXPECT_EQ(Crafting->GetSelectedProfession(), FName(TEXT("smith")))
	    << "a filter is chosen by its index alone";
	// The same handle is used again with another kind, so what a click does is decided when it
	// happens and not when the handle is made.
	Handle->Kind = EVandrelCraftingHandleKind::Profession;
	Handle->Index = 1;
	Handle->HandleClicked();
	EXPECT_EQ(Crafting->GetSelectedProfession(), FName(TEXT("cook")));
	EXPECT_EQ(Crafting->GetFilterChip(), 3) << "a profession keeps the chip";
	Handle->Kind = EVandrelCraftingHandleKind::Recipe;
	Handle->Id = FName(TEXT("rcp_reed_bow"));
	Handle->HandleClicked();
	EXPECT_TRUE(Crafting->GetSelectedRecipeId().IsNone()) << "a recipe the list does not hold is not chosen";
	EXPECT_EQ(Crafting->GetFilterChip(), 3);
	// With no recipe chosen both the quantity and its cap are 1, not 0.
	EXPECT_EQ(Crafting->GetQuantity(), 1);
	EXPECT_EQ(Crafting->GetQuantityCap(), 1);
	EXPECT_FALSE(Crafting->IsCrafting());
	Crafting->RemoveFromParent();

	// FindFunctionByName sees only functions that are known to reflection. Renaming one of these,
	// or taking it out of reflection, would still compile and then break whatever looks it up by
	// name, so each name is listed here.
	struct FCase
	{
		UClass* Class;
		std::vector<const TCHAR*> Functions;
	};
	const FCase Cases[] = {
	    {UVandrelBagWidget::StaticClass(),
	     {TEXT("CloseBag"), TEXT("HandleBagChanged"), TEXT("HandleCloseClicked"),
	      TEXT("HandleContentReady")}},
	    {UVandrelBagHandle::StaticClass(), {TEXT("HandleHovered"), TEXT("HandleUnhovered")}},
	    {UVandrelCharacterWidget::StaticClass(),
	     {TEXT("HandleCatalogueChanged"), TEXT("HandleCloseClicked"), TEXT("HandleContentReady"),
	      TEXT("HandleEquipAnswered"), TEXT("HandleEquipmentChanged")}},
	    {UVandrelPaneHandle::StaticClass(), {TEXT("HandleHovered"), TEXT("HandleUnhovered")}},
	    {UVandrelCraftingPresenter::StaticClass(),
	     {TEXT("GetPanelClass"), TEXT("IsPanelOpen"), TEXT("RequestPanel"), TEXT("TogglePanel")}},
	    {UVandrelCraftingWidget::StaticClass(),
	     {TEXT("CloseCrafting"), TEXT("GetSelectedProfession"), TEXT("GetSelectedRecipeId"),
	      TEXT("IsCrafting"), TEXT("HandleBagChanged"), TEXT("HandleCancelClicked"),
	      TEXT("HandleCloseClicked"), TEXT("HandleContentReady"), TEXT("HandleCraftAnswered"),
	      TEXT("HandleCraftClicked"), TEXT("HandleCraftStarted"), TEXT("HandleJournalChanged"),
	      TEXT("HandleQuantityChanged")}},
	    {UVandrelCraftingHandle::StaticClass(),
	     {TEXT("HandleClicked"), TEXT("HandleHovered"), TEXT("HandleUnhovered")}},
	};
	for (const FCase& Case : Cases)
	{
		for (const TCHAR* Function : Case.Functions)
		{
			EXPECT_NE(Case.Class->FindFunctionByName(FName(Function)), nullptr)
			    << Str(Case.Class->GetName()) << "." << Str(FString(Function));
		}
	}
	// These members hold objects that belong to a running window. The transient flag keeps them
	// from being saved with the Blueprint.
	for (const TCHAR* Member : {TEXT("RowHandles"), TEXT("Tooltip")})
	{
		const FProperty* Property = UVandrelBagWidget::StaticClass()->FindPropertyByName(FName(Member));
		ASSERT_NE(Property, nullptr);
		// GetPropertyFlags returns all flags together, so the wanted one is masked out.
		EXPECT_TRUE(Property->GetPropertyFlags() & CPF_Transient) << Str(FString(Member));
	}
	// The enum value comes out as a string with its type in front, so code that compares or parses
	// these strings must expect the full form.
	EXPECT_EQ(Str(UEnum::GetValueAsString(EVandrelBagPreviewState::Mixed)), "EVandrelBagPreviewState::Mixed");
	EXPECT_EQ(Str(UEnum::GetValueAsString(EVandrelPanePreview::Warden30)), "EVandrelPanePreview::Warden30");
	EXPECT_EQ(Str(UEnum::GetValueAsString(EVandrelCraftingHandleKind::Filter)),
	          "EVandrelCraftingHandleKind::Filter");
}
