#pragma once

// A zone client that owns a service token: the sheet (character-service),
// settlement (economy), encounter (ecosystem), social and telemetry clients.
// The token is a file on the zone host, minted and placed outside the game;
// the client reads it at start and again whenever the file's modification
// time has moved (later or earlier), so a token that is rotated, minted late
// or removed takes effect at the next request without a restart, and a file
// that never changes costs one time-stamp query per use. A missing or unusable
// token never stops the zone: every request that needs it is not sent.
//
// The token lives only in memory and is never logged; lines name the file.
//
// Thread: game thread; files are read synchronously on it.

#include "Misc/DateTime.h"
#include "VandrelZoneClient.h"

// One owner's wording of its token lines.
struct FVandrelTokenWording
{
	// Error, with the path (or "(no path configured)") and the cause.
	const TCHAR* NoTokenLine = nullptr;
	// The service the token is for ("economy-service"): the local back-end
	// writes its token as "<Service>.token".
	const TCHAR* Service = nullptr;
	// What the token must grant ("economy:roll_loot and economy:settle"), or null.
	const TCHAR* Grants = nullptr;
};

class UVandrelServiceTokenOwner : public UVandrelZoneClient
{
	DECLARE_VANDREL_CLASS(UVandrelServiceTokenOwner, UVandrelZoneClient)

public:
	// Reads ServiceTokenPath into the held token and its time stamp, and logs
	// which file was read, or the Error line that says why there is no token.
	void LoadServiceToken();
	// LoadServiceToken when ServiceTokenPath is set and the file's modification
	// time differs from the one of the last load; a missing file keeps the zero
	// date and is not read again until it exists.
	void ReloadServiceTokenIfChanged();

	const FString& GetServiceTokenPath() const { return ServiceTokenPath; }
	// The cause of the Error line for a path that names no file: the setting
	// that names it, what the token must grant, and where this project keeps one.
	FString DescribeMissingTokenFile() const;
	// "Bearer <token>" as held (no re-read); empty when no token is held.
	const FString& GetServiceToken() const { return ServiceToken; }
	// The file's modification time at the last load; the zero date for an empty
	// path or a missing file.
	const FDateTime& GetServiceTokenStamp() const { return ServiceTokenStamp; }

protected:
	virtual const FVandrelTokenWording& GetTokenWording() const = 0;
	// The Log line naming the file just read.
	virtual FString DescribeTokenRead() const = 0;
	// Called by LoadServiceToken each time it has read a usable token, after
	// its Log line; for an owner that says something once until then.
	virtual void OnServiceTokenRead() {}

	// A configuration key.
	FString ServiceTokenPath;
	FString ServiceToken;
	FDateTime ServiceTokenStamp = FDateTime::MinValue();
};
