/*
 * Reports a failed check on standard error and aborts the process; the FString variant converts
 * its message to UTF-8 and hands over to the narrow one.
 */
#include "Misc/AssertionMacros.h"

#include "Containers/UnrealString.h"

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

void CheckFailedText(const char* Expression, const char* File, int Line, const FString& Message)
{
	CheckFailed(Expression, File, Line, Message.ToUtf8().c_str());
}
} // namespace UE::Core::Private
