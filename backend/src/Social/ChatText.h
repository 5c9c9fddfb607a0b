#pragma once

// The rules social-service holds a chat line to, each with its refusal word.

#include <string>

namespace VandrelBackend
{
namespace ChatText
{
constexpr long long LengthLimit = 500;

// The word of the first rule the body breaks, or empty. OutLength is its
// length in code points.
std::string Judge(const std::string& Body, long long& OutLength);
} // namespace ChatText
} // namespace VandrelBackend
