// Media assets as the content loader makes them from their data files: every
// registered property read from JSON, references between assets resolved by
// path, and the loaded assets worn and played by components.

#include "Animation/AnimInstance.h"
#include "Animation/AnimSequence.h"
#include "Animation/AnimSingleNodeInstance.h"
#include "Animation/MorphTarget.h"
#include "Animation/Skeleton.h"
#include "AssetRegistry/AssetRegistry.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceConstant.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "MediaTestAssets.h"
#include "Niagara/NiagaraSystem.h"
#include "Sound/SoundWave.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Gives a test a content directory of its own and maps /Game/ onto it for the test's duration. A
// test writes its data files first and then loads them by path, so a file has to be on disk before
// the first load that reaches it, whether directly or through a reference from another asset.
class FAssetLoadingTest : public testing::Test
{
protected:
	void SetUp() override
	{
		const auto* Info = testing::UnitTest::GetInstance()->current_test_info();
		// The test's name and the process id together keep test processes running side by side out
		// of each other's directory.
		ContentDir = std::filesystem::temp_directory_path() /
		             (std::string("vandrel-media-") + Info->name() + "-" + std::to_string(::getpid()));
		// Process ids come round again, so files left under the same name by an earlier run are
		// removed before the directory is made anew.
		std::filesystem::remove_all(ContentDir);
		std::filesystem::create_directories(ContentDir);
		FAssetRegistry::Get().SetContentDir(TEXT("/Game/"), FString(ContentDir.string().c_str()));
	}
	void TearDown() override
	{
		// The registry is shared by the whole process, so the mapping is taken back here;
		// otherwise /Game/ would go on pointing at a directory that the next line deletes.
		FAssetRegistry::Get().ResetContentDirs();
		std::filesystem::remove_all(ContentDir);
	}
	// Writes Content/<Relative>.json.
	void Write(const std::string& Relative, const std::string& Json)
	{
		// Relative may hold folders: "Rigged/M_Skin" becomes <ContentDir>/Rigged/M_Skin.json and
		// is loaded as /Game/Rigged/M_Skin.M_Skin.
		const std::filesystem::path File = ContentDir / (Relative + ".json");
		// An output stream does not create folders, so the parents must exist before the file is
		// opened.
		std::filesystem::create_directories(File.parent_path());
		// The stream is a temporary, closed at the end of this statement, so the text is complete
		// on disk when Write returns.
		std::ofstream(File) << Json;
	}

	// Root of the test's data files; set in SetUp, so it is empty until then.
	std::filesystem::path ContentDir;
};
} // namespace

