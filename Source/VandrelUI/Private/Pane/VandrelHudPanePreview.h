#pragma once

// -VandrelHudPane=<stage>[:<step>], a capture switch of a preview display:
// the stage (unread, warden1, pathfinder8, warden30; any case) is the one the
// display's character button opens the pane with, Warden1 without one; the
// step stages what a picture needs once the pane is up (a pinned item or stat
// card, the bind question, a refusal, the bag, settings or map panel beside
// it), and a ready line follows 60 frames later. Game thread only.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "VandrelCharacterWidget.h"

class UVandrelHudWidget;

// Where one display's pane preview stands.
struct FVandrelHudPanePreview
{
	enum class EStep : uint8
	{
		Waiting,
		Opened,
		Staged,
		Done,
	};
	EStep Step = EStep::Waiting;
	bool bStarted = false;
	uint64 Frames = 0; // ticks of the display since it was made
	uint64 StartFrame = 0;
	double StartRealSeconds = 0.0;
	uint64 OpenedFrame = 0;
	uint64 StagedFrame = 0;
	uint64 AskedFrame = 0;
};

namespace VandrelHudPanePreview
{
// The switch's value, empty without it.
FString SwitchValue();
// "unread" Unread, "warden1" Warden1, "pathfinder8" Pathfinder8, "warden30"
// Warden30 (any case); anything else None.
EVandrelPanePreview PanePreviewStage(const FString& Word);
// The pane a display opens: None outside a preview; in one, the stage the
// switch names before its first ":", else Warden1.
EVandrelPanePreview StageFor(bool bPreviewDisplay, const FString& Switch);
// The step after the first ":", empty without one.
FString StepOf(const FString& Switch);
// One tick of a preview display's pane capture; nothing outside a preview or
// without the switch.
void Tick(UVandrelHudWidget& Hud, FVandrelHudPanePreview& Preview);
} // namespace VandrelHudPanePreview
