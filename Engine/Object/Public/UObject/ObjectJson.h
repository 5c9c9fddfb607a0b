#pragma once

// Setting an object's registered properties from JSON values, for asset and
// map files. The value goes through the property's own text form, so a
// property reads the same values from data as from config:
//   numbers, bools and strings      70, true, "Fine"
//   names and enumerations          "Weavers", "Hostile"
//   vectors and rotators            [1, 2, 3] or {"X": 1, "Y": 2, "Z": 3};
//                                   rotators [Pitch, Yaw, Roll] or {"Pitch": .., "Yaw": .., "Roll": ..}
//   arrays of any of these          [..]
//   any value in its text form      "X=1 Y=2 Z=3"
// Object references (pointers to object classes, and arrays of them) are
// paths ("/Game/Folder/Name.Name") that load in turn; null clears.

#include "Containers/UnrealString.h"

class FJsonObject;
class FJsonValue;
class FProperty;
class UObject;

struct FObjectJson
{
	// Sets Object's registered property called Name. False, with the value
	// untouched and OutError saying why, when the class has no such property or
	// the value does not read as the property's type.
	static bool SetProperty(UObject* Object, const FString& Name, const FJsonValue& Value, FString& OutError);
	static bool SetProperty(UObject* Object, const FProperty& Property, const FJsonValue& Value,
	                        FString& OutError);
	// Every member of Properties. The ones that read are set even when others
	// do not; false when any did not, with every reason in OutError ("; " apart).
	static bool SetProperties(UObject* Object, const FJsonObject& Properties, FString& OutError);
};