// Follows a body from its data files to a figure in a world: mesh, skeleton, material chain and
// clips are loaded first, then worn, played and read back. The order of the Write calls is free,
// since nothing is loaded until the first LoadObject.
TEST_F(FAssetLoadingTest, ABodyAndItsClipsLoadFromDataAndPlay)
{
	// The two bone arrays run in parallel: head_end is name 1, so it takes location 1, which is
	// (0, 0, 170).
	Write("Rigged/Reedfolk/SK_Reedfolk", R"({"Class": "/Script/Engine.Skeleton", "Properties": {
		"BoneNames": ["root", "head_end"], "BoneLocations": [[0, 0, 0], [0, 0, 170]]}})");
	// A skeleton without bones is enough here; it only has to be a different object from the
	// body's skeleton.
	Write("Rigged/Other/SK_Other", R"({"Class": "/Script/Engine.Skeleton", "Properties": {}})");
	// Weathering gets 0.35 by its place in the list. Of the three vector names only two have
	// defaults: HairTint with three numbers, Sheen with four, and Glow with none, one case for
	// each colour check at the end.
	Write("Rigged/M_Skin", R"({"Class": "/Script/Engine.Material", "Properties": {
		"ScalarParameterNames": ["Tone", "Weathering"], "ScalarParameterDefaults": [0, 0.35],
		"VectorParameterNames": ["HairTint", "Sheen", "Glow"],
		"VectorParameterDefaults": [[0.2, 0.1, 0.05], [0.5, 0.5, 0.5, 0.25]]}})");
	Write("Rigged/MI_Skin", R"({"Class": "/Script/Engine.MaterialInstanceConstant", "Properties": {
		"Parent": "/Game/Rigged/M_Skin.M_Skin"}})");
	// The first material is named by its package path alone, without ".MI_Skin", and still has to
	// resolve; the null keeps an empty slot at index 1.
	Write("Rigged/Reedfolk/savfolk_rigged", R"({"Class": "/Script/Engine.SkeletalMesh", "Properties": {
		"Skeleton": "/Game/Rigged/Reedfolk/SK_Reedfolk.SK_Reedfolk",
		"BoundsOrigin": [0, 0, 85], "BoundsExtent": [40, 30, 85],
		"MorphTargetNames": ["build_neg", "build_pos"],
		"Materials": ["/Game/Rigged/MI_Skin", null]}})");
	Write("Rigged/Anims/Reedfolk/VN_MM_Idle", R"({"Class": "/Script/Engine.AnimSequence", "Properties": {
		"Skeleton": "/Game/Rigged/Reedfolk/SK_Reedfolk.SK_Reedfolk", "SequenceLength": 2.5}})");
	// Shares its asset name with the clip above and differs only in folder and skeleton, so a
	// lookup that ignored the folder would mix up the two.
	Write("Rigged/Anims/Other/VN_MM_Idle", R"({"Class": "/Script/Engine.AnimSequence", "Properties": {
		"Skeleton": "/Game/Rigged/Other/SK_Other.SK_Other", "SequenceLength": 1}})");

	USkeletalMesh* Body =
	    LoadObject<USkeletalMesh>(nullptr, TEXT("/Game/Rigged/Reedfolk/savfolk_rigged.savfolk_rigged"));
	ASSERT_NE(Body, nullptr);
	ASSERT_NE(Body->GetSkeleton(), nullptr);
	EXPECT_EQ(Body->GetSkeleton()->GetPathName(), TEXT("/Game/Rigged/Reedfolk/SK_Reedfolk.SK_Reedfolk"));
	// BoxExtent is half the size: 85 * 2 gives the body's full height of 170.
	EXPECT_DOUBLE_EQ(Body->GetBounds().BoxExtent.Z * 2.0, 170.0);
	ASSERT_EQ(Body->GetMorphTargets().Num(), 2);
	EXPECT_EQ(Body->GetMorphTargets()[0]->GetFName(), FName("build_neg"));
	// The null entry counts as a slot, so there are two materials and not one.
	ASSERT_EQ(Body->GetNumMaterials(), 2);
	const UMaterialInstanceConstant* Skin = Cast<UMaterialInstanceConstant>(Body->GetMaterial(0));
	ASSERT_NE(Skin, nullptr);
	// Compares pointers: loading the base material by its path must give the object the instance
	// already refers to, not a second copy.
	EXPECT_EQ(Skin->Parent, LoadObject<UMaterial>(nullptr, TEXT("/Game/Rigged/M_Skin.M_Skin")));
	EXPECT_EQ(Body->GetMaterial(1), nullptr);

	UAnimSequence* Idle =
	    LoadObject<UAnimSequence>(nullptr, TEXT("/Game/Rigged/Anims/Reedfolk/VN_MM_Idle.VN_MM_Idle"));
	UAnimSequence* Foreign =
	    LoadObject<UAnimSequence>(nullptr, TEXT("/Game/Rigged/Anims/Other/VN_MM_Idle.VN_MM_Idle"));
	ASSERT_NE(Idle, nullptr);
	ASSERT_NE(Foreign, nullptr);
	EXPECT_EQ(Idle->GetSkeleton(), Body->GetSkeleton()) << "one skeleton object, found by path";
	EXPECT_NE(Foreign->GetSkeleton(), Body->GetSkeleton());
	EXPECT_FLOAT_EQ(Idle->GetPlayLength(), 2.5f);

	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_Client);
	// Spawned at the origin without rotation, so a bone's world location can be compared directly
	// with the location in the skeleton's data.
	AMediaTestFigure* Figure = World->SpawnActor<AMediaTestFigure>(FVector(0, 0, 0), FRotator(0, 0, 0));
	USkeletalMeshComponent* Mesh = Figure->Mesh;
	Mesh->SetSkeletalMeshAsset(Body);
	Mesh->PlayAnimation(Idle, true);
	ASSERT_NE(Mesh->GetSingleNodeInstance(), nullptr);
	EXPECT_EQ(Mesh->GetSingleNodeInstance()->GetAnimationAsset(), Idle);
	// Neither clip's data gives any bone motion, so head_end is expected at its reference height
	// while Idle plays.
	EXPECT_NEAR(Mesh->GetBoneLocation(FName("head_end")).Z, 170.0, 1e-9);

	// Material parameters declared by the base material read back through the chain.
	Mesh->SetScalarParameterValueOnMaterials(FName("Tone"), 0.4f);
	// The asset has a constant instance in slot 0; setting the scalar put a dynamic one on top of
	// it, and that is what the component now returns.
	const UMaterialInstanceDynamic* Worn = Cast<UMaterialInstanceDynamic>(Mesh->GetMaterial(0));
	ASSERT_NE(Worn, nullptr);
	// 0.4 can only come from the dynamic instance, because the base material's default for Tone is
	// 0.
	EXPECT_FLOAT_EQ(Worn->K2_GetScalarParameterValue(FName("Tone")), 0.4f);
	EXPECT_FLOAT_EQ(Worn->K2_GetScalarParameterValue(FName("Weathering")), 0.35f)
	    << "the base material's default from its data";
	// Colours: three numbers are opaque, a fourth is the alpha, one past the
	// defaults' end is transparent black.
	EXPECT_EQ(Worn->K2_GetVectorParameterValue(FName("HairTint")), FLinearColor(0.2f, 0.1f, 0.05f, 1.0f));
	EXPECT_EQ(Worn->K2_GetVectorParameterValue(FName("Sheen")), FLinearColor(0.5f, 0.5f, 0.5f, 0.25f));
	EXPECT_EQ(Worn->K2_GetVectorParameterValue(FName("Glow")), FLinearColor(0.0f, 0.0f, 0.0f, 0.0f));
	// The walk goes from the dynamic instance through MI_Skin to M_Skin, the end of the chain.
	EXPECT_EQ(Worn->GetMaterial(), Skin->Parent);
}

