#pragma once

// Secrets are made with the operating system's random source (through OpenSSL)
// and stored only as digests: a copy of the database names no usable token,
// ticket or password.

#include <optional>
#include <string>

namespace VandrelBackend
{
namespace Secrets
{
// 32 random bytes as 43 characters of URL-safe Base64 without padding.
std::string NewToken();
// Lower-case hex SHA-256 of the text.
std::string Digest(const std::string& Text);
// "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>".
std::string HashPassword(const std::string& Password);
bool CheckPassword(const std::string& Password, const std::string& Stored);
// Compares without an early exit.
bool SameText(const std::string& A, const std::string& B);
} // namespace Secrets
} // namespace VandrelBackend
