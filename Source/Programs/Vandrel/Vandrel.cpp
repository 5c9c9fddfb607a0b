// The game client players run. It joins zones and shows the front end; it never
// hosts, and it is a released client whatever its command line says.

#include "LaunchEngineLoop.h"
#include "VandrelReleasedClient.h"

int main(int ArgC, char** ArgV)
{
	FLaunchOptions Options;
	Options.ProgramName = TEXT("Vandrel");
	Options.Flavour = EProcessFlavour::Client;
	Options.DescribeBuild = []
	{ return FString(VandrelNet::IsReleasedClient() ? TEXT("released client") : TEXT("unreleased")); };
	return GuardedMain(ArgC, ArgV, std::move(Options));
}
