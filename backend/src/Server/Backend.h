#pragma once

// The whole program: the database, the content, the clock, the random stream,
// the faults and the route table, and the HTTP server on 127.0.0.1 that
// dispatches to the routes. Requests are served on several threads; their
// database work runs one request at a time under one lock, each in one
// transaction, so a keyed write and the record of its key commit together.
// A request's head is judged by its route before its body is read: a body
// past the route's bound is refused unread.

#include "AddressBudget.h"
#include "BackendOptions.h"
#include "Clock.h"
#include "Content.h"
#include "Database.h"
#include "Faults.h"
#include "HttpServer.h"
#include "RandomStream.h"
#include "Route.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace httplib
{
struct Request;
} // namespace httplib

namespace VandrelBackend
{
// The services and the names of their token files.
struct FServiceName
{
	const char* Service;
	const char* TokenFile;
};
extern const FServiceName ZoneServices[5];

class FBackend
{
public:
	explicit FBackend(FBackendOptions InOptions);
	~FBackend();

	// Opens or makes the database, applies the seed to a new one, loads the
	// content and writes the service token files. False with Error when it cannot.
	bool Start(std::string& Error);
	// Listens, writes the ready line and serves until Stop (from a signal).
	int Serve();
	void Stop();
	// The server and its routes without a socket, for a fuzz target: one
	// request's bytes in, the bytes of its answer out (see FHttpServer).
	std::string AnswerFromMemory(std::string_view Request);

	const FBackendOptions& GetOptions() const { return Options; }
	FContent& GetContent() { return Content; }
	FClock& GetClock() { return Clock; }
	FRandomStream& GetRandom() { return Random; }
	FFaultTable& GetFaults() { return Faults; }
	FAddressBudgets& GetBudgets() { return Budgets; }
	const FRouteTable& GetRoutes() const { return Routes; }
	int GetPort() const { return Port; }

	// A settings row (clock offset, random position and the like), read and
	// written inside the current request's transaction.
	std::optional<std::string> ReadSetting(const std::string& Key);
	void WriteSetting(const std::string& Key, const std::string& Value);

private:
	std::unique_ptr<FHttpServer> MakeServer();
	// The route a request names, or none (bOutPathKnown: the path under another
	// method); the test routes exist only in test mode.
	const FRoute* FindRoute(const std::string& Method, const std::string& Path,
	                        std::vector<std::string>& OutParams, bool& bOutPathKnown) const;
	// Before the body: the route's bound on it.
	std::optional<FAnswer> JudgeHead(const FRequestHead& Head);
	void Dispatch(const void* RawRequest, void* RawResponse);
	// Credential, key, transaction and handler of one request, under the lock.
	FAnswer Handle(const FRoute& Route, std::vector<std::string> Params, const httplib::Request& Request,
	               bool& bOutReplayed);
	bool WriteServiceTokens(std::string& Error);

	FBackendOptions Options;
	FDatabase Database;
	FContent Content;
	FClock Clock;
	FRandomStream Random;
	FFaultTable Faults;
	FAddressBudgets Budgets;
	FRouteTable Routes;
	std::mutex DatabaseMutex;
	// Stop comes from the signal thread at any moment, Serve's server first
	// among them: the server is handed over under this lock, and a stop that
	// came before it could listen is kept for Serve to honour.
	std::mutex ServerMutex;
	bool bStopRequested = false;
	std::unique_ptr<FHttpServer> Server;
	// The one AnswerFromMemory serves from.
	std::unique_ptr<FHttpServer> MemoryServer;
	int Port = 0;
};
} // namespace VandrelBackend
