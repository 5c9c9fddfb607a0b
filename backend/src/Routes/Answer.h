#pragma once

// What a route answers: a status, headers and a body. The refusal shapes are
// the services' own: {"detail":{"reason":<word>,...}} for a refusal with a word,
// {"detail":"<sentence>"} for one without, and the validation list
// {"detail":[{"type","loc","msg"}]} for a request whose body does not fit.

#include "Json.h"

#include <string>
#include <utility>
#include <vector>

namespace VandrelBackend
{
struct FAnswer
{
	int Status = 200;
	std::string ContentType = "application/json";
	std::string Body;
	std::vector<std::pair<std::string, std::string>> Headers;
	// A refusal normally undoes what its handler wrote; this one keeps it (a
	// failed sign-in is counted for the rate limit).
	bool bKeepWrites = false;
	// A refusal whose ruling the same request may change later is not kept
	// under its key: the next send under that key is ruled afresh.
	bool bRuledAfresh = false;

	static FAnswer Json(int Status, const FJson& Body);
	static FAnswer NoContent() { return FAnswer{204, std::string(), std::string(), {}, false, false}; }
	// {"detail":{"reason":Reason, <Extra's members>...}}
	static FAnswer Refusal(int Status, const std::string& Reason, const FJson& Extra = FJson::object());
	// {"detail":Sentence}
	static FAnswer Sentence(int Status, const std::string& Sentence);

	FAnswer& WithHeader(std::string Name, std::string Value)
	{
		Headers.emplace_back(std::move(Name), std::move(Value));
		return *this;
	}
};

// Reads the members of a request body by their types, collecting every problem
// into one validation answer (422), as the services report them.
class FBodyReader
{
public:
	explicit FBodyReader(const FJson* Body);

	std::string String(const char* Key);
	std::optional<std::string> OptionalString(const char* Key);
	// A string or JSON null (both present).
	std::optional<std::string> StringOrNull(const char* Key);
	long long Integer(const char* Key);
	std::optional<long long> OptionalInteger(const char* Key);
	bool Boolean(const char* Key);
	double Number(const char* Key);
	const FJson& Object(const char* Key);
	const FJson& Array(const char* Key);
	bool Has(const char* Key) const;

	// A problem of the caller's own finding, at body.<Key>.
	void Problem(const std::string& Key, const std::string& Type, const std::string& Message);
	void ProblemAt(FJson Location, const std::string& Type, const std::string& Message);

	bool Failed() const { return !Problems.empty(); }
	FAnswer Answer() const;

private:
	const FJson* Find(const char* Key, bool bRequired);

	const FJson* Body;
	FJson Problems = FJson::array();
};
} // namespace VandrelBackend
