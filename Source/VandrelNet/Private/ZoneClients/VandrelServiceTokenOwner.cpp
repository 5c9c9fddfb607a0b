#include "VandrelServiceTokenOwner.h"

#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "UObject/ClassBuilder.h"
#include "VandrelNetLog.h"
#include "VandrelZoneRequest.h"

IMPLEMENT_VANDREL_CLASS(UVandrelServiceTokenOwner, VandrelNet)
{
	Class.Abstract();
}

void UVandrelServiceTokenOwner::LoadServiceToken()
{
	IFileManager& Files = IFileManager::Get();
	ServiceTokenStamp =
	    ServiceTokenPath.IsEmpty() ? FDateTime::MinValue() : Files.GetTimeStamp(*ServiceTokenPath);

	bool bPresent = false;
	FString Content;
	if (!ServiceTokenPath.IsEmpty() && Files.FileExists(*ServiceTokenPath))
	{
		bPresent = true;
		if (!FFileHelper::LoadFileToString(Content, *ServiceTokenPath))
		{
			Content.Empty();
		}
	}
	const FString Trimmed = Content.TrimStartAndEnd();
	ServiceToken = VandrelZoneRequest::MakeBearer(Trimmed);
	if (!ServiceToken.IsEmpty())
	{
		UE_LOG(LogVandrelNet, Log, TEXT("%s"), *DescribeTokenRead());
		OnServiceTokenRead();
		return;
	}

	const FVandrelTokenWording& Wording = GetTokenWording();
	const TCHAR* Cause = Wording.MissingFile;
	if (ServiceTokenPath.IsEmpty())
	{
		Cause = TEXT("no token path is configured at all");
	}
	else if (bPresent && Trimmed.IsEmpty())
	{
		Cause =
		    TEXT("that file EXISTS and this process read nothing from it -- check that it is owned by the "
		         "user in vandrel-zone@.service and is not empty");
	}
	else if (bPresent)
	{
		Cause = TEXT("that file EXISTS and holds something other than one token (a token is visible ASCII "
		             "characters with no white space or line break inside), so none of it is sent");
	}
	const FString Path =
	    ServiceTokenPath.IsEmpty() ? FString(TEXT("(no path configured)")) : ServiceTokenPath;
	UE_LOG(LogVandrelNet, Error, TEXT("%s"), *FString::Printf(Wording.NoTokenLine, *Path, Cause));
}

void UVandrelServiceTokenOwner::ReloadServiceTokenIfChanged()
{
	if (ServiceTokenPath.IsEmpty())
	{
		return;
	}
	if (IFileManager::Get().GetTimeStamp(*ServiceTokenPath) != ServiceTokenStamp)
	{
		LoadServiceToken();
	}
}
