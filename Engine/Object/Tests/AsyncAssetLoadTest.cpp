// Assets loaded asynchronously through the streamable manager, data assets of
// a game's own class, and the once-per-path report of what does not load.

#include "AssetRegistry/AssetRegistry.h"
#include "AssetTestClasses.h"
#include "Async/Async.h"
#include "Containers/StringConv.h"
#include "Containers/Ticker.h"
#include "Engine/AssetManager.h"
#include "Engine/DataAsset.h"
#include "Misc/OutputDeviceCapture.h"
#include "UObject/Package.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace
{
// Gives each test an empty content directory mounted as /Game/, so a test sees just the assets it
// writes itself. Loads finish only when a test runs frames, which lets it look at a handle between
// the request and its completion.
class AsyncAssetLoadTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
		// The test name and the process id together keep tests that run at the same time in
		// separate processes out of each other's directories.
		ContentDir = std::filesystem::temp_directory_path() /
		             (std::string("vandrel-async-assets-") + Info->name() + "-" + std::to_string(::getpid()));
		// Process ids are reused, so files left by an earlier run that did not reach TearDown
		// could otherwise turn up as assets here.
		std::filesystem::remove_all(ContentDir);
		std::filesystem::create_directories(ContentDir);
		FAssetRegistry::Get().SetContentDir(TEXT("/Game/"), FString(ContentDir.string().c_str()));
	}
	void TearDown() override
	{
		// The roots go back first, so /Game/ no longer points at the directory when it is deleted.
		FAssetRegistry::Get().ResetContentDirs();
		std::filesystem::remove_all(ContentDir);
	}
	// Relative has no extension and matches the package path below the root: "VFX/NS_Cast" is
	// written to VFX/NS_Cast.json and loads as /Game/VFX/NS_Cast.
	void Write(const std::string& Relative, const std::string& Json)
	{
		const std::filesystem::path File = ContentDir / (Relative + ".json");
		std::filesystem::create_directories(File.parent_path());
		// The stream is a temporary, so it is flushed and closed at the end of this statement and
		// a load on the next line reads the whole file.
		std::ofstream(File) << Json;
	}

	// One frame of the game thread: the core ticker drains what the pool posted.
	static void Frame() { FTSTicker::GetCoreTicker().Tick(1.0f / 60.0f); }
	// Frames until Handle completed; the deadline only bounds a broken run.
	static int32 FramesUntilCompleted(const FStreamableHandle& Handle)
	{
		// Running out of time returns just as completion does, so callers must check the handle or
		// its assets afterwards. The count is 0 if the load had completed before the call.
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
		int32 Frames = 0;
		while (!Handle.HasLoadCompleted() && std::chrono::steady_clock::now() < Deadline)
		{
			Frame();
			++Frames;
		}
		return Frames;
	}

	std::filesystem::path ContentDir;
};

int32 CountLoadWarnings(const FOutputDeviceCapture& Capture)
{
	return Capture.CountVerbosity(FName(TEXT("LogUObjectGlobals")), ELogVerbosity::Warning);
}
} // namespace

