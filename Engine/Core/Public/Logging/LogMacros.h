#pragma once

#include "Containers/UnrealString.h"
#include "Logging/LogCategory.h"

#include <type_traits>

// UE_LOG(Category, Verbosity, TEXT("format"), args...) formats with
// FString::Printf and hands the line to GLog, unless the category suppresses the
// verbosity; then the arguments are not evaluated. Lines above the category's
// compile-time verbosity are compiled out. A Fatal line is written, the log is
// flushed and the process aborts. Callable from any thread.
#define UE_LOG(CategoryName, Verbosity, Format, ...)                                                         \
	do                                                                                                       \
	{                                                                                                        \
		if constexpr ((ELogVerbosity::Verbosity & ELogVerbosity::VerbosityMask) <=                           \
		              std::remove_reference_t<decltype(CategoryName)>::CompileTimeVerbosity)                 \
		{                                                                                                    \
			if (!CategoryName.IsSuppressed(ELogVerbosity::Verbosity))                                        \
			{                                                                                                \
				::Vandrel::Log::Write(CategoryName, ELogVerbosity::Verbosity,                                \
				                      FString::Printf(Format __VA_OPT__(, ) __VA_ARGS__));                   \
			}                                                                                                \
		}                                                                                                    \
	} while (false)

// UE_LOG when Condition holds; the condition is evaluated first and only once.
#define UE_CLOG(Condition, CategoryName, Verbosity, Format, ...)                                             \
	do                                                                                                       \
	{                                                                                                        \
		if (Condition)                                                                                       \
		{                                                                                                    \
			UE_LOG(CategoryName, Verbosity, Format __VA_OPT__(, ) __VA_ARGS__);                              \
		}                                                                                                    \
	} while (false)

// Whether a UE_LOG line of this verbosity would be written now.
#define UE_LOG_ACTIVE(CategoryName, Verbosity)                                                               \
	(((ELogVerbosity::Verbosity & ELogVerbosity::VerbosityMask) <=                                           \
	  std::remove_reference_t<decltype(CategoryName)>::CompileTimeVerbosity) &&                              \
	 !CategoryName.IsSuppressed(ELogVerbosity::Verbosity))

namespace Vandrel::Log
{
// Sends one line to GLog (aborting after a Fatal line). Used by UE_LOG.
void Write(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity, const FString& Message);
} // namespace Vandrel::Log
