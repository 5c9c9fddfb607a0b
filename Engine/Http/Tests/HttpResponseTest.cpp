#include "CurlHttpResponse.h"

#include <gtest/gtest.h>

TEST(HttpResponse, HeadersAreFoundIgnoringCaseAndTheBodyDecodesAsUtf8)
{
	TArray<TPair<FString, FString>> Headers;
	Headers.Add(TPair<FString, FString>(TEXT("Content-Type"), TEXT("application/json")));
	Headers.Add(TPair<FString, FString>(TEXT("Set-Cookie"), TEXT("a=1")));
	Headers.Add(TPair<FString, FString>(TEXT("set-cookie"), TEXT("b=2")));
	const char Bytes[] = "{\"n\":\"\xc3\xa9\xff\"}";
	const FCurlHttpResponse Response(TEXT("http://127.0.0.1:1/p?roll_id=12&limit=5"), 200, Headers,
	                                 TArray<uint8>(reinterpret_cast<const uint8*>(Bytes), sizeof(Bytes) - 1));

	EXPECT_EQ(Response.GetHeader(TEXT("content-type")).ToUtf8(), "application/json");
	EXPECT_EQ(Response.GetContentType().ToUtf8(), "application/json");
	EXPECT_EQ(Response.GetHeader(TEXT("SET-COOKIE")).ToUtf8(), "a=1") << "the first of a repeated header";
	EXPECT_EQ(Response.GetAllHeaders().Num(), 3);
	EXPECT_EQ(Response.GetAllHeaders()[2].ToUtf8(), "set-cookie: b=2");
	EXPECT_EQ(Response.GetURLParameter(TEXT("limit")).ToUtf8(), "5");
	EXPECT_TRUE(Response.GetURLParameter(TEXT("LIMIT")).IsEmpty());
	EXPECT_EQ(Response.GetContentLength(), sizeof(Bytes) - 1);

	const FString Text = Response.GetContentAsString();
	EXPECT_EQ(Text[6], TCHAR(0xE9));
	EXPECT_EQ(Text[7], TCHAR(0xFFFD)) << "a byte that is not UTF-8";
}
