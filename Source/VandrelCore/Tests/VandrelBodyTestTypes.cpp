/*
 * Gives body tests a scoped way to change state that outlives one object. The guard constructors
 * clear CLASS_Abstract on the test classes or point /Game/ at a scratch folder, and their
 * destructors put the flag back or drop the folder. In between, the assembler loads what a plan
 * names onto the leader mesh and logs its calls in static members. Since class flags, the log and
 * the content directory are shared by the whole process, two guards of one kind must not overlap:
 * the first to end would undo the other's set-up.
 */
#include "VandrelBodyTestTypes.h"

#include "Animation/AnimSequence.h"
#include "AssetRegistry/AssetRegistry.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "UObject/ClassBuilder.h"
#include "UObject/UObjectGlobals.h"
#include "VandrelBodyComponent.h"
#include "VandrelCharacter.h"
#include "VandrelLookPlan.h"

#include <fstream>
#include <random>

IMPLEMENT_VANDREL_CLASS(UVandrelTestBodyAssembler, VandrelCore)
{
	Class.Abstract();
}

IMPLEMENT_VANDREL_CLASS(UVandrelFirstTestCatalogue, VandrelCore)
{
	Class.Abstract();
}

IMPLEMENT_VANDREL_CLASS(UVandrelSecondTestCatalogue, VandrelCore)
{
	Class.Abstract();
}

FInstalledTestCatalogues::FInstalledTestCatalogues()
{
	UVandrelFirstTestCatalogue::StaticClass()->ClearClassFlags(CLASS_Abstract);
	UVandrelSecondTestCatalogue::StaticClass()->ClearClassFlags(CLASS_Abstract);
}

FInstalledTestCatalogues::~FInstalledTestCatalogues()
{
	UVandrelFirstTestCatalogue::StaticClass()->SetClassFlags(CLASS_Abstract);
	UVandrelSecondTestCatalogue::StaticClass()->SetClassFlags(CLASS_Abstract);
}

std::vector<std::string> UVandrelTestBodyAssembler::Calls;
bool UVandrelTestBodyAssembler::bRefuse = false;

bool UVandrelTestBodyAssembler::Apply(const FVandrelLookPlan& Plan, UVandrelBodyComponent* Body)
{
	// Logged before the refusal checks, so a refused Apply still appears in Calls.
	Calls.push_back("apply " + Plan.PeopleId.ToString().ToUtf8());
	USkeletalMeshComponent* Leader = Body != nullptr ? Body->GetLeaderMesh() : nullptr;
	if (bRefuse || Leader == nullptr || Plan.Parts.IsEmpty())
	{
		return false;
	}
	// The IsEmpty check above makes index 0 valid. A mesh that fails to load is still assigned,
	// which leaves the leader with none, and Apply then answers false even if the idle clip has
	// started.
	USkeletalMesh* Mesh = LoadObject<USkeletalMesh>(nullptr, *Plan.Parts[0].Mesh, nullptr, LOAD_NoWarn);
	Leader->SetSkeletalMeshAsset(Mesh);
	if (UAnimSequence* Idle = LoadObject<UAnimSequence>(nullptr, *Plan.IdleAnimation, nullptr, LOAD_NoWarn))
	{
		Leader->PlayAnimation(Idle, true);
	}
	return Mesh != nullptr;
}

void UVandrelTestBodyAssembler::Clear(UVandrelBodyComponent* Body)
{
	Calls.push_back("clear");
	if (USkeletalMeshComponent* Leader = Body != nullptr ? Body->GetLeaderMesh() : nullptr)
	{
		Leader->SetSkeletalMeshAsset(nullptr);
	}
}

FString UVandrelTestBodyAssembler::ReadFingerprint(const UVandrelBodyComponent* Body)
{
	// The text comes from the mesh the leader wears now, not from a remembered plan, so it is
	// empty again after Clear.
	const USkeletalMeshComponent* Leader = Body != nullptr ? Body->GetLeaderMesh() : nullptr;
	const USkeletalMesh* Mesh = Leader != nullptr ? Leader->GetSkeletalMeshAsset() : nullptr;
	if (Mesh == nullptr)
	{
		return FString();
	}
	return FString::Printf(TEXT("body %s\nmips forced 0"), *Mesh->GetPathName());
}

FInstalledTestAssembler::FInstalledTestAssembler()
{
	UVandrelTestBodyAssembler::Calls.clear();
	UVandrelTestBodyAssembler::bRefuse = false;
	UVandrelTestBodyAssembler::StaticClass()->ClearClassFlags(CLASS_Abstract);
}

FInstalledTestAssembler::~FInstalledTestAssembler()
{
	UVandrelTestBodyAssembler::StaticClass()->SetClassFlags(CLASS_Abstract);
	UVandrelTestBodyAssembler::Calls.clear();
	UVandrelTestBodyAssembler::bRefuse = false;
}

FScratchContent::FScratchContent(bool bPawnLookupsFirst)
{
	if (bPawnLookupsFirst)
	{
		GetDefault<AVandrelCharacter>();
	}
	// Two random numbers in the name keep test runs on one machine out of each other's folders.
	std::random_device Seed;
	Dir = std::filesystem::temp_directory_path() /
	      ("vandrel-body-" + std::to_string(Seed()) + "-" + std::to_string(Seed()));
	std::filesystem::create_directories(Dir);
	FAssetRegistry::Get().SetContentDir(TEXT("/Game/"), FString(Dir.string().c_str()));
}

FScratchContent::~FScratchContent()
{
	// The registry lets go of the folder before it is deleted. The error_code overload keeps a
	// failed removal from throwing out of the destructor.
	FAssetRegistry::Get().SetContentDir(TEXT("/Game/"), FString());
	std::error_code Ignored;
	std::filesystem::remove_all(Dir, Ignored);
}

void FScratchContent::Write(const std::string& Package, const std::string& Json) const
{
	// Package may contain slashes: "A/B" becomes Dir/A/B.json, so the parent folder is made first.
	// The temporary stream closes at the end of its statement, which leaves the file complete on
	// return.
	const std::filesystem::path File = Dir / (Package + ".json");
	std::filesystem::create_directories(File.parent_path());
	std::ofstream(File) << Json;
}
