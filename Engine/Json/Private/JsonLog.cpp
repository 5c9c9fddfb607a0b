/*
 * Logs finished messages under LogJson, through "%s" so that percent signs in them stay plain
 * text.
 */
#include "JsonLog.h"

#include "Logging/LogMacros.h"

DEFINE_LOG_CATEGORY_STATIC(LogJson, Log, All);

void JsonLogError(const FString& Message)
{
	UE_LOG(LogJson, Error, TEXT("%s"), *Message);
}

void JsonLogWarning(const FString& Message)
{
	UE_LOG(LogJson, Warning, TEXT("%s"), *Message);
}
