#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"

// What a request and its response have in common: a URL, headers and content.
class IHttpBase
{
public:
	virtual ~IHttpBase() = default;

	virtual FString GetURL() const = 0;
	// The value of one query parameter of the URL, still escaped; empty when absent.
	virtual FString GetURLParameter(const FString& ParameterName) const = 0;
	// The first header of that name, compared ignoring case; empty when absent.
	virtual FString GetHeader(const FString& HeaderName) const = 0;
	// Every header as "Name: Value", in the order set or received.
	virtual TArray<FString> GetAllHeaders() const = 0;
	virtual FString GetContentType() const = 0;
	virtual uint64 GetContentLength() const = 0;
	virtual const TArray<uint8>& GetContent() const = 0;
};
