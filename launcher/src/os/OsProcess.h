#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Starting programs and waiting for processes.
namespace vdl::os
{

// What to start. The program gets exactly `arguments` after its own path (no
// shell, no quoting), the caller's environment, and no descriptor but its
// standard ones and those in `inherit`.
struct StartRequest
{
	std::u16string program;
	std::vector<std::u16string> arguments;
	std::u16string folder;    // working folder; empty keeps the caller's
	std::vector<int> inherit; // descriptors handed on under their own numbers
	// True: the child gets this process's standard input, output and error.
	// False: it gets /dev/null for all three.
	bool handStandardStreams = true;
	// An open descriptor of the program's file; when set the child runs exactly
	// that file, whatever now lies at `program`'s path (which stays its argv[0]).
	int programDescriptor = -1;
	// True: the child starts its own session, so it outlives this process
	// without being tied to its terminal.
	bool detach = true;
};

// A started process; the owner may wait for it. Not waiting is fine: the
// process then runs on and its exit is collected by the system when this
// process ends.
class ChildProcess
{
public:
	ChildProcess() = default;
	~ChildProcess();
	ChildProcess(ChildProcess&& other) noexcept;
	ChildProcess& operator=(ChildProcess&& other) noexcept;
	ChildProcess(const ChildProcess&) = delete;
	ChildProcess& operator=(const ChildProcess&) = delete;

	// Starts the request. False with the last error set when it could not start
	// (no such file, not executable, a refusal of the fault hook).
	bool Start(const StartRequest& request);

	bool Started() const { return pid_ > 0; }
	uint32_t Id() const { return static_cast<uint32_t>(pid_); }

	enum class Wait
	{
		Exited,   // `exitCode` holds its code (128 + signal when a signal ended it)
		TimedOut, // still running
		Failed,   // cannot be waited for; the last error says why
	};

	// Waits up to `milliseconds` for the process to end.
	Wait WaitFor(int64_t milliseconds, uint32_t& exitCode);

private:
	int pid_ = -1;
	int pidfd_ = -1;
	bool reaped_ = false;
};

// Starts a program and does not wait for it.
bool StartDetached(const StartRequest& request);

// This process's id.
uint32_t CurrentProcessId();

// Whether this process's standard output is an open descriptor.
bool StandardOutputGiven();

// Another process, found by its id, that this one may wait for. The watch keeps
// hold of that very process, so a process that later gets the same id is
// never confused with it.
class ProcessWatch
{
public:
	ProcessWatch() = default;
	~ProcessWatch();
	ProcessWatch(const ProcessWatch&) = delete;
	ProcessWatch& operator=(const ProcessWatch&) = delete;

	// False (with the last error) when no process has that id.
	bool Open(uint32_t processId);

	// Whether the watched process was created before this one. It is the
	// guard against a reused id: a process that is this one's parent was;
	// otherwise the start times decide, and a tie or an unreadable time is no.
	bool CreatedBeforeThisProcess() const;

	enum class Wait
	{
		Ended,
		TimedOut,
		Failed,
	};

	// Waits up to `milliseconds` for the process to end.
	Wait WaitFor(int64_t milliseconds) const;

private:
	int pidfd_ = -1;
	uint32_t pid_ = 0;
};

} // namespace vdl::os
