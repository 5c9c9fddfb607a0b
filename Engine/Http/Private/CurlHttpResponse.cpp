/*
 * Answers lookups on a received response and, through FindUrlParameter, on any URL. The lookups
 * read data fixed in the constructor and build a fresh string or array, with an empty string
 * standing for not found.
 */
#include "CurlHttpResponse.h"

FCurlHttpResponse::FCurlHttpResponse(FString InUrl, int32 InCode, TArray<TPair<FString, FString>> InHeaders,
                                     TArray<uint8> InContent)
    : Url(std::move(InUrl)), Code(InCode), Headers(std::move(InHeaders)), Content(std::move(InContent))
{
}

FString FCurlHttpResponse::GetURLParameter(const FString& ParameterName) const
{
	return FindUrlParameter(Url, ParameterName);
}

FString FCurlHttpResponse::GetHeader(const FString& HeaderName) const
{
	for (const TPair<FString, FString>& Header : Headers)
	{
		// The name matches in any letter case and the first match wins; a header sent twice is
		// seen in full only through GetAllHeaders.
		if (Header.Key.Equals(HeaderName, ESearchCase::IgnoreCase))
		{
			return Header.Value;
		}
	}
	return FString();
}

TArray<FString> FCurlHttpResponse::GetAllHeaders() const
{
	TArray<FString> All;
	for (const TPair<FString, FString>& Header : Headers)
	{
		All.Add(Header.Key + TEXT(": ") + Header.Value);
	}
	return All;
}

FString FCurlHttpResponse::GetContentAsString() const
{
	return FString(std::string_view(reinterpret_cast<const char*>(Content.GetData()), Content.Num()));
}

FString FindUrlParameter(const FString& Url, const FString& ParameterName)
{
	int32 Question = INDEX_NONE;
	if (!Url.FindChar(TEXT('?'), Question))
	{
		return FString();
	}
	FString Query = Url.Mid(Question + 1);
	int32 Hash = INDEX_NONE;
	if (Query.FindChar(TEXT('#'), Hash))
	{
		Query = Query.Left(Hash);
	}
	TArray<FString> Pairs;
	Query.ParseIntoArray(Pairs, TEXT("&"), true);
	for (const FString& Pair : Pairs)
	{
		FString Name = Pair;
		FString Value;
		int32 Equals = INDEX_NONE;
		// Splits at the first equals sign: for "?a=b=c&flag#top" the fragment is already cut, a
		// yields "b=c", and flag yields an empty value, the same answer as an absent name.
		if (Pair.FindChar(TEXT('='), Equals))
		{
			Name = Pair.Left(Equals);
			Value = Pair.Mid(Equals + 1);
		}
		if (Name.Equals(ParameterName, ESearchCase::CaseSensitive))
		{
			return Value;
		}
	}
	return FString();
}
