// The classes of the owning client's test support that register themselves.

#include "VandrelZoneOwnClient.h"

IMPLEMENT_VANDREL_CLASS(UVandrelZoneTestCastListener, VandrelServerZoneTests)
{
	Class.Function(TEXT("HandleCast"), &UVandrelZoneTestCastListener::HandleCast);
}
