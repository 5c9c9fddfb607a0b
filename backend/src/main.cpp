// The local back-end: a stateful stand-in for the back-end services on
// loopback. See backend/backend.md.

#include "Backend.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

int main(int ArgC, char** ArgV)
{
	// A client that goes away mid-answer must not end the program.
	signal(SIGPIPE, SIG_IGN);
	// SIGINT and SIGTERM are taken by one waiting thread, never by a worker.
	sigset_t Stopping;
	sigemptyset(&Stopping);
	sigaddset(&Stopping, SIGINT);
	sigaddset(&Stopping, SIGTERM);
	pthread_sigmask(SIG_BLOCK, &Stopping, nullptr);

	std::string Error;
	std::optional<VandrelBackend::FBackendOptions> Options =
	    VandrelBackend::FBackendOptions::Parse(ArgC, ArgV, Error);
	if (!Options)
	{
		std::fprintf(stderr, "VandrelLocalBackend: %s\n%s", Error.c_str(),
		             VandrelBackend::FBackendOptions::Usage());
		return 2;
	}
	VandrelBackend::FBackend Backend(std::move(*Options));
	if (!Backend.Start(Error))
	{
		std::fprintf(stderr, "VandrelLocalBackend cannot start: %s\n", Error.c_str());
		return 1;
	}
	std::atomic<bool> bServing{true};
	std::thread Waiter(
	    [&]
	    {
		    int Signal = 0;
		    sigwait(&Stopping, &Signal);
		    if (bServing.load())
		    {
			    std::printf("VandrelLocalBackend stopping: %s received\n",
			                Signal == SIGINT ? "SIGINT" : "SIGTERM");
			    std::fflush(stdout);
		    }
		    Backend.Stop();
	    });
	const int Code = Backend.Serve();
	bServing.store(false);
	// Serve ends after a signal, or at once when it could not listen; wake the
	// waiter in the second case.
	kill(getpid(), SIGTERM);
	Waiter.join();
	std::printf("VandrelLocalBackend stopped\n");
	std::fflush(stdout);
	return Code;
}
