// The development program, in the editor's role: standalone on a map by
// default, a listen host with -server or ?listen, a client with <host>:<port>.
// It is unreleased unless started with -VandrelAsReleased.

#include "LaunchEngineLoop.h"
#include "VandrelReleasedClient.h"

int main(int ArgC, char** ArgV)
{
	FLaunchOptions Options;
	Options.ProgramName = TEXT("VandrelDev");
	Options.Flavour = EProcessFlavour::Development;
	Options.DescribeBuild = []
	{ return FString(VandrelNet::IsReleasedClient() ? TEXT("released client") : TEXT("unreleased")); };
	return GuardedMain(ArgC, ArgV, std::move(Options));
}
