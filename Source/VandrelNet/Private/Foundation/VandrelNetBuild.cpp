/*
 * Puts the service addresses together at compile time as wide string literals, from the host,
 * bucket and invite texts the build supplies, and lists the ini keys that are tied to them. Each
 * address function hands out a pointer to a literal, so it needs no set-up and the pointer stays
 * valid for the life of the process. The key table takes its addresses from those same functions,
 * so a path changed in one of them reaches the table too.
 */
#include "VandrelNetBuild.h"

#ifndef VANDREL_SERVICE_HOST
#error "VANDREL_SERVICE_HOST is a build setting of the VandrelNet module"
#endif

// The prefix is pasted on in two steps because ## does not expand its operand: given
// VANDREL_SERVICE_HOST directly, this macro would make the single token uVANDREL_SERVICE_HOST.
// Passing through VANDREL_WIDE expands the setting first.
#define VANDREL_WIDE_IMPL(Text) u##Text
#define VANDREL_WIDE(Text) VANDREL_WIDE_IMPL(Text)
#define VANDREL_SERVICE(Path) VANDREL_WIDE("https://" VANDREL_SERVICE_HOST Path)

namespace VandrelNetBuild
{
const TCHAR* ServiceHost()
{
	return VANDREL_WIDE(VANDREL_SERVICE_HOST);
}

const TCHAR* AuthBaseUrl()
{
	return VANDREL_SERVICE("/api/auth");
}

const TCHAR* ContentBaseUrl()
{
	return VANDREL_SERVICE("/api/content");
}

const TCHAR* CharacterBaseUrl()
{
	return VANDREL_SERVICE("/api/character");
}

const TCHAR* SocialBaseUrl()
{
	return VANDREL_SERVICE("/api/social");
}

const TCHAR* NewsFeedUrl()
{
	return VANDREL_SERVICE("/news/feed.json");
}

const TCHAR* PatchNotesFeedUrl()
{
	return VANDREL_SERVICE("/patch-notes.json");
}

const TCHAR* ReleaseBucketUrl()
{
	return VANDREL_WIDE(VANDREL_RELEASE_BUCKET);
}

const TCHAR* WebsiteUrl()
{
	return VANDREL_SERVICE("");
}

const TCHAR* LegalUrl()
{
	return VANDREL_SERVICE("/legal");
}

const TCHAR* SupportUrl()
{
	return VANDREL_SERVICE("/support");
}

const TCHAR* DiscordUrl()
{
	return VANDREL_WIDE(VANDREL_DISCORD_INVITE);
}

// The table is built on the first call and shared from then on, so callers may keep the reference.
// Each row is an ini section, a key in it and the built-in value; one section may have several
// rows.
const TArray<FVandrelPinnedKey>& PinnedKeys()
{
	static const TArray<FVandrelPinnedKey> Keys = {
	    {TEXT("/Script/VandrelNet.VandrelAuthClient"), TEXT("BaseUrl"), AuthBaseUrl()},
	    {TEXT("/Script/VandrelNet.VandrelContentClient"), TEXT("BaseUrl"), ContentBaseUrl()},
	    {TEXT("/Script/VandrelNet.VandrelCharacterClient"), TEXT("BaseUrl"), CharacterBaseUrl()},
	    {TEXT("/Script/VandrelUI.VandrelCharacterCreateWidget"), TEXT("BaseUrl"), CharacterBaseUrl()},
	    {TEXT("/Script/VandrelNet.VandrelBugReportClient"), TEXT("BaseUrl"), SocialBaseUrl()},
	    {TEXT("/Script/VandrelNet.VandrelNewsClient"), TEXT("FeedUrl"), NewsFeedUrl()},
	    {TEXT("/Script/VandrelNet.VandrelPatchNotesClient"), TEXT("FeedUrl"), PatchNotesFeedUrl()},
	    {TEXT("/Script/VandrelNet.VandrelPatcher"), TEXT("BaseUrl"), ReleaseBucketUrl()},
	    {TEXT("/Script/VandrelUI.VandrelMainMenuWidget"), TEXT("WebsiteUrl"), WebsiteUrl()},
	    {TEXT("/Script/VandrelUI.VandrelMainMenuWidget"), TEXT("LegalUrl"), LegalUrl()},
	    {TEXT("/Script/VandrelUI.VandrelMainMenuWidget"), TEXT("SupportUrl"), SupportUrl()},
	    {TEXT("/Script/VandrelUI.VandrelMainMenuWidget"), TEXT("DiscordUrl"), DiscordUrl()},
	    {TEXT("/Script/VandrelUI.VandrelLoginWidget"), TEXT("SupportUrl"), SupportUrl()},
	    {TEXT("/Script/VandrelUI.VandrelMainMenuWidget"), TEXT("XUrl"), TEXT("")},
	    {TEXT("/Script/VandrelUI.VandrelMainMenuWidget"), TEXT("YouTubeUrl"), TEXT("")},
	    {TEXT("/Script/VandrelUI.VandrelMainMenuWidget"), TEXT("TwitchUrl"), TEXT("")},
	};
	return Keys;
}
} // namespace VandrelNetBuild
