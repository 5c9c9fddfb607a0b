// libFuzzer target for the asset registry: the input's first line is a package
// or object path as data and the command line name them, the rest an asset
// file. A path must never name a file outside the content folder; a soft path
// that reads writes out as text that reads back as the same path; and the
// registry must describe the file, list its folder and refuse what is not an
// asset, without a crash, a hang or a leak.

#include "AssetRegistry/AssetRegistry.h"
#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "Misc/Char.h"
#include "StringHelpers.h"
#include "UObject/SoftObjectPath.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace
{
const std::filesystem::path& ContentDir()
{
	static const std::filesystem::path Dir = FFuzzScratch::Folder() / "Content";
	return Dir;
}

// Whether File lies inside Folder, by the path's own parts (no link is followed).
bool IsInside(const std::filesystem::path& File, const std::filesystem::path& Folder)
{
	const std::filesystem::path Normal = File.lexically_normal();
	const std::filesystem::path Relative = Normal.lexically_relative(Folder.lexically_normal());
	return !Relative.empty() && *Relative.begin() != "..";
}

bool IsPathText(const FString& Text)
{
	for (const TCHAR Char : Text)
	{
		if (!FChar::IsAlnum(Char) && Char != TEXT('_') && Char != TEXT('-') && Char != TEXT('/') &&
		    Char != TEXT('.') && Char != TEXT(':'))
		{
			return false;
		}
	}
	return true;
}

void CheckAsset(const FAssetData& Asset, const FString& PackageName)
{
	if (!Asset.IsValid())
	{
		return;
	}
	FUZZ_CHECK(Asset.PackageName == FName(PackageName));
	FUZZ_CHECK(FSoftObjectPath(Asset.GetObjectPathString()).GetLongPackageName() == PackageName);
	FUZZ_CHECK(!Asset.IsClass() ||
	           Asset.AssetName.ToString().EndsWith(TEXT("_C"), ESearchCase::CaseSensitive));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	FAssetRegistry::Get().SetContentDir(TEXT("/Game/"), Vandrel::Strings::FromUtf8(ContentDir().string()));
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const std::string_view Input(reinterpret_cast<const char*>(Data), Size);
	const size_t LineEnd = Input.find('\n');
	const FString Path = Vandrel::Strings::FromUtf8(Input.substr(0, LineEnd));
	const std::string_view File =
	    LineEnd == std::string_view::npos ? std::string_view() : Input.substr(LineEnd + 1);
	FAssetRegistry& Registry = FAssetRegistry::Get();

	// The path's file stays in the content folder; the file is written there.
	FString Filename;
	const bool bNamesFile = Registry.GetFilenameForPackage(Path, Filename);
	FUZZ_CHECK(bNamesFile == FAssetRegistry::IsValidPackageName(Path));
	FString PackageName = TEXT("/Game/Fuzz/Asset");
	if (bNamesFile && Path.StartsWith(TEXT("/Game/"), ESearchCase::CaseSensitive))
	{
		const std::filesystem::path Named(Vandrel::Strings::ToUtf8(Filename));
		FUZZ_CHECK(IsInside(Named, ContentDir()));
		if (FFuzzScratch::Write(Named.lexically_relative(FFuzzScratch::Folder()),
		                        reinterpret_cast<const uint8_t*>(File.data()), File.size()))
		{
			PackageName = Path;
		}
	}
	if (PackageName != Path)
	{
		FUZZ_CHECK(FFuzzScratch::Write("Content/Fuzz/Asset.json",
		                               reinterpret_cast<const uint8_t*>(File.data()), File.size()));
	}

	// The path as a soft path: one made of the characters asset names are made
	// of writes out and reads back the same. (The reader takes other text as
	// it comes, a quote or a blank included, which no asset's path holds.)
	const FSoftObjectPath Soft(Path);
	if (Soft.IsValid())
	{
		const FString Text = Soft.ToString();
		FUZZ_CHECK(FSoftObjectPath(Text) == Soft || !IsPathText(Text));
		Registry.GetAssetByObjectPath(Soft);
		Registry.DoesAssetExist(Soft);
	}

	FString Short = PackageName;
	PackageName.Split(TEXT("/"), nullptr, &Short, ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	for (const FString& Object :
	     {PackageName + TEXT(".") + Short, PackageName + TEXT(".") + Short + TEXT("_C")})
	{
		const FSoftObjectPath ObjectPath(Object);
		const FAssetData Asset = Registry.GetAssetByObjectPath(ObjectPath);
		CheckAsset(Asset, PackageName);
		FUZZ_CHECK(Asset.IsValid() == Registry.DoesAssetExist(ObjectPath));
	}
	TSharedPtr<FJsonObject> Parsed;
	FString Error;
	FUZZ_CHECK(Registry.ReadPackageFile(PackageName, Parsed, Error) == Parsed.IsValid());
	FUZZ_CHECK(Parsed.IsValid() || !Error.IsEmpty());

	TArray<FAssetData> Assets;
	Registry.GetAssetsByPath(FName(TEXT("/Game")), Assets, true);
	for (const FAssetData& Asset : Assets)
	{
		CheckAsset(Asset, Asset.PackageName.ToString());
	}

	std::error_code Ignored;
	std::filesystem::remove_all(ContentDir(), Ignored);
	return 0;
}
