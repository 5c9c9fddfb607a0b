#pragma once

// The addresses a released client is built with. The service host, the release
// bucket and the community invitation are build settings (CMake cache values
// VANDREL_SERVICE_HOST, VANDREL_RELEASE_BUCKET, VANDREL_DISCORD_INVITE); the
// routes on them are fixed here.

#include "Containers/Array.h"
#include "CoreTypes.h"

// One configuration key that a released client pins, with its compiled default
// (empty: the build has no address for it and a released client opens none).
struct FVandrelPinnedKey
{
	const TCHAR* Section = nullptr;
	const TCHAR* Key = nullptr;
	const TCHAR* Default = nullptr;
};

namespace VandrelNetBuild
{
// The service host alone, e.g. "services.vandrel.example".
const TCHAR* ServiceHost();

const TCHAR* AuthBaseUrl();
const TCHAR* ContentBaseUrl();
const TCHAR* CharacterBaseUrl();
const TCHAR* SocialBaseUrl();
const TCHAR* NewsFeedUrl();
const TCHAR* PatchNotesFeedUrl();
const TCHAR* ReleaseBucketUrl();
const TCHAR* WebsiteUrl();
const TCHAR* LegalUrl();
const TCHAR* SupportUrl();
const TCHAR* DiscordUrl();

// Every pinned key of the game configuration, in a fixed order.
const TArray<FVandrelPinnedKey>& PinnedKeys();
} // namespace VandrelNetBuild
