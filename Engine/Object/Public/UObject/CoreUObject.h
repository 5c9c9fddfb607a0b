#pragma once

// Everything a class of the game needs to declare and register itself, make
// objects, cast them, hold them weakly and declare its delegates.

#include "Delegates/Delegate.h"
#include "Delegates/DynamicDelegate.h"
#include "Delegates/MulticastDelegate.h"
#include "Templates/SubclassOf.h"
#include "UObject/Casts.h"
#include "UObject/Class.h"
#include "UObject/ClassBuilder.h"
#include "UObject/Enum.h"
#include "UObject/Interface.h"
#include "UObject/Object.h"
#include "UObject/ObjectPtr.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"
