#include "os/OsProcess.h"

#include "os/OsError.h"
#include "os/OsFaults.h"
#include "os/OsText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vdl::os
{
namespace
{

// A descriptor that stays tied to the process with that id until closed
// (through the system call: this C library's header lacks C linkage).
int OpenProcessDescriptor(pid_t pid)
{
	return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

bool SystemText(std::u16string_view text, std::string& out)
{
	if (text.find(u'\0') != std::u16string_view::npos || !Utf16ToUtf8(text, out))
	{
		SetLastError(EINVAL);
		return false;
	}
	return true;
}

// The start time of a process in clock ticks since boot (field 22 of its stat
// record); 0 when it cannot be read.
uint64_t StartTicks(const std::string& statPath)
{
	std::ifstream in(statPath);
	std::string line;
	if (!std::getline(in, line))
	{
		return 0;
	}
	// The command name (field 2) may hold blanks and parentheses; the fields
	// after it follow the last ')'.
	const size_t close = line.rfind(')');
	if (close == std::string::npos)
	{
		return 0;
	}
	size_t pos = close + 2;
	for (int field = 3; field < 22; ++field)
	{
		pos = line.find(' ', pos);
		if (pos == std::string::npos)
		{
			return 0;
		}
		++pos;
	}
	return std::strtoull(line.c_str() + pos, nullptr, 10);
}

// Waits on a process descriptor; 1 ended, 0 timed out, -1 failed.
int PollDescriptor(int fd, int64_t milliseconds)
{
	const int timeout = static_cast<int>(std::clamp<int64_t>(milliseconds, 0, 0x7fffffff));
	for (;;)
	{
		pollfd entry{fd, POLLIN, 0};
		const int n = ::poll(&entry, 1, timeout);
		if (n > 0)
		{
			return 1;
		}
		if (n == 0)
		{
			return 0;
		}
		if (errno != EINTR)
		{
			SetLastError(static_cast<uint32_t>(errno));
			return -1;
		}
	}
}

struct SpawnActions
{
	posix_spawn_file_actions_t actions;
	posix_spawnattr_t attributes;
	SpawnActions()
	{
		posix_spawn_file_actions_init(&actions);
		posix_spawnattr_init(&attributes);
	}
	~SpawnActions()
	{
		posix_spawn_file_actions_destroy(&actions);
		posix_spawnattr_destroy(&attributes);
	}
};

int Spawn(const StartRequest& request, pid_t& pid)
{
	std::string program;
	std::string folder;
	if (!SystemText(request.program, program) || program.empty() || !SystemText(request.folder, folder))
	{
		return EINVAL;
	}
	std::vector<std::string> store{program};
	for (const std::u16string& argument : request.arguments)
	{
		std::string utf8;
		if (!SystemText(argument, utf8))
		{
			return EINVAL;
		}
		store.push_back(std::move(utf8));
	}
	std::vector<char*> argv;
	for (std::string& a : store)
	{
		argv.push_back(a.data());
	}
	argv.push_back(nullptr);

	std::vector<int> keep = request.inherit;
	if (request.programDescriptor >= 0)
	{
		keep.push_back(request.programDescriptor);
	}
	std::sort(keep.begin(), keep.end());
	keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
	keep.erase(std::remove_if(keep.begin(), keep.end(), [](int fd) { return fd < 3; }), keep.end());

	SpawnActions spawn;
	if (!request.handStandardStreams)
	{
		posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
		posix_spawn_file_actions_addopen(&spawn.actions, 1, "/dev/null", O_WRONLY, 0);
		posix_spawn_file_actions_addopen(&spawn.actions, 2, "/dev/null", O_WRONLY, 0);
	}
	// Only the listed descriptors reach the child: each is duplicated onto
	// itself, which clears its close-on-exec mark in the child alone, and every
	// other descriptor above the standard ones is closed.
	int next = 3;
	for (int fd : keep)
	{
		for (; next < fd; ++next)
		{
			posix_spawn_file_actions_addclose(&spawn.actions, next);
		}
		posix_spawn_file_actions_adddup2(&spawn.actions, fd, fd);
		next = fd + 1;
	}
	posix_spawn_file_actions_addclosefrom_np(&spawn.actions, next);
	if (!folder.empty())
	{
		posix_spawn_file_actions_addchdir_np(&spawn.actions, folder.c_str());
	}
	short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
	if (request.detach)
	{
		flags |= POSIX_SPAWN_SETSID;
	}
	sigset_t none;
	sigemptyset(&none);
	posix_spawnattr_setsigmask(&spawn.attributes, &none);
	sigset_t defaults;
	sigemptyset(&defaults);
	sigaddset(&defaults, SIGPIPE);
	sigaddset(&defaults, SIGCHLD);
	posix_spawnattr_setsigdefault(&spawn.attributes, &defaults);
	posix_spawnattr_setflags(&spawn.attributes, flags);

	// Running the file through its open descriptor runs the very file that was
	// checked, even if its path was given another file since.
	const std::string path = request.programDescriptor >= 0
	                             ? "/proc/self/fd/" + std::to_string(request.programDescriptor)
	                             : program;
	return posix_spawn(&pid, path.c_str(), &spawn.actions, &spawn.attributes, argv.data(), environ);
}

} // namespace

ChildProcess::~ChildProcess()
{
	if (pidfd_ >= 0)
	{
		::close(pidfd_);
	}
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), pidfd_(other.pidfd_), reaped_(other.reaped_)
{
	other.pid_ = -1;
	other.pidfd_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
	if (this != &other)
	{
		if (pidfd_ >= 0)
		{
			::close(pidfd_);
		}
		pid_ = other.pid_;
		pidfd_ = other.pidfd_;
		reaped_ = other.reaped_;
		other.pid_ = -1;
		other.pidfd_ = -1;
	}
	return *this;
}

bool ChildProcess::Start(const StartRequest& request)
{
	if (AskFaultHook(FaultOp::StartProcess, request.program) != 0)
	{
		return false;
	}
	pid_t pid = -1;
	const int rc = Spawn(request, pid);
	if (rc != 0)
	{
		SetLastError(static_cast<uint32_t>(rc));
		return false;
	}
	pid_ = pid;
	reaped_ = false;
	pidfd_ = OpenProcessDescriptor(pid);
	return true;
}

ChildProcess::Wait ChildProcess::WaitFor(int64_t milliseconds, uint32_t& exitCode)
{
	exitCode = 0;
	if (pid_ <= 0 || reaped_)
	{
		SetLastError(ECHILD);
		return Wait::Failed;
	}
	if (pidfd_ >= 0)
	{
		const int r = PollDescriptor(pidfd_, milliseconds);
		if (r == 0)
		{
			return Wait::TimedOut;
		}
		if (r < 0)
		{
			return Wait::Failed;
		}
	}
	int status = 0;
	const pid_t got = ::waitpid(pid_, &status, pidfd_ >= 0 ? 0 : WNOHANG);
	if (got == 0)
	{
		// Without a process descriptor the wait is a poll; the caller's loop
		// asks again.
		return Wait::TimedOut;
	}
	if (got < 0)
	{
		SetLastError(static_cast<uint32_t>(errno));
		return Wait::Failed;
	}
	reaped_ = true;
	exitCode = WIFEXITED(status) ? static_cast<uint32_t>(WEXITSTATUS(status))
	                             : 128u + static_cast<uint32_t>(WTERMSIG(status));
	return Wait::Exited;
}

bool StartDetached(const StartRequest& request)
{
	ChildProcess child;
	return child.Start(request);
}

uint32_t CurrentProcessId()
{
	return static_cast<uint32_t>(::getpid());
}

bool StandardOutputGiven()
{
	return ::fcntl(1, F_GETFD) != -1;
}

ProcessWatch::~ProcessWatch()
{
	if (pidfd_ >= 0)
	{
		::close(pidfd_);
	}
}

bool ProcessWatch::Open(uint32_t processId)
{
	if (pidfd_ >= 0)
	{
		::close(pidfd_);
		pidfd_ = -1;
	}
	if (processId == 0 || processId > 0x7fffffffu)
	{
		SetLastError(ESRCH);
		return false;
	}
	pidfd_ = OpenProcessDescriptor(static_cast<pid_t>(processId));
	if (pidfd_ < 0)
	{
		SetLastError(static_cast<uint32_t>(errno));
		return false;
	}
	pid_ = processId;
	return true;
}

bool ProcessWatch::CreatedBeforeThisProcess() const
{
	if (pidfd_ < 0)
	{
		return false;
	}
	if (static_cast<uint32_t>(::getppid()) == pid_)
	{
		return true;
	}
	const uint64_t theirs = StartTicks("/proc/" + std::to_string(pid_) + "/stat");
	const uint64_t ours = StartTicks("/proc/self/stat");
	// The process descriptor pins the process, so while it has not ended its id
	// still names it and the times read belong to it; once it ended the id may
	// already name another.
	if (PollDescriptor(pidfd_, 0) != 0)
	{
		return false;
	}
	return theirs != 0 && ours != 0 && theirs < ours;
}

ProcessWatch::Wait ProcessWatch::WaitFor(int64_t milliseconds) const
{
	if (pidfd_ < 0)
	{
		SetLastError(EBADF);
		return Wait::Failed;
	}
	const int r = PollDescriptor(pidfd_, milliseconds);
	return r > 0 ? Wait::Ended : (r == 0 ? Wait::TimedOut : Wait::Failed);
}

} // namespace vdl::os
