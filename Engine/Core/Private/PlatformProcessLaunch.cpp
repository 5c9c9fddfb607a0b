// The desktop's browser, reached through xdg-open without a shell.

#include "HAL/PlatformProcess.h"

#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
FPlatformProcess::FLaunchURLRecorder& Recorder()
{
	static FPlatformProcess::FLaunchURLRecorder Installed;
	return Installed;
}
} // namespace

void FPlatformProcess::SetLaunchURLRecorder(FLaunchURLRecorder InRecorder)
{
	Recorder() = std::move(InRecorder);
}

void FPlatformProcess::LaunchURL(const TCHAR* URL, const TCHAR* Parms, FString* Error)
{
	(void)Parms;
	if (Error != nullptr)
	{
		Error->Empty();
	}
	const FString Address(URL != nullptr ? URL : TEXT(""));
	if (Recorder())
	{
		Recorder()(Address);
		return;
	}
	// The address is one argument of its own, so nothing in it is ever read as
	// a command; a leading '-' would be read as an option, so none is passed.
	if (Address.IsEmpty() || Address[0] == TEXT('-'))
	{
		if (Error != nullptr)
		{
			*Error = TEXT("there is no address to open");
		}
		return;
	}
	std::string Program = "xdg-open";
	std::string Argument = Address.ToUtf8();
	char* Argv[] = {Program.data(), Argument.data(), nullptr};
	posix_spawn_file_actions_t Actions;
	posix_spawn_file_actions_init(&Actions);
	posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
	pid_t Child = -1;
	const int Failure = posix_spawnp(&Child, Program.c_str(), &Actions, nullptr, Argv, environ);
	posix_spawn_file_actions_destroy(&Actions);
	if (Failure != 0)
	{
		if (Error != nullptr)
		{
			*Error =
			    FString::Printf(TEXT("xdg-open could not be started: %s"), *FString(std::strerror(Failure)));
		}
		return;
	}
	// The browser's helper is not waited for; it is reaped when it ends.
	std::thread([Child] { waitpid(Child, nullptr, 0); }).detach();
}
