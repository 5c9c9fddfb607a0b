#pragma once

// Every body this program writes keeps its members in the order they were
// added: several contracts fix the order of members.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace VandrelBackend
{
using FJson = nlohmann::ordered_json;

// The text as JSON, or nothing when it is not JSON (never throws).
std::optional<FJson> ParseJson(const std::string& Text);

// Condensed text, with invalid UTF-8 replaced rather than refused.
std::string WriteJson(const FJson& Value);

// Readers that answer a fallback instead of throwing on a missing member or a
// member of another type.
std::string StringOr(const FJson& Object, const char* Key, const std::string& Fallback = std::string());
long long IntegerOr(const FJson& Object, const char* Key, long long Fallback);
double NumberOr(const FJson& Object, const char* Key, double Fallback);
// A whole number within a long long's range (a float such as 3.0 counts).
bool IsWholeNumber(const FJson& Value);
} // namespace VandrelBackend
