// Whether this build of the zone lets -allowunticketed take effect: the build
// setting VANDREL_ZONE_ALLOWS_UNTICKETED (on for development, off for a zone
// built for release), compiled into this one file.

#include "VandrelZoneOptions.h"

#ifndef VANDREL_ZONE_ALLOWS_UNTICKETED
#define VANDREL_ZONE_ALLOWS_UNTICKETED 0
#endif

namespace VandrelZone
{
bool IsUnticketedBuild()
{
	return VANDREL_ZONE_ALLOWS_UNTICKETED != 0;
}
} // namespace VandrelZone
