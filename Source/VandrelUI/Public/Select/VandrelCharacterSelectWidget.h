#pragma once

// The screen on which a signed-in player picks the character to play: up to
// eight rows from the character client's roster, the hovered (or first)
// character standing on a creator stage of the screen's own, and one event for
// the choice (an empty id asks for a new character). The screen never reads
// the roster itself and never changes screens: the front end has the roster
// read and listens to OnCharacterChosen, and the screen redraws whenever the
// roster or the creation catalogue changes.
//
// Its look is the widget Blueprint /Game/UI/WBP_VandrelCharacterSelect; every
// bound child is optional, and a row whose button is missing is skipped whole.
// The stage lives from construction to destruction, which gives the player's
// view back. Game thread only.

#include "Blueprint/UserWidget.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/DynamicDelegate.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelCharacterClient.h"
#include "VandrelCharacterSummary.h"
#include "VandrelContentClient.h"
#include "VandrelCreatorStage.h"

class UButton;
class UTextBlock;
class UVerticalBox;
class UWorld;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelCharacterChosen, const FString&, CharacterId);

class UVandrelCharacterSelectWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelCharacterSelectWidget, UUserWidget)

public:
	static constexpr int32 RowCount = 8;
	static constexpr const TCHAR* BlueprintClassPath =
	    TEXT("/Game/UI/WBP_VandrelCharacterSelect.WBP_VandrelCharacterSelect_C");

	// A row was chosen (its id), or NEW CHARACTER was pressed (an empty id).
	FVandrelCharacterChosen OnCharacterChosen;

	// Bound children.
	UVerticalBox* RosterBox = nullptr;
	UButton* Row0 = nullptr;
	UButton* Row1 = nullptr;
	UButton* Row2 = nullptr;
	UButton* Row3 = nullptr;
	UButton* Row4 = nullptr;
	UButton* Row5 = nullptr;
	UButton* Row6 = nullptr;
	UButton* Row7 = nullptr;
	UTextBlock* Row0Label = nullptr;
	UTextBlock* Row1Label = nullptr;
	UTextBlock* Row2Label = nullptr;
	UTextBlock* Row3Label = nullptr;
	UTextBlock* Row4Label = nullptr;
	UTextBlock* Row5Label = nullptr;
	UTextBlock* Row6Label = nullptr;
	UTextBlock* Row7Label = nullptr;
	UButton* NewCharacterButton = nullptr;
	UTextBlock* RosterText = nullptr;
	UTextBlock* StatusText = nullptr;

	// Row N's button and label (null past the rows or when the Blueprint lacks it).
	UButton* RowButton(int32 Row) const;
	UTextBlock* RowLabel(int32 Row) const;

	// Bound to the rows' clicks and hovers and to the clients' events.
	void HandleRow0() { ChooseRow(0); }
	void HandleRow1() { ChooseRow(1); }
	void HandleRow2() { ChooseRow(2); }
	void HandleRow3() { ChooseRow(3); }
	void HandleRow4() { ChooseRow(4); }
	void HandleRow5() { ChooseRow(5); }
	void HandleRow6() { ChooseRow(6); }
	void HandleRow7() { ChooseRow(7); }
	void HandleRow0Hovered() { HoverRow(0); }
	void HandleRow1Hovered() { HoverRow(1); }
	void HandleRow2Hovered() { HoverRow(2); }
	void HandleRow3Hovered() { HoverRow(3); }
	void HandleRow4Hovered() { HoverRow(4); }
	void HandleRow5Hovered() { HoverRow(5); }
	void HandleRow6Hovered() { HoverRow(6); }
	void HandleRow7Hovered() { HoverRow(7); }
	void HandleNewCharacterClicked();
	void HandleCharactersChanged(EVandrelCharacterListState State);
	void HandleCatalogueChanged(EVandrelServiceState State);

	// Writes the rows, the count line, NEW CHARACTER and the status from the roster.
	void RefreshRows();
	// Broadcasts roster row Row's id; a row past the roster is warned about and chooses nothing.
	void ChooseRow(int32 Row);
	// Stands the hovered (or first) character, or nobody for an empty roster.
	void StandSelectedCharacter();

	AVandrelCreatorStage* GetStage() const { return Stage.Get(); }
	int32 GetHoveredRow() const { return HoveredRow; }
	const FString& GetStoodCharacterId() const { return StoodCharacterId; }

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;

private:
	// Notes Row as hovered and stands it, unless it is hovered already.
	void HoverRow(int32 Row);
	void ReadCaptureRoster();

	TWeakObjectPtr<AVandrelCreatorStage> Stage;
	// The clients construction bound to, undone through these at destruction:
	// a screen still on screen when its game instance goes is destroyed with
	// its world afterwards, and must not look the instance up again then.
	TWeakObjectPtr<UVandrelCharacterClient> BoundCharacterClient;
	TWeakObjectPtr<UVandrelContentClient> BoundContentClient;
	int32 HoveredRow = -1;
	FString StoodCharacterId;
};

namespace VandrelConsole
{
// Vandrel.Select: the screen over World's first player controller at z-order
// 1000, taking the interface's input with the cursor shown; nothing listens
// to its choice.
void ShowSelect(UWorld* World);
} // namespace VandrelConsole
