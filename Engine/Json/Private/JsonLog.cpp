#include "JsonLog.h"

#if __has_include("Logging/LogMacros.h")
#include "Logging/LogMacros.h"

DEFINE_LOG_CATEGORY_STATIC(LogJson, Log, All);

void JsonLogError(const FString& Message)
{
	UE_LOG(LogJson, Error, TEXT("%s"), *Message);
}
#else
#include <cstdio>

void JsonLogError(const FString& Message)
{
	std::fprintf(stderr, "LogJson: Error: %s\n", Message.ToUtf8().c_str());
}
#endif
