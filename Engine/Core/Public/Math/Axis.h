/*
 * Numbers the axes from 1, leaving 0 for no axis.
 */
#pragma once

#include "CoreTypes.h"

namespace EAxis
{
enum Type : uint8
{
	None,
	X,
	Y,
	Z,
};
}
