#include "Misc/AssertionMacros.h"

#include <cstdio>
#include <cstdlib>

namespace UE::Core::Private
{
void CheckFailed(const char* Expression, const char* File, int Line, const char* Message)
{
	std::fprintf(stderr, "Check failed: %s [%s:%d] %s\n", Expression, File, Line, Message);
	std::fflush(stderr);
	std::abort();
}
} // namespace UE::Core::Private
