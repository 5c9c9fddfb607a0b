/*
 * Gives tests a temporary folder, byte-exact file access, child processes with captured output,
 * and SHA-256 digests. A child's output is drained by a thread into a buffer while the test thread
 * polls for the exit. Normal exit, deadline and destructor all end in one reaping step, which
 * joins that thread before it hands the buffer over. RunProgram wraps start and wait in one call,
 * and Sha256Sum is built on it, while HexSha256 computes its digest in process.
 */
#include "TestSupport.h"

#include "os/OsText.h"

#include <array>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vdl::test
{

ScratchFolder::ScratchFolder()
{
	const char* tmp = std::getenv("TMPDIR");
	// An unset and an empty TMPDIR both fall back to /tmp. mkdtemp overwrites the six X characters
	// in place, so path_ is taken from pattern only after the call.
	std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vdl-test-XXXXXX";
	if (::mkdtemp(pattern.data()) == nullptr)
	{
		throw std::runtime_error("mkdtemp failed");
	}
	path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
	std::error_code ignored;
	// The error_code overload reports a failed removal through `ignored` instead of throwing out
	// of a destructor.
	std::filesystem::remove_all(path_, ignored);
}

std::u16string ScratchFolder::path16() const
{
	return U16(path_);
}

std::u16string ScratchFolder::Join16(const std::string& name) const
{
	return U16(Join(name));
}

std::string ReadBytes(const std::string& path)
{
	// A file that cannot be opened yields an empty string, the same as an empty file.
	std::ifstream in(path, std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

bool Exists(const std::string& path)
{
	std::error_code ignored;
	// symlink_status does not follow links, so a dangling symbolic link still counts as existing.
	return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::u16string U16(const std::string& utf8)
{
	return os::FromUtf8(utf8);
}

std::string U8(const std::u16string& text)
{
	return os::ToUtf8(text);
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment)
{
	int pipeFds[2];
	// Close-on-exec, so only the child's standard output and error hold the
	// pipe and a grandchild that closed those never keeps the reader waiting.
	if (::pipe2(pipeFds, O_CLOEXEC) != 0)
	{
		throw std::runtime_error("pipe failed");
	}
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
	posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
	posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
	// argv holds raw pointers into these strings, so the vector is filled completely before any
	// pointer is taken; later growth could move them. The program's path doubles as argv[0].
	std::vector<std::string> argStore{program};
	argStore.insert(argStore.end(), arguments.begin(), arguments.end());
	std::vector<char*> argv;
	for (auto& a : argStore)
	{
		argv.push_back(a.data());
	}
	argv.push_back(nullptr);
	std::vector<std::string> envStore = environment;
	std::vector<char*> envp;
	for (auto& e : envStore)
	{
		envp.push_back(e.data());
	}
	envp.push_back(nullptr);
	pid_t pid = 0;
	const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
	// The parent's write end is closed along with this, because the reader sees end of file only
	// once no writer is left.
	posix_spawn_file_actions_destroy(&actions);
	::close(pipeFds[1]);
	if (rc != 0)
	{
		::close(pipeFds[0]);
		// pid_ stays -1, so started() is false and Wait() returns a result with exit code -1.
		return;
	}
	pid_ = pid;
	output_ = pipeFds[0];
	// Draining while the program runs keeps it from blocking on a full pipe.
	reader_ = std::thread(
	    [this]
	    {
		    char buffer[4096];
		    for (;;)
		    {
			    const ssize_t n = ::read(output_, buffer, sizeof buffer);
			    if (n <= 0)
			    {
				    break;
			    }
			    collected_.append(buffer, static_cast<size_t>(n));
		    }
	    });
}

RunningProgram::~RunningProgram()
{
	if (pid_ > 0)
	{
		Kill();
	}
}

ProcessResult RunningProgram::Reap(int status, const struct rusage& usage)
{
	// Cleared first, so that the destructor or a second Wait() cannot signal or reap a process id
	// that is no longer ours.
	pid_ = -1;
	if (reader_.joinable())
	{
		// The join comes before the close and the move below, since the thread uses both output_
		// and collected_ until it ends.
		reader_.join();
	}
	if (output_ >= 0)
	{
		::close(output_);
		output_ = -1;
	}
	ProcessResult result;
	// Follows the shell's convention: exit(3) gives 3, death by SIGKILL (9) gives 137.
	result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
	result.output = std::move(collected_);
	result.userSeconds = static_cast<double>(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6;
	result.systemSeconds = static_cast<double>(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec / 1e6;
	return result;
}

ProcessResult RunningProgram::Wait(std::chrono::milliseconds deadline)
{
	if (pid_ <= 0)
	{
		return ProcessResult{};
	}
	const auto end = std::chrono::steady_clock::now() + deadline;
	for (;;)
	{
		int status = 0;
		struct rusage usage
		{
		};
		// The exit is checked before the deadline, so even a zero deadline looks once. wait4 also
		// supplies the processor times.
		if (::wait4(pid_, &status, WNOHANG, &usage) == pid_)
		{
			return Reap(status, usage);
		}
		if (std::chrono::steady_clock::now() >= end)
		{
			return Kill();
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
}

ProcessResult RunningProgram::Kill()
{
	if (pid_ <= 0)
	{
		return ProcessResult{};
	}
	::kill(pid_, SIGKILL);
	killed_ = true;
	int status = 0;
	struct rusage usage
	{
	};
	::wait4(pid_, &status, 0, &usage);
	return Reap(status, usage);
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment)
{
	RunningProgram running(program, arguments, environment);
	return running.Wait();
}

std::string Sha256Sum(const std::string& path)
{
	const ProcessResult r = RunProgram("/usr/bin/sha256sum", {path}, {});
	return r.output.substr(0, 64);
}

} // namespace vdl::test

#include "os/OsSha256.h"

namespace vdl::test
{

std::string HexSha256(const std::string& bytes)
{
	os::Sha256 hash;
	hash.Update(bytes.data(), bytes.size());
	std::array<uint8_t, 32> digest{};
	hash.Finish(digest);
	static const char kHex[] = "0123456789abcdef";
	std::string out;
	for (const uint8_t b : digest)
	{
		// High half first: 0xAF becomes "af".
		out.push_back(kHex[b >> 4]);
		out.push_back(kHex[b & 15]);
	}
	return out;
}

} // namespace vdl::test
