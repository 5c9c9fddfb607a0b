#pragma once

// The reliable messages of one connection in one frame, written straight into
// datagrams of several messages each (the Batch message); a datagram of one
// message goes as that message alone. One transport packet per actor and
// connection would make the transport's queue and acknowledgements grow with
// actors × connections, and one buffer per message would be an allocation per
// actor and connection every frame.

#include "Containers/Array.h"
#include "CoreTypes.h"

#include <functional>
#include <vector>

class FNetSendBatch
{
public:
	// A datagram stays within this, so that it goes whole or not at all and is
	// never cut in fragments (a single larger message goes alone).
	static constexpr int32 DatagramBytes = 1200;

	using FSendDatagram = std::function<void(const uint8* Data, int32 Size)>;

	// Where the datagrams go (the connection's transport).
	void SetSender(FSendDatagram InSend) { Send = std::move(InSend); }

	// Starts a message: the caller appends its bytes to the returned buffer,
	// then ends or cancels it. One message at a time.
	TArray<uint8>& BeginMessage();
	// The message's length so far.
	int32 MessageBytes() const { return Buffer.Num() - MessageStart - LengthBytes; }
	// Ends the message; a datagram it no longer fits in goes to Send first.
	void EndMessage();
	void CancelMessage();
	void Add(const TArray<uint8>& Message);
	// Sends what is left; the number of datagrams this batch sent since the
	// last Flush is returned.
	int32 Flush();
	// Drops what is not sent yet (the connection closed).
	void Discard();
	// While held, the datagrams that are done wait here, in order, instead of
	// going to Send: a batch may then be written off the game thread, and the
	// game thread hands them to the transport (SendHeld) in an order it
	// chooses. Flush still counts them.
	void SetHeld(bool bInHeld) { bHeld = bInHeld; }
	void SendHeld();
	void VisitHeld(const FSendDatagram& Visitor) const;
	// The held datagrams one after another, where each ends and the size of
	// the largest, for a caller that takes them whole (swapping them for
	// empty buffers), and then clears them.
	TArray<uint8>& GetHeldBytes() { return Held; }
	std::vector<int32>& GetHeldEnds() { return HeldEnds; }
	int32 GetLargestHeld() const { return LargestHeld; }
	bool HasHeld() const { return !HeldEnds.empty(); }
	void ClearHeld();

	bool IsEmpty() const { return Count == 0; }

private:
	static constexpr int32 HeaderBytes = 3;
	static constexpr int32 LengthBytes = 4;

	void SendDatagram(int32 End, int32 Messages);
	void SendOrHold(const uint8* Data, int32 Size);

	FSendDatagram Send;

	// [Batch, count][length, message]... with the header written when it goes.
	TArray<uint8> Buffer;
	int32 Count = 0;
	int32 MessageStart = -1;
	int32 Datagrams = 0;
	bool bHeld = false;
	// The held datagrams one after another, and where each ends.
	TArray<uint8> Held;
	std::vector<int32> HeldEnds;
	int32 LargestHeld = 0;
};
