/*
 * Picks the per-user base folder, or the temporary folder when that base is empty or too long.
 */
#include "DataFolder.h"

#include "os/OsFolders.h"

namespace vdl
{

std::u16string DataFolder()
{
	const std::u16string base = os::UserDataBase();
	if (!base.empty() && base.size() <= 259)
	{
		return os::JoinPath(base, u"Vandrel");
	}
	const std::u16string temp = os::TempFolder();
	if (!temp.empty() && temp.size() <= 259)
	{
		// No separator is added, so the temporary folder's text has to end in one.
		return temp + u"Vandrel";
	}
	return std::u16string();
}

} // namespace vdl
