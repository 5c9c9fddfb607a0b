// The main job's driver (tools/main.sh): brings a running development client
// in through its screens as a player would, by keys typed into the sign-in
// card in its window and a click on PLAY, the same steps the whole-process
// tests take (ProgramCardDriver.h). Development infrastructure: it is no part
// of any game program and is never shipped.
//
//   VandrelRoadDriver --display :N --log CLIENT_LOG --pid CLIENT_PID
//                     --email ADDRESS --password-file FILE
//
// The password is read from a file (the first line), so that it shows in no
// process list. Exit codes: 0 once the client says it travels to the zone, 1
// when a step failed (why, on standard error), 2 for a command line it cannot
// run with.

#include "ProgramCardDriver.h"

#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int Count, char** Words)
{
	std::string Display;
	std::string Log;
	std::string Email;
	std::string PasswordFile;
	pid_t Client = -1;
	for (int Index = 1; Index + 1 < Count; Index += 2)
	{
		const std::string Switch = Words[Index];
		const std::string Value = Words[Index + 1];
		if (Switch == "--display")
		{
			Display = Value;
		}
		else if (Switch == "--log")
		{
			Log = Value;
		}
		else if (Switch == "--pid")
		{
			Client = static_cast<pid_t>(std::atoi(Value.c_str()));
		}
		else if (Switch == "--email")
		{
			Email = Value;
		}
		else if (Switch == "--password-file")
		{
			PasswordFile = Value;
		}
		else
		{
			std::fprintf(stderr, "VandrelRoadDriver: unknown switch %s\n", Switch.c_str());
			return 2;
		}
	}
	std::string Password;
	std::ifstream(PasswordFile) >> Password;
	if (Count % 2 == 0 || Display.empty() || Log.empty() || Client <= 0 || Email.empty() || Password.empty())
	{
		std::fprintf(stderr, "usage: VandrelRoadDriver --display :N --log CLIENT_LOG --pid CLIENT_PID "
		                     "--email ADDRESS --password-file FILE\n");
		return 2;
	}
	VandrelProgramDesktop::FCardDriver Card(Display, Log, [Client] { return kill(Client, 0) == 0; });
	if (!Card.SignIn(Email, Password))
	{
		std::fprintf(stderr, "VandrelRoadDriver: signing in on the card failed: %s\n", Card.Why().c_str());
		return 1;
	}
	std::printf("VandrelRoadDriver: signed in on the card as %s; the play screen shows the character\n",
	            Email.c_str());
	if (!Card.PressPlay())
	{
		std::fprintf(stderr, "VandrelRoadDriver: PLAY failed: %s\n", Card.Why().c_str());
		return 1;
	}
	std::printf("VandrelRoadDriver: PLAY pressed; the client travels to the zone\n");
	return 0;
}
