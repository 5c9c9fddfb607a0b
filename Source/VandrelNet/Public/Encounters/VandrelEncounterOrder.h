#pragma once

// The one ordering rule of the encounter client: a resolution never overtakes
// its fight's open. While a fight's open is on the wire, every resolution of
// that fight is held here, in the order it came; the open's answer (whatever
// it is, or none) releases them all, in that order. Resolutions of other
// fights never wait behind it. Encounter ids are compared ignoring case.
//
// Thread: game thread.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"

// A resolution waiting for its fight's open to be answered, ready to send.
struct FVandrelHeldResolution
{
	FString EncounterId;
	FString Url;
	// The finished JSON text.
	FString Body;
};

class FVandrelEncounterOrder
{
public:
	// The open of EncounterId has been handed to the HTTP module.
	void MarkOpenOnWire(const FString& EncounterId);
	// Appends the resolution to the held ones and answers true when its fight's
	// open is on the wire; otherwise changes nothing and answers false (the
	// caller sends it at once).
	bool HoldIfOpenOnWire(const FString& EncounterId, const FString& Url, const FString& Body);
	// The open of EncounterId was answered (or its transport failed): takes it
	// off the wire and hands back its held resolutions, first held first. Hands
	// back nothing and changes nothing when that open is not on the wire, so a
	// second answer to the same open releases nothing.
	TArray<FVandrelHeldResolution> TakeHeld(const FString& EncounterId);

	bool IsOpenOnWire(const FString& EncounterId) const;
	int32 NumHeld() const { return Held.Num(); }

private:
	int32 FindOpen(const FString& EncounterId) const;

	// Few at a time (the fights a zone has just opened), so a plain array.
	TArray<FString> OpensOnTheWire;
	TArray<FVandrelHeldResolution> Held;
};
