/*
 * Finds the route that serves a request by comparing its path, segment by segment, with the
 * registered templates. Match walks the whole table, lets Fits collect the placeholder values, and
 * keeps the candidate with the most literal segments. The pointers it returns lead into the
 * table's vector, so routes must not be added while one is in use.
 */
#include "Route.h"

namespace VandrelBackend
{
namespace
{
std::vector<std::string> Split(const std::string& Path)
{
	std::vector<std::string> Parts;
	size_t Start = 0;
	while (Start <= Path.size())
	{
		const size_t Slash = Path.find('/', Start);
		const size_t End = Slash == std::string::npos ? Path.size() : Slash;
		if (End > Start)
		{
			Parts.push_back(Path.substr(Start, End - Start));
		}
		if (Slash == std::string::npos)
		{
			break;
		}
		Start = Slash + 1;
	}
	return Parts;
}

bool Fits(const std::string& Template, const std::string& Path, std::vector<std::string>& OutParams)
{
	const std::vector<std::string> Want = Split(Template);
	const std::vector<std::string> Have = Split(Path);
	// A trailing slash is a different path, as the services route it.
	if (Want.size() != Have.size() || (Path.size() > 1 && Path.back() == '/'))
	{
		return false;
	}
	std::vector<std::string> Params;
	for (size_t Index = 0; Index < Want.size(); ++Index)
	{
		// Needs at least one character between the braces; a bare "{}" is compared as literal
		// text.
		if (Want[Index].size() > 2 && Want[Index].front() == '{' && Want[Index].back() == '}')
		{
			Params.push_back(Have[Index]);
		}
		else if (Want[Index] != Have[Index])
		{
			return false;
		}
	}
	// Handed over only on a full match, so a failed attempt leaves the caller's list as it was.
	OutParams = std::move(Params);
	return true;
}
} // namespace

void FRouteTable::Add(FRoute Route)
{
	Routes.push_back(std::move(Route));
}

const FRoute* FRouteTable::Match(const std::string& Service, const std::string& Method,
                                 const std::string& Path, std::vector<std::string>& OutParams,
                                 bool& bOutPathKnown) const
{
	bOutPathKnown = false;
	// Literal segments win over placeholders: /chat/channels/zone/{region}
	// before /chat/channels/{channel}/... of the same length.
	const FRoute* Best = nullptr;
	size_t BestLiterals = 0;
	for (const FRoute& Route : Routes)
	{
		std::vector<std::string> Params;
		if (Route.Service != Service || !Fits(Route.Path, Path, Params))
		{
			continue;
		}
		bOutPathKnown = true;
		if (Route.Method != Method)
		{
			continue;
		}
		// Counted before Params is moved away below. For /a/b the template /a/b has 2 literals and
		// /a/{x} has 2 - 1 = 1, so the first wins; on a tie the route added earlier stays.
		const size_t Literals = Split(Route.Path).size() - Params.size();
		if (Best == nullptr || Literals > BestLiterals)
		{
			Best = &Route;
			BestLiterals = Literals;
			OutParams = std::move(Params);
		}
	}
	return Best;
}

const FRoute* FRouteTable::FindByName(const std::string& Name) const
{
	for (const FRoute& Route : Routes)
	{
		if (Route.Name == Name)
		{
			return &Route;
		}
	}
	return nullptr;
}
} // namespace VandrelBackend
