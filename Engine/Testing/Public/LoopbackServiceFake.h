#pragma once

#include "FakeAnswer.h"
#include "FakeRequest.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FFakeCertificateAuthority;

// Fakes of the back-end services for tests: real HTTP (or HTTPS) servers on
// 127.0.0.1, each on a free port, answering as the test scripted and recording
// every request they receive. One fake serves several services at once, each on
// its own listener, so the routes of two services never collide.
//
//   FLoopbackServiceFake Fake;
//   FLoopbackService& Auth = Fake.AddService("auth");
//   Auth.On("POST", "/auth/login").Answer(FFakeAnswer::Json(200, R"({"token":"t"})"));
//   ... point the client under test at Auth.GetBaseUrl() and drive the frame ...
//   EXPECT_EQ(Fake.GetRequests().size(), 1u);
//
// Paths are matched whole; a segment written "{}" matches any one segment
// ("/characters/{}/departure"). A request no route matches is recorded and
// answered 404 with {"detail":"not scripted"}.
//
// Thread: script and inspect from the test's thread; requests are served on the
// fake's own threads. Destroying (or Stop()) releases every held answer first,
// then closes the listeners.
class FLoopbackService;
class FLoopbackServiceFake;

class FFakeRoute
{
public:
	// Appends an answer. Answers are used in order, one per request; the last
	// one keeps answering once the others are used up.
	FFakeRoute& Answer(FFakeAnswer NewAnswer);
	// Answers every request with what Handler returns (called on a server thread).
	FFakeRoute& Handle(std::function<FFakeAnswer(const FFakeRequest&)> Handler);

private:
	friend class FLoopbackService;
	friend class FLoopbackServiceFake;
	std::string Method;
	std::vector<std::string> Segments;
	std::vector<FFakeAnswer> Answers;
	size_t NextAnswer = 0;
	std::function<FFakeAnswer(const FFakeRequest&)> Handler;
	FLoopbackServiceFake* Owner = nullptr;
};

class FLoopbackService
{
public:
	~FLoopbackService();

	const std::string& GetName() const { return Name; }
	int GetPort() const { return Port; }
	// "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>", no trailing slash.
	std::string GetBaseUrl() const;
	bool IsHttps() const { return bHttps; }

	// Scripts a route. Method is compared exactly ("GET", "POST", ...).
	FFakeRoute& On(const std::string& Method, const std::string& PathPattern);

	// The requests this service received, in arrival order.
	std::vector<FFakeRequest> GetRequests() const;

private:
	friend class FLoopbackServiceFake;
	struct FImpl;
	FLoopbackService() = default;

	std::string Name;
	int Port = 0;
	bool bHttps = false;
	std::unique_ptr<FImpl> Impl;
	FLoopbackServiceFake* Owner = nullptr;
};

class FLoopbackServiceFake
{
public:
	FLoopbackServiceFake();
	~FLoopbackServiceFake();
	FLoopbackServiceFake(const FLoopbackServiceFake&) = delete;
	FLoopbackServiceFake& operator=(const FLoopbackServiceFake&) = delete;

	// Starts a plain HTTP listener for a service on 127.0.0.1 and a free port.
	// On failure the service's port is 0 and GetError() says why.
	FLoopbackService& AddService(const std::string& Name);
	// Starts an HTTPS listener presenting Authority's server certificate.
	FLoopbackService& AddHttpsService(const std::string& Name, const FFakeCertificateAuthority& Authority);

	// The service added under Name, or null.
	FLoopbackService* FindService(const std::string& Name) const;

	// Every request of every service, in arrival order.
	std::vector<FFakeRequest> GetRequests() const;
	size_t NumRequests() const;
	// Waits (without busy-looping) until at least Count requests have arrived or
	// the deadline passes; answers whether they arrived. For a test that has to
	// see the server side happen before it acts, e.g. before cancelling.
	bool WaitForRequests(size_t Count, std::chrono::milliseconds Deadline) const;
	// Forgets the recorded requests (the scripts stay).
	void ClearRequests();

	// Releases held answers and stops every listener. Called by the destructor.
	void Stop();

	const std::string& GetError() const { return Error; }

private:
	friend class FLoopbackService;
	friend class FFakeRoute;
	struct FShared;
	std::shared_ptr<FShared> Shared;
	std::vector<std::unique_ptr<FLoopbackService>> Services;
	std::string Error;

	FLoopbackService& Listen(const std::string& Name, const FFakeCertificateAuthority* Authority);
};
