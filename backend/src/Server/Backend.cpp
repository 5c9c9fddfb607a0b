/*
 * Runs the local back-end, from start-up to the answer of each request. Start opens the database,
 * restores the clock and the random position, seeds once and issues the service tokens; it must
 * succeed before Serve or AnswerFromMemory is used. Each request passes JudgeHead, which may
 * refuse its body unread, and then Dispatch, which finds the route, applies any injected fault and
 * calls Handle. Handle checks the credential and runs the handler in a transaction, one request at
 * a time under DatabaseMutex. Repeated keyed writes are answered from the idempotency table
 * without running the handler again.
 */
#include "Backend.h"

#include "Connection.h"
#include "Schema.h"
#include "Secrets.h"
#include "Seed.h"
#include "Tokens.h"

#include <httplib.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace VandrelBackend
{
// The first word is the service's name as routes and token audiences spell it: Handle compares a
// token's audience with the route's service, so the two must stay equal.
const FServiceName ZoneServices[5] = {
    {"character", "character-service.token"}, {"economy", "economy-service.token"},
    {"ecosystem", "ecosystem-service.token"}, {"social", "social-service.token"},
    {"telemetry", "telemetry-service.token"},
};

namespace
{
namespace fs = std::filesystem;

// The principal of the tokens written into the token files.
const char* const TokenFilePrincipal = "zone-token-file";

std::string Trimmed(const std::string& Text)
{
	const size_t First = Text.find_first_not_of(" \t\r\n");
	if (First == std::string::npos)
	{
		return std::string();
	}
	return Text.substr(First, Text.find_last_not_of(" \t\r\n") - First + 1);
}

// Which answers are kept under an idempotency key. Other refusals, such as a 400 or a 429, are
// not, so the client may send the same key again and have the request carried out.
bool Recordable(int Status)
{
	return (Status >= 200 && Status < 300) || Status == 404 || Status == 409;
}

std::string Header(const httplib::Request& Request, const char* Name)
{
	return Request.has_header(Name) ? Request.get_header_value(Name) : std::string();
}

FAnswer MarkReplay(FAnswer Answer, EReplayMark Mark)
{
	Answer.Headers.emplace_back("Idempotency-Replayed", "true");
	if (Mark == EReplayMark::HeaderAndStatus200 && Answer.Status == 201)
	{
		Answer.Status = 200;
	}
	if (Mark == EReplayMark::HeaderAndBody)
	{
		std::optional<FJson> Body = ParseJson(Answer.Body);
		// The member is only changed where the recorded body already has it; it is not added to
		// other bodies.
		if (Body && Body->is_object() && Body->contains("replayed"))
		{
			(*Body)["replayed"] = true;
			Answer.Body = WriteJson(*Body);
		}
	}
	return Answer;
}

FAnswer NoRoute(bool bPathKnown)
{
	return FAnswer::Sentence(bPathKnown ? 405 : 404, bPathKnown ? "Method Not Allowed" : "Not Found");
}

// What a log line may show of a request the routes never saw: printable ASCII,
// not too much of it, "-" for nothing.
std::string Printable(const std::string& Text)
{
	if (Text.empty())
	{
		return "-";
	}
	// Cut to 200 bytes, with control and non-ASCII bytes turned into "?", so that a line break in
	// the request cannot split the log line.
	std::string Out = Text.substr(0, 200);
	for (char& C : Out)
	{
		if (static_cast<unsigned char>(C) < 0x20 || static_cast<unsigned char>(C) >= 0x7f)
		{
			C = '?';
		}
	}
	return Out;
}

// A refusal's sentence, for the log.
std::string DetailOf(const FAnswer& Answer)
{
	const std::optional<FJson> Body = ParseJson(Answer.Body);
	// Only the sentence shape yields text here. A refusal with a reason holds an object under
	// "detail", so it falls back to the status number.
	return Body && Body->is_object() && Body->contains("detail") && (*Body)["detail"].is_string()
	           ? (*Body)["detail"].get<std::string>()
	           : std::to_string(Answer.Status);
}

void Send(const FAnswer& Answer, httplib::Response& Response)
{
	Response.status = Answer.Status;
	for (const auto& [Name, Value] : Answer.Headers)
	{
		Response.set_header(Name, Value);
	}
	// A 204 without a body gets no content and no content type; any other status gets both, even
	// when its body is empty.
	if (!Answer.Body.empty() || Answer.Status != 204)
	{
		Response.set_content(Answer.Body, Answer.ContentType.c_str());
	}
}

// Announces a whole body and sends part of it, then fails the provider: the
// library closes the connection in the middle of the answer.
void SendCut(const FAnswer& Answer, httplib::Response& Response)
{
	Response.status = Answer.Status;
	const std::string Part = Answer.Body.substr(0, Answer.Body.size() / 2);
	// Announces 64 bytes more than the body has, so the client can tell that the answer is
	// incomplete: a body of 100 bytes is announced as 164 and 50 are sent. Part is captured by
	// value because the library calls the provider after this function has returned.
	Response.set_content_provider(Answer.Body.size() + 64, Answer.ContentType,
	                              [Part](size_t Offset, size_t, httplib::DataSink& Sink)
	                              {
		                              if (Offset == 0 && !Part.empty())
		                              {
			                              Sink.write(Part.data(), Part.size());
			                              return true;
		                              }
		                              return false;
	                              });
}
} // namespace

FBackend::FBackend(FBackendOptions InOptions) : Options(std::move(InOptions))
{
	AddAuthRoutes(Routes);
	AddCharacterPlayerRoutes(Routes);
	AddCharacterZoneRoutes(Routes);
	AddProgressRoutes(Routes);
	AddItemRoutes(Routes);
	AddContentRoutes(Routes);
	AddEconomyRoutes(Routes);
	AddEcosystemRoutes(Routes);
	AddSocialRoutes(Routes);
	AddTelemetryRoutes(Routes);
	AddTestRoutes(Routes);
}

FBackend::~FBackend()
{
	// The server's hooks and handlers hold a pointer to this object, so the server is told to stop
	// before the members go.
	Stop();
}

std::optional<std::string> FBackend::ReadSetting(const std::string& Key)
{
	return Database.ScalarText("SELECT value FROM settings WHERE key = ?", Key);
}

void FBackend::WriteSetting(const std::string& Key, const std::string& Value)
{
	// Inserts or overwrites in one statement. Called from Handle it belongs to the open
	// transaction, so the setting commits or rolls back with the request.
	Database.Run("INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = "
	             "excluded.value",
	             Key, Value);
}

bool FBackend::Start(std::string& Error)
{
	if (!Database.Open(Options.DatabasePath, Error))
	{
		return false;
	}
	bool bCreated = false;
	// The settings read below live in the database, so the schema has to exist first.
	if (!CreateSchema(Database, bCreated, Error) || !Content.Load(Options.ContentDir, Error))
	{
		return false;
	}
	if (Options.ClockStartMs)
	{
		Clock.Freeze(*Options.ClockStartMs);
	}
	// The offset is kept in the database, so a clock that was moved stays moved after a restart;
	// with no such setting it is 0.
	Clock.SetOffset(std::atoll(ReadSetting("clock_offset_ms").value_or("0").c_str()));
	// Continues the random sequence where the last committed request left it. With the same seed,
	// starting again at 0 would repeat values that were already handed out.
	Random.Reset(Options.Seed,
	             std::strtoull(ReadSetting("random_position").value_or("0").c_str(), nullptr, 10));
	// A database is seeded once: the mark commits with the seed.
	if (!ReadSetting("seeded") && !ApplySeed(*this, Database, Options.SeedFile, Error))
	{
		return false;
	}
	for (const std::string& Switch : Options.Faults)
	{
		std::optional<FFault> Fault = FFault::FromSwitch(Switch, Error);
		if (!Fault)
		{
			return false;
		}
		// A misspelt route name stops the start; otherwise the fault would wait for a request that
		// never comes.
		if (Routes.FindByName(Fault->Route) == nullptr)
		{
			Error = "--fault " + Switch + ": there is no route named " + Fault->Route;
			return false;
		}
		Faults.Add(*Fault);
	}
	if (!Options.Chaos.empty())
	{
		if (!Options.bTestMode)
		{
			Error = "--chaos belongs to the test mode: add --test-mode";
			return false;
		}
		std::optional<FChaos> Chaos = FChaos::FromSwitch(Options.Chaos, Error);
		if (!Chaos)
		{
			return false;
		}
		Faults.SetChaos(*Chaos);
	}
	return WriteServiceTokens(Error);
}

bool FBackend::WriteServiceTokens(std::string& Error)
{
	// Without a chosen folder the tokens go beside the database: /data/local.db gives
	// /data/tokens. The result is written back to Options because Serve prints it.
	fs::path Folder = Options.TokenDir.empty() ? fs::absolute(Options.DatabasePath).parent_path() / "tokens"
	                                           : fs::path(Options.TokenDir);
	Options.TokenDir = Folder.string();
	std::error_code Failed;
	fs::create_directories(Folder, Failed);
	if (Failed || !fs::is_directory(Folder))
	{
		Error = "cannot make the token folder " + Folder.string();
		return false;
	}
	fs::permissions(Folder, fs::perms::owner_all, Failed);
	// One transaction spans all the services, so the new digests are committed together after the
	// files are in place, or not at all.
	Database.Exec("BEGIN IMMEDIATE");
	for (const FServiceName& Service : ZoneServices)
	{
		const fs::path Path = Folder / Service.TokenFile;
		std::ifstream Stream(Path);
		std::stringstream Text;
		Text << Stream.rdbuf();
		const std::string Held = Trimmed(Text.str());
		// A file this database issued stays as it is, so a zone that holds it
		// keeps working across a restart.
		if (!Held.empty() &&
		    Database.ScalarInt("SELECT 1 FROM tokens WHERE digest = ? AND kind = 'service' AND audience = ?",
		                       Secrets::Digest(Held), Service.Service))
		{
			continue;
		}
		// Only the digest is stored, so a lost or foreign file cannot be filled again from the
		// database. The old row goes and a new token takes its place, which ends the use of the
		// earlier one.
		Database.Run("DELETE FROM tokens WHERE kind = 'service' AND subject = ? AND audience = ?",
		             TokenFilePrincipal, Service.Service);
		const std::string Token = Secrets::NewToken();
		Database.Run(
		    "INSERT INTO tokens (digest, kind, subject, audience, expires_at) VALUES (?, 'service', ?, ?, 0)",
		    Secrets::Digest(Token), TokenFilePrincipal, Service.Service);
		// Written beside the real file and renamed over it, so a zone reading at that moment finds
		// either the old token or the whole new one.
		const fs::path Temporary = Path.string() + ".new";
		{
			std::ofstream Out(Temporary, std::ios::trunc);
			Out << Token << "\n";
			if (!Out)
			{
				Error = "cannot write the token file " + Temporary.string();
				Database.Exec("ROLLBACK");
				return false;
			}
		}
		chmod(Temporary.c_str(), 0600);
		fs::rename(Temporary, Path, Failed);
		if (Failed)
		{
			Error = "cannot write the token file " + Path.string();
			Database.Exec("ROLLBACK");
			return false;
		}
	}
	if (!Database.Exec("COMMIT"))
	{
		Error = Database.TakeError();
		return false;
	}
	return true;
}

std::unique_ptr<FHttpServer> FBackend::MakeServer()
{
	FHttpLimits Limits;
	Limits.ReadSeconds = Options.ReadSeconds;
	FHttpHooks Hooks;
	// The hooks and the handler capture this object, so a server made here must not outlive it.
	Hooks.JudgeHead = [this](const FRequestHead& Head) { return JudgeHead(Head); };
	Hooks.Refused = [this](const FRequestHead& Head, const FAnswer& Answer)
	{
		std::printf("%s %s %s -> %d (%s)\n", Clock.NowIso().c_str(), Printable(Head.Method).c_str(),
		            Printable(Head.Target).c_str(), Answer.Status, DetailOf(Answer).c_str());
		std::fflush(stdout);
	};
	auto Made = std::make_unique<FHttpServer>(Limits, std::move(Hooks));
	const auto Handler = [this](const httplib::Request& Request, httplib::Response& Response)
	{ Dispatch(&Request, &Response); };
	httplib::Server& Handlers = Made->Handlers();
	// The library's own routing is not used: every path of these methods goes to Dispatch, which
	// asks the route table.
	Handlers.Get(".*", Handler);
	Handlers.Post(".*", Handler);
	Handlers.Put(".*", Handler);
	Handlers.Delete(".*", Handler);
	Handlers.Patch(".*", Handler);
	return Made;
}

int FBackend::Serve()
{
	std::unique_ptr<FHttpServer> Made = MakeServer();
	if (!Options.TlsCert.empty() && !Made->UseTls(Options.TlsCert, Options.TlsKey))
	{
		std::fprintf(stderr,
		             "VandrelLocalBackend cannot start: the certificate %s or its key %s does not load\n",
		             Options.TlsCert.c_str(), Options.TlsKey.c_str());
		return 1;
	}
	{
		// A stop from the signal thread meets either no server yet (and is kept
		// for here) or one that listens already.
		std::lock_guard Lock(ServerMutex);
		// Tested under the same lock that Stop takes to set it, so a stop that came first ends the
		// program here with success instead of being lost.
		if (bStopRequested)
		{
			return 0;
		}
		Server = std::move(Made);
		// Loopback only, whatever else is asked.
		Port = Server->Listen(Options.Port);
	}
	if (Port <= 0)
	{
		std::fprintf(stderr, "VandrelLocalBackend cannot start: 127.0.0.1 port %d is not free\n",
		             Options.Port);
		return 1;
	}
	const std::optional<FChaos> Chaos = Faults.GetChaos();
	const std::string ChaosNote =
	    Chaos ? ", chaos seed " + std::to_string(Chaos->Seed) + " rate " + std::to_string(Chaos->Rate) : "";
	std::printf("VandrelLocalBackend ready: %s://127.0.0.1:%d (database %s, seed %llu, content version %d, "
	            "service tokens in %s%s%s)\n",
	            Options.TlsCert.empty() ? "http" : "https", Port, Options.DatabasePath.c_str(), Options.Seed,
	            Content.GetVersion(), Options.TokenDir.c_str(), Options.bTestMode ? ", test mode" : "",
	            ChaosNote.c_str());
	// Output to a pipe is buffered, and Run does not return while the server works; without the
	// flush a program waiting for the ready line might not see it.
	std::fflush(stdout);
	// Called after ServerMutex is released, because Stop needs that mutex to end the run.
	Server->Run();
	return 0;
}

void FBackend::Stop()
{
	// Requests held in a fault's delay wait on Faults; when that wait is broken off, Dispatch
	// answers them with a 503.
	Faults.Stop();
	std::lock_guard Lock(ServerMutex);
	bStopRequested = true;
	if (Server)
	{
		Server->Stop();
	}
}

std::string FBackend::AnswerFromMemory(std::string_view Request)
{
	// Made on first use and kept. It has the same hooks and handlers as the listening server but
	// opens no port, so such requests take the same path through JudgeHead and Dispatch.
	if (!MemoryServer)
	{
		MemoryServer = MakeServer();
	}
	return MemoryServer->AnswerFromMemory(Request);
}

const FRoute* FBackend::FindRoute(const std::string& Method, const std::string& Path,
                                  std::vector<std::string>& OutParams, bool& bOutPathKnown) const
{
	std::string Service;
	std::string SubPath;
	if (Path.rfind("/api/", 0) == 0)
	{
		// Searches from 5, the length of "/api/": /api/economy/wallet gives the service "economy"
		// and the path "/wallet", and /api/economy alone gives the path "/".
		const size_t Slash = Path.find('/', 5);
		Service = Path.substr(5, Slash == std::string::npos ? std::string::npos : Slash - 5);
		SubPath = Slash == std::string::npos ? "/" : Path.substr(Slash);
	}
	else if (Path.rfind("/test/", 0) == 0)
	{
		Service = "test";
		// Drops the 5 characters of "/test" but keeps the slash after it, since templates are
		// matched against paths such as "/clock".
		SubPath = Path.substr(5);
	}
	const FRoute* Route = Routes.Match(Service, Method, SubPath, OutParams, bOutPathKnown);
	if (Route != nullptr && Route->Access == EAccess::TestMode && !Options.bTestMode)
	{
		// Outside test mode a matched test route is reported as an unknown path, so the caller
		// answers 404 and not 405.
		bOutPathKnown = false;
		return nullptr;
	}
	return Route;
}

std::optional<FAnswer> FBackend::JudgeHead(const FRequestHead& Head)
{
	// The path as the library hands it to the routes.
	const std::string Path = httplib::detail::decode_url(std::string(Head.Path()), false);
	std::vector<std::string> Params;
	bool bPathKnown = false;
	const FRoute* Route = FindRoute(Head.Method, Path, Params, bPathKnown);
	// Without a route the bound is 0, so a request with no body still passes and is refused by
	// Dispatch, while one with a body is refused here. A body of exactly the bound passes: with
	// the default, 65536 bytes are read and 65537 give a 413.
	const size_t Bound = Route != nullptr ? Route->MaxBodyBytes() : 0;
	if (Head.BodyBytes <= Bound)
	{
		return std::nullopt;
	}
	// A path no route serves needs no body to be refused.
	FAnswer Refused = Route != nullptr ? FAnswer::Refusal(413, "too_large", FJson{{"limit_bytes", Bound}})
	                                   : NoRoute(bPathKnown);
	std::printf("%s %s %s -> %d (%s%sa body of %llu bytes, not read)\n", Clock.NowIso().c_str(),
	            Printable(Head.Method).c_str(), Printable(Head.Target).c_str(), Refused.Status,
	            Route != nullptr ? Route->Name.c_str() : "", Route != nullptr ? ", " : "",
	            static_cast<unsigned long long>(Head.BodyBytes));
	std::fflush(stdout);
	return Refused;
}

void FBackend::Dispatch(const void* RawRequest, void* RawResponse)
{
	const httplib::Request& Request = *static_cast<const httplib::Request*>(RawRequest);
	httplib::Response& Response = *static_cast<httplib::Response*>(RawResponse);
	std::vector<std::string> Params;
	bool bPathKnown = false;
	const FRoute* Route = FindRoute(Request.method, Request.path, Params, bPathKnown);
	if (Route == nullptr)
	{
		Send(NoRoute(bPathKnown), Response);
		std::printf("%s %s %s -> %d\n", Clock.NowIso().c_str(), Request.method.c_str(), Request.path.c_str(),
		            Response.status);
		std::fflush(stdout);
		return;
	}

	// Taken once for each request that found a route, and before its credential is checked, so a
	// request that would be refused can meet a fault too.
	const std::optional<FFault> Fault = Faults.Take(Route->Name);
	const auto Log = [&](int Status, const char* Note)
	{
		std::printf("%s %s %s -> %d (%s%s%s%s)\n", Clock.NowIso().c_str(), Request.method.c_str(),
		            Request.path.c_str(), Status, Route->Name.c_str(), Fault ? ", fault " : "",
		            Fault ? FaultActionWord(Fault->Action) : "", Note);
		std::fflush(stdout);
	};
	const bool bLosesAnswer = Fault && FaultLosesAnswer(Fault->Action);
	// Waits before Handle is called, so DatabaseMutex is not held and other requests go on
	// meanwhile. A delay that runs its full time falls through to normal handling.
	if (Fault && Fault->Action == EFaultAction::Delay && Fault->Ms > 0 &&
	    !Faults.Wait(static_cast<double>(Fault->Ms) / 1000.0))
	{
		Send(FAnswer::Sentence(503, "the local back-end is stopping"), Response);
		return;
	}
	if (Fault && Fault->Action == EFaultAction::Fail)
	{
		// A body given with the fault is sent as it stands; failing that, a reason gives the
		// refusal shape, and with neither the answer is a plain sentence.
		FAnswer Failed =
		    !Fault->Body.is_null() ? FAnswer::Json(Fault->Status, Fault->Body)
		    : Fault->Reason.empty()
		        ? FAnswer::Sentence(Fault->Status, "the local back-end was told to fail " + Route->Name)
		        : FAnswer::Refusal(Fault->Status, Fault->Reason);
		if (Fault->RetryAfter >= 0)
		{
			Failed.WithHeader("Retry-After", std::to_string(Fault->RetryAfter));
		}
		Send(Failed, Response);
		Log(Fault->Status, "");
		return;
	}

	FAnswer Answer;
	bool bReplayed = false;
	// A fault that loses the answer may still have the write carried out. That is the case a
	// client's retry must survive: the second send under the same key then finds the recorded
	// answer.
	if (!bLosesAnswer || Fault->bApply)
	{
		Answer = Handle(*Route, std::move(Params), Request, bReplayed);
	}
	if (bLosesAnswer)
	{
		Log(0, Fault->bApply ? ", carried out, answer lost" : ", not carried out");
		if (Fault->Action == EFaultAction::Cut)
		{
			// Half of an empty body would be nothing, so a 204 or a request that was not carried
			// out gets a sentence to cut.
			if (Answer.Body.empty())
			{
				Answer = FAnswer::Sentence(503, "the local back-end cut this answer");
			}
			SendCut(Answer, Response);
			return;
		}
		if (Fault->Action == EFaultAction::Hang)
		{
			Faults.Wait(Fault->Seconds);
		}
		ResetConnection(Request);
		return;
	}
	Send(Answer, Response);
	Log(Answer.Status, bReplayed ? ", replayed" : "");
}

FAnswer FBackend::Handle(const FRoute& Route, std::vector<std::string> Params,
                         const httplib::Request& Request, bool& bOutReplayed)
{
	// Held to the end, because the database, its pending error and the random generator are shared
	// by all requests. A handler runs with it held and must not call back into Handle, which would
	// lock the same mutex again.
	std::lock_guard Lock(DatabaseMutex);
	FCall Call{*this, Database, Request, std::move(Params), FJson(), false, std::string(), std::string()};
	if (!Request.body.empty())
	{
		// Text that is not JSON is not refused here. JsonBody then gives null, and a handler that
		// passes it to FBodyReader answers 422.
		if (std::optional<FJson> Parsed = ParseJson(Request.body))
		{
			Call.Body = std::move(*Parsed);
			Call.bBodyIsJson = true;
		}
	}

	// The other two kinds of access skip this block and leave Principal empty, so their callers
	// share one set of idempotency keys per service.
	if (Route.Access == EAccess::Player || Route.Access == EAccess::Service)
	{
		const FBearer Bearer = Tokens::CheckBearer(Database, Header(Request, "Authorization"), Clock.NowMs());
		if (Database.HasFailed())
		{
			return FAnswer::Sentence(500, "the local back-end's database failed: " + Database.TakeError());
		}
		switch (Bearer.Check)
		{
		case EBearerCheck::Missing:
			return FAnswer::Refusal(401, "not_authenticated",
			                        FJson{{"message", "This route needs a bearer token."}})
			    .WithHeader("WWW-Authenticate", "Bearer");
		case EBearerCheck::Unknown:
			return FAnswer::Refusal(401, "invalid_token",
			                        FJson{{"message", "This token was not issued here."}})
			    .WithHeader("WWW-Authenticate", "Bearer");
		case EBearerCheck::Expired:
			return FAnswer::Refusal(401, "token_expired", FJson{{"message", "This token has expired."}})
			    .WithHeader("WWW-Authenticate", "Bearer");
		case EBearerCheck::Accepted:
			break;
		}
		if (Route.Access == EAccess::Player)
		{
			if (Bearer.Kind != "player")
			{
				return FAnswer::Refusal(
				    403, "not_a_player",
				    FJson{{"message", "This route is a player's; a service token cannot use it."}});
			}
			Call.Principal = Bearer.Subject;
		}
		else
		{
			if (Bearer.Kind != "service")
			{
				return FAnswer::Refusal(
				    403, "not_a_service",
				    FJson{{"message", "This route is a zone's; a player token cannot use it."}});
			}
			// A token of another service is no credential here.
			if (Bearer.Audience != Route.Service)
			{
				return FAnswer::Refusal(
				           401, "invalid_token",
				           FJson{{"message", "This token is for " + Bearer.Audience + "-service."}})
				    .WithHeader("WWW-Authenticate", "Bearer");
			}
			Call.Principal = Route.Service;
		}
	}

	std::string Fingerprint;
	if (Route.bKeyed)
	{
		Call.IdempotencyKey = Header(Request, "Idempotency-Key");
		if (Call.IdempotencyKey.empty())
		{
			return FAnswer::Refusal(400, "idempotency_key_missing",
			                        FJson{{"message", "This write needs an Idempotency-Key header."}});
		}
		// Counted in bytes: 255 pass and 256 are refused.
		if (Call.IdempotencyKey.size() > 255)
		{
			return FAnswer::Refusal(400, "idempotency_key_too_long",
			                        FJson{{"message", "An Idempotency-Key is at most 255 characters."}});
		}
		// Covers the body byte for byte, so the same JSON with other spacing or member order
		// counts as another request and gets the 409 below.
		Fingerprint = Secrets::Digest(Request.method + " " + Request.path + "\n" + Request.body);
	}

	const uint64_t RandomBefore = Random.GetPosition();
	// Takes SQLite's write lock at once, so the lookup of the key and the writes that follow see
	// one state of the database.
	Database.Exec("BEGIN IMMEDIATE");
	if (Route.bKeyed)
	{
		FStatement Recorded = Database.Query("SELECT fingerprint, status, content_type, body FROM "
		                                     "idempotency WHERE service = ? AND principal = ? AND key = ?",
		                                     Route.Service, Call.Principal, Call.IdempotencyKey);
		if (Recorded.Step())
		{
			// Only status, content type and body were recorded. Headers the first answer carried
			// are not repeated; the replay has just its mark.
			FAnswer Earlier{
			    static_cast<int>(Recorded.Int(1)), Recorded.Text(2), Recorded.Text(3), {}, false, false};
			const bool bSame = Secrets::SameText(Recorded.Text(0), Fingerprint);
			Database.Exec("COMMIT");
			if (!bSame)
			{
				return FAnswer::Refusal(409, "idempotency_key_reused",
				                        FJson{{"message", "This key was used before for another request."}});
			}
			bOutReplayed = true;
			return MarkReplay(std::move(Earlier), Route.Replay);
		}
	}
	// A savepoint inside the transaction lets a refusal undo the handler's writes alone, while the
	// recorded answer and the random position can still be committed.
	Database.Exec("SAVEPOINT work");
	FAnswer Answer = Route.Handler(Call);
	if (!Database.HasFailed() && Answer.Status >= 400 && !Answer.bKeepWrites)
	{
		Database.Exec("ROLLBACK TO work");
	}
	// Needed in both cases, since ROLLBACK TO undoes the work but leaves the savepoint open.
	Database.Exec("RELEASE work");
	// Stored in the transaction of the writes themselves, so a crash cannot keep one without the
	// other and let a repeated request act twice.
	if (!Database.HasFailed() && Route.bKeyed && Recordable(Answer.Status) && !Answer.bRuledAfresh)
	{
		Database.Run(
		    "INSERT INTO idempotency (service, principal, key, fingerprint, status, content_type, body, "
		    "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
		    Route.Service, Call.Principal, Call.IdempotencyKey, Fingerprint, Answer.Status,
		    Answer.ContentType, Answer.Body, Clock.NowMs());
	}
	// Kept after a refusal too, because undoing the writes does not take back the numbers drawn:
	// from position 12 with 3 drawn, 15 is stored, and Start resumes there.
	if (!Database.HasFailed() && Random.GetPosition() != RandomBefore)
	{
		WriteSetting("random_position", std::to_string(Random.GetPosition()));
	}
	if (Database.HasFailed() || !Database.Exec("COMMIT"))
	{
		const std::string Problem = Database.TakeError();
		Database.Exec("ROLLBACK");
		// Discards an error of the ROLLBACK itself, so that the next request does not begin with a
		// failure that is not its own.
		Database.TakeError();
		// The stored position was rolled back, so the generator in memory returns to the same
		// point; otherwise the two would differ until the next draw was saved.
		Random.Reset(Random.GetSeed(), RandomBefore);
		std::fprintf(stderr, "VandrelLocalBackend: %s %s failed in the database: %s\n",
		             Request.method.c_str(), Request.path.c_str(), Problem.c_str());
		return FAnswer::Sentence(500, "the local back-end's database refused this request: " + Problem);
	}
	return Answer;
}
} // namespace VandrelBackend
