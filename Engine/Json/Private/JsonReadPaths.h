#pragma once

#include "Dom/JsonValue.h"
#include "Serialization/JsonSerializer.h"

#include <string>

// The reader's two ways through a document, both on simdjson. The on-demand
// walk reads the text straight from its structural index and is the one every
// read tries first; the tape's way (simdjson's DOM, then a walk over its tape)
// reads or refuses whatever the first leaves, and names the fault. Whatever
// the first accepts the second must accept as the same DOM (the reader's fuzz
// target checks it).
namespace JsonReadPaths
{
// An object or array, or null (and nothing said) when the text is refused,
// nests deeper than MaxDepth or holds what only the tape's way reads (a
// number beyond 64 bits, a scalar as the whole document).
TSharedPtr<FJsonValue> OnDemand(const std::string& Utf8, int32 MaxDepth);
// The value, or null with the reason in OutError.
TSharedPtr<FJsonValue> Tape(const std::string& Utf8, const FJsonReaderLimits& Limits, FString& OutError);
} // namespace JsonReadPaths
