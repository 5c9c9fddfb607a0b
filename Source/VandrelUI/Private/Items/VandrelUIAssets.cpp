#include "VandrelUIAssets.h"

namespace VandrelUIAssets
{
FSoftObjectPath CompleteObjectPath(const FSoftObjectPath& Path)
{
	const FString Package = Path.GetLongPackageName();
	if (Package.IsEmpty())
	{
		return FSoftObjectPath();
	}
	if (!Path.GetAssetName().IsEmpty())
	{
		return Path;
	}
	int32 Slash = INDEX_NONE;
	Package.FindLastChar(TEXT('/'), Slash);
	const FString Short = Slash == INDEX_NONE ? Package : Package.Mid(Slash + 1);
	if (Short.IsEmpty())
	{
		return FSoftObjectPath();
	}
	return FSoftObjectPath(Package + TEXT(".") + Short);
}
} // namespace VandrelUIAssets
