// content-service: anonymous reads of the content version, the bundle, the
// creation catalogue and the realm list, all from the content files; and, for
// the main job's client, a stand-in of the website's patch-notes feed.

#include "Backend.h"

namespace VandrelBackend
{
namespace
{
FAnswer Version(FCall& Call)
{
	const long long Tick = std::atoll(Call.Backend.ReadSetting("ecosystem_tick").value_or("0").c_str());
	return FAnswer::Json(
	    200, FJson{{"version", Call.Backend.GetContent().GetVersion()}, {"ecosystem_tick", Tick}});
}

FAnswer Bundle(FCall& Call)
{
	return FAnswer::Json(200, Call.Backend.GetContent().GetBundle());
}

FAnswer Creation(FCall& Call)
{
	return FAnswer::Json(200, Call.Backend.GetContent().GetCreation());
}

FAnswer PatchNotes(FCall& Call)
{
	return FAnswer::Json(200, Call.Backend.GetContent().GetPatchNotes());
}

// A realm's observation goes stale five minutes after it is served, unless the
// file fixes its own instant.
FAnswer Realms(FCall& Call)
{
	FJson List = Call.Backend.GetContent().GetRealms();
	if (List.contains("realms") && List["realms"].is_array())
	{
		for (FJson& Realm : List["realms"])
		{
			if (Realm.is_object() && !Realm.contains("stale_after"))
			{
				Realm["stale_after"] = FClock::Iso(Call.Backend.GetClock().NowMs() + 300000);
			}
		}
	}
	return FAnswer::Json(200, List);
}
} // namespace

void AddContentRoutes(FRouteTable& Table)
{
	Table.Add({"content.version", "content", "GET", "/content/version", EAccess::Anyone, false,
	           EReplayMark::Header, Version});
	Table.Add({"content.bundle", "content", "GET", "/content/bundle", EAccess::Anyone, false,
	           EReplayMark::Header, Bundle});
	Table.Add({"content.creation", "content", "GET", "/content/creation", EAccess::Anyone, false,
	           EReplayMark::Header, Creation});
	Table.Add(
	    {"content.realms", "content", "GET", "/realms", EAccess::Anyone, false, EReplayMark::Header, Realms});
	Table.Add({"content.patch_notes", "content", "GET", "/patch-notes.json", EAccess::Anyone, false,
	           EReplayMark::Header, PatchNotes});
}
} // namespace VandrelBackend