TEST_F(AsyncAssetLoadTest, ALoadCompletesOnTheGameThreadInALaterFrame)
{
	// NS_Cast is not among the requested paths below. It can come into memory only through the
	// CastSystem reference in DA_Weave.
	Write("VFX/NS_Cast", R"({"Class": "/Script/ObjectTests.TestAsset", "Properties": {"Title": "cast"}})");
	Write("VFX/DA_Weave", R"({"Class": "/Script/ObjectTests.TestEffectSet", "Properties": {
		"School": "weave", "CastSystem": "/Game/VFX/NS_Cast.NS_Cast", "CastScale": 1.5}})");
	Write("VFX/NS_Plain", R"({"Class": "/Script/ObjectTests.TestAsset"})");
	// The capture starts before the request so that the report about the missing path falls inside
	// it.
	FOutputDeviceCapture Capture;

	int32 Calls = 0;
	bool bOnGameThread = false;
	TArray<FSoftObjectPath> Paths;
	// Five inputs cover the ways a path can be given. The bare /Game/VFX/DA_Weave names the same
	// asset as DA_Weave.DA_Weave, so with the empty path also gone, 5 - 1 - 1 leaves 3. The path
	// with no file still counts as requested and fails later.
	for (const TCHAR* Path : {TEXT("/Game/VFX/DA_Weave.DA_Weave"), TEXT("/Game/VFX/savsangare_mend"),
	                          TEXT(""), TEXT("/Game/VFX/NS_Plain.NS_Plain"), TEXT("/Game/VFX/DA_Weave")})
	{
		Paths.Add(FSoftObjectPath(Path));
	}
	// The callback writes to locals of this test by reference, so it has to run before the test
	// returns. Handle must also stay held until then, because a request dropped by its last holder
	// calls nothing.
	TSharedPtr<FStreamableHandle> Handle =
	    UAssetManager::GetStreamableManager().RequestAsyncLoad(Paths, FStreamableDelegate::CreateLambda(
	                                                                      [&]
	                                                                      {
		                                                                      ++Calls;
		                                                                      bOnGameThread =
		                                                                          IsInGameThread();
	                                                                      }));
	ASSERT_TRUE(Handle.IsValid());
	TArray<FSoftObjectPath> Requested;
	Handle->GetRequestedAssets(Requested);
	EXPECT_EQ(Requested.Num(), 3) << "the empty path and the repeat are dropped";
	// These checks do not race with the pool: completion needs a tick of the core ticker, and no
	// frame has run yet, even if the file has been read already.
	EXPECT_TRUE(Handle->IsLoadingInProgress());
	EXPECT_FALSE(Handle->HasLoadCompleted());
	EXPECT_EQ(FindObject<UTestEffectSet>(nullptr, TEXT("/Game/VFX/DA_Weave.DA_Weave")), nullptr)
	    << "nothing is made inside the request";

	// The number of frames depends on how soon the pool has read the files, so only the lower
	// bound is fixed. Zero would mean that the request completed inside its own call.
	EXPECT_GE(FramesUntilCompleted(*Handle), 1);
	EXPECT_EQ(Calls, 1);
	EXPECT_TRUE(bOnGameThread);
	TArray<UObject*> Loaded;
	Handle->GetLoadedAssets(Loaded);
	ASSERT_EQ(Loaded.Num(), 2) << "the missing path gives no object";
	// Loaded keeps the order of the request and leaves no gap for the missing path: index 0 is
	// DA_Weave and index 1 is NS_Plain, though NS_Plain was third among the requested paths.
	UTestEffectSet* Weave = Cast<UTestEffectSet>(Loaded[0]);
	ASSERT_NE(Weave, nullptr);
	EXPECT_EQ(Handle->GetLoadedAsset(), Weave);
	EXPECT_EQ(Weave->School, FName(TEXT("weave")));
	EXPECT_FLOAT_EQ(Weave->CastScale, 1.5f);
	ASSERT_NE(Weave->CastSystem, nullptr) << "references load with the asset";
	EXPECT_EQ(Weave->CastSystem->Title, TEXT("cast"));
	EXPECT_TRUE(Weave->IsA(UPrimaryDataAsset::StaticClass()));
	EXPECT_EQ(Cast<UTestEffectSet>(Loaded[1]), nullptr) << "a plain asset is not a set";
	EXPECT_EQ(FSoftObjectPath(TEXT("/Game/VFX/savsangare_mend")).ResolveObject(), nullptr);
	// The request used the bare form, but the report spells out the full object path. The count of
	// 1 also shows that the ResolveObject call above added no second report.
	EXPECT_EQ(Capture.CountContaining(TEXT("/Game/VFX/savsangare_mend.savsangare_mend")), 1);

	// One more frame would bring out a completion that had been queued twice.
	Frame();
	EXPECT_EQ(Calls, 1) << "one completion per request";

	// What is in memory already still completes in a later frame, never inside the call.
	int32 Again = 0;
	TSharedPtr<FStreamableHandle> Second = UAssetManager::GetStreamableManager().RequestAsyncLoad(
	    FSoftObjectPath(TEXT("/Game/VFX/DA_Weave.DA_Weave")),
	    FStreamableDelegate::CreateLambda([&] { ++Again; }));
	ASSERT_TRUE(Second.IsValid());
	EXPECT_FALSE(Second->HasLoadCompleted());
	EXPECT_EQ(Again, 0);
	// A single frame is enough here, unlike the first load, because the asset is in memory and no
	// file has to be read on the pool.
	Frame();
	EXPECT_TRUE(Second->HasLoadCompleted());
	EXPECT_EQ(Again, 1);
	EXPECT_EQ(Second->GetLoadedAsset(), Weave);

	// Both an empty list and a path that does not parse give a null handle, so a caller has to
	// check the handle before using it. A well-formed path with no file behind it still gets a
	// handle, as above.
	EXPECT_FALSE(UAssetManager::GetStreamableManager().RequestAsyncLoad(TArray<FSoftObjectPath>()).IsValid())
	    << "no path, no handle";
	EXPECT_FALSE(UAssetManager::GetStreamableManager()
	                 .RequestAsyncLoad(FSoftObjectPath(TEXT("not a path")))
	                 .IsValid());
}

