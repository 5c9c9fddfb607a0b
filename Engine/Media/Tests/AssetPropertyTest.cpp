/*
 * Checks the property names and types that asset files rely on, without reading any file. Classes
 * are looked up by script path, then assets made in memory are filled by property name, either
 * from text or through a typed pointer into the object. The results are read back through the
 * assets' ordinary getters, which shows that a registered property and its getter share the same
 * value. Renaming a registered property breaks these tests just as it would break the data files.
 */
#include "Animation/AnimSequence.h"
#include "Animation/MorphTarget.h"
#include "Animation/Skeleton.h"
#include "Containers/StringConv.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceConstant.h"
#include "MediaTestAssets.h"
#include "UObject/Property.h"

#include <gtest/gtest.h>

// Asset files name their class by path and fill the assets through the
// properties each class registers: the names and types are the contract.

namespace
{
// Fills one property from text: an array takes one item per element, a single value takes a list
// of one. False means either that the class has no property of that name or that the text could
// not be imported; the error text itself is dropped.
bool SetText(UObject* Asset, const TCHAR* Property, const TArray<FString>& Items)
{
	const FProperty* Found = Asset->GetClass()->FindPropertyByName(FName(Property));
	FString Error;
	return Found != nullptr && Found->ImportTextItems(Asset, Items, Error);
}

// Gives a pointer into the asset's own storage, so writing through it sets the property. Null when
// the class has no property of that name, so callers check before they write.
template <typename T> T* Field(UObject* Asset, const TCHAR* Property)
{
	const FProperty* Found = Asset->GetClass()->FindPropertyByName(FName(Property));
	return Found != nullptr ? Found->GetValuePtrAs<T>(Asset) : nullptr;
}
} // namespace

TEST(AssetPropertyTest, AssetClassesAreFoundByTheirScriptPaths)
{
	// Pairs each path with the class it must lead to; a class that data files are to name gets a
	// row here.
	const struct
	{
		const TCHAR* Path;
		UClass* Class;
	} Cases[] = {
	    {TEXT("/Script/Engine.StaticMesh"), UStaticMesh::StaticClass()},
	    {TEXT("/Script/Engine.SkeletalMesh"), USkeletalMesh::StaticClass()},
	    {TEXT("/Script/Engine.Skeleton"), USkeleton::StaticClass()},
	    {TEXT("/Script/Engine.AnimSequence"), UAnimSequence::StaticClass()},
	    {TEXT("/Script/Engine.Texture2D"), UTexture2D::StaticClass()},
	    {TEXT("/Script/Engine.Material"), UMaterial::StaticClass()},
	    {TEXT("/Script/Engine.MaterialInstanceConstant"), UMaterialInstanceConstant::StaticClass()},
	};
	for (const auto& Case : Cases)
	{
		// The path is added to the message because all rows share this one check.
		EXPECT_EQ(UClass::FindClass(Case.Path), Case.Class) << TCHAR_TO_UTF8(Case.Path);
	}
}

