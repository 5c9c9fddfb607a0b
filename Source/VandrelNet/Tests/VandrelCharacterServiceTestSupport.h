#pragma once

// What the tests of the zone's character-service borrowers share: a dedicated
// zone whose admission client points at a loopback character-service and
// whose sheet client reads a token file of the scratch folder, the headers a
// request carried, and one completion record kept per call.

#include "HttpTestFrame.h"
#include "LoopbackServiceFake.h"
#include "VandrelZoneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class FCharacterServiceTest : public FZoneClientTest
{
protected:
	void SetUp() override
	{
		FZoneClientTest::SetUp();
		Character = &Fake.AddService("character");
		WriteFile("character.token", "tok-borrowed\n", Stamp(1));
	}
	// Starts the zone with the sheet client's token file and the admission
	// client's address (the fake's, or Address when given), and MoreIni.
	void StartWith(const std::string& MoreIni = "", const std::string* Address = nullptr)
	{
		StartZone(ZoneSection("VandrelAdmissionClient",
		                      {{"BaseUrl", Address != nullptr ? *Address : Character->GetBaseUrl()}}) +
		          ZoneSection("VandrelSheetClient", {{"ServiceTokenPath", FilePath("character.token")}}) +
		          MoreIni);
		Log.Clear();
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

	FLoopbackServiceFake Fake;
	FLoopbackService* Character = nullptr;
};

// What a request's completion handed on, and how often.
template <typename RecordType> struct TKept
{
	int32 Count = 0;
	RecordType Last;

	template <typename DelegateType> DelegateType Delegate()
	{
		return DelegateType::CreateLambda(
		    [this](const RecordType& Record)
		    {
			    ++Count;
			    Last = Record;
		    });
	}
	// Ticks until the completion has run, then a few frames more so that a
	// second call would show.
	bool Wait()
	{
		const bool bDone = FHttpTestFrame::TickUntil([this] { return Count > 0; });
		FHttpTestFrame::TickFrames();
		return bDone;
	}
};
