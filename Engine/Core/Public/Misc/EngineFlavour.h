#pragma once

#include "CoreTypes.h"

// What kind of program this process is. The game's libraries are compiled once;
// each executable says which of them it is before anything else starts, and the
// creation rules of subsystems, the pawns' looks and the service clients read it.
enum class EProcessFlavour : uint8
{
	// The development executable in the editor's role: it may run standalone, host a
	// listen game or join a zone. Also what tests get unless they set another.
	Development,
	// The game client that players run: never a server.
	Client,
	// The dedicated zone server: no local player, no window, no looks.
	DedicatedServer,
};

// Sets the process's flavour; the executables call it first thing in main.
// Tests may switch it and must put Development back.
void SetProcessFlavour(EProcessFlavour Flavour);
EProcessFlavour GetProcessFlavour();

// True in the dedicated zone server.
bool IsRunningDedicatedServer();
// True in the game client, which can only join.
bool IsRunningClientOnly();
// True where the process plays a game (every flavour but the dedicated server).
bool IsRunningGame();
