#pragma once

// Widget Blueprints as data. "/Game/UI/WBP_X" is the file Content/UI/WBP_X.json:
//
//   {"ParentClass": "/Script/VandrelUI.VandrelHudWidget",
//    "Properties": {...},                  the widget's own registered properties
//    "WidgetTree": {                       the tree: one widget per object
//      "Name": "Root", "Class": "CanvasPanel",
//      "Children": [
//        {"Name": "Title", "Class": "TextBlock", "Text": "Play",
//         "Font": {"Size": 24, "Typeface": "Bold"},
//         "Slot": {"Position": [40, 40], "Size": [300, 40]}},
//        {"Name": "PlayButton", "Class": "Button",
//         "Events": {"OnClicked": "HandlePlayClicked"},
//         "Children": [{"Name": "PlayLabel", "Class": "TextBlock", "Text": "PLAY"}]}]}}
//
// A widget's class is an engine widget's name ("TextBlock", "/Script/UMG.Border")
// or another Blueprint's class path ("/Game/UI/WBP_Row.WBP_Row_C"). The other
// keys of a widget are its look properties (see WidgetLook.h) or its class's
// registered properties; "Slot" sets the settings of the slot its parent puts
// it in; "Events" binds its events to functions of the user widget being made.
// A widget class made from data without "WidgetTree" takes its parent's.
//
// Making the class (CreateWidget) builds the tree and binds every registered
// widget member of the user widget (a property pointing to a widget class)
// to the child of the same name when that child is of the member's class; a
// missing child, or one of another class, leaves the member null. Mistakes in
// the data are warnings naming the file and the widget; the rest still builds.

#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"

class FJsonObject;
class UClass;
class UUserWidget;
class UWidget;
class UWidgetTree;

class FWidgetBlueprintLoader
{
public:
	// The tree of Class or its nearest data parent (OutPackage names the file); null when none has one.
	static TSharedPtr<FJsonObject> FindTreeData(const UClass* Class, FString& OutPackage);
	// Builds Widget's tree from its class's data and binds its members.
	static void BuildTree(UUserWidget* Widget);
	// Binds Widget's registered widget members to the children of the same name and class.
	static void BindMembers(UUserWidget* Widget);
	// Forgets the trees read (tests that rewrite their fixture files).
	static void ForgetTrees();
};
