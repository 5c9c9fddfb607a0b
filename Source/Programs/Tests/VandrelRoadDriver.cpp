// The main job's driver (tools/main.sh): brings a running development client
// in through its screens as a player would, by keys typed into the sign-in
// card in its window and a click on PLAY, the same steps the whole-process
// tests take (ProgramCardDriver.h). It reads the client's log at its default
// verbosity, so the main job's logs stay what a session says. Development
// infrastructure: it is no part of any game program and is never shipped.
//
//   VandrelRoadDriver --display :N --log CLIENT_LOG --pid CLIENT_PID
//                     --email ADDRESS --password-file FILE
//
// A character that has not chosen its look yet (the seed's second one) is
// taken through the creator's look choice that PLAY opens first: NEXT to the
// body page, CONFIRM, then PLAY again. The password is read from a file (the
// first line), so that it shows in no process list. Exit codes: 0 once the client says it travels to the
// zone, 1 when a step failed (why, on standard error), 2 for a command line it cannot run with.

#include "ProgramCardDriver.h"

#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
using VandrelProgramDesktop::FCardDriver;
using VandrelProgramDesktop::FFillBox;
using VandrelProgramDesktop::FWindowPicture;

// Which of Texts the client's log says first, waited for with the card
// driver's deadline; -1 when the client ended or none came.
int FirstSaid(const std::string& Log, const std::vector<std::string>& Texts, pid_t Client)
{
	for (const auto End = std::chrono::steady_clock::now() + VandrelProgramDesktop::ToolDeadline;
	     std::chrono::steady_clock::now() < End && kill(Client, 0) == 0;)
	{
		std::ifstream Stream(Log);
		std::stringstream Whole;
		Whole << Stream.rdbuf();
		for (size_t Index = 0; Index < Texts.size(); ++Index)
		{
			if (Whole.str().find(Texts[Index]) != std::string::npos)
			{
				return static_cast<int>(Index);
			}
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
	return -1;
}

// A forward button of the creator in its resting tint (linear), wide enough to
// be a button and not a speck of the stage behind it.
std::function<std::optional<FFillBox>(const FWindowPicture&)> CreatorButton(double Red, double Green,
                                                                            double Blue)
{
	return [=](const FWindowPicture& Shown) -> std::optional<FFillBox>
	{
		const std::optional<FFillBox> Box =
		    VandrelProgramDesktop::FindFill(Shown, FCardDriver::Tint(Red, Green, Blue), 3, 60);
		return Box && Box->Right >= Box->Left + 60 && Box->Bottom >= Box->Top + 15 ? Box : std::nullopt;
	};
}

// PLAY, through the look choice when the menu opens the creator first. Done
// when the client says it travels.
bool PressPlay(FCardDriver& Card, const std::string& Log, pid_t Client)
{
	if (!Card.ClickWhere(FCardDriver::FindPlay, "PLAY") ||
	    !Card.WaitForLine("LogVandrelUI: play screen: PLAY pressed"))
	{
		return false;
	}
	const int Said = FirstSaid(Log,
	                           {"LogVandrelUI: main menu: travelling to zone ",
	                            "has not chosen a look; the creator opens on it first"},
	                           Client);
	if (Said != 1)
	{
		return Said == 0;
	}
	std::printf("VandrelRoadDriver: the character has not chosen a look; choosing it in the creator\n");
	// NEXT on the appearance page (linear 0.25, 0.16, 0.05), CONFIRM on the body
	// page (0.3, 0.19, 0.05); CONFIRM is greyed until the catalogue is in.
	return Card.WaitForLine("creator page appearance (choosing a look)") &&
	       Card.ClickWhere(CreatorButton(0.25, 0.16, 0.05), "the creator's NEXT") &&
	       Card.WaitForLine("creator page body (choosing a look)") &&
	       Card.ClickWhere(CreatorButton(0.3, 0.19, 0.05), "the creator's CONFIRM") &&
	       Card.WaitForLine("LogVandrelUI: main menu: the look choice for ") && Card.PressPlay();
}
} // namespace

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
	// The play screen's status line, which the menu logs when it shows a
	// signed-in account's one character.
	if (!Card.SignInUntil(Email, Password, "LogVandrelUI: main menu: Signed in as "))
	{
		std::fprintf(stderr, "VandrelRoadDriver: signing in on the card failed: %s\n", Card.Why().c_str());
		return 1;
	}
	std::printf("VandrelRoadDriver: signed in on the card as %s; the play screen shows the character\n",
	            Email.c_str());
	if (!PressPlay(Card, Log, Client))
	{
		std::fprintf(stderr, "VandrelRoadDriver: PLAY failed: %s\n", Card.Why().c_str());
		return 1;
	}
	std::printf("VandrelRoadDriver: PLAY pressed; the client travels to the zone\n");
	return 0;
}
