/*
 * Builds a user widget's child tree from the JSON in its class's package, then points the widget's
 * own members at those children. BuildTree finds the tree data along the class chain, and
 * BuildWidget turns each node into a widget, recursing through Children. BindMembers searches the
 * finished WidgetTree by name, so it has to run after BuildTree. Parsed trees are shared between
 * instances through one static cache until ForgetTrees empties it. A node that cannot be built is
 * skipped together with its children, while its siblings are still built.
 */
#include "Blueprint/WidgetBlueprintLoader.h"

#include "AssetRegistry/AssetRegistry.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetLook.h"
#include "Blueprint/WidgetTree.h"
#include "Components/PanelWidget.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "UILog.h"
#include "UObject/ObjectJson.h"
#include "UObject/Property.h"
#include "UObject/UObjectGlobals.h"

#include <map>

namespace
{
struct FTreeEntry
{
	// Null when the package could not be read or has no WidgetTree field. Such an entry is cached
	// too, so neither the read nor its warning is repeated for each new widget.
	TSharedPtr<FJsonObject> Tree;
	FString Package;
};

std::map<const UClass*, FTreeEntry>& Trees()
{
	static std::map<const UClass*, FTreeEntry> Cache;
	return Cache;
}

bool IsDataClass(const UClass* Class)
{
	return !Class->GetPackageName().StartsWith(TEXT("/Script/"));
}

// A path such as /Game/Menu.Menu_C is loaded, while /Script/ paths and short names are only looked
// up. Button is tried as it stands and then as /Script/UMG.Button; a name with a dot gets no
// second try. The lookups do not check for UWidget, so BuildWidget does.
UClass* ResolveWidgetClass(const FString& Name)
{
	if (Name.StartsWith(TEXT("/")) && !Name.StartsWith(TEXT("/Script/")))
	{
		return StaticLoadClass(UWidget::StaticClass(), nullptr, *Name);
	}
	UClass* Class = UClass::FindClass(Name);
	if (Class == nullptr && !Name.Contains(TEXT(".")))
	{
		Class = UClass::FindClass(TEXT("/Script/UMG.") + Name);
	}
	return Class;
}

const TCHAR* const ReservedKeys[] = {TEXT("Name"), TEXT("Class"), TEXT("Slot"), TEXT("Children"),
                                     TEXT("Events")};

bool IsReserved(const FString& Key)
{
	for (const TCHAR* Reserved : ReservedKeys)
	{
		if (Key.Equals(Reserved, ESearchCase::IgnoreCase))
		{
			return true;
		}
	}
	return false;
}

// Look properties win over reflected ones: a key FWidgetLook knows never reaches SetProperty, even
// when its value is rejected. Widget nodes pass bSkipReserved as true because structural keys sit
// beside their property values; slot objects pass false.
void ApplyValues(UObject* Object, const FJsonObject& Values, bool bSkipReserved, const FString& Where)
{
	for (const auto& [Key, Value] : Values.Values)
	{
		if ((bSkipReserved && IsReserved(Key)) || !Value.IsValid())
		{
			continue;
		}
		FString Error;
		if (UE::UI::FWidgetLook::Has(Object->GetClass(), Key))
		{
			if (!UE::UI::FWidgetLook::Read(Object, Key, *Value, Error))
			{
				UE_LOG(LogUMG, Warning, TEXT("%s: %s; it keeps its default"), *Where, *Error);
			}
			continue;
		}
		if (!FObjectJson::SetProperty(Object, Key, *Value, Error))
		{
			UE_LOG(LogUMG, Warning, TEXT("%s: %s; it is left out"), *Where, *Error);
		}
	}
}

UWidget* BuildWidget(UUserWidget* Owner, UWidgetTree* Tree, const FJsonObject& Node, const FString& Package)
{
	FString Name;
	FString ClassName;
	Node.TryGetStringField(TEXT("Name"), Name);
	if (!Node.TryGetStringField(TEXT("Class"), ClassName) || ClassName.IsEmpty())
	{
		UE_LOG(LogUMG, Warning, TEXT("%s: widget %s names no Class; it and its children are left out"),
		       *Package, Name.IsEmpty() ? TEXT("(unnamed)") : *Name);
		return nullptr;
	}
	UClass* Class = ResolveWidgetClass(ClassName);
	if (Class == nullptr || !Class->IsChildOf(UWidget::StaticClass()))
	{
		UE_LOG(LogUMG, Warning,
		       TEXT("%s: widget %s: %s is no widget class; it and its children are left out"), *Package,
		       Name.IsEmpty() ? TEXT("(unnamed)") : *Name, *ClassName);
		return nullptr;
	}
	UWidget* Widget = Tree->ConstructWidgetOfClass(Class, Name.IsEmpty() ? FName() : FName(*Name));
	if (Widget == nullptr)
	{
		return nullptr;
	}
	const FString Where = FString::Printf(TEXT("%s: widget %s"), *Package, *Widget->GetName());
	ApplyValues(Widget, Node, true, Where);

	const TSharedPtr<FJsonObject>* Events = nullptr;
	if (Node.TryGetObjectField(TEXT("Events"), Events) && Events->IsValid())
	{
		for (const auto& [Event, Function] : (*Events)->Values)
		{
			FString FunctionName;
			FString Error;
			// The function is looked for on Owner, the user widget, not on the widget that raises
			// the event. Error stays empty when the JSON value is no string, which selects the
			// fallback text below.
			if (!Function.IsValid() || !Function->TryGetString(FunctionName) ||
			    !UE::UI::FWidgetLook::BindEvent(Widget, Event, Owner, FName(*FunctionName), Error))
			{
				UE_LOG(LogUMG, Warning, TEXT("%s: event %s is not bound: %s"), *Where, *Event,
				       Error.IsEmpty() ? TEXT("expected a function name") : *Error);
			}
		}
	}

	const TArray<TSharedPtr<FJsonValue>>* Children = nullptr;
	if (Node.TryGetArrayField(TEXT("Children"), Children) && Children->Num() > 0)
	{
		UPanelWidget* Panel = Cast<UPanelWidget>(Widget);
		if (Panel == nullptr)
		{
			UE_LOG(LogUMG, Warning, TEXT("%s: a %s holds no children; its %d are left out"), *Where,
			       *Class->GetName(), Children->Num());
			return Widget;
		}
		for (const TSharedPtr<FJsonValue>& ChildValue : *Children)
		{
			const TSharedPtr<FJsonObject>* ChildNode = nullptr;
			if (!ChildValue.IsValid() || !ChildValue->TryGetObject(ChildNode) || !ChildNode->IsValid())
			{
				UE_LOG(LogUMG, Warning, TEXT("%s: a child that is no object is left out"), *Where);
				continue;
			}
			UWidget* Child = BuildWidget(Owner, Tree, **ChildNode, Package);
			if (Child == nullptr)
			{
				continue;
			}
			// The slot exists only once the child is added, so the Slot values have to be applied
			// after this call. The child's whole subtree is already built by now; a refused child
			// just stays unattached.
			UPanelSlot* Slot = Panel->AddChild(Child);
			if (Slot == nullptr)
			{
				UE_LOG(LogUMG, Warning, TEXT("%s: a %s holds one child; %s is left out"), *Where,
				       *Class->GetName(), *Child->GetName());
				continue;
			}
			const TSharedPtr<FJsonObject>* SlotValues = nullptr;
			if ((*ChildNode)->TryGetObjectField(TEXT("Slot"), SlotValues) && SlotValues->IsValid())
			{
				ApplyValues(Slot, **SlotValues, false,
				            FString::Printf(TEXT("%s: the slot of %s"), *Package, *Child->GetName()));
			}
		}
	}
	return Widget;
}
} // namespace

