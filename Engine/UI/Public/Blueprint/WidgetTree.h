#pragma once

// The widgets of a user widget: its root and everything below, outered to the
// tree and found by name.

#include "Components/Widget.h"
#include "Containers/Array.h"
#include "Templates/SubclassOf.h"
#include "UObject/Casts.h"
#include "UObject/Object.h"

#include <functional>

class UWidgetTree : public UObject
{
	DECLARE_VANDREL_CLASS(UWidgetTree, UObject)

public:
	UWidgetTree() = default;

	UWidget* RootWidget = nullptr;

	// A new widget of WidgetClass in this tree (not yet in any panel); names are
	// unique in the tree (a taken name is numbered).
	template <typename WidgetT>
	WidgetT* ConstructWidget(TSubclassOf<UWidget> WidgetClass = WidgetT::StaticClass(),
	                         FName WidgetName = NAME_None)
	{
		return Cast<WidgetT>(ConstructWidgetOfClass(WidgetClass.Get(), WidgetName));
	}
	UWidget* ConstructWidgetOfClass(UClass* WidgetClass, FName WidgetName);
	// A new widget of Template's class and look (every look property and
	// registered property; not its children, slot or name), for templates that
	// code clones for each row.
	template <typename WidgetT>
	WidgetT* ConstructWidgetLike(const WidgetT* Template, FName WidgetName = NAME_None)
	{
		return Cast<WidgetT>(ConstructWidgetLikeTemplate(Template, WidgetName));
	}
	UWidget* ConstructWidgetLikeTemplate(const UWidget* Template, FName WidgetName);

	// The widget of that name in this tree (not inside nested user widgets), or null.
	UWidget* FindWidget(const FName& Name) const;
	UWidget* FindWidget(const FString& Name) const { return FindWidget(FName(*Name)); }
	template <typename WidgetT> WidgetT* FindWidget(const FName& Name) const
	{
		return Cast<WidgetT>(FindWidget(Name));
	}
	// Every widget from the root down, parents first (not into nested user widgets).
	void GetAllWidgets(TArray<UWidget*>& Widgets) const;
	void ForEachWidget(const std::function<void(UWidget*)>& Predicate) const;
	// Children of a widget, for a walk of the tree.
	static void GetChildWidgets(UWidget* Parent, TArray<UWidget*>& Widgets);

	// A numbered family Prefix0Suffix, Prefix1Suffix, ... of class T, counted
	// from 0 up to the first number that is missing or of another class.
	template <typename WidgetT>
	int32 FindNumberedWidgets(const FString& Prefix, const FString& Suffix,
	                          TArray<WidgetT*>& OutWidgets) const
	{
		OutWidgets.Reset();
		for (int32 Number = 0;; ++Number)
		{
			WidgetT* Found =
			    Cast<WidgetT>(FindWidget(FName(*FString::Printf(TEXT("%s%d%s"), *Prefix, Number, *Suffix))));
			if (Found == nullptr)
			{
				return OutWidgets.Num();
			}
			OutWidgets.Add(Found);
		}
	}
};
