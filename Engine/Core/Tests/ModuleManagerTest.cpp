/*
 * Drives the one process-wide module manager with four small modules that log their starts and
 * stops, then compares the log with the expected order. Since the manager and the log outlive a
 * test, each test first shuts down what is loaded and then clears the log, in that order, because
 * shutting down writes to it.
 */
#include "Modules/ModuleManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> GEvents;

template <int Id> class TTestModule : public IModuleInterface
{
public:
	void StartupModule() override { GEvents.push_back("start " + std::to_string(Id)); }
	void ShutdownModule() override { GEvents.push_back("stop " + std::to_string(Id)); }
};

// Loads module 3 while starting, so it depends on it.
class FDependentModule : public IModuleInterface
{
public:
	void StartupModule() override
	{
		// Logged before the nested load, so the log shows this start ahead of module 3, although
		// module 3 finishes starting first.
		GEvents.push_back("start dependent");
		FModuleManager::Get().LoadModule(FName(TEXT("CoreTestModuleThree")));
	}
	void ShutdownModule() override { GEvents.push_back("stop dependent"); }
};

using FModuleOne = TTestModule<1>;
using FModuleTwo = TTestModule<2>;
using FModuleThree = TTestModule<3>;
} // namespace

IMPLEMENT_MODULE(FModuleOne, CoreTestModuleOne);
IMPLEMENT_MODULE(FModuleTwo, CoreTestModuleTwo);
IMPLEMENT_MODULE(FModuleThree, CoreTestModuleThree);
IMPLEMENT_MODULE(FDependentModule, CoreTestModuleDependent);

TEST(ModuleManager, StartsInTheGivenOrderThenRegistrationOrderAndStopsInReverse)
{
	FModuleManager& Manager = FModuleManager::Get();
	Manager.ShutdownModules();
	GEvents.clear();

	TArray<FName> Order;
	Order.Add(FName(TEXT("CoreTestModuleTwo")));
	Order.Add(FName(TEXT("CoreTestModuleDependent")));
	Order.Add(FName(TEXT("CoreTestModuleMissing")));
	Manager.StartupModules(Order);
	// The unknown name is skipped without an event, and module 1, which the list leaves out,
	// starts last.
	EXPECT_EQ(GEvents, (std::vector<std::string>{"start 2", "start dependent", "start 3", "start 1"}));
	EXPECT_TRUE(Manager.IsModuleLoaded(FName(TEXT("coretestmoduleone"))));
	EXPECT_NE(FModuleManager::GetModulePtr<FModuleTwo>(FName(TEXT("CoreTestModuleTwo"))), nullptr);
	EXPECT_EQ(Manager.LoadModule(FName(TEXT("CoreTestModuleMissing"))), nullptr);

	GEvents.clear();
	Manager.ShutdownModules();
	// Stops reverse the order in which startups finished, which was 2, 3, dependent, 1, not the
	// order in which they began.
	EXPECT_EQ(GEvents, (std::vector<std::string>{"stop 1", "stop dependent", "stop 3", "stop 2"}))
	    << "a module stops before the modules it loaded";
	EXPECT_FALSE(Manager.IsModuleLoaded(FName(TEXT("CoreTestModuleOne"))));
}

TEST(ModuleManager, LoadingTwiceStartsOnceAndUnloadStops)
{
	FModuleManager& Manager = FModuleManager::Get();
	Manager.ShutdownModules();
	GEvents.clear();
	IModuleInterface* First = Manager.LoadModule(FName(TEXT("CoreTestModuleOne")));
	EXPECT_EQ(Manager.LoadModule(FName(TEXT("CoreTestModuleOne"))), First);
	EXPECT_TRUE(Manager.UnloadModule(FName(TEXT("CoreTestModuleOne"))));
	// A module that is no longer loaded returns false and logs no second stop.
	EXPECT_FALSE(Manager.UnloadModule(FName(TEXT("CoreTestModuleOne"))));
	EXPECT_EQ(GEvents, (std::vector<std::string>{"start 1", "stop 1"}));
}
