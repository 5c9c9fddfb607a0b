/*
 * Turns errno values into player-facing text through two separate switches. DiskErrorWords gives
 * an empty text for an error it does not know, while DiskErrorAdvice has a clause for every value,
 * so a caller must be ready for advice without words.
 */
#include "DiskErrorWords.h"

#include <cerrno>

namespace vdl
{

std::u16string DiskErrorWords(uint32_t error)
{
	switch (error)
	{
	case ENOSPC:
		return u"the disk is full";
	case EDQUOT:
		return u"the disk space this user may take is used up";
	case EROFS:
		return u"the disk is read-only";
	case EACCES:
	case EPERM:
		return u"this user may not write there";
	case ELOOP:
		return u"a folder on the way is a link";
	case EIO:
		return u"the disk reported a fault";
	default:
		return std::u16string();
	}
}

std::u16string DiskErrorAdvice(uint32_t error)
{
	switch (error)
	{
	case ENOSPC:
	case EDQUOT:
		return u"free some space on the disk that holds the game, then run the launcher again to resume";
	case EROFS:
		return u"make the game's disk writable, then run the launcher again";
	case EIO:
		return u"check the disk that holds the game, then run the launcher again";
	default:
		// Also the answer for EACCES, EPERM and ELOOP, which have words above but no advice of
		// their own.
		return u"check that this user may write the game's folders, then run the launcher again";
	}
}

} // namespace vdl
