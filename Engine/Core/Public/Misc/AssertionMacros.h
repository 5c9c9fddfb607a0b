#pragma once

// Checks for programmer errors only. A failed check prints where and why and
// stops the process; bad input from players, files or services is never
// checked this way but answered with an error value.
//
//   check(Expr);
//   checkf(Expr, TEXT("format %d"), Args...);  // formatted with FString::Printf
//                                              // (include Containers/UnrealString.h)
//   checkf(Expr, "plain message");             // a narrow message is printed as it is
//   verify(Expr);                              // Expr is evaluated in every build
//   checkNoEntry();

class FString;

namespace UE::Core::Private
{
[[noreturn]] void CheckFailed(const char* Expression, const char* File, int Line, const char* Message);
[[noreturn]] void CheckFailedText(const char* Expression, const char* File, int Line, const FString& Message);
[[noreturn]] inline void CheckFailedText(const char* Expression, const char* File, int Line,
                                         const char* Message)
{
	CheckFailed(Expression, File, Line, Message);
}

// The message of a failed checkf. The TCHAR form is a template so that
// FString is needed only where such a message is written.
template <typename... ArgTypes> const char* FormatCheckMessage(const char* Message, const ArgTypes&...)
{
	return Message;
}
template <typename StringType = FString, typename... ArgTypes>
StringType FormatCheckMessage(const char16_t* Format, const ArgTypes&... Args)
{
	return StringType::Printf(Format, Args...);
}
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
			::UE::Core::Private::CheckFailedText(                                                            \
			    #Expr, __FILE__, __LINE__,                                                                   \
			    ::UE::Core::Private::FormatCheckMessage(Format __VA_OPT__(, ) __VA_ARGS__));                 \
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
