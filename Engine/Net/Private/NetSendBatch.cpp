/*
 * Packs messages into datagrams in one buffer that starts with room for a batch header, each
 * message behind its own length. A message is opened, appended to the buffer, then closed or
 * cancelled; closing one that no longer fits sends those before it. Flush sends the rest, and each
 * finished datagram goes straight to Send or, while holding, is kept until SendHeld.
 */
#include "NetSendBatch.h"

#include "NetPackets.h"

#include <algorithm>
#include <cstring>

namespace
{
// Numbers go least significant byte first, as the archives write them.
void WriteLittleEndian(uint8* At, uint32 Value, int32 Bytes)
{
	for (int32 Index = 0; Index < Bytes; ++Index)
	{
		// 300 in two bytes is written as 44, then 1.
		At[Index] = static_cast<uint8>(Value >> (8 * Index));
	}
}
} // namespace

TArray<uint8>& FNetSendBatch::BeginMessage()
{
	if (Buffer.Num() < HeaderBytes)
	{
		Buffer.SetNum(HeaderBytes, false);
	}
	MessageStart = Buffer.Num();
	Buffer.SetNum(Buffer.Num() + LengthBytes, false);
	return Buffer;
}

void FNetSendBatch::CancelMessage()
{
	// Needs an open message; those closed earlier stay in the buffer.
	Buffer.SetNum(MessageStart, false);
	MessageStart = -1;
}

void FNetSendBatch::EndMessage()
{
	const int32 Length = MessageBytes();
	WriteLittleEndian(Buffer.GetData() + MessageStart, static_cast<uint32>(Length), LengthBytes);
	// A message too large on its own is not split: with Count at 0 it stays and goes out alone.
	// 0xFFFF is the most the two-byte count can carry.
	if (Count > 0 && (Buffer.Num() > DatagramBytes || Count == 0xFFFF))
	{
		// The datagram so far goes; this message starts the next one.
		SendDatagram(MessageStart, Count);
		// The old and new places may overlap, hence memmove.
		std::memmove(Buffer.GetData() + HeaderBytes, Buffer.GetData() + MessageStart, LengthBytes + Length);
		Buffer.SetNum(HeaderBytes + LengthBytes + Length, false);
		Count = 0;
	}
	++Count;
	MessageStart = -1;
}

void FNetSendBatch::Add(const TArray<uint8>& Message)
{
	TArray<uint8>& Bytes = BeginMessage();
	const int32 At = Bytes.Num();
	Bytes.SetNum(At + Message.Num(), false);
	if (Message.Num() > 0)
	{
		std::memcpy(Bytes.GetData() + At, Message.GetData(), Message.Num());
	}
	EndMessage();
}

int32 FNetSendBatch::Flush()
{
	if (Count > 0)
	{
		SendDatagram(Buffer.Num(), Count);
	}
	Buffer.SetNum(0, false);
	Count = 0;
	const int32 Sent = Datagrams;
	Datagrams = 0;
	return Sent;
}

void FNetSendBatch::Discard()
{
	Buffer.SetNum(0, false);
	Count = 0;
	MessageStart = -1;
	Datagrams = 0;
	ClearHeld();
}

void FNetSendBatch::ClearHeld()
{
	Held.SetNum(0, false);
	HeldEnds.clear();
	LargestHeld = 0;
}

void FNetSendBatch::SendHeld()
{
	int32 Start = 0;
	// Held datagrams lie end to end: ends of 40 and 100 give sizes of 40 and 60.
	for (const int32 End : HeldEnds)
	{
		if (Send)
		{
			Send(Held.GetData() + Start, End - Start);
		}
		Start = End;
	}
	ClearHeld();
}

void FNetSendBatch::VisitHeld(const FSendDatagram& Visitor) const
{
	int32 Start = 0;
	for (const int32 End : HeldEnds)
	{
		Visitor(Held.GetData() + Start, End - Start);
		Start = End;
	}
}

void FNetSendBatch::SendOrHold(const uint8* Data, int32 Size)
{
	if (!bHeld)
	{
		if (Send)
		{
			Send(Data, Size);
		}
		return;
	}
	Held.Append(Data, Size);
	HeldEnds.push_back(Held.Num());
	LargestHeld = std::max(LargestHeld, Size);
}

void FNetSendBatch::SendDatagram(int32 End, int32 Messages)
{
	// Counted even when nothing takes the datagram, so Flush still reports it.
	++Datagrams;
	if (!Send && !bHeld)
	{
		return;
	}
	// A lone message travels bare, without batch header or length.
	if (Messages == 1)
	{
		SendOrHold(Buffer.GetData() + HeaderBytes + LengthBytes, End - HeaderBytes - LengthBytes);
		return;
	}
	Buffer[0] = static_cast<uint8>(ENetMessage::Batch);
	WriteLittleEndian(Buffer.GetData() + 1, static_cast<uint32>(Messages), 2);
	SendOrHold(Buffer.GetData(), End);
}
