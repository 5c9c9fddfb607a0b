/*
 * Turns a map or an ini section into a table from scheme to domain list, then checks each URL
 * against it. The lookup needs lower case on both sides: the constructors lower the keys, and
 * FUrlParts::Parse lowers the scheme it returns.
 */
#include "URLRequestFilter.h"

#include "Misc/ConfigCacheIni.h"
#include "UrlParts.h"

FURLRequestFilter::FURLRequestFilter(const FRequestMap& InAllowedRequests)
{
	// Schemes are kept lower-case so that lookups ignore case whatever the map does.
	for (const auto& Pair : InAllowedRequests)
	{
		AllowedRequests.Add(Pair.Key.ToLower(), Pair.Value);
	}
}

FURLRequestFilter::FURLRequestFilter(const TCHAR* ConfigSectionRootName, const FString& ConfigFile)
{
	if (!GConfig || !ConfigSectionRootName)
	{
		return;
	}
	const FString Section = FString(ConfigSectionRootName) + TEXT(".URLRequestFilter");
	TArray<FString> Lines;
	if (!GConfig->GetSection(*Section, Lines, ConfigFile))
	{
		return;
	}
	for (const FString& Line : Lines)
	{
		FString Scheme;
		FString DomainList;
		if (!Line.Split(TEXT("="), &Scheme, &DomainList))
		{
			continue;
		}
		Scheme = Scheme.TrimStartAndEnd().ToLower();
		if (Scheme.IsEmpty())
		{
			continue;
		}
		TArray<FString> Domains;
		DomainList.ParseIntoArray(Domains, TEXT(","), true);
		TArray<FString> Trimmed;
		for (const FString& Domain : Domains)
		{
			const FString Clean = Domain.TrimStartAndEnd();
			if (!Clean.IsEmpty())
			{
				Trimmed.Add(Clean);
			}
		}
		// An empty value still adds its scheme, and IsRequestAllowed takes the empty list to mean
		// any host.
		AllowedRequests.Add(Scheme, Trimmed);
	}
}

bool FURLRequestFilter::IsRequestAllowed(const FString& Url) const
{
	if (AllowedRequests.IsEmpty())
	{
		return true;
	}
	FUrlParts Parts;
	if (!FUrlParts::Parse(Url, Parts))
	{
		return false;
	}
	const TArray<FString>* Domains = AllowedRequests.Find(Parts.Scheme);
	if (!Domains)
	{
		return false;
	}
	if (Domains->IsEmpty())
	{
		return true;
	}
	const FString Host = Parts.Host.ToLower();
	for (const FString& Entry : *Domains)
	{
		FString Domain = Entry.ToLower();
		// With the leading dot dropped, .cdn.example and cdn.example mean the same.
		Domain.RemoveFromStart(TEXT("."));
		if (Domain.IsEmpty())
		{
			continue;
		}
		// The added dot keeps the match on a label boundary: for vandrel.example,
		// auth.vandrel.example passes and notvandrel.example does not.
		if (Host == Domain || Host.EndsWith(FString(TEXT(".")) + Domain, ESearchCase::CaseSensitive))
		{
			return true;
		}
	}
	return false;
}
