// Feeds the local back-end's request handling: every input is one request,
// answered from memory by the code a worker runs once the server has read a
// request whole (the head's framing and its route's bound, the library's
// parsing, the dispatch with its credential, key and transaction, and the
// route's body reader and rules), against a real database seeded as the
// program seeds one.
//
// An input whose first byte is below 0x80 aims at one route: that byte picks
// the route, the next one the values of its path's placeholders, and the rest
// is its body, sent with the credential and a fresh key the route asks for, so
// that the fuzzer spends its effort on the body readers. Any other input is
// the bytes of a request as a client would send them.
//
// Whatever comes in, the answer is one HTTP answer with a status of HTTP's, and
// never 500: a body that a route's reader lets through to fail in the
// database is a fault of that reader.

#include "Backend.h"
#include "FuzzCheck.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace VandrelBackend;

// Reset to a new database this often, so that what inputs add (keys, rows,
// rate windows) stays small and the rules meet the seeded state again.
constexpr int InputsPerDatabase = 4096;

const char* const Ysolde = "c0ffee00-0000-4000-8000-000000000001";

// The values a placeholder takes, picked by the input: known ones and ones
// that name nothing.
struct FPlaceholder
{
	const char* Name;
	std::vector<std::string> Values;
};

class FHarness
{
public:
	FHarness()
	{
		// A folder in memory when there is one: every answer commits to disk.
		const fs::path Base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
		std::string Template = (Base / "vandrel-backend-fuzz-XXXXXX").string();
		if (mkdtemp(Template.data()) == nullptr)
		{
			std::abort();
		}
		Folder = Template;
		Quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
		Fresh();
	}
	~FHarness()
	{
		Backend.reset();
		std::error_code Ignored;
		fs::remove_all(Folder, Ignored);
	}

	std::string Answer(const std::string& Request)
	{
		if (++Inputs % InputsPerDatabase == 0)
		{
			Fresh();
		}
		std::string Answered = Silently(Request);
		// What one input set up stays its own.
		Backend->GetFaults().Clear();
		Backend->GetFaults().ClearChaos();
		Backend->GetClock().SetOffset(0);
		return Answered;
	}

	// The request one route gets with this body and these placeholder picks.
	std::string ForRoute(uint8_t Pick, uint8_t Values, const std::string& Body)
	{
		const std::vector<FRoute>& Routes = Backend->GetRoutes().GetRoutes();
		const FRoute& Route = Routes[Pick % Routes.size()];
		std::string Path = (Route.Service == "test" ? "/test" : "/api/" + Route.Service) + Route.Path;
		int Slot = 0;
		for (size_t Open = Path.find('{'); Open != std::string::npos; Open = Path.find('{'))
		{
			const size_t Close = Path.find('}', Open);
			const std::string Name = Path.substr(Open + 1, Close - Open - 1);
			std::string Value = "x";
			for (const FPlaceholder& Placeholder : Placeholders)
			{
				if (Name == Placeholder.Name)
				{
					Value = Placeholder.Values[(Values >> (2 * Slot)) % Placeholder.Values.size()];
				}
			}
			Path.replace(Open, Close - Open + 1, Value);
			++Slot;
		}
		const bool bRead = Route.MaxBodyBytes() == 0;
		if (bRead && !Body.empty())
		{
			Path += "?" + AsQuery(Body);
		}
		std::string Head = Route.Method + " " + Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
		if (Route.Access == EAccess::Player)
		{
			Head += "Authorization: " + PlayerBearer + "\r\n";
		}
		else if (Route.Access == EAccess::Service)
		{
			Head += "Authorization: Bearer " + ServiceTokens[Route.Service] + "\r\n";
		}
		if (Route.bKeyed)
		{
			Head += "Idempotency-Key: FUZZ-" + std::to_string(Inputs) + "\r\n";
		}
		const std::string Sent = bRead ? std::string() : Body;
		return Head + "Content-Type: application/json\r\nContent-Length: " + std::to_string(Sent.size()) +
		       "\r\n\r\n" + Sent;
	}

