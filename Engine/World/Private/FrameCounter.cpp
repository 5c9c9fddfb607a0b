/*
 * Counts frames from 1, so the first engine tick raises it to 2.
 */
#include "Engine/FrameCounter.h"

uint64 GFrameCounter = 1;
