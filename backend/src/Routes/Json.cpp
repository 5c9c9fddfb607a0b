/*
 * Parses and writes JSON, and reads single members without throwing. The fallback readers suit
 * data whose shape is not guaranteed: anything missing or of another type gives the caller's
 * fallback. IsWholeNumber is the shared test for what fits a long long, used here by IntegerOr and
 * by the body reader for strict integers.
 */
#include "Json.h"

#include <climits>
#include <cmath>

namespace VandrelBackend
{
namespace
{
// A whole double that a long long holds: from -2^63 up to, not including, 2^63.
bool FitsWhole(double Number)
{
	return Number >= -9223372036854775808.0 && Number < 9223372036854775808.0;
}
} // namespace

std::optional<FJson> ParseJson(const std::string& Text)
{
	// With exceptions off, the parser marks bad text as a discarded value instead of throwing.
	FJson Value = FJson::parse(Text, nullptr, false);
	if (Value.is_discarded())
	{
		return std::nullopt;
	}
	return Value;
}

std::string WriteJson(const FJson& Value)
{
	return Value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string StringOr(const FJson& Object, const char* Key, const std::string& Fallback)
{
	if (!Object.is_object())
	{
		return Fallback;
	}
	const auto Found = Object.find(Key);
	return Found != Object.end() && Found->is_string() ? Found->get<std::string>() : Fallback;
}

long long IntegerOr(const FJson& Object, const char* Key, long long Fallback)
{
	if (!Object.is_object())
	{
		return Fallback;
	}
	const auto Found = Object.find(Key);
	if (Found == Object.end() || !Found->is_number())
	{
		return Fallback;
	}
	if (Found->is_number_float())
	{
		// Cuts toward zero, so 3.9 gives 3 and -3.9 gives -3. The range is checked before the
		// cast, which is undefined for a double that does not fit.
		const double Value = std::trunc(Found->get<double>());
		return std::isfinite(Value) && FitsWhole(Value) ? static_cast<long long>(Value) : Fallback;
	}
	return IsWholeNumber(*Found) ? Found->get<long long>() : Fallback;
}

double NumberOr(const FJson& Object, const char* Key, double Fallback)
{
	if (!Object.is_object())
	{
		return Fallback;
	}
	const auto Found = Object.find(Key);
	return Found != Object.end() && Found->is_number() ? Found->get<double>() : Fallback;
}

bool IsWholeNumber(const FJson& Value)
{
	// Must come before the signed test, since the library's is_number_integer is also true for
	// unsigned values, and those above LLONG_MAX would pass.
	if (Value.is_number_unsigned())
	{
		return Value.get<unsigned long long>() <= static_cast<unsigned long long>(LLONG_MAX);
	}
	if (Value.is_number_integer())
	{
		return true;
	}
	if (!Value.is_number_float())
	{
		return false;
	}
	const double Number = Value.get<double>();
	return std::isfinite(Number) && std::trunc(Number) == Number && FitsWhole(Number);
}
} // namespace VandrelBackend
