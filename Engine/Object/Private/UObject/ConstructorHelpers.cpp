/*
 * Builds the path a class lookup uses from the text a constructor gives, and logs lookups that
 * failed.
 */
#include "UObject/ConstructorHelpers.h"

#include "UObject/ObjectLog.h"
#include "UObject/SoftObjectPath.h"

void UE::Object::Private::ReportFinderFailure(const TCHAR* What, const FString& Path)
{
	UE_LOG(LogObject, Error, TEXT("constructor lookup: the %s %s was not found"), What, *Path);
}

FString UE::Object::Private::ClassFinderPath(const TCHAR* ClassToFind)
{
	const FString Text(ClassToFind != nullptr ? ClassToFind : TEXT(""));
	const FSoftObjectPath Path(Text);
	if (!Path.IsAsset() || Text.StartsWith(TEXT("/Script/")))
	{
		return Path.IsValid() ? Path.ToString() : Text;
	}
	// A class object carries the _C suffix: "/Game/UI/Menu.Menu" becomes "/Game/UI/Menu.Menu_C",
	// and a name already ending so is kept.
	FString Name = Path.GetAssetName();
	if (!Name.EndsWith(TEXT("_C")))
	{
		Name += TEXT("_C");
	}
	return Path.GetLongPackageName() + TEXT(".") + Name;
}
