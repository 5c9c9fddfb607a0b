// The core module registers itself as the primary game module under its name,
// and from start-up to shut-down the engine's network version is the game's.

#include "VandrelCoreModule.h"
#include "Misc/App.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/NetworkVersion.h"
#include "Misc/OutputDeviceCapture.h"
#include "Misc/PakSigningKeys.h"
#include "Modules/ModuleManager.h"
#include "VandrelBuildIdentity.h"
#include "VandrelContentSigningKey.h"
#include "VandrelNetworkVersion.h"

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

// The module started and stopped over an engine configuration that names a
// release (or not); the configuration is put back afterwards.
class VandrelCoreModuleVersion : public testing::Test
{
protected:
	void SetUp() override
	{
		bHadRelease = GConfig->GetString(VandrelCore::ProjectSettingsSection, VandrelCore::ProjectVersionKey,
		                                 SavedRelease, GEngineIni);
		VandrelCore::TakeNetworkRefusal();
	}
	void TearDown() override
	{
		Module.ShutdownModule();
		if (bHadRelease)
		{
			Configure(*SavedRelease);
		}
		else
		{
			GConfig->RemoveKey(VandrelCore::ProjectSettingsSection, VandrelCore::ProjectVersionKey,
			                   GEngineIni);
		}
		VandrelCore::TakeNetworkRefusal();
	}

	static void Configure(const TCHAR* Release)
	{
		GConfig->SetString(VandrelCore::ProjectSettingsSection, VandrelCore::ProjectVersionKey, Release,
		                   GEngineIni);
	}
	static FString IdentityLine(const TCHAR* Release, uint32 Version)
	{
		return FString::Printf(TEXT("LogVandrel: network build identity: release %s, version 0x%08X"),
		                       Release, Version);
	}

	FVandrelCoreModule Module;
	FString SavedRelease;
	bool bHadRelease = false;
};

TEST_F(VandrelCoreModuleVersion, StartUpMakesTheConfiguredReleaseTheEnginesVersion)
{
	Configure(TEXT("0.1.11"));
	// A number the engine cached before start-up does not survive it.
	const uint32 EngineChecksum = FNetworkVersion::GetLocalNetworkVersion();
	EXPECT_EQ(EngineChecksum, FNetworkVersion::GetEngineNetworkProtocolChecksum());

	FOutputDeviceCapture Capture;
	Module.StartupModule();
	EXPECT_EQ(Capture.Num(), 0) << "start-up itself logs nothing";
	EXPECT_EQ(FNetworkVersion::GetLocalNetworkVersion(), 0x5600010Bu);
	EXPECT_EQ(VandrelCore::GetLocalNetworkVersion(), 0x5600010Bu);
	// The configuration is read once: a change now is not seen, and nothing is logged again.
	Configure(TEXT("0.1.12"));
	FNetworkVersion::InvalidateNetworkChecksum();
	EXPECT_EQ(FNetworkVersion::GetLocalNetworkVersion(), 0x5600010Bu);
	EXPECT_EQ(Capture.CountLine(IdentityLine(TEXT("0.1.11"), 0x5600010Bu)), 1);
	EXPECT_EQ(Capture.CountContaining(TEXT("network build identity")), 1);
	// The engine's own number is still there when it is asked for without the override.
	EXPECT_EQ(FNetworkVersion::GetLocalNetworkVersion(false), EngineChecksum);

	// The engine's comparison is the game's: a patch apart refuses, with the sentence stored.
	EXPECT_TRUE(FNetworkVersion::IsNetworkCompatible(0x5600010Bu, 0x5600010Bu));
	EXPECT_TRUE(VandrelCore::TakeNetworkRefusal().IsEmpty());
	EXPECT_FALSE(FNetworkVersion::IsNetworkCompatible(0x5600010Bu, 0x5600010Cu));
	EXPECT_EQ(
	    VandrelCore::TakeNetworkRefusal(),
	    FString(TEXT("this build is release 0.1.11 and the other end is release 0.1.12 -- a client and a "
	                 "zone have to be the same release, so let the launcher finish updating before "
	                 "joining")));
	EXPECT_FALSE(FNetworkVersion::IsNetworkCompatible(0x5600010Bu, EngineChecksum));
}

