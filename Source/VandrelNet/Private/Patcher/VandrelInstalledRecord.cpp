/*
 * Finds the installed record in the project folder and takes the release version out of it,
 * reading the file afresh on each call.
 */
#include "VandrelInstalledRecord.h"

#include "Dom/JsonObject.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "VandrelZoneJson.h"

namespace VandrelInstalledRecord
{
FString DefaultPath()
{
	return FPaths::Combine(FPaths::ProjectDir(), TEXT("Vandrel-Client.json"));
}

FString ReadVersion(const FString& Path, bool& bOutNotJson)
{
	// Reset first, so a flag left over from an earlier call cannot outlive an early return.
	bOutNotJson = false;
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Path))
	{
		return FString();
	}
	const TSharedPtr<FJsonObject> Record = VandrelNet::ParseJsonObject(Text);
	if (!Record.IsValid())
	{
		bOutNotJson = true;
		return FString();
	}
	const TSharedPtr<FJsonValue> Version = Record->TryGetField(TEXT("version"));
	FString Result;
	// A valid object without a string version leaves the flag false, so the caller cannot tell it
	// from a file that failed to load.
	if (Version.IsValid() && Version->Type == EJson::String)
	{
		Version->TryGetString(Result);
	}
	return Result;
}
} // namespace VandrelInstalledRecord
