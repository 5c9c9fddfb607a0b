/*
 * Maps each patch state to the short lower-case word that log lines and plan descriptions print.
 */
#include "VandrelPatchState.h"

namespace VandrelPatch
{
const TCHAR* StateWord(EVandrelPatchState State)
{
	switch (State)
	{
	case EVandrelPatchState::NotChecked:
		return TEXT("not checked");
	case EVandrelPatchState::Checking:
		return TEXT("checking");
	case EVandrelPatchState::UpToDate:
		return TEXT("up to date");
	case EVandrelPatchState::UpdateAvailable:
		return TEXT("update available");
	case EVandrelPatchState::Undetermined:
		return TEXT("could not tell");
	case EVandrelPatchState::Downloading:
		return TEXT("downloading");
	case EVandrelPatchState::Downloaded:
		return TEXT("downloaded");
	// Failed has no case of its own: it shares this branch with values outside the enum.
	default:
		return TEXT("failed");
	}
}
} // namespace VandrelPatch
