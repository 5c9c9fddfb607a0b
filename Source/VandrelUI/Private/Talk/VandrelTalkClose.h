#pragma once

// When an open conversation frame closes by itself: the player walked out of
// talking reach (or the person left), or the player's pawn died. The frame
// asks these on its own clock; they hold no state and write no log.
//
// Stateless; game thread.

namespace VandrelTalkClose
{
// True only with a pawn and a known reach above 0, and then when the person
// is gone or Distance exceeds Reach plus the margin (a negative margin counts
// as none, never as a shorter reach). Distances, reach and margin in cm.
bool ShouldCloseForDistance(bool bHasPawn, bool bPersonPresent, bool bHasReach, double Distance, double Reach,
                            double Margin);

// True when the player has a pawn and that pawn is dead.
bool ShouldCloseForDeath(bool bHasPawn, bool bPawnDead);
} // namespace VandrelTalkClose
