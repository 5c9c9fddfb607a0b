#pragma once

#include "Interfaces/IHttpResponse.h"

#include <utility>

// A response as it arrived; filled once on the game thread before delivery.
class FCurlHttpResponse : public IHttpResponse
{
public:
	FCurlHttpResponse(FString InUrl, int32 InCode, TArray<TPair<FString, FString>> InHeaders,
	                  TArray<uint8> InContent);

	FString GetURL() const override { return Url; }
	FString GetURLParameter(const FString& ParameterName) const override;
	FString GetHeader(const FString& HeaderName) const override;
	TArray<FString> GetAllHeaders() const override;
	FString GetContentType() const override { return GetHeader(TEXT("Content-Type")); }
	uint64 GetContentLength() const override { return static_cast<uint64>(Content.Num()); }
	const TArray<uint8>& GetContent() const override { return Content; }
	int32 GetResponseCode() const override { return Code; }
	FString GetContentAsString() const override;

private:
	FString Url;
	int32 Code;
	TArray<TPair<FString, FString>> Headers;
	TArray<uint8> Content;
};

// The value of one query parameter of Url, still escaped; empty when absent.
FString FindUrlParameter(const FString& Url, const FString& ParameterName);