	// A read takes no body: its input is its query instead, each byte that is not
	// a plain one escaped, as a client's library writes a query.
	static std::string AsQuery(const std::string& Bytes)
	{
		static const char Hex[] = "0123456789ABCDEF";
		std::string Out;
		for (const unsigned char C : Bytes)
		{
			const bool bPlain =
			    (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') ||
			    std::string_view("-._~=&").find(static_cast<char>(C)) != std::string_view::npos;
			Out += bPlain ? std::string(1, static_cast<char>(C)) : std::string{'%', Hex[C >> 4], Hex[C & 15]};
		}
		return Out;
	}

private:
	// The program writes a line per request; not the fuzzer's output.
	std::string Silently(const std::string& Request)
	{
		std::fflush(stdout);
		const int Kept = dup(1);
		dup2(Quiet, 1);
		std::string Answered = Backend->AnswerFromMemory(Request);
		std::fflush(stdout);
		dup2(Kept, 1);
		close(Kept);
		return Answered;
	}

	void Fresh()
	{
		Backend.reset();
		std::error_code Ignored;
		fs::remove_all(Folder / "state", Ignored);
		fs::create_directories(Folder / "state");
		FBackendOptions Options;
		Options.DatabasePath = (Folder / "state" / "local.db").string();
		Options.TokenDir = (Folder / "state" / "tokens").string();
		Options.SeedFile = std::string(VANDREL_BACKEND_DATA_DIR) + "/seed/seed.json";
		Options.ContentDir = std::string(VANDREL_BACKEND_DATA_DIR) + "/content";
		Options.Seed = 7;
		Options.ClockStartMs = 1790409600000LL;
		Options.bTestMode = true;
		Backend = std::make_unique<FBackend>(Options);
		std::string Error;
		if (!Backend->Start(Error))
		{
			std::fprintf(stderr, "the local back-end does not start: %s\n", Error.c_str());
			std::abort();
		}
		for (const FServiceName& Service : ZoneServices)
		{
			std::ifstream File(fs::path(Options.TokenDir) / Service.TokenFile);
			std::string Token;
			File >> Token;
			ServiceTokens[Service.Service] = Token;
		}
		const std::string Login = R"({"email":"reedsinger@vandrel.test","password":"local-dev-password"})";
		const nlohmann::json Session =
		    BodyOf(Silently("POST /api/auth/player/login HTTP/1.1\r\nContent-Length: " +
		                    std::to_string(Login.size()) + "\r\n\r\n" + Login));
		PlayerBearer = "Bearer " + Session.value("access_token", std::string());
		const std::string Zone = "{}";
		const nlohmann::json Channel =
		    BodyOf(Silently("PUT /api/social/chat/channels/zone/dezazar HTTP/1.1\r\n"
		                    "Authorization: Bearer " +
		                    ServiceTokens["social"] + "\r\nContent-Length: 2\r\n\r\n" + Zone));
		Placeholders = {
		    {"id", {Ysolde, "c0ffee00-0000-4000-8000-000000000002", "00000000-0000-4000-8000-00000000dead"}},
		    {"character", {Ysolde, "c0ffee00-0000-4000-8000-000000000002", "nobody"}},
		    {"quest", {"q_dezazar_arrival", "q_marsh_hides", "q_dezazar_wolves", "q_none"}},
		    {"region", {"dezazar", "nowhere"}},
		    {"channel", {Channel.value("id", std::string("x")), "x"}},
		    {"encounter", {"00000000-0000-4000-8000-000000000e01", "1"}},
		    {"roll", {"1", "2", "0"}},
		    {"kind", {"ledger", "mutations", "idempotency", "loot_rolls"}},
		};
	}

	static nlohmann::json BodyOf(const std::string& Answered)
	{
		const size_t At = Answered.find("\r\n\r\n");
		return At == std::string::npos ? nlohmann::json()
		                               : nlohmann::json::parse(Answered.substr(At + 4), nullptr, false);
	}

	fs::path Folder;
	int Quiet = -1;
	int Inputs = 0;
	std::unique_ptr<FBackend> Backend;
	std::map<std::string, std::string> ServiceTokens;
	std::string PlayerBearer;
	std::vector<FPlaceholder> Placeholders;
};

FHarness& Harness()
{
	static FHarness Made;
	return Made;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	Harness();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size == 0)
	{
		return 0;
	}
	FHarness& Fuzz = Harness();
	const std::string Rest(reinterpret_cast<const char*>(Data) + 1, Size - 1);
	const bool bAimed = Data[0] < 0x80;
	const std::string Request =
	    bAimed ? Fuzz.ForRoute(Data[0], Size > 1 ? Data[1] : 0, Size > 1 ? Rest.substr(1) : "") : Rest;
	const std::string Answered = Fuzz.Answer(Request);
	if (Answered.empty())
	{
		// Not whole yet: the server would wait for more.
		FUZZ_CHECK(!bAimed);
		return 0;
	}
	FUZZ_CHECK(Answered.rfind("HTTP/1.1 ", 0) == 0);
	const int Status = std::atoi(Answered.c_str() + 9);
	FUZZ_CHECK(Status >= 100 && Status <= 599);
	FUZZ_CHECK(Status != 500);
	FUZZ_CHECK(Answered.find("\r\n\r\n") != std::string::npos);
	return 0;
}
