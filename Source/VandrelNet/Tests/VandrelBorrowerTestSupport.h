#pragma once

// What the tests of the character-service clients that borrow the sheet
// client's bearer share: a dedicated zone whose admission client points at a
// loopback character-service and whose sheet client reads a token file of the
// scratch folder, and a recorder of the answers one client hands its caller.

#include "HttpTestFrame.h"
#include "LoopbackServiceFake.h"
#include "VandrelZoneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class FBorrowerTest : public FZoneClientTest
{
protected:
	void SetUp() override
	{
		FZoneClientTest::SetUp();
		Character = &Fake.AddService("character");
		WriteFile("character.token", "tok-one\n", Stamp(1));
	}
	// Starts the zone with Class (the client under test) configured with
	// Timeout; the log is cleared of the start-up lines.
	template <typename ClientType>
	ClientType* Start(const std::string& Class, const std::string& Timeout = "5")
	{
		StartZone(ZoneSection("VandrelAdmissionClient", {{"BaseUrl", Character->GetBaseUrl()}}) +
		          ZoneSection("VandrelSheetClient", {{"ServiceTokenPath", FilePath("character.token")}}) +
		          ZoneSection(Class, {{"RequestTimeoutSeconds", Timeout}}));
		Log.Clear();
		return Client<ClientType>();
	}
	// The header names a request carried, besides what the transport adds.
	static std::vector<std::string> HeaderNames(const FFakeRequest& Request)
	{
		std::vector<std::string> Names;
		for (const auto& Header : Request.Headers)
		{
			if (Header.first != "Host" && Header.first != "Content-Length")
			{
				Names.push_back(Header.first);
			}
		}
		return Names;
	}
	// A keyed write as every borrower sends it: the four headers, the bearer
	// and the key.
	static void ExpectKeyedPost(const FFakeRequest& Request, const std::string& Key,
	                            const std::string& Bearer = "Bearer tok-one")
	{
		EXPECT_EQ(Request.Method, "POST");
		EXPECT_EQ(HeaderNames(Request),
		          (std::vector<std::string>{"Accept", "Authorization", "Content-Type", "Idempotency-Key"}));
		EXPECT_EQ(Request.Header("Accept"), "application/json");
		EXPECT_EQ(Request.Header("Content-Type"), "application/json");
		EXPECT_EQ(Request.Header("Authorization"), Bearer);
		EXPECT_EQ(Request.Header("Idempotency-Key"), Key);
	}
	FString Base() const { return Utf(Character->GetBaseUrl()); }

	FLoopbackServiceFake Fake;
	FLoopbackService* Character = nullptr;
};

// What one request handed its completion, and how often.
template <typename AnswerType, typename DelegateType> struct TAnswers
{
	int32 Count = 0;
	AnswerType Last;
	DelegateType Delegate()
	{
		return DelegateType::CreateLambda(
		    [this](const AnswerType& Answer)
		    {
			    ++Count;
			    Last = Answer;
		    });
	}
	// Drives the frame until the answer came, then a few frames more so that
	// a second completion would show.
	bool Wait()
	{
		const bool bCame = FHttpTestFrame::TickUntil([this] { return Count > 0; });
		FHttpTestFrame::TickFrames();
		return bCame;
	}
};