// Loads one asset of each remaining kind from a file that sets only a few properties, and reads
// those back through the loaded object.
TEST_F(FAssetLoadingTest, TexturesSoundsAndEffectsLoadFromData)
{
	Write("UI/Art/Maps/T_Map_Dezazar", R"({"Class": "/Script/Engine.Texture2D", "Properties": {
		"SizeX": 2048, "SizeY": 1024}})");
	Write("Audio/S_Impact", R"({"Class": "/Script/Engine.SoundWave", "Properties": {"Duration": 0.75}})");
	Write("FX/NS_Burst", R"({"Class": "/Script/Niagara.NiagaraSystem", "Properties": {
		"Duration": 1.5, "ParticleLifetime": 0.5}})");

	const UTexture2D* Map =
	    LoadObject<UTexture2D>(nullptr, TEXT("/Game/UI/Art/Maps/T_Map_Dezazar.T_Map_Dezazar"));
	ASSERT_NE(Map, nullptr);
	// The size comes from the two properties alone; no picture data is written for this texture.
	EXPECT_EQ(Map->GetSizeX(), 2048);
	EXPECT_EQ(Map->GetSizeY(), 1024);
	const USoundWave* Impact = LoadObject<USoundWave>(nullptr, TEXT("/Game/Audio/S_Impact.S_Impact"));
	ASSERT_NE(Impact, nullptr);
	// GetDuration passes a positive Duration through unchanged and would give 0 for a negative
	// one.
	EXPECT_FLOAT_EQ(Impact->GetDuration(), 0.75f);
	const UNiagaraSystem* Burst = LoadObject<UNiagaraSystem>(nullptr, TEXT("/Game/FX/NS_Burst.NS_Burst"));
	ASSERT_NE(Burst, nullptr);
	EXPECT_FLOAT_EQ(Burst->Duration, 1.5f);
	EXPECT_FLOAT_EQ(Burst->ParticleLifetime, 0.5f);
}

