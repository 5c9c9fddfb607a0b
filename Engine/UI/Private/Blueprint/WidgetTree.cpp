/*
 * Builds widgets for a tree and walks the ones hanging from RootWidget. Construction picks between
 * two paths by class: user widgets are made through CreateUserWidget, other widgets with the tree
 * as their outer object. Copying a template starts with that same construction and then carries
 * the look over. Searching and listing both rest on ForEachWidget, so they see the same widgets in
 * the same order and come back empty while there is no root.
 */
#include "Blueprint/WidgetTree.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetLook.h"
#include "Components/PanelWidget.h"
#include "UILog.h"
#include "UObject/ClassBuilder.h"
#include "UObject/Property.h"

IMPLEMENT_VANDREL_CLASS(UWidgetTree, UMG) {}

// Returns null after a logged warning when the class is null, is no widget class or cannot create
// objects, so callers must check the result.
UWidget* UWidgetTree::ConstructWidgetOfClass(UClass* WidgetClass, FName WidgetName)
{
	if (WidgetClass == nullptr || !WidgetClass->IsChildOf(UWidget::StaticClass()))
	{
		UE_LOG(LogUMG, Warning, TEXT("%s: ConstructWidget of %s, which is no widget class"), *GetPathName(),
		       *GetNameSafe(WidgetClass));
		return nullptr;
	}
	// User widget classes leave here, before the CanCreateObjects and name checks below.
	if (WidgetClass->IsChildOf(UUserWidget::StaticClass()))
	{
		// A user widget in a tree belongs to the tree's owner's player.
		UObject* Owner = GetOuter() != nullptr ? GetOuter() : this;
		UUserWidget* User = UE::UI::CreateUserWidget(Owner, WidgetClass, WidgetName);
		return User;
	}
	if (!WidgetClass->CanCreateObjects())
	{
		UE_LOG(LogUMG, Warning, TEXT("%s: ConstructWidget of %s, which makes no widgets"), *GetPathName(),
		       *WidgetClass->GetName());
		return nullptr;
	}
	if (!WidgetName.IsNone() && FindWidget(WidgetName) != nullptr)
	{
		// Names are unique in a tree: a taken one is numbered.
		WidgetName = NAME_None;
	}
	return NewObject<UWidget>(this, WidgetClass, WidgetName);
}

// Makes a new widget of the template's class and copies its values; the template's children are
// not built here.
UWidget* UWidgetTree::ConstructWidgetLikeTemplate(const UWidget* Template, FName WidgetName)
{
	if (Template == nullptr)
	{
		return nullptr;
	}
	UWidget* Made = ConstructWidgetOfClass(Template->GetClass(), WidgetName);
	if (Made == nullptr)
	{
		return nullptr;
	}
	UE::UI::FWidgetLook::Copy(Made, Template);
	// Registered properties of game classes (looks a class lists with its own builder).
	for (const FProperty* Property : Template->GetClass()->GetProperties())
	{
		// Properties that refer to widgets are skipped, since copying them would leave the new
		// widget pointing at the template's own widgets.
		if (Property->GetReferencedClass() == nullptr ||
		    !Property->GetReferencedClass()->IsChildOf(UWidget::StaticClass()))
		{
			Property->CopyValue(Made, Template);
		}
	}
	// A template is a hidden model: its copy shows unless its look says otherwise elsewhere.
	if (Made->Visibility == ESlateVisibility::Collapsed || Made->Visibility == ESlateVisibility::Hidden)
	{
		Made->Visibility = ESlateVisibility::Visible;
	}
	return Made;
}

UWidget* UWidgetTree::FindWidget(const FName& Name) const
{
	UWidget* Found = nullptr;
	ForEachWidget(
	    [&](UWidget* Widget)
	    {
		    // The walk has no early exit, so the null test is what keeps the first match when a
		    // name occurs twice.
		    if (Found == nullptr && Widget->GetFName() == Name)
		    {
			    Found = Widget;
		    }
	    });
	return Found;
}

// Appends direct children only and does not clear the array; a parent that is null or no panel
// adds nothing.
void UWidgetTree::GetChildWidgets(UWidget* Parent, TArray<UWidget*>& Widgets)
{
	if (const UPanelWidget* Panel = Cast<UPanelWidget>(Parent))
	{
		for (UWidget* Child : Panel->GetAllChildren())
		{
			if (Child != nullptr)
			{
				Widgets.Add(Child);
			}
		}
	}
}

void UWidgetTree::GetAllWidgets(TArray<UWidget*>& Widgets) const
{
	ForEachWidget([&](UWidget* Widget) { Widgets.Add(Widget); });
}

void UWidgetTree::ForEachWidget(const std::function<void(UWidget*)>& Predicate) const
{
	if (RootWidget == nullptr)
	{
		return;
	}
	TArray<UWidget*> Pending;
	Pending.Add(RootWidget);
	// Parents first, children in order.
	for (int32 Index = 0; Index < Pending.Num(); ++Index)
	{
		UWidget* Widget = Pending[Index];
		Predicate(Widget);
		TArray<UWidget*> Children;
		GetChildWidgets(Widget, Children);
		// Inserting right after the current widget gives depth-first order. With root A holding B
		// and C, and B holding D, the list grows from A to A, B, C and then A, B, D, C.
		Pending.Insert(Children, Index + 1);
	}
}
