#pragma once

// The movement set-up the game's pawns share, so that the player's character and
// a creature move alike and a person stands alike: no pawn of the game turns
// with its controller's rotation (the character's camera boom follows the
// controller instead), and a walking pawn turns towards where it walks and is
// smoothed on the other ends. Called from the pawns' constructors.

class ACharacter;

namespace VandrelPawnMovement
{
// Pitch, yaw and roll never follow the controller's rotation.
void IgnoreControllerRotation(ACharacter& Pawn);
// IgnoreControllerRotation, and the walking pawn's turn towards its movement
// at 500 degrees a second and the exponential smoothing of its moves.
void FaceWhereItWalks(ACharacter& Pawn);
} // namespace VandrelPawnMovement
