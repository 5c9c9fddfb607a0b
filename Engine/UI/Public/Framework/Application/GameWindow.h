#pragma once

// A window on the desktop that shows the game window's picture and hands its
// keys, pointer and size to the application (SDL2, made by the program when a
// display exists; see FSlateApplication::OpenPlatformWindowIfDisplayed).

#include "Containers/UnrealString.h"
#include "Math/IntPoint.h"
#include "Rendering/SlateImage.h"

class IGameWindow
{
public:
	virtual ~IGameWindow() = default;
	// Reads the window's events and hands them on; a close asks the engine to exit.
	virtual void PumpMessages() = 0;
	// Shows the picture (of the window's size).
	virtual void Present(const FSlateImage& Image) = 0;
	virtual FIntPoint GetClientSize() const = 0;
	virtual void SetCursorVisible(bool bVisible) = 0;
	virtual void Minimize() {}
};
