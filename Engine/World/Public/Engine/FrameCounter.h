#pragma once

#include "CoreTypes.h"

// The number of the engine frame in progress. The frame loop raises it at the
// start of every frame; frame-based rules (a timer never fires in the frame that
// armed it, "more than 59 frames" waits) read it. It starts at 1 so that 0 can
// mean "no frame yet".
extern uint64 GFrameCounter;
