#pragma once

// The handle behind one story button of the main menu's news rail: pressing
// the story opens the what's-new card or a page of the game's website when
// the story is the running release's patch notes or a hotfix list, and
// otherwise the story's own address in the browser. The rail makes one per
// story with an address and keeps it as long as the story's button stands.
//
// Game thread only.

#include "Containers/UnrealString.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

class APlayerController;
class UVandrelMainMenuWidget;

class UVandrelNewsLink : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelNewsLink, UObject)

public:
	// The story's address, kind (the feed's first tag) and id.
	FString Url;
	FString Kind;
	FString Id;
	// The menu whose rail made it; a link whose menu is gone does nothing.
	TWeakObjectPtr<UVandrelMainMenuWidget> Menu;

	// Presses the story.
	void Open();
};

namespace VandrelNews
{
// The website side of a story press by Controller (may be null): true when the
// what's-new card was asked for or a page of the game's website was opened.
bool PressRailItem(APlayerController* Controller, const FString& Kind, const FString& Id);
} // namespace VandrelNews
