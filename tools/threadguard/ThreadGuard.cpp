// Preloaded into the ordinary build's runs of test programs whose tests the
// ThreadSanitizer run leaves out, wholly or in part (cmake/VandrelThreadScope.cmake):
// a test outside that run must start no thread and no other process, since a
// race needs two of them. The test is the one ctest names (--gtest_filter=
// Suite.Name); VANDREL_THREAD_SCOPE lists the suites, colon-separated, that the
// ThreadSanitizer run holds. A test of any other suite that would start a
// thread or a process is ended at once, naming the call, so that a test that
// comes to need a thread fails until its suite is added to that run.
//
// With VANDREL_THREAD_GUARD_LOG set to a file, the guard lets every call through
// and appends "<program> <test> <call>" to that file instead: how a survey of
// the tests finds those that start threads.

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// The program's name, from /proc (the guard starts before main).
const char* ProgramName()
{
	static char Name[256] = {0};
	if (Name[0] == 0)
	{
		const ssize_t Length = readlink("/proc/self/exe", Name, sizeof(Name) - 1);
		Name[Length > 0 ? Length : 0] = 0;
	}
	return Name;
}

// The test ctest runs (its --gtest_filter=), or empty.
const char* TestName()
{
	static char Name[512] = {0};
	static bool bRead = false;
	if (!bRead)
	{
		bRead = true;
		char Line[8192];
		const int Descriptor = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
		ssize_t Length = Descriptor >= 0 ? read(Descriptor, Line, sizeof(Line) - 1) : 0;
		if (Descriptor >= 0)
		{
			close(Descriptor);
		}
		Length = Length > 0 ? Length : 0;
		Line[Length] = 0;
		const char* Filter = "--gtest_filter=";
		for (ssize_t At = 0; At < Length; At += static_cast<ssize_t>(std::strlen(Line + At)) + 1)
		{
			if (std::strncmp(Line + At, Filter, std::strlen(Filter)) == 0)
			{
				std::snprintf(Name, sizeof(Name), "%s", Line + At + std::strlen(Filter));
			}
		}
	}
	return Name;
}

// Whether the test's suite is in the ThreadSanitizer run: a test outside any
// ctest run (no filter) is not judged. A parameterised test's suite follows
// its instantiation's prefix ("Prefix/Suite.Name/0").
bool InTheRun(const char* Test)
{
	if (Test[0] == 0)
	{
		return true;
	}
	const char* Start = std::strchr(Test, '/');
	Start = Start != nullptr && Start < std::strchr(Test, '.') ? Start + 1 : Test;
	const char* Dot = std::strchr(Start, '.');
	const size_t Length = Dot != nullptr ? static_cast<size_t>(Dot - Start) : std::strlen(Start);
	const char* Scope = std::getenv("VANDREL_THREAD_SCOPE");
	for (const char* Each = Scope; Each != nullptr && *Each != 0;)
	{
		const char* End = std::strchr(Each, ':');
		const size_t Size = End != nullptr ? static_cast<size_t>(End - Each) : std::strlen(Each);
		if (Size == Length && std::strncmp(Each, Start, Length) == 0)
		{
			return true;
		}
		Each = End != nullptr ? End + 1 : nullptr;
	}
	return false;
}

void Write(int Descriptor, const char* Text)
{
	for (size_t Left = std::strlen(Text); Left > 0;)
	{
		const ssize_t Written = write(Descriptor, Text, Left);
		if (Written <= 0)
		{
			return;
		}
		Text += Written;
		Left -= static_cast<size_t>(Written);
	}
}

// Records the call, or ends the program on it.
void Seen(const char* Call)
{
	if (const char* Log = std::getenv("VANDREL_THREAD_GUARD_LOG"); Log != nullptr && Log[0] != 0)
	{
		const int Descriptor = open(Log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
		if (Descriptor >= 0)
		{
			char Line[1024];
			std::snprintf(Line, sizeof(Line), "%s %s %s\n", ProgramName(), TestName(), Call);
			Write(Descriptor, Line);
			close(Descriptor);
		}
		return;
	}
	if (InTheRun(TestName()))
	{
		return;
	}
	char Line[1536];
	std::snprintf(Line, sizeof(Line),
	              "thread guard: the test %s of %s called %s, but the ThreadSanitizer run leaves it out "
	              "as starting no thread and no other process: add its suite to that run "
	              "(cmake/VandrelThreadScope.cmake)\n",
	              TestName(), ProgramName(), Call);
	Write(2, Line);
	std::abort();
}

template <typename FFunction> FFunction Next(const char* Name)
{
	return reinterpret_cast<FFunction>(dlsym(RTLD_NEXT, Name));
}
} // namespace

extern "C"
{
	int pthread_create(pthread_t* Thread, const pthread_attr_t* Attributes, void* (*Start)(void*),
	                   void* Argument)
	{
		Seen("pthread_create");
		static const auto Real =
		    Next<int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>("pthread_create");
		return Real(Thread, Attributes, Start, Argument);
	}

	pid_t fork()
	{
		Seen("fork");
		static const auto Real = Next<pid_t (*)()>("fork");
		return Real();
	}

	pid_t vfork()
	{
		// Called through fork: a vfork child may not return from this frame.
		Seen("vfork");
		static const auto Real = Next<pid_t (*)()>("fork");
		return Real();
	}

	int clone(int (*Start)(void*), void* Stack, int Flags, void* Argument, ...)
	{
		Seen("clone");
		va_list More;
		va_start(More, Argument);
		void* ParentTid = va_arg(More, void*);
		void* Tls = va_arg(More, void*);
		void* ChildTid = va_arg(More, void*);
		va_end(More);
		static const auto Real = Next<int (*)(int (*)(void*), void*, int, void*, ...)>("clone");
		return Real(Start, Stack, Flags, Argument, ParentTid, Tls, ChildTid);
	}

	int posix_spawn(pid_t* Pid, const char* Path, const posix_spawn_file_actions_t* Actions,
	                const posix_spawnattr_t* Attributes, char* const Argv[], char* const Envp[])
	{
		Seen("posix_spawn");
		static const auto Real =
		    Next<int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
		                 char* const[], char* const[])>("posix_spawn");
		return Real(Pid, Path, Actions, Attributes, Argv, Envp);
	}

	int posix_spawnp(pid_t* Pid, const char* File, const posix_spawn_file_actions_t* Actions,
	                 const posix_spawnattr_t* Attributes, char* const Argv[], char* const Envp[])
	{
		Seen("posix_spawnp");
		static const auto Real =
		    Next<int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
		                 char* const[], char* const[])>("posix_spawnp");
		return Real(Pid, File, Actions, Attributes, Argv, Envp);
	}

	int system(const char* Command)
	{
		Seen("system");
		static const auto Real = Next<int (*)(const char*)>("system");
		return Real(Command);
	}

	FILE* popen(const char* Command, const char* Mode)
	{
		Seen("popen");
		static const auto Real = Next<FILE* (*)(const char*, const char*)>("popen");
		return Real(Command, Mode);
	}
}
