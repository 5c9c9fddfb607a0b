#pragma once

// The zone's liveness beacon: a TCP listener on a thread of its own that a
// prober outside the zone can connect to while the game thread's heartbeat is
// fresh. When the game thread has not ticked for longer than the threshold
// the listener is closed, so connects are refused and the zone reads as
// unreachable; a fresh heartbeat opens it again. A connection is accepted and
// closed at once: nothing is read or written. Only a dedicated zone makes one.
//
// The game thread stamps the heartbeat and starts and shuts the beacon down;
// the beacon's thread alone touches the socket while it runs. They share an
// atomic heartbeat and two atomic flags, and no lock.

#include "HAL/Runnable.h"
#include "Interfaces/IPv4/IPv4Address.h"

#include <atomic>

class FRunnableThread;
class FSocket;

class FVandrelBeacon : public FRunnable
{
public:
	// Listens on Address:Port while the heartbeat is at most StaleSeconds old;
	// the heartbeat starts at the present moment. Port 0: a free port the
	// system chooses when the socket first opens, kept for every reopening.
	FVandrelBeacon(int32 InPort, double InStaleSeconds, const FIPv4Address& InAddress = FIPv4Address::Any);
	~FVandrelBeacon() override;
	FVandrelBeacon(const FVandrelBeacon&) = delete;
	FVandrelBeacon& operator=(const FVandrelBeacon&) = delete;

	bool Init() override { return true; }
	uint32 Run() override;
	// Raises the stop flag, nothing else.
	void Stop() override;
	void Exit() override {}

	// Makes the beacon's thread once; true while it runs. A thread that cannot
	// be made is an Error line and false.
	bool Start();
	// Stamps the game thread's heartbeat: now, in milliseconds.
	void NoteGameThreadTick();
	bool IsListening() const { return bListening.load() == 1; }
	// Stops and waits for the thread, then closes the socket. Game thread.
	void Shutdown();

	// Seconds to wait before opening the socket again after Failures failed
	// attempts: 1 up to 2, 5 up to 5, 30 up to 20, 60 after.
	static double RetryDelaySeconds(int32 Failures);

	// The port listened on; 0 for a port still to be chosen. Any thread.
	int32 GetPort() const { return Port.load(); }
	double GetStaleSeconds() const { return StaleSeconds; }

private:
	bool Listen();
	void CloseSocket();

	// Written once by the beacon's thread when the system chose it.
	std::atomic<int32> Port;
	const double StaleSeconds;
	const FIPv4Address Address;
	std::atomic<int64> LastGameThreadTickMs{0};
	std::atomic<int32> bStopRequested{0};
	std::atomic<int32> bListening{0};
	FSocket* ListenSocket = nullptr;
	FRunnableThread* Thread = nullptr;
	int32 ListenFailures = 0;
	double FirstListenFailureSeconds = 0.0;
};
