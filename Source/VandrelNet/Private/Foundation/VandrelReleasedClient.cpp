#include "VandrelReleasedClient.h"

#include "Misc/CommandLine.h"
#include "Misc/Parse.h"

namespace VandrelNet
{
// The default for every program; the client executable links a strong
// definition that answers true.
__attribute__((weak)) bool IsBuiltAsReleasedClient()
{
	return false;
}

bool IsReleasedFor(bool bBuiltAsReleasedClient, const TCHAR* CommandLine)
{
	if (bBuiltAsReleasedClient)
	{
		return true;
	}
	return CommandLine != nullptr && FParse::Param(CommandLine, TEXT("VandrelAsReleased"));
}

bool IsReleasedClient()
{
	static const bool bReleased = IsReleasedFor(IsBuiltAsReleasedClient(), FCommandLine::Get());
	return bReleased;
}
} // namespace VandrelNet
