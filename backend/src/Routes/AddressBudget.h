#pragma once

// How often a store that asks for no credential may be written to (a failed
// sign-in counted, an account registered, a launcher's report kept): a budget
// per caller's address and one for every address together within a sliding
// window, so that no client, nor a crowd of addresses, can grow the database
// without bound. The budgets are the program's clock's, kept in memory: a
// restart forgets them, and moving the clock in a test moves their windows.

#include "Answer.h"

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace VandrelBackend
{
struct FCall;

struct FBudgetRule
{
	// Names the store, in the budget's books.
	const char* Store;
	long long PerAddress;
	long long InAll;
	long long WindowMs;
};

class FAddressBudgets
{
public:
	// Spends one write of Rule's store for Address at NowMs. False when either
	// budget is spent, with the whole seconds until one is free again.
	bool Spend(const FBudgetRule& Rule, const std::string& Address, long long NowMs,
	           long long& OutRetrySeconds);

private:
	struct FBook
	{
		// Every write in the window, oldest first, and each address's.
		std::deque<long long> All;
		std::map<std::string, std::deque<long long>> ByAddress;
	};

	std::mutex Mutex;
	std::map<std::string, FBook> Books;
};

// Spends one of the caller's writes to Rule's store; the refusal when it is
// spent (429 rate_limited with retry_after and Retry-After), nothing otherwise.
std::optional<FAnswer> SpendAnonymousWrite(FCall& Call, const FBudgetRule& Rule);
} // namespace VandrelBackend
