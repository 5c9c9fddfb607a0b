#include "VandrelNetworkVersion.h"

#include "Containers/Ticker.h"
#include "Misc/App.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/NetworkVersion.h"
#include "VandrelBuildIdentity.h"
#include "VandrelLog.h"

#include <utility>

namespace VandrelCore
{
namespace
{
// Lives for the whole process; each refusal replaces the earlier one.
FString& RefusalStore()
{
	static FString Store;
	return Store;
}

// The module's cache of this build's version; plain data, game thread only.
bool GHasLocalVersion = false;
uint32 GLocalVersion = 0;

// A sender that says hello with another release over and over would otherwise
// write an Error a try into the zone's log: the first refusal is written, the
// rest of its second only counted, and the count written when the second is
// over. The second is the core ticker's, which the engine loop advances each
// frame (and a test drives).
struct FRefusalLines
{
	bool bQuiet = false;
	int32 Unwritten = 0;
	FString LatestSentence;
};

FRefusalLines& RefusalLines()
{
	static FRefusalLines Lines;
	return Lines;
}

bool EndQuietSecond(float)
{
	FRefusalLines& Lines = RefusalLines();
	if (Lines.Unwritten == 0)
	{
		Lines.bQuiet = false;
		return false;
	}
	UE_LOG(LogVandrel, Error, TEXT("%d more connections refused in the last second: %s"), Lines.Unwritten,
	       *Lines.LatestSentence);
	Lines.Unwritten = 0;
	Lines.LatestSentence.Empty();
	// The next refusal is written again only after another quiet second.
	return true;
}

void LogRefusal(const FString& Sentence)
{
	FRefusalLines& Lines = RefusalLines();
	if (Lines.bQuiet)
	{
		++Lines.Unwritten;
		Lines.LatestSentence = Sentence;
		return;
	}
	UE_LOG(LogVandrel, Error, TEXT("refusing a connection: %s"), *Sentence);
	Lines.bQuiet = true;
	FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateStatic(&EndQuietSecond), 1.0f);
}
} // namespace

FString ReadConfiguredRelease()
{
	FString Release;
	FConfigCacheIni* Config = GConfig;
	if (Config == nullptr ||
	    !Config->GetString(ProjectSettingsSection, ProjectVersionKey, Release, GEngineIni))
	{
		return FString();
	}
	return Release;
}

uint32 NetworkVersionFromRelease(const FString& ConfiguredRelease, const TCHAR* BuildStamp,
                                 TFunctionRef<uint32()> EngineChecksum)
{
	int32 Major = 0;
	int32 Minor = 0;
	int32 Patch = 0;
	uint32 Version = 0;
	if (VandrelBuildIdentity::ParseRelease(*ConfiguredRelease, Major, Minor, Patch) &&
	    VandrelBuildIdentity::Pack(Major, Minor, Patch, Version))
	{
		int32 StampMajor = 0;
		int32 StampMinor = 0;
		int32 StampPatch = 0;
		if (VandrelBuildIdentity::ParseRelease(BuildStamp, StampMajor, StampMinor, StampPatch) &&
		    (StampMajor != Major || StampMinor != Minor || StampPatch != Patch))
		{
			UE_LOG(LogVandrel, Warning,
			       TEXT("this binary is stamped %d.%d.%d but its config says %d.%d.%d; the network version "
			            "follows the config, and one of the two files is wrong"),
			       StampMajor, StampMinor, StampPatch, Major, Minor, Patch);
		}
		UE_LOG(LogVandrel, Log, TEXT("network build identity: release %d.%d.%d, version 0x%08X"), Major,
		       Minor, Patch, Version);
		return Version;
	}

	const uint32 Checksum = EngineChecksum();
	UE_LOG(
	    LogVandrel, Error,
	    TEXT("this build cannot name its release -- ProjectVersion in the engine config reads '%s'. Falling "
	         "back to the engine's checksum 0x%08X, which does not move between releases"),
	    ConfiguredRelease.IsEmpty() ? TEXT("<nothing>") : *ConfiguredRelease, Checksum);
	return Checksum;
}

uint32 ReadProjectVersion()
{
	return NetworkVersionFromRelease(ReadConfiguredRelease(), FApp::GetBuildVersion(),
	                                 [] { return FNetworkVersion::GetLocalNetworkVersion(false); });
}

uint32 GetLocalNetworkVersion()
{
	if (!GHasLocalVersion)
	{
		GLocalVersion = ReadProjectVersion();
		GHasLocalVersion = true;
	}
	return GLocalVersion;
}

void ForgetLocalNetworkVersion()
{
	GHasLocalVersion = false;
	GLocalVersion = 0;
}

bool CheckNetworkCompatibility(uint32 LocalVersion, uint32 RemoteVersion)
{
	const FVandrelBuildIdentity Local = VandrelBuildIdentity::FromNetworkVersion(LocalVersion);
	const FVandrelBuildIdentity Remote = VandrelBuildIdentity::FromNetworkVersion(RemoteVersion);
	bool bCompatible = false;
	if (Local.bNamesRelease && Remote.bNamesRelease)
	{
		bCompatible =
		    Local.Major == Remote.Major && Local.Minor == Remote.Minor && Local.Patch == Remote.Patch;
	}
	else if (!Local.bNamesRelease && !Remote.bNamesRelease)
	{
		bCompatible = Local.NetworkVersion == Remote.NetworkVersion;
	}
	if (bCompatible)
	{
		return true;
	}
	const FString Sentence = VandrelBuildIdentity::ReleaseWords(Local, Remote);
	RememberNetworkRefusal(Sentence);
	LogRefusal(Sentence);
	return false;
}

void RememberNetworkRefusal(const FString& Sentence)
{
	FString& Store = RefusalStore();
	if (&Sentence != &Store)
	{
		Store = Sentence;
	}
}

FString TakeNetworkRefusal()
{
	FString Taken = std::move(RefusalStore());
	RefusalStore().Empty();
	return Taken;
}
} // namespace VandrelCore
