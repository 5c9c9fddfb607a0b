/*
 * Turns the command line into one FBackendOptions, or into an error sentence and no options. Parse
 * sets the two data paths, then walks the words once, each valued switch pulling in the word after
 * it, and numbers go through ReadWhole for digits and range. Checks that involve more than one
 * switch wait until the walk is over, so switches may come in any order.
 */
#include "BackendOptions.h"

#include "Clock.h"

#include <cstdlib>

namespace VandrelBackend
{
namespace
{
// Digits only: a sign, space or point is refused. The cap of 18 digits keeps the value below the
// long long maximum, so atoll cannot overflow. Out is also written when the range check fails, so
// use it only after true.
bool ReadWhole(const std::string& Text, long long Minimum, long long Maximum, long long& Out)
{
	if (Text.empty() || Text.find_first_not_of("0123456789") != std::string::npos || Text.size() > 18)
	{
		return false;
	}
	Out = std::atoll(Text.c_str());
	return Out >= Minimum && Out <= Maximum;
}
} // namespace

// Kept in step by hand with the branches of Parse.
const char* FBackendOptions::Usage()
{
	return "usage: VandrelLocalBackend --db FILE [--seed N] [--port N] [--seed-file FILE] [--content DIR]\n"
	       "           [--tokens DIR] [--clock 2026-09-26T08:00:00Z] [--access-seconds N] [--test-mode]\n"
	       "           [--fault "
	       "ROUTE=ACTION[,times=N][,apply=0][,ms=N][,seconds=N][,status=N][,retry_after=N][,reason=WORD]]\n"
	       "           [--chaos SEED[,rate=R][,hang=S]]\n"
	       "           [--tls-cert FILE --tls-key FILE] [--read-seconds N]\n";
}

std::optional<FBackendOptions> FBackendOptions::Parse(int ArgC, char** ArgV, std::string& Error)
{
	FBackendOptions Options;
	Options.SeedFile = std::string(VANDREL_BACKEND_DATA_DIR) + "/seed/seed.json";
	Options.ContentDir = std::string(VANDREL_BACKEND_DATA_DIR) + "/content";
	for (int Index = 1; Index < ArgC; ++Index)
	{
		const std::string Word = ArgV[Index];
		// Moves Index itself, so the loop's own step then goes past the value.
		const auto Value = [&](std::string& Out)
		{
			if (Index + 1 >= ArgC)
			{
				Error = Word + " needs a value";
				return false;
			}
			Out = ArgV[++Index];
			return true;
		};
		std::string Text;
		long long Number = 0;
		if (Word == "--test-mode")
		{
			Options.bTestMode = true;
		}
		else if (Word == "--db" || Word == "--seed-file" || Word == "--content" || Word == "--tokens" ||
		         Word == "--tls-cert" || Word == "--tls-key" || Word == "--fault" || Word == "--chaos")
		{
			if (!Value(Text))
			{
				return std::nullopt;
			}
			// A repeated switch replaces its earlier value, except --fault, which gathers each
			// one. Fault and chaos texts are kept unparsed here.
			if (Word == "--db")
				Options.DatabasePath = Text;
			else if (Word == "--seed-file")
				Options.SeedFile = Text;
			else if (Word == "--content")
				Options.ContentDir = Text;
			else if (Word == "--tokens")
				Options.TokenDir = Text;
			else if (Word == "--tls-cert")
				Options.TlsCert = Text;
			else if (Word == "--tls-key")
				Options.TlsKey = Text;
			else if (Word == "--chaos")
				Options.Chaos = Text;
			else
				Options.Faults.push_back(Text);
		}
		else if (Word == "--seed" || Word == "--port" || Word == "--access-seconds" ||
		         Word == "--read-seconds")
		{
			if (!Value(Text))
			{
				return std::nullopt;
			}
			const long long Maximum = Word == "--port"           ? 65535
			                          : Word == "--read-seconds" ? 3600
			                                                     : 999999999999LL;
			// Port and seed may be 0, while a lifetime or read limit of 0 is refused.
			const long long Minimum = Word == "--access-seconds" || Word == "--read-seconds" ? 1 : 0;
			if (!ReadWhole(Text, Minimum, Maximum, Number))
			{
				Error = Word + " " + Text + " is not a whole number in its range";
				return std::nullopt;
			}
			if (Word == "--seed")
				Options.Seed = static_cast<unsigned long long>(Number);
			else if (Word == "--port")
				Options.Port = static_cast<int>(Number);
			else if (Word == "--read-seconds")
				Options.ReadSeconds = static_cast<double>(Number);
			else
				Options.AccessSeconds = Number;
		}
		else if (Word == "--clock")
		{
			if (!Value(Text))
			{
				return std::nullopt;
			}
			Options.ClockStartMs = FClock::ParseIso(Text);
			if (!Options.ClockStartMs)
			{
				Error = "--clock " + Text + " is not a UTC instant such as 2026-09-26T08:00:00Z";
				return std::nullopt;
			}
		}
		else
		{
			Error = "unknown switch " + Word;
			return std::nullopt;
		}
	}
	if (Options.DatabasePath.empty())
	{
		Error = "--db names the database file (a new one is made when it does not exist)";
		return std::nullopt;
	}
	// Unequal emptiness means just one of the pair was given; both or neither passes.
	if (Options.TlsCert.empty() != Options.TlsKey.empty())
	{
		Error = "--tls-cert and --tls-key go together";
		return std::nullopt;
	}
	return Options;
}
} // namespace VandrelBackend
