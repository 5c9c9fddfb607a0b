/*
 * Keeps one process-wide flavour in an atomic and answers questions about it; until
 * SetProcessFlavour runs it is Development, for which IsRunningGame is true and the other two
 * tests are false.
 */
#include "Misc/EngineFlavour.h"

#include <atomic>

namespace
{
std::atomic<EProcessFlavour> ProcessFlavour{EProcessFlavour::Development};
} // namespace

void SetProcessFlavour(EProcessFlavour Flavour)
{
	ProcessFlavour.store(Flavour);
}

EProcessFlavour GetProcessFlavour()
{
	return ProcessFlavour.load();
}

bool IsRunningDedicatedServer()
{
	return GetProcessFlavour() == EProcessFlavour::DedicatedServer;
}

bool IsRunningClientOnly()
{
	return GetProcessFlavour() == EProcessFlavour::Client;
}

bool IsRunningGame()
{
	return GetProcessFlavour() != EProcessFlavour::DedicatedServer;
}