TEST(AssetPropertyTest, AssetsAreFilledThroughTheirRegisteredProperties)
{
	USkeletalMesh* Mesh = MakeAsset<USkeletalMesh>(TEXT("/Game/Characters/Rigged/Reedfolk/savfolk_rigged"));
	ASSERT_TRUE(SetText(Mesh, TEXT("BoundsOrigin"), {TEXT("X=0 Y=0 Z=85")}));
	// Y is negative on purpose: GetBounds must turn -20 into 20, as the check below expects.
	ASSERT_TRUE(SetText(Mesh, TEXT("BoundsExtent"), {TEXT("X=30 Y=-20 Z=85")}));
	ASSERT_TRUE(SetText(Mesh, TEXT("MorphTargetNames"), {TEXT("build_neg"), TEXT("build_pos")}));
	EXPECT_EQ(Mesh->GetBounds().BoxExtent, FVector(30, 20, 85)) << "a half size is never negative";
	EXPECT_EQ(Mesh->GetBounds().Origin.Z, 85.0);
	ASSERT_EQ(Mesh->GetMorphTargets().Num(), 2);
	EXPECT_EQ(Mesh->GetMorphTargets()[1]->GetFName(), FName("build_pos"));

	USkeleton* Skeleton = MakeAsset<USkeleton>(TEXT("/Game/Characters/Rigged/Reedfolk/SK_Reedfolk"));
	// The assertion leaves the test on null, which protects the write through the same pointer on
	// the next line.
	ASSERT_NE((Field<USkeleton*>(Mesh, TEXT("Skeleton"))), nullptr);
	*Field<USkeleton*>(Mesh, TEXT("Skeleton")) = Skeleton;
	EXPECT_EQ(Mesh->GetSkeleton(), Skeleton);
	// Only the property's presence under this type is asked for here; nothing is put into the
	// array.
	ASSERT_NE((Field<TArray<UMaterialInterface*>>(Mesh, TEXT("Materials"))), nullptr);

	ASSERT_TRUE(SetText(Skeleton, TEXT("BoneNames"), {TEXT("root"), TEXT("head_end")}));
	ASSERT_TRUE(SetText(Skeleton, TEXT("BoneLocations"), {TEXT("X=0 Y=0 Z=0"), TEXT("X=0 Y=2 Z=170")}));
	// The name leads to index 1 and the index to the second location, so this also shows that the
	// two arrays are matched by position.
	EXPECT_EQ(Skeleton->GetReferenceBoneTransform(Skeleton->FindBoneIndex(FName("head_end"))).GetLocation(),
	          FVector(0, 2, 170));

	UAnimSequence* Idle = MakeAsset<UAnimSequence>(TEXT("/Game/Characters/Rigged/Anims/Reedfolk/VN_MM_Idle"));
	ASSERT_TRUE(SetText(Idle, TEXT("SequenceLength"), {TEXT("2.5")}));
	ASSERT_NE((Field<USkeleton*>(Idle, TEXT("Skeleton"))), nullptr);
	EXPECT_FLOAT_EQ(Idle->GetPlayLength(), 2.5f);
	// MakeAsset was given the package path only; the full path repeats the last part after a dot.
	EXPECT_EQ(Idle->GetPathName(), TEXT("/Game/Characters/Rigged/Anims/Reedfolk/VN_MM_Idle.VN_MM_Idle"));

	UStaticMesh* Cube = MakeAsset<UStaticMesh>(TEXT("/Game/Test/SM_Cube"));
	ASSERT_TRUE(SetText(Cube, TEXT("BoundsExtent"), {TEXT("X=50 Y=50 Z=50")}));
	// The sphere goes round the box's corners: sqrt(50² + 50² + 50²) = sqrt(7500), about 86.6025.
	EXPECT_NEAR(Cube->GetBounds().SphereRadius, 86.6025, 1e-3);
	// BoundsOrigin was not set, so the box is centred on zero and its far corner equals the half
	// size.
	EXPECT_EQ(Cube->GetBoundingBox().Max, FVector(50, 50, 50));

	UTexture2D* Map = MakeAsset<UTexture2D>(TEXT("/Game/Test/T_Map"));
	ASSERT_TRUE(SetText(Map, TEXT("SizeX"), {TEXT("1024")}));
	ASSERT_TRUE(SetText(Map, TEXT("SizeY"), {TEXT("512")}));
	EXPECT_EQ(Map->GetSizeX(), 1024);
	EXPECT_EQ(Map->GetSizeY(), 512);

	UMaterial* Skin = MakeAsset<UMaterial>(TEXT("/Game/Test/M_SkinData"));
	ASSERT_TRUE(SetText(Skin, TEXT("ScalarParameterNames"), {TEXT("Tone")}));
	float Tone = -1.0f;
	// Listing the name is enough to make the parameter readable; no default was given for it.
	EXPECT_TRUE(Skin->GetScalarParameterValue(FName("Tone"), Tone));
	UMaterialInstanceConstant* Instance =
	    MakeAsset<UMaterialInstanceConstant>(TEXT("/Game/Test/MI_SkinData"));
	ASSERT_NE((Field<UMaterialInterface*>(Instance, TEXT("Parent"))), nullptr);
}
