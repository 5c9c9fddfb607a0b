#pragma once

// A loopback zone and a player's game joined to it over 127.0.0.1 as the game
// client joins: the engine's interface application, a game instance with the
// interface and its subsystems, a game viewport of a chosen size at interface
// scale 1, the project's content as /Game/. A test's own zone game mode is put
// in with UseMode before Join; frames step with the loopback harness.

#include "InputCoreTypes.h"
#include "Math/IntPoint.h"
#include "Math/Vector2D.h"
#include "NetTestHarness.h"
#include "VandrelCharacter.h"
#include "VandrelNetTestZone.h"
#include "VandrelUITestGame.h"

#include <functional>
#include <memory>

class AVandrelPlayerController;
class ULocalPlayer;
class UVandrelContentClient;
class UVandrelPanelKeyListener;
struct FWorldContext;

class FVandrelUIZone
{
public:
	explicit FVandrelUIZone(FIntPoint ViewportSize);
	virtual ~FVandrelUIZone();
	FVandrelUIZone(const FVandrelUIZone&) = delete;
	FVandrelUIZone& operator=(const FVandrelUIZone&) = delete;

	bool IsListening() const { return Net->IsListening(); }
	UVandrelContentClient* Content() const;
	// The content client holds the test bundle and a catalogue of the Reedfolk
	// and the Warden, so nothing asks the content service for them.
	void HoldFixtureContent();
	// The zone's game mode becomes a ModeT that seats the game's own classes.
	template <typename ModeT> ModeT* UseMode()
	{
		ModeT* Mode = VandrelNetTest::ReplaceGameMode<ModeT>(*Net);
		VandrelNetTest::SeatGameClasses(*Net, *Mode, AVandrelCharacter::StaticClass());
		return Mode;
	}
	// Makes the local player and joins the zone; true once both sides have the
	// player's controller and the client its pawn, and Ready (if given) holds.
	bool Join(const std::function<bool()>& Ready = {});

	bool StepUntil(const std::function<bool()>& Condition, int32 MaxFrames = 60 * 20)
	{
		return Net->StepUntil(Condition, MaxFrames);
	}
	// A left click at a point of the viewport, through the interface application.
	void Click(const FVector2D& At);
	// A key pressed, one frame, and let go.
	void Press(const FKey& Key);

	FVandrelUILog Log;
	std::unique_ptr<FNetLoopback> Net;
	UGameInstance* GameInstance = nullptr;
	UGameViewportClient* Viewport = nullptr;
	FWorldContext* ClientContext = nullptr;
	ULocalPlayer* Player = nullptr;
	UVandrelPanelKeyListener* Listener = nullptr;
	// The player's controller on the client and on the zone.
	AVandrelPlayerController* Controller = nullptr;
	AVandrelPlayerController* OnZone = nullptr;

private:
	float ApplicationScaleBefore = 1.0f;
};
