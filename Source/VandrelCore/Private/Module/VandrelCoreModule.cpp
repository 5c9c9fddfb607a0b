#include "VandrelCoreModule.h"

#include "Misc/NetworkVersion.h"
#include "Modules/ModuleManager.h"
#include "VandrelNetworkVersion.h"

IMPLEMENT_PRIMARY_GAME_MODULE(FVandrelCoreModule, VandrelCore, "Vandrel");

// A client and a zone meet only when both carry the same release, so the
// engine's version and its comparison are the game's own from start-up on.
void FVandrelCoreModule::StartupModule()
{
	FNetworkVersion::GetLocalNetworkVersionOverride.BindStatic(&VandrelCore::GetLocalNetworkVersion);
	FNetworkVersion::IsNetworkCompatibleOverride.BindStatic(&VandrelCore::CheckNetworkCompatibility);
	// The engine may have computed and cached its own number already.
	FNetworkVersion::InvalidateNetworkChecksum();
}

void FVandrelCoreModule::ShutdownModule()
{
	if (FNetworkVersion::GetLocalNetworkVersionOverride.IsBound())
	{
		FNetworkVersion::GetLocalNetworkVersionOverride.Unbind();
	}
	if (FNetworkVersion::IsNetworkCompatibleOverride.IsBound())
	{
		FNetworkVersion::IsNetworkCompatibleOverride.Unbind();
	}
	FNetworkVersion::InvalidateNetworkChecksum();
	// A module started again reads its release and logs its identity afresh.
	VandrelCore::ForgetLocalNetworkVersion();
}
