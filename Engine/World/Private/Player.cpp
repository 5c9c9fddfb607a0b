#include "Engine/Player.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UPlayer, Engine) {}
