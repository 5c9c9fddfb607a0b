/*
 * Counts writes in a sliding window and refuses those past a limit. Under one mutex, Spend keeps a
 * book of write times per store, drops the expired ones, tests the address's own limit and then
 * the shared one, and records the new time only when both allow it. SpendAnonymousWrite feeds it
 * the caller's address and the program's clock, and turns a refusal into a 429 answer.
 */
#include "AddressBudget.h"

#include "Backend.h"

#include <httplib.h>

#include <algorithm>

namespace VandrelBackend
{
namespace
{
void Forget(std::deque<long long>& Times, long long Since)
{
	while (!Times.empty() && Times.front() <= Since)
	{
		Times.pop_front();
	}
}

long long SecondsUntilFree(const std::deque<long long>& Times, long long WindowMs, long long NowMs)
{
	// Rounds up to whole seconds and answers at least 1: with 500 ms left, 1499 / 1000 gives 1;
	// with 1001 ms left, 2000 / 1000 gives 2.
	return std::max(1LL, (Times.front() + WindowMs - NowMs + 999) / 1000);
}
} // namespace

bool FAddressBudgets::Spend(const FBudgetRule& Rule, const std::string& Address, long long NowMs,
                            long long& OutRetrySeconds)
{
	std::lock_guard Lock(Mutex);
	FBook& Book = Books[Rule.Store];
	const long long Since = NowMs - Rule.WindowMs;
	Forget(Book.All, Since);
	// An address whose window has emptied is forgotten whole, so the books hold
	// at most as many addresses as the budget for all of them allows writes.
	for (auto It = Book.ByAddress.begin(); It != Book.ByAddress.end();)
	{
		Forget(It->second, Since);
		It = It->second.empty() ? Book.ByAddress.erase(It) : std::next(It);
	}
	std::deque<long long>& Own = Book.ByAddress[Address];
	if (static_cast<long long>(Own.size()) >= Rule.PerAddress)
	{
		OutRetrySeconds = SecondsUntilFree(Own, Rule.WindowMs, NowMs);
		return false;
	}
	if (static_cast<long long>(Book.All.size()) >= Rule.InAll)
	{
		OutRetrySeconds = SecondsUntilFree(Book.All, Rule.WindowMs, NowMs);
		// Looking up a new address above made an empty entry for it; a refused write must not
		// leave that entry behind.
		if (Own.empty())
		{
			Book.ByAddress.erase(Address);
		}
		return false;
	}
	Own.push_back(NowMs);
	Book.All.push_back(NowMs);
	return true;
}

std::optional<FAnswer> SpendAnonymousWrite(FCall& Call, const FBudgetRule& Rule)
{
	long long Seconds = 0;
	if (Call.Backend.GetBudgets().Spend(Rule, Call.Request.remote_addr, Call.Backend.GetClock().NowMs(),
	                                    Seconds))
	{
		return std::nullopt;
	}
	return FAnswer::Refusal(429, "rate_limited", FJson{{"retry_after", Seconds}})
	    .WithHeader("Retry-After", std::to_string(Seconds));
}
} // namespace VandrelBackend
