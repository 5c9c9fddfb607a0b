// Linked only into the game client executable: every client is a released
// client, whatever its command line or configuration says.

#include "VandrelReleasedClient.h"

bool VandrelNet::IsBuiltAsReleasedClient()
{
	return true;
}
