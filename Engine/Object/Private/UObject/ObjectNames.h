#pragma once

// The names of objects within each outer, which must be unique.

#include "UObject/NameTypes.h"

class UObject;
class UClass;

namespace UE::Object::Private
{
// The object called Name directly inside Outer (null for packages), or null.
UObject* FindObjectName(const UObject* Outer, FName Name);
void AddObjectName(const UObject* Outer, FName Name, UObject* Object);
// Removes the entry only when it is Object's.
void RemoveObjectName(const UObject* Outer, FName Name, const UObject* Object);
// A name not taken in Outer: "<BaseName>_<N>" counted per class when Wanted is
// None, else Wanted, or a numbered variant of it when Wanted is taken.
FName MakeUniqueObjectName(const UObject* Outer, UClass* Class, FName Wanted);
} // namespace UE::Object::Private
