#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"

// Decides which URLs the HTTP module may send to, before anything leaves the
// process. An empty filter allows everything. Otherwise a URL is allowed only
// when its scheme (compared ignoring case) is a key of the map and either that
// scheme's domain list is empty or the URL's host is one of the domains or
// lies below one ("vandrel.example" allows "auth.vandrel.example"), ignoring case.
class FURLRequestFilter
{
public:
	using FRequestMap = TMap<FString, TArray<FString>>;

	FURLRequestFilter() = default;
	explicit FURLRequestFilter(const FRequestMap& InAllowedRequests);
	// Reads the section "<ConfigSectionRootName>.URLRequestFilter" of ConfigFile:
	// each key is a scheme and its value a comma-separated list of domains (empty
	// for any domain), e.g.
	//   [Online.HttpManager.URLRequestFilter]
	//   https=vandrel.example, cdn.vandrel.example
	// A missing section gives the empty filter.
	FURLRequestFilter(const TCHAR* ConfigSectionRootName, const FString& ConfigFile);

	bool IsEmpty() const { return AllowedRequests.IsEmpty(); }
	bool IsRequestAllowed(const FString& Url) const;
	const FRequestMap& GetAllowedRequests() const { return AllowedRequests; }

private:
	FRequestMap AllowedRequests;
};
