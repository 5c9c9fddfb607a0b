// A stand-in for the programs the launcher starts (the game and the release's
// installer) in tests. It appends one line per start to the file named by
// VANDREL_STUB_RECORD:
//   start <argv[0]> | cwd=<folder> | args=<a1> <a2> ... | fds=<n> <n> ...
// then, as the environment asks, waits until a file exists, writes the file
// named by a /LOG= argument, and exits with VANDREL_STUB_EXIT (default 0).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

std::string OpenDescriptors()
{
	std::string out;
	DIR* dir = ::opendir("/proc/self/fd");
	if (dir == nullptr)
	{
		return out;
	}
	const int own = ::dirfd(dir);
	while (const dirent* d = ::readdir(dir))
	{
		if (d->d_name[0] == '.' || std::atoi(d->d_name) == own)
		{
			continue;
		}
		out += std::string(out.empty() ? "" : " ") + d->d_name;
	}
	::closedir(dir);
	return out;
}

bool Exists(const char* path)
{
	struct stat st
	{
	};
	return ::stat(path, &st) == 0;
}

} // namespace

int main(int argc, char** argv)
{
	char cwd[4096] = {};
	if (::getcwd(cwd, sizeof cwd) == nullptr)
	{
		cwd[0] = '\0';
	}
	std::string line = std::string("start ") + argv[0] + " | cwd=" + cwd + " | args=";
	std::string logPath;
	for (int i = 1; i < argc; ++i)
	{
		const std::string a = argv[i];
		line += (i > 1 ? " " : "") + a;
		if (a.rfind("/LOG=", 0) == 0)
		{
			logPath = a.substr(5);
		}
	}
	line += " | fds=" + OpenDescriptors() + "\n";
	if (const char* record = std::getenv("VANDREL_STUB_RECORD"))
	{
		if (FILE* f = std::fopen(record, "a"))
		{
			std::fputs(line.c_str(), f);
			std::fclose(f);
		}
	}
	if (const char* gate = std::getenv("VANDREL_STUB_WAIT_FOR"))
	{
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
		while (!Exists(gate) && std::chrono::steady_clock::now() < deadline)
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
		}
	}
	if (!logPath.empty())
	{
		if (FILE* f = std::fopen(logPath.c_str(), "w"))
		{
			std::fputs("stub installer log\n", f);
			std::fclose(f);
		}
	}
	const char* code = std::getenv("VANDREL_STUB_EXIT");
	return code ? std::atoi(code) : 0;
}
