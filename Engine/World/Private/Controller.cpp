#include "GameFramework/Controller.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(AController, Engine) {}