TEST_F(AsyncAssetLoadTest, AHandleStoppedBeforeCompletionCallsNothing)
{
	Write("VFX/NS_Held", R"({"Class": "/Script/ObjectTests.TestAsset"})");
	const FSoftObjectPath Held(TEXT("/Game/VFX/NS_Held.NS_Held"));
	// Loading the asset up front removes the wait for the pool. All four requests below are then
	// due in the very next frame, so a count of 0 after it means the call was stopped and not
	// merely late.
	ASSERT_NE(Held.TryLoad(), nullptr);
	FStreamableManager& Streamable = UAssetManager::GetStreamableManager();

	// Released, cancelled, dropped by its last holder, and one kept: all wait
	// for the same next frame.
	int32 Released = 0;
	int32 Cancelled = 0;
	int32 Dropped = 0;
	int32 Kept = 0;
	TSharedPtr<FStreamableHandle> ReleasedHandle =
	    Streamable.RequestAsyncLoad(Held, FStreamableDelegate::CreateLambda([&] { ++Released; }));
	TSharedPtr<FStreamableHandle> CancelledHandle =
	    Streamable.RequestAsyncLoad(Held, FStreamableDelegate::CreateLambda([&] { ++Cancelled; }));
	TSharedPtr<FStreamableHandle> DroppedHandle =
	    Streamable.RequestAsyncLoad(Held, FStreamableDelegate::CreateLambda([&] { ++Dropped; }));
	TSharedPtr<FStreamableHandle> KeptHandle =
	    Streamable.RequestAsyncLoad(Held, FStreamableDelegate::CreateLambda([&] { ++Kept; }));
	EXPECT_TRUE(ReleasedHandle->ReleaseHandle());
	EXPECT_FALSE(ReleasedHandle->ReleaseHandle()) << "released once";
	EXPECT_TRUE(CancelledHandle->CancelHandle());
	// This was the only shared pointer to the handle. The manager does not keep one by default, so
	// the request ends with it.
	DroppedHandle.Reset();

	Frame();
	// Kept is the control: its call proves that the frame did deliver completions, which gives the
	// three zeros below their meaning.
	EXPECT_EQ(Kept, 1);
	EXPECT_EQ(Released, 0);
	EXPECT_EQ(Cancelled, 0);
	EXPECT_EQ(Dropped, 0);
	// A released handle ends up neither completed nor cancelled, just inactive, while a cancelled
	// one reports WasCanceled. Code that waits on HasLoadCompleted alone would wait forever on
	// either.
	EXPECT_FALSE(ReleasedHandle->HasLoadCompleted());
	EXPECT_FALSE(ReleasedHandle->WasCanceled());
	EXPECT_FALSE(ReleasedHandle->IsActive());
	EXPECT_TRUE(CancelledHandle->WasCanceled());
	EXPECT_FALSE(CancelledHandle->HasLoadCompleted());
	EXPECT_EQ(CancelledHandle->GetLoadedAsset(), nullptr);
	// Binding to a cancelled handle is refused by returning false, so the new delegate will not be
	// called later.
	EXPECT_FALSE(
	    CancelledHandle->BindCompleteDelegate(FStreamableDelegate::CreateLambda([&] { ++Cancelled; })));
	// The order matters: cancelling is tried while the handle is still held, so the refusal comes
	// from the completed load and not from an earlier release.
	EXPECT_FALSE(KeptHandle->CancelHandle()) << "a completed load cannot be cancelled";
	EXPECT_TRUE(KeptHandle->ReleaseHandle()) << "but it can be released";

	// A load that reads its file on the pool: released before it completes, it
	// never makes its asset, while a kept one of another asset does.
	Write("VFX/NS_Gone", R"({"Class": "/Script/ObjectTests.TestAsset"})");
	Write("VFX/NS_Wanted", R"({"Class": "/Script/ObjectTests.TestAsset"})");
	int32 GoneCalls = 0;
	TSharedPtr<FStreamableHandle> Gone =
	    Streamable.RequestAsyncLoad(FSoftObjectPath(TEXT("/Game/VFX/NS_Gone.NS_Gone")),
	                                FStreamableDelegate::CreateLambda([&] { ++GoneCalls; }));
	TSharedPtr<FStreamableHandle> Wanted =
	    Streamable.RequestAsyncLoad(FSoftObjectPath(TEXT("/Game/VFX/NS_Wanted")));
	// No frame has run since the request, so the release comes before completion however fast the
	// pool was.
	Gone->ReleaseHandle();
	// Wanted was requested after Gone and also reads a file, so waiting for it gives the pool real
	// time to work. The extra frame below then drains anything still posted for Gone.
	FramesUntilCompleted(*Wanted);
	EXPECT_NE(Wanted->GetLoadedAsset(), nullptr);
	Frame();
	EXPECT_EQ(GoneCalls, 0);
	// FindObject looks in memory without loading, so null means that the asset was not made, not
	// just that its callback was skipped.
	EXPECT_EQ(FindObject<UTestAsset>(nullptr, TEXT("/Game/VFX/NS_Gone.NS_Gone")), nullptr);

	// A handle the manager keeps completes though the caller let it go.
	int32 Managed = 0;
	// The returned handle is discarded at once. The last argument, true, makes the manager hold
	// it, where the dropped handle above called nothing.
	UAssetManager::GetStreamableManager().RequestAsyncLoad(
	    Held, FStreamableDelegate::CreateLambda([&] { ++Managed; }), DefaultAsyncLoadPriority, true);
	Frame();
	EXPECT_EQ(Managed, 1);
}

