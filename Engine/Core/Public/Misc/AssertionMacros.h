#pragma once

// Checks for programmer errors only. A failed check prints where and why and
// stops the process; bad input from players, files or services is never
// checked this way but answered with an error value.
//
//   check(Expr);
//   checkf(Expr, TEXT("format %d"), Args...);  // formatted with FString::Printf:
//                                              // include Containers/UnrealString.h
//   verify(Expr);                              // Expr is evaluated in every build
//   checkNoEntry();

class FString;

namespace UE::Core::Private
{
[[noreturn]] void CheckFailed(const char* Expression, const char* File, int Line, const char* Message);
[[noreturn]] void CheckFailedText(const char* Expression, const char* File, int Line, const FString& Message);
} // namespace UE::Core::Private

#define check(Expr)                                                                                          \
	do                                                                                                       \
	{                                                                                                        \
		if (!(Expr))                                                                                         \
		{                                                                                                    \
			::UE::Core::Private::CheckFailed(#Expr, __FILE__, __LINE__, "");                                 \
		}                                                                                                    \
	} while (0)

#define verify(Expr) check(Expr)

#define checkf(Expr, Format, ...)                                                                            \
	do                                                                                                       \
	{                                                                                                        \
		if (!(Expr))                                                                                         \
		{                                                                                                    \
			::UE::Core::Private::CheckFailedText(#Expr, __FILE__, __LINE__,                                  \
			                                     ::FString::Printf(Format __VA_OPT__(, ) __VA_ARGS__));      \
		}                                                                                                    \
	} while (0)

#define checkNoEntry() ::UE::Core::Private::CheckFailed("unreachable code", __FILE__, __LINE__, "")

// The core's own containers check with a plain message, as they sit below
// FString.
#define UE_CORE_CHECKF(Expr, Message)                                                                        \
	do                                                                                                       \
	{                                                                                                        \
		if (!(Expr))                                                                                         \
		{                                                                                                    \
			::UE::Core::Private::CheckFailed(#Expr, __FILE__, __LINE__, Message);                            \
		}                                                                                                    \
	} while (0)
