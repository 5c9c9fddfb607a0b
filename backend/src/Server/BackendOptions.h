#pragma once

// The program's command line:
//   VandrelLocalBackend --db FILE [--seed N] [--port N] [--seed-file FILE]
//       [--content DIR] [--tokens DIR] [--clock ISO] [--access-seconds N]
//       [--test-mode] [--fault ROUTE=ACTION[,...]]... [--chaos SEED[,rate=R][,hang=S]]
//       [--tls-cert FILE --tls-key FILE] [--read-seconds N]
// It always listens on 127.0.0.1.

#include <optional>
#include <string>
#include <vector>

namespace VandrelBackend
{
struct FBackendOptions
{
	std::string DatabasePath;
	// The seed of the program's own choices (rolls, draws, new ids).
	unsigned long long Seed = 0;
	// 0: any free port (the ready line names it).
	int Port = 0;
	// Applied once, to a new database.
	std::string SeedFile;
	std::string ContentDir;
	// Where the service token files are written; beside the database when empty.
	std::string TokenDir;
	// A fixed starting instant for the clock instead of the system's time.
	std::optional<long long> ClockStartMs;
	long long AccessSeconds = 900;
	long long RefreshSeconds = 30LL * 24 * 3600;
	long long TicketSeconds = 120;
	bool bTestMode = false;
	std::vector<std::string> Faults;
	// Random faults from the start (test mode only); empty for none.
	std::string Chaos;
	std::string TlsCert;
	std::string TlsKey;
	// A request's head from its first byte, and then its body, arrive within this.
	double ReadSeconds = 10.0;

	// False with Error (a sentence naming the switch) when the line does not fit.
	static std::optional<FBackendOptions> Parse(int ArgC, char** ArgV, std::string& Error);
	static const char* Usage();
};
} // namespace VandrelBackend
