#pragma once

#include "CoreTypes.h"

class FOutputDevice;
class UWorld;

// A handler of text commands that registers itself while it lives, for command
// families outside the console manager ("TCPMESSAGING STATUS"). Registration and
// StaticExec are for the game thread.
class FSelfRegisteringExec
{
public:
	FSelfRegisteringExec();
	virtual ~FSelfRegisteringExec();
	FSelfRegisteringExec(const FSelfRegisteringExec&) = delete;
	FSelfRegisteringExec& operator=(const FSelfRegisteringExec&) = delete;

	// True when this handler took the command.
	virtual bool Exec(UWorld* InWorld, const TCHAR* Cmd, FOutputDevice& Ar) = 0;

	// Offers Cmd to every live handler in registration order until one takes it;
	// false when none does.
	static bool StaticExec(UWorld* InWorld, const TCHAR* Cmd, FOutputDevice& Ar);
};
