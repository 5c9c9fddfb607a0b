#pragma once

// The grammar of the display's capture switch, -VandrelHudPreview=<state>[:<option>]:
// which one state a preview display stages over its base stubs. Pure.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"

enum class EVandrelHudPreviewState : uint8
{
	None, // no switch, or an empty value
	ChatOpen,
	Errors,
	Bottom,
	Talk,
	Target,
	Farewell,
	FarewellCard,
	Unknown, // a value that names no state
};

struct FVandrelHudPreviewChoice
{
	EVandrelHudPreviewState State = EVandrelHudPreviewState::None;
	// Lower case for bottom, target and talk ("list" when talk has none); the
	// person's id as written for the farewells ("npc_harbourmaster" when absent).
	FString Option;
};

// What a staging waits for before it draws: a bundle, a number of drawn
// frames and a stretch of real time (shorter without a pawn, when nothing
// in the world has to settle), with an optional way out on each side.
struct FVandrelHudPreviewWaitRules
{
	uint64 Frames = 60;
	double Seconds = 5.0;
	double SecondsWithoutPawn = 0.5;
	// Above 0: staged without a bundle once more than this has passed.
	double StageBareAfter = 0.0;
	// Above 0: given up, nothing staged, once this much has passed.
	double GiveUpAfter = 90.0;
};

enum class EVandrelHudPreviewWait : uint8
{
	Wait,
	Stage,     // every condition holds
	StageBare, // no bundle came in time; staged without it
	GiveUp,    // the conditions never held; nothing is staged
};

// One staging's progress through its wait, on the world's real-time clock.
struct FVandrelHudPreviewWait
{
	double StartSeconds = -1.0; // below 0: not started
	uint64 StartFrame = 0;
	bool bDone = false; // staged or given up
};

namespace VandrelHudPreview
{
// Where a wait stands after Frames frames and Seconds seconds.
EVandrelHudPreviewWait JudgeWait(const FVandrelHudPreviewWaitRules& Rules, bool bBundle, bool bPawn,
                                 uint64 Frames, double Seconds);
// The conversation stagings' wait: bundle, 60 frames and 5 s (0.5 s without
// a pawn), given up after 90 s.
FVandrelHudPreviewWaitRules ConversationWait();
// The column stagings' wait (errors, bottom): the bundle alone, and staged
// without it after 30 s.
FVandrelHudPreviewWaitRules ColumnWait();
// "agrees with its state" with no mismatch, else "MISMATCH -- " and the
// mismatches joined by "; ".
FString Verdict(const TArray<FString>& Mismatches);

// "chat-open" and "errors" are matched against the whole value, the others
// against the part before the first ":"; case never matters.
FVandrelHudPreviewChoice Parse(const FString& Value);
// The switch's value on the command line; empty without it.
FString SwitchValue();
} // namespace VandrelHudPreview
