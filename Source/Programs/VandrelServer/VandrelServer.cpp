// The dedicated zone server: `VandrelServer <map>?zone=<id>`, or the configured
// ServerDefaultMap. No window, no local player.

#include "LaunchEngineLoop.h"
#include "VandrelReleasedClient.h"

int main(int ArgC, char** ArgV)
{
	FLaunchOptions Options;
	Options.ProgramName = TEXT("VandrelServer");
	Options.Flavour = EProcessFlavour::DedicatedServer;
	Options.DescribeBuild = []
	{ return FString(VandrelNet::IsReleasedClient() ? TEXT("released client") : TEXT("unreleased")); };
	return GuardedMain(ArgC, ArgV, std::move(Options));
}
