#include "InputTestTypes.h"

IMPLEMENT_VANDREL_CLASS(UInputTestListener, EngineInputTests) {}
