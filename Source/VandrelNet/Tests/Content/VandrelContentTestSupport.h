#pragma once

// What the content row tests share: JSON documents written inline or read from
// the fixture bundle, and the log lines the readers write.

#include "Dom/JsonObject.h"
#include "Misc/FileHelper.h"
#include "Misc/OutputDeviceCapture.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Templates/SharedPointer.h"

#include <gtest/gtest.h>

namespace VandrelContentTest
{
// The version-89 bundle the content fakes serve.
inline FString FixturePath()
{
	return FString(VANDREL_NET_FIXTURE_DIR) + TEXT("/content_bundle_v89.json");
}

inline TSharedPtr<FJsonObject> Document(const FString& Json)
{
	TSharedPtr<FJsonObject> Object;
	EXPECT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Json), Object) && Object.IsValid())
	    << Json.ToUtf8();
	return Object;
}

inline TSharedPtr<FJsonObject> FixtureBundle()
{
	FString Text;
	EXPECT_TRUE(FFileHelper::LoadFileToString(Text, *FixturePath())) << FixturePath().ToUtf8();
	return Document(Text);
}

// The messages of one category and verbosity, in arrival order.
inline TArray<FString> Messages(const FOutputDeviceCapture& Capture, const TCHAR* Category,
                                ELogVerbosity::Type Verbosity)
{
	TArray<FString> Out;
	for (const FCapturedLogLine& Line : Capture.GetEntries())
	{
		if (Line.Category == FName(Category) && Line.Verbosity == Verbosity)
		{
			Out.Add(Line.Message);
		}
	}
	return Out;
}

inline TArray<FString> NetWarnings(const FOutputDeviceCapture& Capture)
{
	return Messages(Capture, TEXT("LogVandrelNet"), ELogVerbosity::Warning);
}
} // namespace VandrelContentTest
