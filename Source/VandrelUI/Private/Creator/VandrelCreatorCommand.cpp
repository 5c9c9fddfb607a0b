// Vandrel.Creator: the character creation screen shown by hand so that it can
// be looked at; it has no shell, so BACK only logs and it creates nothing.

#include "HAL/IConsoleManager.h"
#include "VandrelCharacterCreateWidget.h"
#include "VandrelShowByHand.h"

namespace VandrelConsole
{
void ShowCreator(UWorld* World)
{
	ShowByHand(World, TEXT("Vandrel.Creator"), UVandrelCharacterCreateWidget::StaticClass(),
	           UVandrelCharacterCreateWidget::BlueprintClassPath,
	           TEXT("/Game/UI/WBP_VandrelCharacterCreate"));
}
} // namespace VandrelConsole

namespace
{
FAutoConsoleCommandWithWorld
    CreatorCommand(TEXT("Vandrel.Creator"),
                   TEXT("Shows the character creation screen so it can be looked at. Creates nothing."),
                   FConsoleCommandWithWorldDelegate::CreateStatic(&VandrelConsole::ShowCreator));
}
