#pragma once

// The bug report as the report window fills it, and the one JSON document it
// becomes: the body of the upload and, byte for byte, the content of its
// outbox file. The document carries no account id.
//
// Stateless; any thread (ReadClientBuild reads the configuration and a file).

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Vector.h"
#include "Misc/DateTime.h"

struct FVandrelBugReport
{
	// The player's category word; the window offers "stuck", "crash", "visual",
	// "quest", "combat" and "other", and nothing here checks it.
	FString Category = TEXT("other");
	FString Description;
	FString CharacterId;
	// From VandrelBugReport::ReadClientBuild.
	FString ClientRelease;
	FString ClientVersion;
	FString ClientCommit;
	FString WorkingTree;
	// The zone's region, empty outside a zone.
	FString Region;
	// Negative: unknown.
	int64 ContentVersion = -1;
	int64 EcosystemTick = -1;
	bool bHasPosition = false;
	FVector Position = FVector::ZeroVector;
	bool bHasResolution = false;
	int32 ResolutionWidth = 0;
	int32 ResolutionHeight = 0;
	bool bHasUiScale = false;
	float UiScale = 1.0f;
	bool bIncludedScreenshot = false;
	bool bIncludedLog = false;
	TArray<uint8> ScreenshotJpeg;
	// The window takes it from FVandrelNetModule::GetLogTail when the player
	// includes the log.
	FString LogTail;
};

namespace VandrelBugReport
{
// The document: seventeen members in a fixed order, condensed. A text cut to
// N keeps its first N UTF-16 units and is null when empty.
FString WriteDocument(const FVandrelBugReport& Report);

// Release from the engine configuration's project settings; version, commit
// and working-tree state from the installed record in the project folder.
// A missing or unreadable record leaves those three empty.
void ReadClientBuild(FVandrelBugReport& Report);

// A report that waited 24 hours or more is resent without its picture: the
// document with "screenshot_jpeg" null and "included_screenshot" false, every
// other member as it was. Anything younger, anything that is not an object,
// and a document without a picture come back unchanged.
FString StripOldScreenshot(const FString& Document, const FDateTime& StampUtc, const FDateTime& NowUtc,
                           bool& bOutDropped);

// The whole seconds a 429's body asks the client to wait: "detail" ->
// "retry_after" when above zero, else the top-level "retry_after", rounded
// up; 0 when absent, negative or not a JSON object. Headers are not read.
int32 RetryAfterFromBody(const FString& Body);
} // namespace VandrelBugReport
