/*
 * Turns fault and chaos settings, given as JSON or as command-line text, into checked values, and
 * keeps the table that decides which request meets a fault. The switch readers build a JSON object
 * and hand it to the JSON readers, so both ways in share the same range checks. Take is where the
 * settings meet the requests: a fault set on the route comes first, and chaos draws only when
 * there is none. Take only picks the fault; carrying it out is left to its caller, for which Wait
 * offers a pause that Stop can end. One mutex guards the faults, the chaos settings, the random
 * stream and the stop flag.
 */
#include "Faults.h"

#include <chrono>
#include <cstdlib>
#include <iterator>

namespace VandrelBackend
{
namespace
{
// Every action once: its word and whether its answer is lost (hang, drop and
// cut never deliver the answer; delay and fail do).
struct FActionRow
{
	EFaultAction Action;
	const char* Word;
	bool bLosesAnswer;
};
constexpr FActionRow ActionRows[] = {
    {EFaultAction::Delay, "delay", false}, {EFaultAction::Hang, "hang", true},
    {EFaultAction::Drop, "drop", true},    {EFaultAction::Cut, "cut", true},
    {EFaultAction::Fail, "fail", false},
};

// The reference points into the constant table, so a row and its word stay valid for the whole
// run.
const FActionRow& RowOf(EFaultAction Action)
{
	for (const FActionRow& Row : ActionRows)
	{
		if (Row.Action == Action)
		{
			return Row;
		}
	}
	// A value outside the enumeration reads as fail, the last row.
	return ActionRows[std::size(ActionRows) - 1];
}

// "delay, hang, drop, cut or fail"
std::string ActionWords()
{
	std::string Words;
	const size_t Count = std::size(ActionRows);
	for (size_t Index = 0; Index < Count; ++Index)
	{
		Words += (Index == 0 ? "" : Index + 1 == Count ? " or " : ", ") + std::string(ActionRows[Index].Word);
	}
	return Words;
}
} // namespace

const char* FaultActionWord(EFaultAction Action)
{
	return RowOf(Action).Word;
}

// The match is exact: "Drop" names no action.
std::optional<EFaultAction> FaultActionFromWord(const std::string& Word)
{
	for (const FActionRow& Row : ActionRows)
	{
		if (Word == Row.Word)
		{
			return Row.Action;
		}
	}
	return std::nullopt;
}

bool FaultLosesAnswer(EFaultAction Action)
{
	return RowOf(Action).bLosesAnswer;
}

FJson FFault::Describe() const
{
	return FJson{{"id", Id},           {"route", Route},   {"action", FaultActionWord(Action)},
	             {"times", Times},     {"apply", bApply},  {"ms", Ms},
	             {"seconds", Seconds}, {"status", Status}, {"retry_after", RetryAfter},
	             {"reason", Reason},   {"body", Body}};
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
	const std::optional<EFaultAction> Action = FaultActionFromWord(StringOr(Object, "action"));
	if (Fault.Route.empty() || !Action)
	{
		Error = "a fault names a route and an action (" + ActionWords() + ")";
		return std::nullopt;
	}
	Fault.Action = *Action;
	Fault.Times = static_cast<int>(IntegerOr(Object, "times", 1));
	// Left out, it means true; present but not a boolean, it reads as false. FromSwitch therefore
	// turns its text into a real boolean first.
	Fault.bApply = !Object.contains("apply") || (Object["apply"].is_boolean() && Object["apply"].get<bool>());
	Fault.Ms = IntegerOr(Object, "ms", 0);
	Fault.Seconds = NumberOr(Object, "seconds", 0.0);
	Fault.Status = static_cast<int>(IntegerOr(Object, "status", 503));
	// -1 stands for no Retry-After, which leaves 0 free as a value to send.
	Fault.RetryAfter = static_cast<int>(IntegerOr(Object, "retry_after", -1));
	Fault.Reason = StringOr(Object, "reason");
	if (Object.contains("body"))
	{
		// Reason and body each replace the sentence of a fail, so only one can be given. Body
		// stays null unless it is set here, which keeps "no body" apart from an empty object.
		if (!Object["body"].is_object() || !Fault.Reason.empty())
		{
			Error = "a fault's body is a JSON object, and a fault has a reason or a body, not both";
			return std::nullopt;
		}
		Fault.Body = Object["body"];
	}
	// An empty reason passes, as it holds no character outside the set.
	if (Fault.Reason.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
	{
		Error = "a fault's reason is a word of lower-case letters, digits and underscores";
		return std::nullopt;
	}
	// Zero is allowed for all three: times 0 is a fault without a limit, and seconds 0 a hang
	// until the program stops.
	if (Fault.Times < 0 || Fault.Ms < 0 || Fault.Seconds < 0.0 || Fault.Status < 100 || Fault.Status > 599)
	{
		Error = "a fault's times, ms and seconds are not negative and its status is one of HTTP's";
		return std::nullopt;
	}
	return Fault;
}

// The first part is read by position, the later ones by name.
// "telemetry.events=drop,times=2,apply=0" becomes
// {"route":"telemetry.events","action":"drop","times":2,"apply":false}, which FromJson then
// checks.
std::optional<FFault> FFault::FromSwitch(const std::string& Text, std::string& Error)
{
	FJson Object = FJson::object();
	size_t Start = 0;
	bool bFirst = true;
	// The equal case matters: after a trailing comma Start is the text's length, and one more,
	// empty, part is read and refused for having no "=". An empty text is refused the same way.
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
		if (bFirst)
		{
			Object["route"] = Name;
			Object["action"] = Value;
		}
		else if (Name == "apply")
		{
			Object["apply"] = Value != "0" && Value != "false";
		}
		else if (Name == "reason")
		{
			Object["reason"] = Value;
		}
		else if (Name == "seconds")
		{
			Object["seconds"] = std::atof(Value.c_str());
		}
		else
		{
			// The remaining names carry whole numbers. A body cannot be given this way: it would
			// arrive as a number, and FromJson wants an object.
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

// Ids count up from 1 and go on after Clear, so an id is not handed out twice. The new fault goes
// to the end, behind earlier ones on the same route.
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

// Returns a copy, so the caller can walk it without the lock while requests use up the table.
std::vector<FFault> FFaultTable::List() const
{
	std::lock_guard Lock(Mutex);
	return Faults;
}

FJson FChaos::Describe() const
{
	return FJson{{"seed", Seed}, {"rate", Rate}, {"hang_seconds", HangSeconds}};
}

std::optional<FChaos> FChaos::FromJson(const FJson& Object, std::string& Error)
{
	// The unsigned test refuses -1 and 1.5 alike, as well as a seed given as text.
	if (!Object.is_object() || !Object.contains("seed") || !Object["seed"].is_number_unsigned())
	{
		Error = "chaos needs {\"seed\": N} with N a whole number of 0 or more";
		return std::nullopt;
	}
	FChaos Chaos;
	Chaos.Seed = Object["seed"].get<std::uint64_t>();
	if (Object.contains("rate"))
	{
		// Written as "not within" because a NaN fails every comparison: "rate=nan" gets through
		// strtod in FromSwitch and is stopped here.
		if (!Object["rate"].is_number() || !(Object["rate"].get<double>() >= 0.0) ||
		    !(Object["rate"].get<double>() <= 1.0))
		{
			Error = "chaos's rate is a number from 0 to 1";
			return std::nullopt;
		}
		Chaos.Rate = Object["rate"].get<double>();
	}
	if (Object.contains("hang_seconds"))
	{
		// 0 is refused because a hang of 0 seconds would last until the program stops.
		if (!Object["hang_seconds"].is_number() || !(Object["hang_seconds"].get<double>() > 0.0))
		{
			Error = "chaos's hang_seconds is a number above 0";
			return std::nullopt;
		}
		Chaos.HangSeconds = Object["hang_seconds"].get<double>();
	}
	return Chaos;
}

// "42,rate=0.5,hang=2" becomes {"seed":42,"rate":0.5,"hang_seconds":2.0}. Unlike a fault's switch,
// this one refuses names it does not know and numbers with text after them.
std::optional<FChaos> FChaos::FromSwitch(const std::string& Text, std::string& Error)
{
	FJson Object = FJson::object();
	size_t Start = 0;
	bool bFirst = true;
	while (true)
	{
		const size_t Comma = Text.find(',', Start);
		const std::string Part =
		    Text.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start);
		const size_t Equals = Part.find('=');
		const std::string Name = bFirst ? "seed" : Part.substr(0, Equals);
		// Without "=" the whole part is the name and the value is empty, so "rate" alone is
		// refused below as not a number.
		const std::string Value = bFirst                        ? Part
		                          : Equals == std::string::npos ? std::string()
		                                                        : Part.substr(Equals + 1);
		char* End = nullptr;
		if (bFirst)
		{
			const unsigned long long Seed = std::strtoull(Value.c_str(), &End, 10);
			// strtoull takes "-1" and wraps it to the largest 64-bit number, hence the test for
			// the sign. The test of End refuses "12x".
			if (Value.empty() || *End != '\0' || Value[0] == '-')
			{
				Error = "--chaos " + Text + ": the seed comes first, a whole number";
				return std::nullopt;
			}
			Object["seed"] = static_cast<std::uint64_t>(Seed);
		}
		else if (Name == "rate" || Name == "hang")
		{
			const double Number = std::strtod(Value.c_str(), &End);
			if (Value.empty() || *End != '\0')
			{
				Error = "--chaos " + Text + ": " + Name + " is a number";
				return std::nullopt;
			}
			Object[Name == "rate" ? "rate" : "hang_seconds"] = Number;
		}
		else
		{
			Error = "--chaos " + Text + ": it takes rate= and hang=, not " + Name;
			return std::nullopt;
		}
		bFirst = false;
		if (Comma == std::string::npos)
		{
			break;
		}
		Start = Comma + 1;
	}
	std::optional<FChaos> Chaos = FromJson(Object, Error);
	if (!Chaos)
	{
		Error = "--chaos " + Text + ": " + Error;
	}
	return Chaos;
}

// Starts the stream over even when the seed is the same, so setting chaos again replays the run
// from its first draw. Sharing Take's lock keeps a request from drawing between the steps.
void FFaultTable::SetChaos(const FChaos& NewChaos)
{
	std::lock_guard Lock(Mutex);
	Chaos = NewChaos;
	ChaosStream.seed(NewChaos.Seed);
	ChaosServed = 0;
}

// Leaves ChaosServed as it is, so the count can still be read after chaos is off; the next
// SetChaos sets it to 0.
void FFaultTable::ClearChaos()
{
	std::lock_guard Lock(Mutex);
	Chaos.reset();
}

std::optional<FChaos> FFaultTable::GetChaos() const
{
	std::lock_guard Lock(Mutex);
	return Chaos;
}

long long FFaultTable::GetChaosServed() const
{
	std::lock_guard Lock(Mutex);
	return ChaosServed;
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
		// Copied before the table changes, since erase makes It invalid. With times 2 the first
		// call returns the fault and leaves 1, and the second returns it and removes it. Times 0
		// matches neither branch and stays, hiding any later fault on the same route.
		FFault Taken = *It;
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
	// Test routes leave before anything is drawn, so reading the clock or the chaos state in the
	// middle of a run does not shift the faults that follow.
	if (!Chaos || Route.rfind("test.", 0) == 0)
	{
		return std::nullopt;
	}
	// Each request draws the same three numbers, so a run is replayed by its seed.
	const double Draw = std::uniform_real_distribution<double>(0.0, 1.0)(ChaosStream);
	const int Kind = static_cast<int>(ChaosStream() % 6);
	const int Variant = static_cast<int>(ChaosStream() % 4);
	// Tested only after all three draws, so a spared request uses up as much of the stream as one
	// that is hit. Returning earlier would make later faults depend on the rate.
	if (!(Draw < Chaos->Rate))
	{
		return std::nullopt;
	}
	// Its Id stays 0, which no fault in the table has.
	FFault Drawn;
	Drawn.Route = Route;
	// An odd Variant means carried out. Hang and cut keep this; the two drops set their own.
	Drawn.bApply = Variant % 2 == 1;
	switch (Kind)
	{
	case 0:
		Drawn.Action = EFaultAction::Drop;
		Drawn.bApply = false;
		break;
	case 1:
		Drawn.Action = EFaultAction::Drop;
		Drawn.bApply = true;
		break;
	case 2:
		Drawn.Action = EFaultAction::Hang;
		Drawn.Seconds = Chaos->HangSeconds;
		break;
	case 3:
		Drawn.Action = EFaultAction::Cut;
		break;
	default:
		Drawn.Action = EFaultAction::Fail;
		// Variants 0, 1, 2 and 3 give 500, 502, 503 and 504, stepping over 501. Kinds 4 and 5 both
		// come here, so a fail is as likely as a drop.
		Drawn.Status = 500 + (Variant == 0 ? 0 : Variant + 1);
		break;
	}
	++ChaosServed;
	return Drawn;
}

// The mutex is released while waiting, so other requests can still use the table. The flag is
// tested before sleeping and at each wake-up: a stray wake-up does not end the wait, and a call
// after Stop returns false at once.
bool FFaultTable::Wait(double Seconds)
{
	std::unique_lock Lock(Mutex);
	if (Seconds <= 0.0)
	{
		Stopping.wait(Lock, [this] { return bStopping; });
		return false;
	}
	return !Stopping.wait_for(Lock, std::chrono::duration<double>(Seconds), [this] { return bStopping; });
}

// The flag is set under the mutex so that a waiter cannot test it, miss the change and then sleep
// through the notice. The inner block lets go of the lock first, so woken threads can take it.
void FFaultTable::Stop()
{
	{
		std::lock_guard Lock(Mutex);
		bStopping = true;
	}
	Stopping.notify_all();
}
} // namespace VandrelBackend