TSharedPtr<FJsonObject> FWidgetBlueprintLoader::FindTreeData(const UClass* Class, FString& OutPackage)
{
	// The nearest class with a tree wins, so a data class without one shows its parent's tree.
	// Classes under /Script/ are passed over but do not end the walk.
	for (const UClass* Each = Class; Each != nullptr; Each = Each->GetSuperClass())
	{
		if (!IsDataClass(Each))
		{
			continue;
		}
		auto Found = Trees().find(Each);
		if (Found == Trees().end())
		{
			FTreeEntry Entry;
			Entry.Package = Each->GetPackageName();
			TSharedPtr<FJsonObject> File;
			FString Error;
			if (FAssetRegistry::Get().ReadPackageFile(Entry.Package, File, Error))
			{
				File->TryGetObjectField(TEXT("WidgetTree"), Entry.Tree);
			}
			else
			{
				UE_LOG(LogUMG, Warning, TEXT("%s: its widget tree could not be read: %s"), *Entry.Package,
				       *Error);
			}
			Found = Trees().emplace(Each, Entry).first;
		}
		if (Found->second.Tree.IsValid())
		{
			OutPackage = Found->second.Package;
			return Found->second.Tree;
		}
	}
	return nullptr;
}

void FWidgetBlueprintLoader::BuildTree(UUserWidget* Widget)
{
	FString Package;
	// This shared pointer keeps the JSON alive through the build even if the cache is emptied
	// meanwhile.
	const TSharedPtr<FJsonObject> Data = FindTreeData(Widget->GetClass(), Package);
	if (!Data.IsValid() || Widget->WidgetTree == nullptr)
	{
		return;
	}
	Widget->WidgetTree->RootWidget = BuildWidget(Widget, Widget->WidgetTree, *Data, Package);
}

void FWidgetBlueprintLoader::BindMembers(UUserWidget* Widget)
{
	if (Widget->WidgetTree == nullptr)
	{
		return;
	}
	for (const FProperty* Property : Widget->GetClass()->GetProperties())
	{
		const UClass* Wanted = Property->GetReferencedClass();
		// Only single references to widget classes are filled; arrays and members of other types
		// are passed over.
		if (Wanted == nullptr || Property->IsArrayOfReferences() ||
		    !Wanted->IsChildOf(UWidget::StaticClass()))
		{
			continue;
		}
		UWidget* Child = Widget->WidgetTree->FindWidget(Property->GetFName());
		if (Child == nullptr)
		{
			continue;
		}
		// A matching name is not enough: a member typed UButton must not receive a UTextBlock that
		// happens to share its name.
		if (!Child->IsA(Wanted))
		{
			UE_LOG(LogUMG, Verbose, TEXT("%s: %s is a %s, not a %s; the member stays empty"),
			       *Widget->GetName(), *Child->GetName(), *Child->GetClass()->GetName(), *Wanted->GetName());
			continue;
		}
		TArray<UObject*> Items;
		Items.Add(Child);
		FString Error;
		Property->ImportReferences(Widget, Items, Error);
	}
}

void FWidgetBlueprintLoader::ForgetTrees()
{
	Trees().clear();
}
