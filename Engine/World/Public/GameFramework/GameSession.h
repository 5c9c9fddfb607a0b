#pragma once

#include "GameFramework/Info.h"

// The game mode's keeper of who may join: the player ceiling.
class AGameSession : public AInfo
{
	DECLARE_VANDREL_CLASS(AGameSession, AInfo)

public:
	AGameSession() = default;

	// Players beyond this are refused; 0 or less sets no ceiling.
	int32 MaxPlayers = 16;
	int32 MaxSpectators = 2;

	// Reads "?MaxPlayers=" (when present) from the options of the game.
	virtual void InitOptions(const FString& Options);
	// An error text when a new player may not join: "Server full." when the
	// game is at its ceiling; empty otherwise.
	virtual FString ApproveLogin(const FString& Options);
	virtual bool AtCapacity(bool bSpectator) const;
};
