// The shared rules of the service clients: keys, verdicts, resends, releases,
// dates and the scored pick.

#include "VandrelServiceGlue.h"
#include "UObject/Object.h"
#include "VandrelPatchNotes.h"

#include <gtest/gtest.h>

namespace
{
using W = EVandrelWriteVerdict;

// Both generators must give the 8-4-4-4-12 form: 32 upper-case hex digits and 4 hyphens, 36
// characters in all.
TEST(VandrelServiceGlue, KeysAreFreshHyphenatedGuids)
{
	const FString First = VandrelNet::NewIdempotencyKey();
	const FString Second = VandrelNet::NewIdempotencyKey();
	const FString Chat = VandrelNet::NewChatLineKey();
	for (const FString& Key : {First, Second, Chat})
	{
		EXPECT_EQ(Key.Len(), 36);
		int32 Hyphens = 0;
		for (int32 Index = 0; Index < Key.Len(); ++Index)
		{
			const TCHAR Char = Key[Index];
			Hyphens += Char == u'-' ? 1 : 0;
			EXPECT_TRUE(Char == u'-' || (Char >= u'0' && Char <= u'9') || (Char >= u'A' && Char <= u'F'))
			    << Key.ToUtf8();
		}
		// With the total fixed at four, the four positions checked next leave no room for a hyphen
		// anywhere else.
		EXPECT_EQ(Hyphens, 4);
		EXPECT_EQ(Key[8], u'-');
		EXPECT_EQ(Key[13], u'-');
		EXPECT_EQ(Key[18], u'-');
		EXPECT_EQ(Key[23], u'-');
		EXPECT_TRUE(VandrelNet::IsUuid(Key));
	}
	EXPECT_NE(First, Second);
	EXPECT_NE(Second, Chat);
	EXPECT_FALSE(VandrelNet::IsUuid(TEXT("")));
	EXPECT_FALSE(VandrelNet::IsUuid(First.Replace(TEXT("-"), TEXT(""))));
	// Cutting to 35 characters and adding one keeps the length at 36 and the hyphens in place, so
	// only the check for hex digits can refuse this text.
	EXPECT_FALSE(VandrelNet::IsUuid(First.Left(35) + TEXT("G")));
	EXPECT_FALSE(VandrelNet::IsUuid(TEXT("{") + First + TEXT("}")));
}

TEST(VandrelServiceGlue, WriteAnswersAndResends)
{
	// Success is 200 or 204 and not the whole 2xx range: 201 is retried. The listed 4xx codes
	// split too, with 402, 405, 410 and 429 retried and the others final.
	const std::pair<int32, W> Writes[] = {{200, W::Done},       {204, W::Done},       {201, W::RetryLater},
	                                      {400, W::Final},      {401, W::Final},      {403, W::Final},
	                                      {404, W::Final},      {409, W::Final},      {422, W::Final},
	                                      {402, W::RetryLater}, {405, W::RetryLater}, {410, W::RetryLater},
	                                      {429, W::RetryLater}, {500, W::RetryLater}, {503, W::RetryLater}};
	for (const auto& [Status, Verdict] : Writes)
	{
		EXPECT_EQ(VandrelNet::JudgeWriteAnswer(true, Status), Verdict) << Status;
		// Without a connection the status is ignored, so even 200 or 400 leads to a retry.
		EXPECT_EQ(VandrelNet::JudgeWriteAnswer(false, Status), W::RetryLater) << Status;
	}
	// Telemetry has its own table: 204 is retried here though it completes an ordinary write, and
	// 401 and 403 are retried though they end one.
	const std::pair<int32, W> Telemetry[] = {{200, W::Done},      {204, W::RetryLater}, {400, W::Final},
	                                         {413, W::Final},     {422, W::Final},      {401, W::RetryLater},
	                                         {403, W::RetryLater}};
	for (const auto& [Status, Verdict] : Telemetry)
	{
		EXPECT_EQ(VandrelNet::JudgeTelemetryAnswer(true, Status), Verdict) << Status;
		EXPECT_EQ(VandrelNet::JudgeTelemetryAnswer(false, Status), W::RetryLater) << Status;
	}
	// Of the four combinations, only false with 1 asks for a resend.
	EXPECT_TRUE(VandrelNet::ShouldResend(false, 1));
	EXPECT_FALSE(VandrelNet::ShouldResend(false, 2));
	EXPECT_FALSE(VandrelNet::ShouldResend(true, 1));
	EXPECT_FALSE(VandrelNet::ShouldResend(true, 2));
	// A true flag alone is not enough; a null response still counts as none.
	EXPECT_FALSE(VandrelNet::HasResponse(true, nullptr));
}

TEST(VandrelServiceGlue, ReleasesAndDates)
{
	// A release is three dotted numbers, and a part may have six digits: 123456 passes here, while
	// 1234567 is refused in the next list.
	for (const TCHAR* Release :
	     {TEXT("0.1.9"), TEXT("0.1.10"), TEXT("0.1.24"), TEXT("10.0.0"), TEXT("123456.0.1")})
	{
		EXPECT_TRUE(VandrelPatchNotes::IsRelease(Release)) << FString(Release).ToUtf8();
	}
	// The whole text must match. Nothing is trimmed, and a valid release followed by a path, a
	// query or a fourth part is still refused.
	for (const TCHAR* Text : {TEXT(""), TEXT("0.1"), TEXT("0.1.9a"), TEXT(" 0.1.9"), TEXT("0.1.9 "),
	                          TEXT("0.1.24/../x"), TEXT("0.1.24?x"), TEXT("v0.1.24"), TEXT("0..1"),
	                          TEXT("1234567.0.0"), TEXT("unversioned"), TEXT("0.1.24.1"), TEXT("-1.0.0")})
	{
		EXPECT_FALSE(VandrelPatchNotes::IsRelease(Text)) << FString(Text).ToUtf8();
	}
	// Parts compare as numbers. As text, 0.1.10 would sort before 0.1.9 because '1' comes before
	// '9'; as numbers, 9 is below 10.
	const std::pair<const TCHAR*, const TCHAR*> Older[] = {{TEXT("0.1.9"), TEXT("0.1.10")},
	                                                       {TEXT("0.2.9"), TEXT("0.2.10")},
	                                                       {TEXT("0.9.0"), TEXT("0.10.0")},
	                                                       {TEXT("9.0.0"), TEXT("10.0.0")},
	                                                       {TEXT("0.1.23"), TEXT("0.1.24")}};
	for (const auto& [Old, New] : Older)
	{
		// 7 is no valid result, so the checks below prove that the call wrote Order.
		int32 Order = 7;
		EXPECT_TRUE(VandrelPatchNotes::CompareReleases(Old, New, Order));
		EXPECT_EQ(Order, -1) << FString(Old).ToUtf8();
		EXPECT_TRUE(VandrelPatchNotes::CompareReleases(New, Old, Order));
		EXPECT_EQ(Order, 1) << FString(New).ToUtf8();
	}
	int32 Order = 7;
	// Leading zeros do not count: 000.01.24 reads as 0, 1, 24 and equals 0.1.24.
	EXPECT_TRUE(VandrelPatchNotes::CompareReleases(TEXT("0.1.24"), TEXT("000.01.24"), Order));
	EXPECT_EQ(Order, 0);
	EXPECT_FALSE(VandrelPatchNotes::CompareReleases(TEXT("0.1"), TEXT("0.1.2"), Order));
	EXPECT_EQ(Order, 0);
	EXPECT_FALSE(VandrelPatchNotes::CompareReleases(TEXT("0.1.2"), TEXT(""), Order));
	EXPECT_EQ(Order, 0);

	// 2028 is a leap year as a multiple of 4, and 2000 as a multiple of 400. 1900, in the refused
	// list, is a multiple of 100 but not of 400, so it has no 29 February.
	for (const TCHAR* Date : {TEXT("2026-09-29"), TEXT("2028-02-29"), TEXT("2000-02-29"), TEXT("0001-01-01")})
	{
		EXPECT_TRUE(VandrelPatchNotes::IsDate(Date)) << FString(Date).ToUtf8();
	}
	// Field widths and separators are fixed, and the day is held against its own month, so 31
	// April fails. Year 0000 is refused while 0001 is the lowest accepted above.
	for (const TCHAR* Text : {TEXT("2026-9-29"), TEXT("2026-09-29#x"), TEXT("2026-02-30"), TEXT("2026-13-01"),
	                          TEXT("26-09-29"), TEXT(""), TEXT("2026/09/29"), TEXT("1900-02-29"),
	                          TEXT("0000-01-01"), TEXT("2026-04-31"), TEXT("2026-00-10")})
	{
		EXPECT_FALSE(VandrelPatchNotes::IsDate(Text)) << FString(Text).ToUtf8();
	}
}

TEST(VandrelServiceGlue, PicksTheFirstHighestScore)
{
	// These addresses point at no object, so the picker may compare and return them but must not
	// read through them.
	UObject* const A = reinterpret_cast<UObject*>(0x1000);
	UObject* const B = reinterpret_cast<UObject*>(0x2000);
	UObject* const C = reinterpret_cast<UObject*>(0x3000);
	EXPECT_EQ(VandrelNet::PickHighestScore(TArray<TPair<UObject*, float>>()), nullptr);
	// B and C tie at 0.8 and B comes first, so a later entry needs a strictly higher score to win.
	EXPECT_EQ(VandrelNet::PickHighestScore({{A, 0.2f}, {B, 0.8f}, {C, 0.8f}}), B);
	// A null entry is passed over even with the top score, so C wins with 0.1.
	EXPECT_EQ(VandrelNet::PickHighestScore({{nullptr, 0.9f}, {C, 0.1f}}), C);
	EXPECT_EQ(VandrelNet::PickHighestScore({{A, 0.5f}, {B, 0.4f}}), A);

	const FName First(TEXT("b"));
	const FName Tied(TEXT("d"));
	// For names, NAME_None plays the part of null: it is the result for an empty list and is
	// skipped as a candidate.
	EXPECT_EQ(VandrelNet::PickHighestScore(TArray<TPair<FName, float>>()), NAME_None);
	EXPECT_EQ(VandrelNet::PickHighestScore(
	              TArray<TPair<FName, float>>{{FName(TEXT("a")), 0.2f}, {First, 0.9f}, {Tied, 0.9f}}),
	          First);
	EXPECT_EQ(VandrelNet::PickHighestScore(TArray<TPair<FName, float>>{{NAME_None, 0.9f}, {Tied, 0.1f}}),
	          Tied);
}
} // namespace
