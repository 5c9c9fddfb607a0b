// Vandrel.Select: the character select screen shown by hand so that it can be
// looked at; nothing listens to what is chosen on it.

#include "HAL/IConsoleManager.h"
#include "VandrelCharacterSelectWidget.h"
#include "VandrelShowByHand.h"

namespace VandrelConsole
{
void ShowSelect(UWorld* World)
{
	ShowByHand(World, TEXT("Vandrel.Select"), UVandrelCharacterSelectWidget::StaticClass(),
	           UVandrelCharacterSelectWidget::BlueprintClassPath,
	           TEXT("/Game/UI/WBP_VandrelCharacterSelect"));
}
} // namespace VandrelConsole

namespace
{
FAutoConsoleCommandWithWorld
    SelectCommand(TEXT("Vandrel.Select"),
                  TEXT("Shows the character selection screen so it can be looked at. Chooses nothing."),
                  FConsoleCommandWithWorldDelegate::CreateStatic(&VandrelConsole::ShowSelect));
}