// The fixture maps only /Game/, so these /Engine/ paths do not touch the temporary directory.
TEST_F(FAssetLoadingTest, TheEnginesBasicShapesShipWithTheProject)
{
	// Read from the project's own Engine/Content: the game's placeholder body and
	// the flash material stand on these two files.
	const UStaticMesh* Cube = LoadObject<UStaticMesh>(nullptr, TEXT("/Engine/BasicShapes/Cube.Cube"));
	ASSERT_NE(Cube, nullptr);
	// A half size of 50 on each axis, so a cube 100 units wide.
	EXPECT_EQ(Cube->GetBounds().BoxExtent, FVector(50, 50, 50));
	UMaterialInterface* Shape = LoadObject<UMaterialInterface>(
	    nullptr, TEXT("/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial"));
	ASSERT_NE(Shape, nullptr);
	EXPECT_EQ(Cube->GetMaterial(0), Shape);
	UMaterialInstanceDynamic* Flash = UMaterialInstanceDynamic::Create(Shape, nullptr);
	Flash->SetVectorParameterValue(FName("Color"), FLinearColor(0.807f, 0.7913f, 0.7529f, 1.0f));
	FLinearColor Colour;
	// True also shows that the shape material declares "Color": an instance keeps a value for a
	// name its base lacks, but does not read it back.
	EXPECT_TRUE(Flash->GetVectorParameterValue(FName("Color"), Colour));
	EXPECT_FLOAT_EQ(Colour.R, 0.807f);
}

TEST_F(FAssetLoadingTest, AnAnimationClassFromDataDrivesTheMesh)
{
	// This file has ParentClass where the asset files have Class, so it defines a new class. The
	// class is addressed by the asset's name with _C added: ABP_Reedfolk gives ABP_Reedfolk_C.
	Write("Rigged/ABP_Reedfolk", R"({"ParentClass": "/Script/Engine.AnimInstance", "Properties": {}})");
	UClass* AnimClass = StaticLoadClass(UAnimInstance::StaticClass(), nullptr,
	                                    TEXT("/Game/Rigged/ABP_Reedfolk.ABP_Reedfolk_C"));
	ASSERT_NE(AnimClass, nullptr);

	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_Client);
	AMediaTestFigure* Figure = World->SpawnActor<AMediaTestFigure>(FVector(0, 0, 0), FRotator(0, 0, 0));
	USkeletalMeshComponent* Mesh = Figure->Mesh;
	// No frame is stepped after this call, so the mode and the instance have to be in place as
	// soon as it returns.
	Mesh->SetAnimInstanceClass(AnimClass);
	EXPECT_EQ(Mesh->GetAnimationMode(), EAnimationMode::AnimationBlueprint);
	EXPECT_EQ(Mesh->AnimClass.Get(), AnimClass);
	ASSERT_NE(Mesh->GetAnimInstance(), nullptr);
	EXPECT_EQ(Mesh->GetAnimInstance()->GetClass(), AnimClass);
	// The single-node instance belongs to PlayAnimation; a mesh driven by an animation class has
	// none, although GetAnimInstance gives an object.
	EXPECT_EQ(Mesh->GetSingleNodeInstance(), nullptr);
	EXPECT_EQ(Mesh->AnimClass->GetPathName(), TEXT("/Game/Rigged/ABP_Reedfolk.ABP_Reedfolk_C"));
}
