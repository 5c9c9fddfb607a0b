#pragma once

// The folder that keeps every bug report until the social service has
// settled it: one file per report, named "YYYYMMDD-HHMMSS-<key>.json" after
// the UTC time of its write and the report's key, holding the report's
// document exactly as posted (UTF-8, no byte-order mark). At most twenty
// reports are kept; a write beyond that drops the oldest. Only names that
// parse as outbox names are the outbox's: any other file in the folder is
// never listed, counted, sent or deleted.
//
// Beside a report written under a player session lies "<name>.account", the
// account the report was written for (see the bug report client). It is not
// a "*.json" name, so it is never listed as a report; it goes when its report
// goes.
//
// Game thread only; no lock.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Misc/DateTime.h"

struct FVandrelBugOutboxFile
{
	// The folder joined with the file name.
	FString Path;
	FString Key;
	FDateTime StampUtc;
};

namespace VandrelBugReport
{
// "%04d%02d%02d-%02d%02d%02d-%s.json" of the UTC time and the key.
FString OutboxFileName(const FDateTime& Utc, const FString& Key);
// True for a name OutboxFileName could have made (the key not empty), with
// the key and the stamp (UTC, to the second).
bool ParseOutboxFileName(const FString& Name, FString& OutKey, FDateTime& OutStampUtc);
// Oldest first: file names compared without regard to ASCII letter case.
bool OutboxOrder(const FVandrelBugOutboxFile& A, const FVandrelBugOutboxFile& B);
// A key the outbox names a file after: 1 to 64 ASCII letters, digits and
// hyphens. The window mints GUIDs, which always pass; anything that could
// reach outside the folder or into a header ("/", "..", blanks) does not.
bool IsUsableKey(const FString& Key);
} // namespace VandrelBugReport

class FVandrelBugOutbox
{
public:
	explicit FVandrelBugOutbox(FString InDirectory);

	const FString& GetDirectory() const { return Directory; }

	// Writes Document under Key at Utc, records Account beside it when it is
	// not empty, and trims the folder to twenty reports (never the one just
	// written). The full path, or empty when nothing was written (an unusable
	// key, a folder that cannot be made, a file that cannot be saved), each
	// with a warning.
	FString Write(const FString& Key, const FString& Document, const FDateTime& Utc,
	              const FString& Account = FString()) const;

	// The recognised files, oldest first; OutUnrecognised counts the other
	// "*.json" names.
	TArray<FVandrelBugOutboxFile> List(int32* OutUnrecognised = nullptr) const;
	bool Oldest(FVandrelBugOutboxFile& Out) const;
	int32 Count() const { return List().Num(); }

	// Deletes the oldest file when the outcome of Status (a report, signed
	// in; 0 for no answer) deletes; otherwise leaves it.
	void SettleOldest(int32 Status) const;

	// The account a report was written for; empty when none was recorded.
	static FString ReadAccount(const FString& Path);
	// Deletes a report file and its account record, when they exist.
	static void DeleteReport(const FString& Path);

private:
	FString Directory;
};
