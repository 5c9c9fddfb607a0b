/*
 * Turns a bug report into JSON text and handles the JSON that follows from it. ReadClientBuild
 * fills the four build fields of a report, so it has to run before WriteDocument if they are to
 * appear. WriteDocument puts null where a value is absent or out of bounds, so the set of keys is
 * the same for every report. StripOldScreenshot edits a document that is already written, and
 * RetryAfterFromBody reads a wait in seconds out of an answer's body. Nothing here keeps state
 * between calls.
 */
#include "VandrelBugReportDocument.h"

#include "Dom/JsonObject.h"
#include "Misc/Base64.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"
#include "Serialization/JsonSerializer.h"
#include "VandrelBugReport.h"
#include "VandrelInstalledRecord.h"
#include "VandrelNetworkVersion.h"
#include "VandrelZoneBody.h"
#include "VandrelZoneJson.h"

#include <cmath>

namespace
{
// Writes at most Limit characters of Text, and null for an empty string. With a limit of 64, a
// region of 70 characters loses its last 6 and no mark is left of the cut.
void WriteCut(FCondensedJsonStringWriter& Writer, const TCHAR* Name, const FString& Text, int32 Limit)
{
	if (Text.IsEmpty())
	{
		Writer.WriteNull(Name);
		return;
	}
	Writer.WriteValue(Name, Text.Left(Limit));
}

// A negative value stands for "not known" and becomes null. Zero is a real value here and is
// written as 0.
void WriteKnown(FCondensedJsonStringWriter& Writer, const TCHAR* Name, int64 Value)
{
	if (Value < 0)
	{
		Writer.WriteNull(Name);
		return;
	}
	Writer.WriteValue(Name, Value);
}

FString ReadStringMember(const FJsonObject& Object, const TCHAR* Key)
{
	FString Out;
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	// The type is checked first because TryGetString also converts numbers and booleans. A
	// "version" that holds the number 5 therefore reads as empty, the same as a missing one.
	if (Value.IsValid() && Value->Type == EJson::String)
	{
		Value->TryGetString(Out);
	}
	return Out;
}
} // namespace

namespace VandrelBugReport
{
FString WriteDocument(const FVandrelBugReport& Report)
{
	return VandrelNet::WriteBody(
	    [&Report](FCondensedJsonStringWriter& Writer)
	    {
		    Writer.WriteValue(TEXT("category"),
		                      Report.Category.IsEmpty() ? FString(TEXT("other")) : Report.Category);
		    Writer.WriteValue(TEXT("description"), Report.Description);
		    WriteCut(Writer, TEXT("character_id"), Report.CharacterId, 36);
		    WriteCut(Writer, TEXT("client_release"), Report.ClientRelease, 32);
		    WriteCut(Writer, TEXT("client_version"), Report.ClientVersion, 64);
		    WriteCut(Writer, TEXT("client_commit"), Report.ClientCommit, 40);
		    WriteCut(Writer, TEXT("working_tree"), Report.WorkingTree, 8);
		    WriteCut(Writer, TEXT("region"), Report.Region, 64);
		    WriteKnown(Writer, TEXT("content_version"), Report.ContentVersion);
		    WriteKnown(Writer, TEXT("ecosystem_tick"), Report.EcosystemTick);
		    if (Report.bHasPosition)
		    {
			    Writer.WriteArrayStart(TEXT("position"));
			    Writer.WriteValue(Report.Position.X);
			    Writer.WriteValue(Report.Position.Y);
			    Writer.WriteValue(Report.Position.Z);
			    Writer.WriteArrayEnd();
		    }
		    else
		    {
			    Writer.WriteNull(TEXT("position"));
		    }
		    // The flag alone is not enough: a width or height of zero or less also gives null, so
		    // a pair that is written has two positive numbers.
		    if (Report.bHasResolution && Report.ResolutionWidth > 0 && Report.ResolutionHeight > 0)
		    {
			    Writer.WriteArrayStart(TEXT("resolution"));
			    Writer.WriteValue(Report.ResolutionWidth);
			    Writer.WriteValue(Report.ResolutionHeight);
			    Writer.WriteArrayEnd();
		    }
		    else
		    {
			    Writer.WriteNull(TEXT("resolution"));
		    }
		    if (Report.bHasUiScale)
		    {
			    // A scale that is not a number has no place in the range; it is
			    // written as its lower end.
			    const float Scale = std::isnan(Report.UiScale) ? 0.0f : Report.UiScale;
			    Writer.WriteValue(TEXT("ui_scale"), FMath::Clamp(Scale, 0.0f, 10.0f));
		    }
		    else
		    {
			    Writer.WriteNull(TEXT("ui_scale"));
		    }
		    Writer.WriteValue(TEXT("included_screenshot"), Report.bIncludedScreenshot);
		    Writer.WriteValue(TEXT("included_log"), Report.bIncludedLog);
		    // An empty picture or one above MaxScreenshotBytes becomes null, while the rest of the
		    // report is still written. A picture of exactly MaxScreenshotBytes is kept.
		    const int64 Bytes = Report.ScreenshotJpeg.Num();
		    if (Bytes >= 1 && Bytes <= MaxScreenshotBytes)
		    {
			    Writer.WriteValue(TEXT("screenshot_jpeg"), FBase64::Encode(Report.ScreenshotJpeg));
		    }
		    else
		    {
			    Writer.WriteNull(TEXT("screenshot_jpeg"));
		    }
		    if (Report.LogTail.IsEmpty())
		    {
			    Writer.WriteNull(TEXT("log_tail"));
		    }
		    else
		    {
			    Writer.WriteValue(TEXT("log_tail"), Report.LogTail);
		    }
	    });
}

void ReadClientBuild(FVandrelBugReport& Report)
{
	// All four fields are emptied before anything is read, so a reused report does not carry over
	// the values of an earlier fill. The release comes from the engine config and survives when
	// the installed record is missing or unreadable; the other three then stay empty.
	Report.ClientRelease.Empty();
	GConfig->GetString(VandrelCore::ProjectSettingsSection, VandrelCore::ProjectVersionKey,
	                   Report.ClientRelease, GEngineIni);
	Report.ClientVersion.Empty();
	Report.ClientCommit.Empty();
	Report.WorkingTree.Empty();
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *VandrelInstalledRecord::DefaultPath()))
	{
		return;
	}
	const TSharedPtr<FJsonObject> Record = VandrelNet::ParseJsonObject(Text);
	if (!Record.IsValid())
	{
		return;
	}
	Report.ClientVersion = ReadStringMember(*Record, TEXT("version"));
	Report.ClientCommit = ReadStringMember(*Record, TEXT("commit"));
	Report.WorkingTree = ReadStringMember(*Record, TEXT("working_tree"));
}

