#pragma once

// The log ring: an output device of the engine log that keeps the last bytes of
// the process's log in memory, formatted as the log file would be and redacted
// at write (bearer values, admission tickets, signed tokens, e-mail addresses
// and the user segment of profile paths), for bug reports. Nothing unredacted
// is ever stored and nothing is written to disk.
//
// Thread: any thread may write and read at once; only the byte copy and the
// readers take the ring's lock.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "HAL/CriticalSection.h"
#include "Internationalization/Regex.h"
#include "Misc/OutputDevice.h"

class FVandrelLogRing : public FOutputDevice
{
public:
	// A ring of max(RequestedCapacity, 64) bytes of UTF-8, allocated now.
	explicit FVandrelLogRing(int32 RequestedCapacity);
	~FVandrelLogRing() override;

	// Stores the formatted, redacted line and a line feed; a line longer than
	// the ring keeps only its last bytes.
	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category,
	               double Time) override;
	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override;
	bool CanBeUsedOnAnyThread() const override { return true; }
	bool CanBeUsedOnMultipleThreads() const override { return true; }

	// The stored text from the first whole line on (all of it until the ring
	// has overflowed).
	FString GetTail() const;
	// The UTF-8 byte count of GetTail, without copying.
	int32 TailBytes() const;
	int64 TotalBytesWritten() const;
	int32 GetCapacity() const { return Capacity; }

private:
	void Store(const uint8* Bytes, int32 Count);
	// Under the lock, once the ring has overflowed: the offset of the first
	// line feed from the oldest byte, or -1.
	int32 FirstWholeLine() const;

	int32 Capacity;
	TArray<uint8> Bytes;
	int32 WritePosition = 0;
	int64 TotalWritten = 0;
	mutable FCriticalSection Lock{4000};
};

// One row of the redaction table.
struct FVandrelRedactionRule
{
	// Searched for (with regard to case) before the pattern is run at all.
	const TCHAR* Marker;
	const TCHAR* Pattern;
	// 1: the first capture group stays in front of the replacement.
	int32 KeptGroup;
	const TCHAR* Replacement;
};

namespace VandrelLogRing
{
// The line with every secret and personal datum of the table replaced; a line
// with no marker comes back unchanged without a pattern being run.
FString Redact(const FString& Line);
bool NeedsRedaction(const FString& Line);
// The compiled pattern of row Index (0..5), compiled once per process.
const FRegexPattern& RedactionPattern(int32 Index);
} // namespace VandrelLogRing