TEST_F(AsyncAssetLoadTest, AMissingOrWrongAssetIsReportedOncePerPathAndTheFallbackServes)
{
	// The file is valid but holds a TestOtherAsset, so asking for it as a UTestAsset fails on the
	// class and not on the file.
	Write("Sounds/S_Theme", R"({"Class": "/Script/ObjectTests.TestOtherAsset"})");
	Write("Sounds/S_Fallback",
	      R"({"Class": "/Script/ObjectTests.TestAsset", "Properties": {"Title": "fallback"}})");
	// Loaded before the capture starts, so the warning counts below cover only the failing paths.
	UTestAsset* Fallback = LoadObject<UTestAsset>(nullptr, TEXT("/Game/Sounds/S_Fallback.S_Fallback"));
	ASSERT_NE(Fallback, nullptr);

	FOutputDeviceCapture Capture;
	const auto LoadOrFallback = [&](const TCHAR* Path)
	{
		UTestAsset* Loaded = LoadObject<UTestAsset>(nullptr, Path);
		return Loaded != nullptr ? Loaded : Fallback;
	};
	// Nine loads run here, three paths in three rounds, yet two warnings are expected: one for the
	// missing file and one for S_Theme's class. The third path is the bare form of the second and
	// adds none.
	for (int32 Round = 0; Round < 3; ++Round)
	{
		EXPECT_EQ(LoadOrFallback(TEXT("/Game/Sounds/S_Missing.S_Missing")), Fallback);
		EXPECT_EQ(LoadOrFallback(TEXT("/Game/Sounds/S_Theme.S_Theme")), Fallback) << "of another class";
		EXPECT_EQ(LoadOrFallback(TEXT("/Game/Sounds/S_Theme")), Fallback);
	}
	EXPECT_EQ(CountLoadWarnings(Capture), 2) << "once per path and fault, however often it is asked";
	EXPECT_EQ(Capture.CountContaining(TEXT("/Game/Sounds/S_Missing.S_Missing")), 1);
	EXPECT_EQ(Capture.CountContaining(TEXT("it is a TestOtherAsset, not a TestAsset")), 1)
	    << "the long and the bare form name one path";

	// Asked as its own class it loads; asked as a data asset it is another fault, said once.
	EXPECT_NE(LoadObject<UTestOtherAsset>(nullptr, TEXT("/Game/Sounds/S_Theme.S_Theme")), nullptr);
	// What has been reported depends on the class asked for as well as the path. S_Theme was
	// already reported as not a TestAsset, so the first of these two calls reports again and the
	// second stays silent.
	EXPECT_EQ(LoadObject<UDataAsset>(nullptr, TEXT("/Game/Sounds/S_Theme.S_Theme")), nullptr);
	EXPECT_EQ(LoadObject<UDataAsset>(nullptr, TEXT("/Game/Sounds/S_Theme.S_Theme")), nullptr);
	EXPECT_EQ(Capture.CountContaining(TEXT("it is a TestOtherAsset, not a DataAsset")), 1);

	// A soft pointer of the wrong class is null, and says nothing beyond the load.
	EXPECT_EQ(
	    TSoftObjectPtr<UTestAsset>(FSoftObjectPath(TEXT("/Game/Sounds/S_Theme.S_Theme"))).LoadSynchronous(),
	    nullptr);

	// Other content, other faults: the next miss is reported again.
	FAssetRegistry::Get().SetContentDir(TEXT("/Game/"), FString(ContentDir.string().c_str()));
	// Setting the content directory clears the memory of reported paths even though it is the same
	// directory, so the count for S_Missing goes from 1 to 2.
	EXPECT_EQ(LoadOrFallback(TEXT("/Game/Sounds/S_Missing.S_Missing")), Fallback);
	EXPECT_EQ(Capture.CountContaining(TEXT("/Game/Sounds/S_Missing.S_Missing")), 2);
}

