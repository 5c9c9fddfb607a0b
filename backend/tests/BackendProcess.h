#pragma once

// The local back-end as the tests run it: the real program started as a
// process in a scratch folder of its own, waited on with a deadline for its
// ready line, spoken to over HTTP on loopback, and stopped with SIGTERM.

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace VandrelBackendTests
{
namespace fs = std::filesystem;
using FJson = nlohmann::ordered_json;

// Generous: only a broken run gets near it.
constexpr std::chrono::seconds Deadline{60};

// The seeded characters and accounts (backend/seed/seed.json).
inline const std::string Ysolde = "c0ffee00-0000-4000-8000-000000000001";
inline const std::string Maren = "c0ffee00-0000-4000-8000-000000000002";
inline const std::string YsoldeAccount = "5f0c1d2e-8a4b-4c3d-9e7f-1a2b3c4d5e6f";
inline const std::string ReedFibreStack = "00000000-0000-4000-8000-000000000101";
inline const std::string FineBow = "00000000-0000-4000-8000-000000000103";
inline const std::string WornJerkin = "00000000-0000-4000-8000-000000000201";

// A folder removed with everything in it when the test ends.
class FScratch
{
public:
	FScratch();
	~FScratch();
	FScratch(const FScratch&) = delete;
	FScratch& operator=(const FScratch&) = delete;
	const fs::path& Path() const { return Folder; }

private:
	fs::path Folder;
};

struct FReply
{
	// False when no answer came (a reset, a closed connection, a timeout).
	bool bAnswered = false;
	int Status = 0;
	std::string Body;
	httplib::Headers Headers;
	FJson Json;

	std::string Header(const std::string& Name) const;
	// The body's detail.reason, or empty.
	std::string Reason() const;
	// The member names of the body's top-level object, in order.
	std::vector<std::string> Keys() const;
};

using FHeaders = std::vector<std::pair<std::string, std::string>>;

class FBackendProcess
{
public:
	// The database is Folder/local.db, the token files go to Folder/tokens.
	// Arguments beyond --db, --seed, --clock and --test-mode go in Extra.
	explicit FBackendProcess(fs::path Folder, std::vector<std::string> Extra = {}, bool bTestMode = true);
	~FBackendProcess();
	FBackendProcess(const FBackendProcess&) = delete;
	FBackendProcess& operator=(const FBackendProcess&) = delete;

	// Starts the program and waits for its ready line. False when it ended or
	// the deadline passed first.
	bool Start();
	// SIGTERM, then the exit code (-1 when it did not end by the deadline).
	int Stop();
	// Waits for the program to end by itself; its exit code, or -1.
	int WaitForExit();

	int GetPort() const { return Port; }
	// The exit code of a program that ended during Start; -1 otherwise.
	int GetStartExitCode() const { return StartExitCode; }
	std::string Output() const;
	fs::path DatabasePath() const { return Folder / "local.db"; }
	fs::path TokenFolder() const { return Folder / "tokens"; }
	// "character", "economy", ... : the token that service's file holds.
	std::string ServiceToken(const std::string& Service) const;

	FReply Call(const std::string& Method, const std::string& Path, const std::string& Body = std::string(),
	            const FHeaders& Headers = {},
	            std::chrono::milliseconds Timeout = std::chrono::seconds(30)) const;
	FReply Get(const std::string& Path, const FHeaders& Headers = {}) const
	{
		return Call("GET", Path, "", Headers);
	}
	FReply Post(const std::string& Path, const FJson& Body, const FHeaders& Headers = {}) const
	{
		return Call("POST", Path, Body.dump(), Headers);
	}

	// A zone-side request with the service's token (and a key when given).
	FReply Zone(const std::string& Method, const std::string& Service, const std::string& Path,
	            const FJson& Body, const std::string& Key = std::string()) const;
	// Signs in a seeded account; its "Bearer <token>" header value.
	std::string SignIn(const std::string& Email = "reedsinger@vandrel.test",
	                   const std::string& Password = "local-dev-password") const;
	void MoveClock(double Seconds) const;
	void SetFault(const FJson& Fault) const;

private:
	fs::path Folder;
	std::vector<std::string> Extra;
	bool bTestMode = true;
	pid_t Pid = -1;
	int Port = 0;
	int StartExitCode = -1;
};

// A plain TCP connection to the program, for what an HTTP client library never
// sends: a head that drips in, a body announced and never sent, bytes that are
// not HTTP. From 127.0.0.1, or another loopback address when one is given.
class FRawConnection
{
public:
	explicit FRawConnection(int Port, const std::string& From = "127.0.0.1");
	~FRawConnection();
	FRawConnection(const FRawConnection&) = delete;
	FRawConnection& operator=(const FRawConnection&) = delete;

	bool IsConnected() const { return Fd >= 0; }
	bool Send(const std::string& Bytes) const;
	// The next answer on the connection (its head and a body of its
	// Content-Length), read within the deadline; not answered when none came whole.
	FReply ReadAnswer(std::chrono::milliseconds Within = Deadline);
	// Whether the program has closed the connection, waiting for it up to the
	// deadline; any bytes that came first are kept in Received.
	bool WaitClosed(std::chrono::milliseconds Within = Deadline);
	// Without waiting: nothing has come and the connection is still open.
	bool IsQuietAndOpen();

	std::string Received;

private:
	// Reads what comes within Until; false once the connection has ended.
	bool ReadMore(std::chrono::steady_clock::time_point Until);

	int Fd = -1;
	bool bClosed = false;
};

// Clients that send a head a line at a time, one line each per Pace, and never
// finish it: each holds a connection for as long as the program lets it.
class FSlowClients
{
public:
	FSlowClients(int Port, size_t Count, std::chrono::milliseconds Pace);
	~FSlowClients();
	FSlowClients(const FSlowClients&) = delete;
	FSlowClients& operator=(const FSlowClients&) = delete;

	// Stops the dripping; the connections stay open.
	void Finish();

	std::vector<std::unique_ptr<FRawConnection>> Clients;

private:
	std::chrono::milliseconds Pace;
	std::mutex Mutex;
	std::condition_variable Stopping;
	bool bStop = false;
	std::thread Dripper;
};

// A 36-character upper-case key, as the game's clients mint them.
std::string NewKey();
} // namespace VandrelBackendTests
