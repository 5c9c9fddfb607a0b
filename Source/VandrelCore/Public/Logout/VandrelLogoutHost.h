#pragma once

// The numbers of the logout countdown, which the zone's game mode reads from its
// content.

#include "CoreTypes.h"
#include "UObject/Interface.h"
#include "UObject/NameTypes.h"

// What the logout host returns (a plain record, not reflected).
struct FVandrelLogoutRules
{
	bool bTimed = false;           // a logout or exit counts down; false leaves at once
	double LogoutSeconds = 0.0;    // the countdown; 0 when not timed
	double DisengageSeconds = 0.0; // how long after the last blow a player is in combat; 0: no window
};

class UVandrelLogoutHost : public UInterface
{
	DECLARE_VANDREL_CLASS(UVandrelLogoutHost, UInterface)
};

// Game thread only.
class IVandrelLogoutHost
{
	DECLARE_VANDREL_INTERFACE(IVandrelLogoutHost, UVandrelLogoutHost)

	// Always a whole record: not timed with 0 seconds when the content has no
	// logout row.
	virtual FVandrelLogoutRules GetLogoutRules() = 0;
};
