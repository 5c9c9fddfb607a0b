// The hosts the build names (the shipped configuration's services, release
// bucket and web links) are closed to every test of this program: a request for
// one of them is refused on loopback at once and its name is never looked up.

#include "HttpModule.h"
#include "HttpTestFrame.h"
#include "Interfaces/IHttpRequest.h"
#include "Logging/LogCategory.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelNetBuild.h"

#include <gtest/gtest.h>

TEST(VandrelShippedHostsClosed, EveryBuiltAddressIsRefusedOnLoopbackWithoutALookUp)
{
	FLogCategoryBase* Http = FLogCategoryBase::Find(FName(TEXT("LogHttp")));
	ASSERT_NE(Http, nullptr);
	Http->SetVerbosity(ELogVerbosity::Verbose);
	FOutputDeviceCapture Log;
	int32 Sent = 0;
	for (const FVandrelPinnedKey& Key : VandrelNetBuild::PinnedKeys())
	{
		const FString Url(Key.Default);
		if (Url.IsEmpty())
		{
			continue;
		}
		FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
		Request->SetVerb(TEXT("GET"));
		Request->SetURL(Url);
		ASSERT_TRUE(Request->ProcessRequest()) << Url.ToUtf8();
		++Sent;
		EXPECT_TRUE(
		    FHttpTestFrame::TickUntil([&] { return EHttpRequestStatus::IsFinished(Request->GetStatus()); }))
		    << Url.ToUtf8();
		EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Failed) << Url.ToUtf8();
		EXPECT_EQ(Request->GetFailureReason(), EHttpFailureReason::ConnectionError) << Url.ToUtf8();
	}
	EXPECT_GT(Sent, 0);
	int32 Unanswered = 0;
	for (const FCapturedLogLine& Line : Log.GetEntries())
	{
		if (Line.Category == FName(TEXT("LogHttp")) && Line.Message.Contains(TEXT("got no answer")))
		{
			++Unanswered;
			// Refused by the closed port, not left unresolved.
			EXPECT_FALSE(Line.Message.Contains(TEXT("resolve"))) << Line.Message.ToUtf8();
		}
	}
	EXPECT_EQ(Unanswered, Sent);
	Http->ResetToDefault();
}
