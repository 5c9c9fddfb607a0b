#pragma once

// The zone's liveness beacon: a listener on its own thread that answers while
// the game thread's heartbeat is fresh. Only a dedicated zone makes one; it
// comes with the zone's beacon. What the game mode calls on it stands here.

class FVandrelBeacon
{
public:
	// Stamps the game thread's heartbeat (an atomic time the beacon's thread reads).
	void NoteGameThreadTick() {}
	// Ends the beacon's thread and closes its socket.
	void Shutdown() {}
};
