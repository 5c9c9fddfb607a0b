/*
 * Builds the JSON answers of the routes and reads typed members out of a request body.
 * FBodyReader's readers go through Find and never throw on a missing or wrongly typed member: they
 * note a problem and return an empty value. A handler therefore reads all it needs first, then
 * asks Failed and returns Answer, so the client learns of every problem at once.
 */
#include "Answer.h"

namespace VandrelBackend
{
namespace
{
const FJson& Null()
{
	// Static, because Object and Array return a reference to it that must outlive their call.
	static const FJson Value;
	return Value;
}
} // namespace

FAnswer FAnswer::Json(int Status, const FJson& Body)
{
	return FAnswer{Status, "application/json", WriteJson(Body), {}, false, false};
}

FAnswer FAnswer::Refusal(int Status, const std::string& Reason, const FJson& Extra)
{
	FJson Detail = FJson::object();
	Detail["reason"] = Reason;
	if (Extra.is_object())
	{
		// Copied after the reason and in Extra's own order, so a member of Extra that is itself
		// named "reason" would replace the word.
		for (auto Member = Extra.begin(); Member != Extra.end(); ++Member)
		{
			Detail[Member.key()] = Member.value();
		}
	}
	return Json(Status, FJson{{"detail", Detail}});
}

FAnswer FAnswer::Sentence(int Status, const std::string& Sentence)
{
	return Json(Status, FJson{{"detail", Sentence}});
}

FBodyReader::FBodyReader(const FJson* InBody) : Body(InBody)
{
	if (Body == nullptr || !Body->is_object())
	{
		ProblemAt(FJson::array({"body"}), "model_attributes_type", "Input should be a valid dictionary");
		// From here on Find returns null without noting anything, so a body that is no object
		// yields this one problem and not a "missing" for each member.
		Body = nullptr;
	}
}

const FJson* FBodyReader::Find(const char* Key, bool bRequired)
{
	if (Body == nullptr)
	{
		return nullptr;
	}
	const auto Found = Body->find(Key);
	if (Found == Body->end())
	{
		if (bRequired)
		{
			Problem(Key, "missing", "Field required");
		}
		return nullptr;
	}
	return &*Found;
}

bool FBodyReader::Has(const char* Key) const
{
	return Body != nullptr && Body->contains(Key);
}

std::string FBodyReader::String(const char* Key)
{
	const FJson* Value = Find(Key, true);
	if (Value != nullptr && !Value->is_string())
	{
		Problem(Key, "string_type", "Input should be a valid string");
		return std::string();
	}
	return Value != nullptr ? Value->get<std::string>() : std::string();
}

// An absent member is no problem, but one that is present as JSON null is: it is not a string.
// StringOrNull is the opposite, as it demands the member and accepts null.
std::optional<std::string> FBodyReader::OptionalString(const char* Key)
{
	const FJson* Value = Find(Key, false);
	if (Value == nullptr)
	{
		return std::nullopt;
	}
	if (!Value->is_string())
	{
		Problem(Key, "string_type", "Input should be a valid string");
		return std::nullopt;
	}
	return Value->get<std::string>();
}

std::optional<std::string> FBodyReader::StringOrNull(const char* Key)
{
	const FJson* Value = Find(Key, true);
	if (Value == nullptr || Value->is_null())
	{
		return std::nullopt;
	}
	if (!Value->is_string())
	{
		Problem(Key, "string_type", "Input should be a valid string");
		return std::nullopt;
	}
	return Value->get<std::string>();
}

long long FBodyReader::Integer(const char* Key)
{
	const FJson* Value = Find(Key, true);
	if (Value == nullptr)
	{
		return 0;
	}
	if (!IsWholeNumber(*Value) || Value->is_boolean())
	{
		Problem(Key, "int_type", "Input should be a valid integer");
		return 0;
	}
	// A float gets here only when it is whole and in range, so 3.0 reads as 3 and the cast loses
	// nothing; 3.5 was refused above.
	return Value->is_number_float() ? static_cast<long long>(Value->get<double>()) : Value->get<long long>();
}

std::optional<long long> FBodyReader::OptionalInteger(const char* Key)
{
	// Only absence is excused. A member that is present goes through Integer, so a null or a
	// string is a problem, and the result is then 0 rather than nothing.
	if (!Has(Key))
	{
		return std::nullopt;
	}
	return Integer(Key);
}

bool FBodyReader::Boolean(const char* Key)
{
	const FJson* Value = Find(Key, true);
	if (Value != nullptr && !Value->is_boolean())
	{
		Problem(Key, "bool_type", "Input should be a valid boolean");
		return false;
	}
	return Value != nullptr && Value->get<bool>();
}

double FBodyReader::Number(const char* Key)
{
	const FJson* Value = Find(Key, true);
	if (Value != nullptr && !Value->is_number())
	{
		Problem(Key, "float_type", "Input should be a valid number");
		return 0.0;
	}
	return Value != nullptr ? Value->get<double>() : 0.0;
}

// The result points into the request body and must not outlive it. On a problem it is a JSON null,
// which has no members to find.
const FJson& FBodyReader::Object(const char* Key)
{
	const FJson* Value = Find(Key, true);
	if (Value != nullptr && !Value->is_object())
	{
		Problem(Key, "dict_type", "Input should be a valid dictionary");
		return Null();
	}
	return Value != nullptr ? *Value : Null();
}

const FJson& FBodyReader::Array(const char* Key)
{
	const FJson* Value = Find(Key, true);
	if (Value != nullptr && !Value->is_array())
	{
		Problem(Key, "list_type", "Input should be a valid list");
		return Null();
	}
	return Value != nullptr ? *Value : Null();
}

void FBodyReader::Problem(const std::string& Key, const std::string& Type, const std::string& Message)
{
	ProblemAt(FJson::array({"body", Key}), Type, Message);
}

void FBodyReader::ProblemAt(FJson Location, const std::string& Type, const std::string& Message)
{
	Problems.push_back(FJson{{"type", Type}, {"loc", std::move(Location)}, {"msg", Message}});
}

FAnswer FBodyReader::Answer() const
{
	return FAnswer::Json(422, FJson{{"detail", Problems}});
}
} // namespace VandrelBackend
