#pragma once

#include <string>
#include <utility>
#include <vector>

// One request as a loopback fake received it, recorded before it is answered.
struct FFakeRequest
{
	// The name the service was added under.
	std::string Service;
	std::string Method;
	// The path without the query, as sent (not unescaped).
	std::string Path;
	// The raw query after '?', empty when there is none.
	std::string Query;
	// Header names as sent, sorted by name ignoring case (the server's order).
	std::vector<std::pair<std::string, std::string>> Headers;
	std::string Body;

	// The first header of that name, compared ignoring case; empty when absent.
	std::string Header(const std::string& Name) const;
	bool HasHeader(const std::string& Name) const;
	// The value of one query parameter, still escaped; empty when absent.
	std::string QueryParameter(const std::string& Name) const;
};
