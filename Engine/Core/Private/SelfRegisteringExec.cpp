#include "Misc/SelfRegisteringExec.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<FSelfRegisteringExec*>& Handlers()
{
	// Never destroyed: handlers with static storage unregister during exit.
	static std::vector<FSelfRegisteringExec*>* List = new std::vector<FSelfRegisteringExec*>();
	return *List;
}
} // namespace

FSelfRegisteringExec::FSelfRegisteringExec()
{
	Handlers().push_back(this);
}

FSelfRegisteringExec::~FSelfRegisteringExec()
{
	std::vector<FSelfRegisteringExec*>& List = Handlers();
	List.erase(std::remove(List.begin(), List.end(), this), List.end());
}

bool FSelfRegisteringExec::StaticExec(UWorld* InWorld, const TCHAR* Cmd, FOutputDevice& Ar)
{
	// A copy, since a handler may create or destroy handlers while it runs.
	const std::vector<FSelfRegisteringExec*> Snapshot = Handlers();
	for (FSelfRegisteringExec* Handler : Snapshot)
	{
		const std::vector<FSelfRegisteringExec*>& Live = Handlers();
		if (std::find(Live.begin(), Live.end(), Handler) != Live.end() && Handler->Exec(InWorld, Cmd, Ar))
		{
			return true;
		}
	}
	return false;
}
