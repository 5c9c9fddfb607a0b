#pragma once

// The refusal lines of the players' swings and casts. A client that floods
// presses would otherwise write a line per press: each player's refusal lines
// go at Log up to a share per window and at Verbose after, and a request
// through something that is not the game's controller is an Error once per
// game mode and Verbose after.
//
// Game thread only.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "GameFramework/PlayerController.h"
#include "VandrelZoneKeys.h"

// How many refusal lines of one player go out at Log: a client that floods
// swings or casts would otherwise write a line per press. Within a window of
// WindowSeconds the first LinesPerWindow lines are admitted; the rest go at
// Verbose, and the next admitted line tells how many did.
struct FVandrelRefusalLogGate
{
	static constexpr double WindowSeconds = 10.0;
	static constexpr int32 LinesPerWindow = 10;

	double WindowStart = -1.0;
	int32 Lines = 0;
	int64 Quieted = 0; // lines put at Verbose since the last admitted one

	// True when the line at Now goes at Log.
	bool Admit(double Now)
	{
		if (WindowStart < 0.0 || Now - WindowStart >= WindowSeconds)
		{
			WindowStart = Now;
			Lines = 0;
		}
		if (Lines < LinesPerWindow)
		{
			++Lines;
			return true;
		}
		++Quieted;
		return false;
	}
};

class FVandrelRefusalLog
{
public:
	// Writes a refusal line of Controller's at Log, or at Verbose once its
	// player has had its share of the window.
	void LogRefusal(APlayerController* Controller, const FString& Line);
	// The Error of a request through something that is not the game's controller.
	void LogForeignRequester(const FString& Line);

	// A leaving player's gate.
	void Forget(const FVandrelPlayerKey& Controller) { RefusalLogGates.Remove(Controller); }
	int32 NumPlayerRecords() const { return RefusalLogGates.Num(); }

private:
	TVandrelPlayerMap<FVandrelRefusalLogGate> RefusalLogGates;
	bool bSaidForeignRequester = false;
};
