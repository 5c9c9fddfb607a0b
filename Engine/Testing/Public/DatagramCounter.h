#pragma once

// A UDP socket on 127.0.0.1 that only counts the datagrams reaching it: the
// address a test hands to something that must (or must not) send there.
//
//   FDatagramCounter Counter;
//   ... point the sender at 127.0.0.1:Counter.GetPort() ...
//   EXPECT_EQ(Counter.Count(), 0);
//
// Count never blocks; WaitForAny waits for the first datagram up to a deadline
// (for a sender in another process, whose time is real).

#include <chrono>

class FDatagramCounter
{
public:
	FDatagramCounter();
	~FDatagramCounter();
	FDatagramCounter(const FDatagramCounter&) = delete;
	FDatagramCounter& operator=(const FDatagramCounter&) = delete;

	int GetPort() const { return Port; }
	// Every datagram that has arrived so far.
	int Count();
	// True once anything arrived; false when nothing had by the deadline.
	bool WaitForAny(std::chrono::milliseconds Within);

private:
	int Socket = -1;
	int Port = 0;
	int Received = 0;
};
