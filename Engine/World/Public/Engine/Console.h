#pragma once

// The viewport's console: where a developer types the engine's commands, and a
// device on the engine log that keeps the recent lines it shows. The engine's
// viewport makes one (UGameViewportClient::CreateGameViewport) and puts it on
// the engine log; a console that is destroyed takes itself off the log.
//
// Game thread only (the log hands it other threads' lines on the game thread).

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Misc/OutputDevice.h"
#include "UObject/Object.h"

class UConsole : public UObject, public FOutputDevice
{
	DECLARE_VANDREL_CLASS(UConsole, UObject)

public:
	// How many of the latest log lines the console keeps to show.
	static constexpr int32 MaxScrollback = 256;

	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override;
	// The lines it was handed, oldest first ("Category: text").
	const TArray<FString>& GetScrollback() const { return Scrollback; }

	// Runs a typed line as the engine's console command in the world of the
	// viewport that owns this console; what the command wrote goes to the
	// scrollback. False when nothing handled it.
	bool ConsoleCommand(const FString& Command);

protected:
	void BeginDestroy() override;

private:
	TArray<FString> Scrollback;
};
