// Which source commit the zone's content was cooked from, as the file
// SYNCED-FROM-CHECKOUT.json beside the project records it.

#include "Dom/JsonObject.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "VandrelGameMode.h"
#include "VandrelJsonField.h"
#include "VandrelServerLog.h"

namespace
{
// A string member of exactly this name; empty when missing or of another kind.
FString ReadText(const FJsonObject& Object, const TCHAR* Name)
{
	const TSharedPtr<FJsonValue> Field = VandrelJson::FindField(Object, Name);
	FString Text;
	if (Field && Field->Type == EJson::String)
	{
		Field->TryGetString(Text);
	}
	return Text;
}

// The first Length characters, "(unrecorded)" for nothing.
FString Shown(const FString& Text, int32 Length)
{
	return Text.IsEmpty() ? FString(TEXT("(unrecorded)")) : Text.Left(Length);
}
} // namespace

// Which source commit the zone's content was cooked from (SYNCED-FROM-CHECKOUT.json).
void AVandrelGameMode::LogBuildProvenance() const
{
	const FString Path = FPaths::ConvertRelativePathToFull(
	    FPaths::Combine(FPaths::ProjectDir(), TEXT("SYNCED-FROM-CHECKOUT.json")));
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Path))
	{
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s carries no SYNCED-FROM-CHECKOUT.json beside its project (%s): cooked before "
		            "2026-09-03, or shipped without it -- its commit is unknown"),
		       *RegionText(), *Path);
		return;
	}
	TSharedPtr<FJsonObject> Record;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Record) || !Record)
	{
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT("zone %s: SYNCED-FROM-CHECKOUT.json exists but does not parse (%lld bytes) -- its commit is "
		         "unknown"),
		    *RegionText(), static_cast<long long>(IFileManager::Get().FileSize(*Path)));
		return;
	}
	const TSharedPtr<FJsonValue> Dirty = VandrelJson::FindField(*Record, TEXT("git_dirty"));
	bool bDirty = false;
	if (Dirty && Dirty->Type == EJson::Boolean)
	{
		Dirty->TryGetBool(bDirty);
	}
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s cooked from commit %s%s, tree %s, synced %s"), *RegionText(),
	       *Shown(ReadText(*Record, TEXT("git_commit")), 12),
	       bDirty ? TEXT(" with uncommitted changes") : TEXT(""),
	       *Shown(ReadText(*Record, TEXT("tree_digest")), 16),
	       *Shown(ReadText(*Record, TEXT("synced_at_utc")), MAX_int32));
}
