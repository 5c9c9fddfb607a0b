#pragma once

// Checks for programmer errors only. A failed check prints where and why and
// stops the process; bad input from players, files or services is never
// checked this way but answered with an error value.

namespace UE::Core::Private
{
[[noreturn]] void CheckFailed(const char* Expression, const char* File, int Line, const char* Message);
}

#define check(Expr)                                                                                          \
	do                                                                                                       \
	{                                                                                                        \
		if (!(Expr))                                                                                         \
		{                                                                                                    \
			::UE::Core::Private::CheckFailed(#Expr, __FILE__, __LINE__, "");                                 \
		}                                                                                                    \
	} while (0)

#define checkf(Expr, Message)                                                                                \
	do                                                                                                       \
	{                                                                                                        \
		if (!(Expr))                                                                                         \
		{                                                                                                    \
			::UE::Core::Private::CheckFailed(#Expr, __FILE__, __LINE__, Message);                            \
		}                                                                                                    \
	} while (0)

#define checkNoEntry() ::UE::Core::Private::CheckFailed("unreachable code", __FILE__, __LINE__, "")
