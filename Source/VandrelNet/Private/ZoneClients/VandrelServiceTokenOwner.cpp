/*
 * Reads a service token from its file into ServiceToken and logs either the success or one error
 * that names the cause. LoadServiceToken keeps the file's time stamp and
 * ReloadServiceTokenIfChanged compares against it, so a failed read is neither repeated nor logged
 * again until the stamp changes.
 */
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
	// Taken before the content: if the file is rewritten between the two steps, the older stamp is
	// kept and the next check reads again.
	ServiceTokenStamp =
	    ServiceTokenPath.IsEmpty() ? FDateTime::MinValue() : Files.GetTimeStamp(*ServiceTokenPath);

	bool bPresent = false;
	FString Content;
	if (!ServiceTokenPath.IsEmpty() && Files.FileExists(*ServiceTokenPath))
	{
		bPresent = true;
		if (!FFileHelper::LoadFileToString(Content, *ServiceTokenPath))
		{
			// A failed read counts as empty content, which is why one cause below covers both an
			// unreadable and an empty file.
			Content.Empty();
		}
	}
	const FString Trimmed = Content.TrimStartAndEnd();
	// The result replaces the held token even when it is empty, so a file that vanishes or goes
	// bad also ends the use of the token read before.
	ServiceToken = VandrelZoneRequest::MakeBearer(Trimmed);
	if (!ServiceToken.IsEmpty())
	{
		UE_LOG(LogVandrelNet, Log, TEXT("%s"), *DescribeTokenRead());
		OnServiceTokenRead();
		return;
	}

	FString Cause;
	if (ServiceTokenPath.IsEmpty())
	{
		Cause = TEXT("no token path is configured at all");
	}
	else if (bPresent && Trimmed.IsEmpty())
	{
		Cause =
		    TEXT("that file EXISTS and this process read nothing from it -- check that the zone's user may "
		         "read it and that it is not empty");
	}
	else if (bPresent)
	{
		Cause = TEXT("that file EXISTS and holds something other than one token (a token is visible ASCII "
		             "characters with no white space or line break inside), so none of it is sent");
	}
	else
	{
		Cause = DescribeMissingTokenFile();
	}
	const FString Path =
	    ServiceTokenPath.IsEmpty() ? FString(TEXT("(no path configured)")) : ServiceTokenPath;
	// NoTokenLine is a format that takes the path and then the cause; each client's wording must
	// keep its two %s in that order.
	UE_LOG(LogVandrelNet, Error, TEXT("%s"), *FString::Printf(GetTokenWording().NoTokenLine, *Path, *Cause));
}

FString UVandrelServiceTokenOwner::DescribeMissingTokenFile() const
{
	// The host mints the token outside the game; on one machine the local
	// back-end writes it, and the guide's section says how a zone is pointed at it.
	const FVandrelTokenWording& Wording = GetTokenWording();
	const FString Grants =
	    Wording.Grants != nullptr ? FString::Printf(TEXT(", one that grants %s"), Wording.Grants) : FString();
	return FString::Printf(
	    TEXT("that file does not exist; set ServiceTokenPath of [%s] to a token file for %s%s (the local "
	         "back-end writes %s.token into its --tokens folder; see \"%s\" in %s)"),
	    *GetClass()->GetConfigSection(), Wording.Service, *Grants, Wording.Service,
	    VandrelZoneClients::ServicesGuideSection, VandrelZoneClients::ServicesGuide);
}

void UVandrelServiceTokenOwner::ReloadServiceTokenIfChanged()
{
	if (ServiceTokenPath.IsEmpty())
	{
		return;
	}
	// Any difference counts, not just a newer stamp, so a file put back with an older date is read
	// as well.
	if (IFileManager::Get().GetTimeStamp(*ServiceTokenPath) != ServiceTokenStamp)
	{
		LoadServiceToken();
	}
}
