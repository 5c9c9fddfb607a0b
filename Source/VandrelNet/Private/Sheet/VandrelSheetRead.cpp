/*
 * Maps a sheet read state to a fixed lowercase word; a value outside the enum falls to the last
 * return and reads "unavailable" as well.
 */
#include "VandrelSheetRead.h"

namespace VandrelSheet
{
const TCHAR* DescribeReadState(EVandrelSheetReadState State)
{
	switch (State)
	{
	case EVandrelSheetReadState::Read:
		return TEXT("read");
	case EVandrelSheetReadState::Stale:
		return TEXT("stale");
	case EVandrelSheetReadState::Malformed:
		return TEXT("malformed");
	case EVandrelSheetReadState::Unavailable:
		break;
	}
	return TEXT("unavailable");
}
} // namespace VandrelSheet
