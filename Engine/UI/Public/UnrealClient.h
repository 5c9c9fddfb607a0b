#pragma once

// Asking for a picture of the screen. The next interface frame draws the game
// window and either hands it to UGameViewportClient::OnScreenshotCaptured
// (when bound and r.ScreenshotDelegate is 1, the default) or writes it as a
// PNG file: the file asked for, else Saved/Screenshots/ScreenShot00000.png
// counting up. A program writes one too at -ScreenshotAt=<seconds>:<path>
// (seconds of frames after start), and the console command
// "Screenshot [path]" (or "Shot") asks for one.

#include "Containers/UnrealString.h"

class FScreenshotRequest
{
public:
	static void RequestScreenshot(bool bInShowUI, bool bAddFilenameSuffix = false);
	static void RequestScreenshot(const FString& InFilename, bool bInShowUI, bool bAddFilenameSuffix);
	static bool IsScreenshotRequested();
	static const FString& GetFilename();
	static bool ShouldShowUI();
	static void Reset();
	// The next free Saved/Screenshots/ScreenShot<NNNNN>.png.
	static FString NextScreenshotName();
};
