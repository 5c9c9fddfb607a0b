#pragma once

// The whole program: the database, the content, the clock, the random stream,
// the faults and the route table, and the HTTP server on 127.0.0.1 that
// dispatches to the routes. Requests are served on several threads; their
// database work runs one request at a time under one lock, each in one
// transaction, so a keyed write and the record of its key commit together.

#include "BackendOptions.h"
#include "Clock.h"
#include "Content.h"
#include "Database.h"
#include "Faults.h"
#include "RandomStream.h"
#include "Route.h"

#include <memory>
#include <mutex>
#include <string>

namespace httplib
{
class Server;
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

	const FBackendOptions& GetOptions() const { return Options; }
	FContent& GetContent() { return Content; }
	FClock& GetClock() { return Clock; }
	FRandomStream& GetRandom() { return Random; }
	FFaultTable& GetFaults() { return Faults; }
	const FRouteTable& GetRoutes() const { return Routes; }
	int GetPort() const { return Port; }

	// A settings row (clock offset, random position and the like), read and
	// written inside the current request's transaction.
	std::optional<std::string> ReadSetting(const std::string& Key);
	void WriteSetting(const std::string& Key, const std::string& Value);

private:
	void Dispatch(const std::string& Service, const std::string& SubPath, const void* RawRequest,
	              void* RawResponse);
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
	FRouteTable Routes;
	std::mutex DatabaseMutex;
	// Stop comes from the signal thread at any moment, Serve's server first
	// among them: the server is handed over under this lock, and a stop that
	// came before it could listen is kept for Serve to honour.
	std::mutex ServerMutex;
	bool bStopRequested = false;
	std::unique_ptr<httplib::Server> Server;
	int Port = 0;
};
} // namespace VandrelBackend