// The engine's two data asset classes can be asked for as a type but not named as the class of a
// file. Such a file loads as null with a report, while a subclass of them loads normally.
TEST_F(AsyncAssetLoadTest, DataAssetsAreMadeOnlyOfTheGamesOwnClasses)
{
	Write("Data/DA_Base", R"({"Class": "/Script/Engine.PrimaryDataAsset"})");
	Write("Data/DA_Data", R"({"Class": "/Script/Engine.DataAsset"})");
	Write("Data/DA_Ember",
	      R"({"Class": "/Script/ObjectTests.TestEffectSet", "Properties": {"School": "ember"}})");
	FOutputDeviceCapture Capture;
	EXPECT_EQ(LoadObject<UDataAsset>(nullptr, TEXT("/Game/Data/DA_Base.DA_Base")), nullptr);
	EXPECT_EQ(LoadObject<UDataAsset>(nullptr, TEXT("/Game/Data/DA_Data.DA_Data")), nullptr);
	EXPECT_EQ(Capture.CountContaining(TEXT("makes no objects")), 2);
	// Asking for the parent class accepts a subclass, and the object keeps the class named in its
	// file.
	UPrimaryDataAsset* Ember = LoadObject<UPrimaryDataAsset>(nullptr, TEXT("/Game/Data/DA_Ember.DA_Ember"));
	ASSERT_NE(Ember, nullptr);
	EXPECT_EQ(Ember->GetClass(), UTestEffectSet::StaticClass());
	EXPECT_EQ(static_cast<UTestEffectSet*>(Ember)->School, FName(TEXT("ember")));
	EXPECT_EQ(UTestEffectSet::StaticClass()->GetSuperClass(), UPrimaryDataAsset::StaticClass());
	EXPECT_EQ(UPrimaryDataAsset::StaticClass()->GetSuperClass(), UDataAsset::StaticClass());
	EXPECT_EQ(UDataAsset::StaticClass()->GetPathName(), TEXT("/Script/Engine.DataAsset"));
}

// Uses no fixture, because it checks the built-in mapping of a root other than /Game/ and writes
// no files.
TEST(AssetRoots, TheEffectsPluginsContentHasItsOwnRoot)
{
	EXPECT_TRUE(
	    FAssetRegistry::IsValidPackageName(TEXT("/Niagara/DefaultAssets/Templates/Systems/RadialBurst")));
	FString File;
	ASSERT_TRUE(FAssetRegistry::Get().GetFilenameForPackage(
	    TEXT("/Niagara/DefaultAssets/Templates/Systems/RadialBurst"), File));
	// Only the end of the path is compared, since the directory in front of it differs between
	// machines.
	EXPECT_TRUE(File.EndsWith(
	    TEXT("/Engine/Plugins/Niagara/Content/DefaultAssets/Templates/Systems/RadialBurst.json")))
	    << TCHAR_TO_UTF8(*File);
	// A root with nothing after it names no package.
	EXPECT_FALSE(FAssetRegistry::IsValidPackageName(TEXT("/Niagara/")));
}
