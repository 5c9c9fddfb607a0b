/*
 * Turns a JSON object or a command-line switch into a checked fault, and keeps the faults that are
 * set until requests use them up. Both inputs end in FromJson, so defaults and limits are applied
 * in one place. The table hands out copies, and one mutex guards its list, its ids and the stop
 * flag. Wait sleeps on that same mutex until its time is over or Stop is called.
 */
#include "Faults.h"

#include <chrono>
#include <cstdlib>

namespace VandrelBackend
{
namespace
{
const char* ActionWord(EFaultAction Action)
{
	switch (Action)
	{
	case EFaultAction::Delay:
		return "delay";
	case EFaultAction::Hang:
		return "hang";
	case EFaultAction::Drop:
		return "drop";
	case EFaultAction::Cut:
		return "cut";
	case EFaultAction::Fail:
		return "fail";
	}
	return "fail";
}

std::optional<EFaultAction> ActionFromWord(const std::string& Word)
{
	// Matching goes through ActionWord, so each word is spelled once; a new action must be added
	// to this list as well to be accepted.
	for (EFaultAction Action :
	     {EFaultAction::Delay, EFaultAction::Hang, EFaultAction::Drop, EFaultAction::Cut, EFaultAction::Fail})
	{
		if (Word == ActionWord(Action))
		{
			return Action;
		}
	}
	return std::nullopt;
}
} // namespace

FJson FFault::Describe() const
{
	return FJson{{"id", Id},           {"route", Route},   {"action", ActionWord(Action)},
	             {"times", Times},     {"apply", bApply},  {"ms", Ms},
	             {"seconds", Seconds}, {"status", Status}, {"retry_after", RetryAfter}};
}

std::optional<FFault> FFault::FromJson(const FJson& Object, std::string& Error)
{
	if (!Object.is_object())
	{
		Error = "a fault is a JSON object";
		return std::nullopt;
	}
	FFault Fault;
	Fault.Route = StringOr(Object, "route");
	const std::optional<EFaultAction> Action = ActionFromWord(StringOr(Object, "action"));
	if (Fault.Route.empty() || !Action)
	{
		Error = "a fault names a route and an action (delay, hang, drop, cut or fail)";
		return std::nullopt;
	}
	Fault.Action = *Action;
	Fault.Times = static_cast<int>(IntegerOr(Object, "times", 1));
	// A missing apply means true, but one that is present and not a boolean means false.
	Fault.bApply = !Object.contains("apply") || (Object["apply"].is_boolean() && Object["apply"].get<bool>());
	Fault.Ms = IntegerOr(Object, "ms", 0);
	Fault.Seconds = NumberOr(Object, "seconds", 0.0);
	Fault.Status = static_cast<int>(IntegerOr(Object, "status", 503));
	Fault.RetryAfter = static_cast<int>(IntegerOr(Object, "retry_after", -1));
	if (Fault.Times < 0 || Fault.Ms < 0 || Fault.Seconds < 0.0 || Fault.Status < 100 || Fault.Status > 599)
	{
		Error = "a fault's times, ms and seconds are not negative and its status is one of HTTP's";
		return std::nullopt;
	}
	return Fault;
}

std::optional<FFault> FFault::FromSwitch(const std::string& Text, std::string& Error)
{
	FJson Object = FJson::object();
	size_t Start = 0;
	bool bFirst = true;
	// The bound includes the end of the text, so a trailing comma leads to one more, empty part,
	// which is refused for having no equals sign.
	while (Start <= Text.size())
	{
		const size_t Comma = Text.find(',', Start);
		const std::string Part =
		    Text.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start);
		const size_t Equals = Part.find('=');
		if (Equals == std::string::npos)
		{
			Error = "--fault " + Text + ": each part is name=value";
			return std::nullopt;
		}
		const std::string Name = Part.substr(0, Equals);
		const std::string Value = Part.substr(Equals + 1);
		// In route=drop,times=2 the first pair gives route and action, and the later ones are
		// fields by name.
		if (bFirst)
		{
			Object["route"] = Name;
			Object["action"] = Value;
		}
		else if (Name == "apply")
		{
			Object["apply"] = Value != "0" && Value != "false";
		}
		else if (Name == "seconds")
		{
			Object["seconds"] = std::atof(Value.c_str());
		}
		else
		{
			Object[Name] = std::atoll(Value.c_str());
		}
		bFirst = false;
		if (Comma == std::string::npos)
		{
			break;
		}
		Start = Comma + 1;
	}
	return FromJson(Object, Error);
}

int FFaultTable::Add(FFault Fault)
{
	std::lock_guard Lock(Mutex);
	Fault.Id = NextId++;
	Faults.push_back(Fault);
	return Fault.Id;
}

void FFaultTable::Clear()
{
	std::lock_guard Lock(Mutex);
	Faults.clear();
}

std::vector<FFault> FFaultTable::List() const
{
	std::lock_guard Lock(Mutex);
	return Faults;
}

std::optional<FFault> FFaultTable::Take(const std::string& Route)
{
	std::lock_guard Lock(Mutex);
	for (auto It = Faults.begin(); It != Faults.end(); ++It)
	{
		if (It->Route != Route)
		{
			continue;
		}
		FFault Taken = *It;
		// A fault on its last use is erased, not counted down, because 0 stands for unlimited use
		// and would keep it for good.
		if (It->Times == 1)
		{
			Faults.erase(It);
		}
		else if (It->Times > 1)
		{
			--It->Times;
		}
		return Taken;
	}
	return std::nullopt;
}

bool FFaultTable::Wait(double Seconds)
{
	std::unique_lock Lock(Mutex);
	if (Seconds <= 0.0)
	{
		Stopping.wait(Lock, [this] { return bStopping; });
		return false;
	}
	// The mutex is released while waiting, so other threads can still use the table. The result is
	// true only if the full time passed without a stop.
	return !Stopping.wait_for(Lock, std::chrono::duration<double>(Seconds), [this] { return bStopping; });
}

void FFaultTable::Stop()
{
	{
		std::lock_guard Lock(Mutex);
		// The flag is not reset, so a Wait that begins after Stop returns false at once.
		bStopping = true;
	}
	Stopping.notify_all();
}
} // namespace VandrelBackend