// Returns the document without its screenshot once it is a day old. In every case where nothing is
// removed, the text comes back exactly as given and bOutDropped is false, so a caller can tell
// whether the stored copy needs replacing.
FString StripOldScreenshot(const FString& Document, const FDateTime& StampUtc, const FDateTime& NowUtc,
                           bool& bOutDropped)
{
	bOutDropped = false;
	// An age of 86399 seconds keeps the picture and 86400 does not. A stamp later than NowUtc
	// gives a negative age, which also keeps it.
	if ((NowUtc - StampUtc).GetTotalSeconds() < 86400.0)
	{
		return Document;
	}
	const TSharedPtr<FJsonObject> Object = VandrelNet::ParseJsonObject(Document);
	if (!Object.IsValid())
	{
		return Document;
	}
	const TSharedPtr<FJsonValue> Screenshot = Object->TryGetField(TEXT("screenshot_jpeg"));
	if (!Screenshot.IsValid() || Screenshot->Type == EJson::Null)
	{
		return Document;
	}
	// Setting a member that is already there keeps its place in the order.
	Object->SetField(TEXT("screenshot_jpeg"), MakeShared<FJsonValueNull>());
	// The flag changes together with the picture, so the document does not claim a screenshot it
	// no longer holds.
	Object->SetBoolField(TEXT("included_screenshot"), false);
	FString Out;
	const TSharedRef<FCondensedJsonStringWriter> Writer = FCondensedJsonStringWriterFactory::Create(&Out);
	if (!FJsonSerializer::Serialize(Object.ToSharedRef(), Writer))
	{
		return Document;
	}
	bOutDropped = true;
	return Out;
}

int32 RetryAfterFromBody(const FString& Body)
{
	const TSharedPtr<FJsonObject> Object = VandrelNet::ParseJsonObject(Body);
	if (!Object.IsValid())
	{
		return 0;
	}
	double Seconds = 0.0;
	bool bFound = false;
	const TSharedPtr<FJsonValue> Detail = Object->TryGetField(TEXT("detail"));
	if (Detail.IsValid() && Detail->Type == EJson::Object && Detail->AsObject().IsValid())
	{
		// A positive number inside "detail" wins over one at the top level. If the inner one is
		// missing, zero or negative, bFound stays false and the outer one is tried.
		double Inner = 0.0;
		if (VandrelNet::ReadNumberField(*Detail->AsObject(), TEXT("retry_after"), Inner) && Inner > 0.0)
		{
			Seconds = Inner;
			bFound = true;
		}
	}
	if (!bFound)
	{
		VandrelNet::ReadNumberField(*Object, TEXT("retry_after"), Seconds);
	}
	if (!std::isfinite(Seconds) || Seconds <= 0.0)
	{
		return 0;
	}
	// Rounding up keeps the wait from being shorter than asked: 0.2 gives 1 and 2.1 gives 3. The
	// cap comes before the cast because converting a double beyond the int32 range is undefined.
	return static_cast<int32>(FMath::Min(std::ceil(Seconds), 2147483647.0));
}
} // namespace VandrelBugReport
