#pragma once

// Whether a target a client claims is one that client can know about, and when
// the client takes the zone's soft pick of a target as its own selection.

#include "CoreTypes.h"

namespace VandrelTarget
{
// A request without a network connection (a listen host's own player, a world
// without networking) can name any pawn; over a connection only a pawn the zone
// sent it, that is one the connection holds an actor channel for.
bool IsClaimSeenByRequester(bool bHasNetConnection, bool bConnectionHoldsPawnChannel);

// The client selects the target an attack or cast answer names only when nothing
// is selected, the target was the zone's soft pick rather than the player's
// choice, the answer names one, and the answer opens the act (every attack
// answer; for a cast only the one with the verdict Started). The selection is
// then recorded as made by the soft pick.
bool ShouldAdoptSoftTarget(bool bSelectionEmpty, bool bAnswerWasSoftPick, bool bAnswerNamesTarget,
                           bool bAnswerOpensAct);
} // namespace VandrelTarget
