#pragma once

// The program's HTTP server on 127.0.0.1. One thread reads every connection
// without blocking (an event loop) until it holds one whole request, and only
// then hands it to a worker, which runs the HTTP library's request handling on
// those bytes and writes the answer. So a client that sends slowly holds a
// connection and a little memory, never a worker: the service keeps answering
// everyone else.
//
// Every wait has a deadline: the first byte of a request (IdleSeconds after
// the connection opened or its last answer; the connection is then closed),
// the rest of its head from that byte, and its body from the end of the head
// (ReadSeconds each; 408 past it), and each answer's writing (WriteSeconds).
// A head is judged before its body is read (the route's bound: 413 without
// reading the body) and bounded (MaxHeadBytes: 431). At most MaxConnections
// are held; a newcomer past that displaces the connection that has waited
// longest without a request answered. The bodies being read at once are
// bounded together (MaxBufferedBodyBytes: 503 past it).

#include "Answer.h"
#include "RequestHead.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace httplib
{
class Server;
}

namespace VandrelBackend
{
struct FHttpLimits
{
	double IdleSeconds = 5.0;
	double ReadSeconds = 10.0;
	double WriteSeconds = 10.0;
	size_t MaxHeadBytes = 16 * 1024;
	size_t MaxConnections = 768;
	size_t MaxBufferedBodyBytes = 64 * 1024 * 1024;
	// Hanging faults hold a worker each; the pool is wide enough for a few.
	size_t Workers = 64;
	// Requests one connection carries before it is closed.
	size_t RequestsPerConnection = 5;
};

struct FHttpHooks
{
	// A request whose head has come, judged before a byte of its body is read:
	// nothing to carry on reading, or the answer to send at once (the
	// connection then closes with its body unread).
	std::function<std::optional<FAnswer>(const FRequestHead& Head)> JudgeHead;
	// The server refused a request itself (its head, a deadline, the bound on
	// bodies being read); Head holds what of it could be read.
	std::function<void(const FRequestHead& Head, const FAnswer& Answer)> Refused;
};

class FHttpServer
{
public:
	FHttpServer(FHttpLimits Limits, FHttpHooks Hooks);
	~FHttpServer();
	FHttpServer(const FHttpServer&) = delete;
	FHttpServer& operator=(const FHttpServer&) = delete;

	// Serve HTTPS with this certificate chain and key (PEM); false when they do
	// not load or do not belong together.
	bool UseTls(const std::string& CertFile, const std::string& KeyFile);
	// The library's routing, where the handlers are registered before Run.
	httplib::Server& Handlers();
	// Binds 127.0.0.1 (Port 0: a free one); the port, or -1.
	int Listen(int Port);
	// Serves until Stop; the requests already read whole are answered before
	// it returns.
	void Run();
	// From any thread, before or during Run.
	void Stop();

	// One request answered from its bytes alone, as a worker answers it after
	// the loop read them: the bytes the answer writes, or nothing while the
	// request is not whole yet.
	std::string AnswerFromMemory(std::string_view Bytes);

private:
	struct FImpl;
	std::unique_ptr<FImpl> Impl;
};

// The bytes of a refusal the server sends itself, on a connection it then closes.
std::string RefusalBytes(const FAnswer& Answer);
} // namespace VandrelBackend
