#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

// Helpers the launcher's tests share: scratch folders, whole-file reads and
// writes in bytes, and running a program to its end.
namespace vdl::test
{

// A fresh folder under the temporary folder, removed with its content when
// the owner ends.
class ScratchFolder
{
public:
	ScratchFolder();
	~ScratchFolder();
	ScratchFolder(const ScratchFolder&) = delete;
	ScratchFolder& operator=(const ScratchFolder&) = delete;

	const std::string& path() const { return path_; }
	std::u16string path16() const;
	std::string Join(const std::string& name) const { return path_ + "/" + name; }
	std::u16string Join16(const std::string& name) const;

private:
	std::string path_;
};

std::string ReadBytes(const std::string& path);
bool Exists(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
std::u16string U16(const std::string& utf8);
std::string U8(const std::u16string& text);

struct ProcessResult
{
	int exitCode = -1;
	std::string output;       // standard output and standard error together
	double userSeconds = 0.0; // the processor time the program itself used
	double systemSeconds = 0.0;
};

// A program started with exactly these arguments and environment ("NAME=value"
// entries), its standard output and standard error read together as it runs.
// Killed and reaped when the owner ends before it did.
class RunningProgram
{
public:
	RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
	               const std::vector<std::string>& environment);
	~RunningProgram();
	RunningProgram(const RunningProgram&) = delete;
	RunningProgram& operator=(const RunningProgram&) = delete;

	bool started() const { return pid_ > 0; }

	// Waits for the end; a program still running when `deadline` passes is
	// killed (exit code 128 + 9, `killed` set).
	ProcessResult Wait(std::chrono::milliseconds deadline = std::chrono::hours(1));

	// Ends it at once, as a power cut or `kill -9` would, and reaps it.
	ProcessResult Kill();

	bool killed() const { return killed_; }

private:
	ProcessResult Reap(int status, const struct rusage& usage);
	int pid_ = -1;
	int output_ = -1;
	bool killed_ = false;
	std::string collected_;
	std::thread reader_;
};

// Runs the program to its end (see RunningProgram).
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment);

// The output of `sha256sum` for the file (its 64 hexadecimal digits).
std::string Sha256Sum(const std::string& path);

} // namespace vdl::test

namespace vdl::test
{

// The SHA-256 of the bytes as 64 lower-case hexadecimal digits.
std::string HexSha256(const std::string& bytes);

} // namespace vdl::test
