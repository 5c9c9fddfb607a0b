#include "URLRequestFilter.h"

#include <gtest/gtest.h>

#include <vector>

TEST(URLRequestFilter, AllowsBySchemeAndDomain)
{
	FURLRequestFilter::FRequestMap Map;
	Map.Add(TEXT("HTTPS"), TArray<FString>{TEXT("vandrel.example"), TEXT(".cdn.example")});
	Map.Add(TEXT("http"), TArray<FString>());
	const FURLRequestFilter Filter(Map);

	struct FCase
	{
		const TCHAR* Url;
		bool bAllowed;
	};
	const std::vector<FCase> Cases = {
	    {TEXT("https://vandrel.example/auth/login"), true},
	    {TEXT("https://auth.VANDREL.example:8443/x?y=1"), true},
	    {TEXT("https://user@vandrel.example/"), true},
	    {TEXT("https://files.cdn.example/chunk"), true},
	    {TEXT("https://cdn.example/chunk"), true},
	    {TEXT("https://evilvandrel.example/"), false},
	    {TEXT("https://vandrel.example.evil.test/"), false},
	    {TEXT("https://evil.test/?next=vandrel.example"), false},
	    {TEXT("HTTP://anything.test/"), true},
	    {TEXT("ftp://vandrel.example/"), false},
	    {TEXT("not a url"), false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Filter.IsRequestAllowed(Case.Url), Case.bAllowed) << FString(Case.Url).ToUtf8();
	}
}

TEST(URLRequestFilter, EmptyAllowsAllAndAnUnknownSchemeRefusesAll)
{
	EXPECT_TRUE(FURLRequestFilter().IsEmpty());
	EXPECT_TRUE(FURLRequestFilter().IsRequestAllowed(TEXT("http://127.0.0.1:1/")));
	FURLRequestFilter::FRequestMap Refusing;
	Refusing.Add(TEXT("vandrel-transport-refused"), TArray<FString>());
	const FURLRequestFilter Filter(Refusing);
	for (const TCHAR* Url :
	     {TEXT("https://vandrel.example/"), TEXT("http://127.0.0.1:8004/"), TEXT("file:///etc")})
	{
		EXPECT_FALSE(Filter.IsRequestAllowed(Url)) << FString(Url).ToUtf8();
	}
}
