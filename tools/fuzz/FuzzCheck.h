#pragma once

// A fuzz target's own checks of what a parser promises: a broken promise names
// itself and its line, then aborts, which libFuzzer and the corpus replay both
// count as a failure.

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void FuzzCheckFailed(const char* Condition, const char* File, int Line)
{
	std::fprintf(stderr, "%s:%d: the fuzz target's check %s does not hold\n", File, Line, Condition);
	std::abort();
}

#define FUZZ_CHECK(Condition)                                                                                \
	((Condition) ? static_cast<void>(0) : FuzzCheckFailed(#Condition, __FILE__, __LINE__))
