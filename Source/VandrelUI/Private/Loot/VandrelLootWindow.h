#pragma once

// The loot window's decisions, kept apart from the window so they can be
// judged by tables: which rows are drawn and takeable, whether the frame
// shows, waits unseen or closes, whether the player walked away from the body,
// where the frame goes under the pointer, and the window's sentences (the
// panel-key listener says the take sentence for it when no window shows the
// body). Pure; game thread only.

#include "Containers/Array.h"
#include "Containers/Set.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "Math/Vector2D.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "VandrelLootAnswer.h"

// What the frame rule makes of the rows: shown, kept unseen while rolls are
// being drawn, or closed.
VANDREL_ENUM(EVandrelLootFrame, uint8, Wait = 0, Show = 1, Close = 2);
// The per-tick judgement of the body and the player's distance from it.
VANDREL_ENUM(EVandrelLootWalkAway, uint8, Stay = 0, BodyGone = 1, WalkedAway = 2);

namespace VandrelLootWindow
{
// Ready and Taking rows are drawn; Rolling and Taken ones are not.
bool IsRowDrawn(const FVandrelLootRow& Row);
// Ready, a roll id of at least 1 (the controller refuses 0) and no take out.
bool IsRowTakeable(const FVandrelLootRow& Row, bool bPending);
// The takeable rows' roll ids in list order, each id once.
TArray<int64> TakeableRollIds(const TArray<FVandrelLootRow>& Rows, const TSet<int64>& Pending);
// "Taking" for a Taking row or a Ready one whose take is out; else empty.
FText RowStateWords(EVandrelLootRowState State, bool bPending);
// Show when a row is drawn; Wait while a row rolls and re-asks are left;
// otherwise Close (no rows, everything taken, or the re-asks spent).
EVandrelLootFrame DecideFrame(const TArray<FVandrelLootRow>& Rows, bool bReasksSpent);
// "wait", "show" or "close".
const TCHAR* FrameWord(EVandrelLootFrame Frame);
// BodyGone without a body or for one not dead; WalkedAway past a known,
// positive reach (a distance equal to it stays); Stay otherwise, also without
// a pawn.
EVandrelLootWalkAway DecideWalkAway(bool bBodyExists, bool bBodyDead, bool bPawnExists, bool bReachKnown,
                                    double Distance, double Reach);
// The Shift state, turned over when the rule is inverted.
bool ShiftTakesEverything(bool bInverted, bool bShiftHeld);
// "expired", "forfeited" and "no_such_corpse": the body is gone or closing.
bool IsBodyEndingReason(FName Reason);
// "{0} x {1} is in your bag." ("... (the zone had that answer already)." when replayed).
FText TakenSentence(const FText& ItemName, int32 Quantity, bool bReplayed);
// "The body is gone.", "You walked away from the body." or empty for Stay.
FText WalkAwaySentence(EVandrelLootWalkAway Outcome);
// "{0} Remains", or "Remains" for an empty name.
FText TitleWords(const FText& CreatureName);
// The frame's top-left corner that puts the picture at PictureOffset (inside
// the frame) under Pointer, held Margin inside the viewport on each axis; the
// near margin wins when the frame is too big. All in viewport pixels.
FVector2D FramePosition(const FVector2D& Pointer, const FVector2D& PictureOffset, const FVector2D& FrameSize,
                        const FVector2D& ViewportSize, float Margin);
} // namespace VandrelLootWindow
