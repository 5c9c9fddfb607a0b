/*
 * Registers UInterface as an abstract class flagged as an interface.
 */
#include "UObject/Interface.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UInterface, CoreUObject)
{
	Class.Flags(CLASS_Interface | CLASS_Abstract);
}
