// The core module registers itself as the primary game module under its name.

#include "VandrelCoreModule.h"
#include "Modules/ModuleManager.h"

#include <gtest/gtest.h>

namespace
{
TEST(VandrelCoreModule, RegistersAsThePrimaryGameModule)
{
	// Calling into the module's own file links its registration into this
	// program, as linking the library whole does for the game's executables.
	FVandrelCoreModule Direct;
	Direct.StartupModule();
	Direct.ShutdownModule();
	FModuleManager& Modules = FModuleManager::Get();
	EXPECT_EQ(Modules.GetPrimaryGameModuleName(), FName(TEXT("VandrelCore")));

	IModuleInterface* Module = Modules.LoadModule(FName(TEXT("VandrelCore")));
	ASSERT_NE(Module, nullptr);
	EXPECT_TRUE(Module->IsGameModule());
	EXPECT_TRUE(Modules.UnloadModule(FName(TEXT("VandrelCore"))));
	EXPECT_FALSE(Modules.IsModuleLoaded(FName(TEXT("VandrelCore"))));
}
} // namespace
