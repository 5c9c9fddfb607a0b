#include "Json.h"

#include <cmath>

namespace VandrelBackend
{
std::optional<FJson> ParseJson(const std::string& Text)
{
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
		const double Value = Found->get<double>();
		return std::isfinite(Value) ? static_cast<long long>(std::trunc(Value)) : Fallback;
	}
	return Found->get<long long>();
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
	if (Value.is_number_integer())
	{
		return true;
	}
	if (!Value.is_number_float())
	{
		return false;
	}
	const double Number = Value.get<double>();
	return std::isfinite(Number) && std::trunc(Number) == Number;
}
} // namespace VandrelBackend