TEST_F(VandrelCoreModuleVersion, ShutDownGivesTheEngineItsOwnVersionBackAndAFreshStartReadsAgain)
{
	Configure(TEXT("0.1.11"));
	Module.StartupModule();
	EXPECT_EQ(FNetworkVersion::GetLocalNetworkVersion(), 0x5600010Bu);
	Module.ShutdownModule();
	EXPECT_FALSE(FNetworkVersion::GetLocalNetworkVersionOverride.IsBound());
	EXPECT_FALSE(FNetworkVersion::IsNetworkCompatibleOverride.IsBound());
	EXPECT_EQ(FNetworkVersion::GetLocalNetworkVersion(), FNetworkVersion::GetEngineNetworkProtocolChecksum());
	// Unbound, the engine compares the numbers and the game stores nothing.
	EXPECT_FALSE(FNetworkVersion::IsNetworkCompatible(0x5600010Bu, 0x5600010Cu));
	EXPECT_TRUE(VandrelCore::TakeNetworkRefusal().IsEmpty());
	// A second shut-down finds nothing bound and changes nothing.
	Module.ShutdownModule();

	Configure(TEXT("0.1.12"));
	FOutputDeviceCapture Capture;
	Module.StartupModule();
	EXPECT_EQ(FNetworkVersion::GetLocalNetworkVersion(), 0x5600010Cu);
	EXPECT_EQ(Capture.CountLine(IdentityLine(TEXT("0.1.12"), 0x5600010Cu)), 1);
}

TEST_F(VandrelCoreModuleVersion, AConfigurationWithoutAUsableReleaseJoinsWithTheEnginesChecksum)
{
	const struct
	{
		const TCHAR* Configured;
		const TCHAR* Shown;
	} Cases[] = {
	    {TEXT("1.0.0.0"), TEXT("1.0.0.0")}, {TEXT(""), TEXT("<nothing>")}, {nullptr, TEXT("<nothing>")}};
	for (const auto& Case : Cases)
	{
		if (Case.Configured != nullptr)
		{
			Configure(Case.Configured);
		}
		else
		{
			GConfig->RemoveKey(VandrelCore::ProjectSettingsSection, VandrelCore::ProjectVersionKey,
			                   GEngineIni);
		}
		FOutputDeviceCapture Capture;
		Module.StartupModule();
		const uint32 Checksum = FNetworkVersion::GetEngineNetworkProtocolChecksum();
		EXPECT_EQ(FNetworkVersion::GetLocalNetworkVersion(), Checksum) << FString(Case.Shown).ToUtf8();
		EXPECT_EQ(
		    Capture.GetLines(),
		    TArray<FString>{FString::Printf(
		        TEXT("LogVandrel: Error: this build cannot name its release -- ProjectVersion in the "
		             "engine config reads '%s'. Falling back to the engine's checksum 0x%08X, which does "
		             "not move between releases"),
		        Case.Shown, Checksum)});
		// Two such builds meet; such a build and a release never do.
		EXPECT_TRUE(FNetworkVersion::IsNetworkCompatible(Checksum, Checksum));
		EXPECT_FALSE(FNetworkVersion::IsNetworkCompatible(Checksum, 0x5600010Bu));
		Module.ShutdownModule();
	}
}

TEST_F(VandrelCoreModuleVersion, TheBuildStampIsComparedWithTheConfiguredRelease)
{
	int32 Major = 0;
	int32 Minor = 0;
	int32 Patch = 0;
	// The programs are stamped with a release text of their own.
	ASSERT_TRUE(VandrelBuildIdentity::ParseRelease(FApp::GetBuildVersion(), Major, Minor, Patch))
	    << FString(FApp::GetBuildVersion()).ToUtf8();
	Configure(FApp::GetBuildVersion());
	FOutputDeviceCapture Capture;
	Module.StartupModule();
	FNetworkVersion::GetLocalNetworkVersion();
	EXPECT_EQ(Capture.CountVerbosity(FName(TEXT("LogVandrel")), ELogVerbosity::Warning), 0);
	Module.ShutdownModule();

	const FString Other = FString::Printf(TEXT("%d.%d.%d"), Major, Minor, Patch + 1);
	Configure(*Other);
	Capture.Clear();
	Module.StartupModule();
	FNetworkVersion::GetLocalNetworkVersion();
	EXPECT_TRUE(Capture.HasLine(FString::Printf(TEXT("LogVandrel: Warning: this binary is stamped %d.%d.%d "
	                                                 "but its config says %s; the network version "
	                                                 "follows the config, and one of the two files is wrong"),
	                                            Major, Minor, Patch, *Other)));
}
} // namespace

namespace
{
TEST(VandrelContentSigningKey, IsRegisteredWithTheEngineAsA4096BitKey)
{
	ASSERT_TRUE(FPakSigningKeys::GetPakSigningKeysDelegate().IsBound());
	TArray<uint8> Exponent;
	TArray<uint8> Modulus;
	FPakSigningKeys::GetPakSigningKeysDelegate().Execute(Exponent, Modulus);
	EXPECT_EQ(Exponent, (TArray<uint8>{0x01, 0x00, 0x01}));
	ASSERT_EQ(Modulus.Num(), VandrelCore::ContentSigningModulusBytes);
	EXPECT_GE(Modulus[0], 0x80) << "the top bit is set: all 4096 bits are used";
	EXPECT_EQ(Modulus.Last() & 1, 1) << "an RSA modulus is odd";

	TArray<uint8> Again;
	VandrelCore::FillContentSigningKey(Exponent, Again);
	EXPECT_EQ(Again, Modulus);
}
} // namespace
