#pragma once

// A zone's transport slots held by peers the zone owes nothing more: handshakes
// the transport answered and nobody acknowledged (their source may be faked),
// and goodbyes nobody acknowledged. When a connect arrives and every slot is
// taken, the oldest of those is let go, so that no crowd of senders that never
// answer can keep a player's connect out; no source is judged by its address.
//
// It sees every datagram of its host before the transport handles it (the
// host's intercept), on whichever thread holds the host at that moment, and
// is touched only by the holder of the host.

#include "CoreTypes.h"

#include <cstddef>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

class FNetPeerRoom
{
public:
	// Watches Host's connects until destroyed (before the host is).
	explicit FNetPeerRoom(_ENetHost* InHost);
	~FNetPeerRoom();
	FNetPeerRoom(const FNetPeerRoom&) = delete;
	FNetPeerRoom& operator=(const FNetPeerRoom&) = delete;

	// Whether Peer's state is one a newcomer may take its slot from.
	static bool IsOwedNothing(const _ENetPeer& Peer);
	// Whether Data (a datagram as it arrived) asks the transport for a new connection.
	static bool IsConnectRequest(const uint8* Data, size_t Size);

	// Notes the order in which the host's peers entered a state owed nothing
	// (the holder walks them now and then; the intercept does it too).
	void NoteStates();
	// The peers let go for newcomers since the last call; with how many of
	// them had a connection of the driver's (a goodbye not acknowledged).
	uint64 TakeLetGo(uint64& OutWithConnection);

	// The intercept's work for a connect request from the host's received address.
	void MakeRoomForConnect();

private:
	_ENetHost* Host;
	// By peer, when it entered its state (a serial; 0: not in one).
	std::vector<uint64> Since;
	uint64 Serial = 0;
	uint64 LetGo = 0;
	uint64 LetGoWithConnection = 0;
};
