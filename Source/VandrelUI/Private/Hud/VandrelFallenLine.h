#pragma once

// The fallen line's words: the countdown to waking, rounded up, never below
// one second while it counts. Pure functions.

#include "Containers/UnrealString.h"

namespace VandrelFallenLine
{
// 0 for a delay that is not a positive finite number; else the time left
// (elapsed below zero counting as zero) rounded up, at least 1.
int32 SecondsLeft(double DelaySeconds, double ElapsedSeconds);
FString Text(bool bRowsRead, double DelaySeconds, double ElapsedSeconds);
FString WakeText();
} // namespace VandrelFallenLine
