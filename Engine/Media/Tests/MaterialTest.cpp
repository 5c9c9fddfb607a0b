/*
 * Tests how a material parameter gets its value and how a mesh component manages the dynamic
 * instances it wears. A read starts at the topmost instance and goes down through the parents to
 * the base material, which decides whether the parameter exists and supplies the default. The mesh
 * test builds on this: setting a parameter on the component puts a dynamic instance over each
 * filled slot, and dropping the overrides removes the instances that the component made. Ownership
 * follows the outer object, so an instance made elsewhere survives being taken off.
 */
#include "Materials/Material.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Materials/MaterialInstanceConstant.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "MediaTestAssets.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

namespace
{
// Builds the chain the tests start from: SkinTone over Skin, with Tone set in SkinTone and no
// defaults in Skin. Scar is left unattached for the tests to use.
struct FMaterialTest : testing::Test
{
	UMaterial* Skin = MakeAsset<UMaterial>(TEXT("/Game/Test/M_Skin"));
	UMaterialInstanceConstant* SkinTone =
	    MakeAsset<UMaterialInstanceConstant>(TEXT("/Game/Test/MI_SkinTone"));
	UTexture2D* Scar = MakeAsset<UTexture2D>(TEXT("/Game/Test/T_ScarCheek"));

	FMaterialTest()
	{
		Skin->ScalarParameterNames = {FName("Tone"), FName("Weathering")};
		Skin->VectorParameterNames = {FName("HairTint")};
		Skin->TextureParameterNames = {FName("Mask")};
		SkinTone->Parent = Skin;
		// Only Tone has a value here; Weathering has to come from the base material.
		SkinTone->ScalarParameterValues.Add({FName("Tone"), 0.25f});
	}
};
} // namespace

TEST_F(FMaterialTest, ParametersReadThroughTheParentChain)
{
	UMaterialInstanceDynamic* Dynamic = UMaterialInstanceDynamic::Create(SkinTone, nullptr);
	EXPECT_EQ(Dynamic->Parent, SkinTone);
	EXPECT_EQ(Dynamic->GetMaterial(), Skin);
	EXPECT_EQ(SkinTone->GetMaterial(), Skin);

	// Starts at a value no parameter has, so a read that wrote nothing would show.
	float Scalar = -1.0f;
	EXPECT_TRUE(Dynamic->GetScalarParameterValue(FName("Tone"), Scalar));
	EXPECT_FLOAT_EQ(Scalar, 0.25f) << "the instance below gives its value";
	EXPECT_TRUE(Dynamic->GetScalarParameterValue(FName("Weathering"), Scalar));
	EXPECT_FLOAT_EQ(Scalar, 0.0f) << "the base material's default";
	// With the last argument true a base material's default does not count, so the read fails
	// although the parameter exists.
	EXPECT_FALSE(Dynamic->GetScalarParameterValue(FName("Weathering"), Scalar, true));

	Dynamic->SetScalarParameterValue(FName("Tone"), 0.75f);
	Dynamic->SetScalarParameterValue(FName("Tone"), 0.5f);
	ASSERT_EQ(Dynamic->ScalarParameterValues.Num(), 1) << "one entry per parameter";
	EXPECT_FLOAT_EQ(Dynamic->K2_GetScalarParameterValue(FName("Tone")), 0.5f);

	// A parameter the base material lacks is kept but does not read back.
	Dynamic->SetVectorParameterValue(FName("Color"), FLinearColor(0.8f, 0.79f, 0.75f, 1.0f));
	FLinearColor Colour;
	// Skin declares no "Color", so the read fails even though the value is stored, as the count on
	// the next line shows.
	EXPECT_FALSE(Dynamic->GetVectorParameterValue(FName("Color"), Colour));
	EXPECT_EQ(Dynamic->VectorParameterValues.Num(), 1);
	Dynamic->SetVectorParameterValue(FName("HairTint"), FLinearColor(0.1f, 0.2f, 0.3f, 1.0f));
	EXPECT_TRUE(Dynamic->GetVectorParameterValue(FName("HairTint"), Colour));
	EXPECT_FLOAT_EQ(Colour.G, 0.2f);

	Dynamic->SetTextureParameterValue(FName("Mask"), Scar);
	EXPECT_EQ(Dynamic->K2_GetTextureParameterValue(FName("Mask")), Scar);
	// Removes only the dynamic instance's own values: Tone falls back to SkinTone's 0.25, and Mask
	// to the base, which has no texture yet.
	Dynamic->ClearParameterValues();
	EXPECT_FLOAT_EQ(Dynamic->K2_GetScalarParameterValue(FName("Tone")), 0.25f);
	EXPECT_EQ(Dynamic->K2_GetTextureParameterValue(FName("Mask")), nullptr);
	// A base material's texture default is the one at its parameter's place.
	Skin->TextureParameterDefaults = {Scar};
	// The instance was made before the default was set, so the base material is consulted on each
	// read.
	EXPECT_EQ(Dynamic->K2_GetTextureParameterValue(FName("Mask")), Scar);
	UTexture* Own = nullptr;
	EXPECT_FALSE(Dynamic->GetTextureParameterValue(FName("Mask"), Own, true))
	    << "a default is no value of its own";
	// So is a scalar's; a parameter past the defaults' end keeps 0, and an
	// instance's value still stands over the default.
	Skin->ScalarParameterDefaults = {0.9f};
	// The single default belongs to Tone, the first name, but SkinTone's 0.25 comes before it; an
	// instance made directly over Skin reads 0.9.
	EXPECT_FLOAT_EQ(Dynamic->K2_GetScalarParameterValue(FName("Tone")), 0.25f);
	EXPECT_FLOAT_EQ(
	    UMaterialInstanceDynamic::Create(Skin, nullptr)->K2_GetScalarParameterValue(FName("Tone")), 0.9f);
	EXPECT_FLOAT_EQ(Dynamic->K2_GetScalarParameterValue(FName("Weathering")), 0.0f);
	// Weathering is the second name, so it now finds a default at its place.
	Skin->ScalarParameterDefaults = {0.9f, 0.1f};
	EXPECT_FLOAT_EQ(Dynamic->K2_GetScalarParameterValue(FName("Weathering")), 0.1f);
	EXPECT_FALSE(Dynamic->GetScalarParameterValue(FName("Weathering"), Scalar, true))
	    << "a default is no value of its own";
}

// Covers a parent chain that runs in a circle and one that simply ends without a base material.
// The walk must terminate in both cases and find nothing.
TEST_F(FMaterialTest, AChainWithoutABaseMaterialReadsNothing)
{
	UMaterialInstanceConstant* Orphan = MakeAsset<UMaterialInstanceConstant>(TEXT("/Game/Test/MI_Orphan"));
	UMaterialInstanceConstant* Loop = MakeAsset<UMaterialInstanceConstant>(TEXT("/Game/Test/MI_Loop"));
	Orphan->ScalarParameterValues.Add({FName("Tone"), 1.0f});
	Loop->Parent = Orphan;
	// Closes the circle: Orphan leads to Loop, and Loop back to Orphan.
	Orphan->Parent = Loop;
	float Scalar = -1.0f;
	EXPECT_EQ(Orphan->GetMaterial(), nullptr);
	// Orphan has its own value for Tone, but without a base material to declare the parameter the
	// read still fails.
	EXPECT_FALSE(Orphan->GetScalarParameterValue(FName("Tone"), Scalar));
	Loop->Parent = nullptr;
	EXPECT_EQ(Orphan->GetMaterial(), nullptr);
	EXPECT_FALSE(Loop->GetScalarParameterValue(FName("Tone"), Scalar));
	// The failed reads above have left the caller's variable untouched.
	EXPECT_FLOAT_EQ(Scalar, -1.0f);
}

TEST_F(FMaterialTest, MeshSlotsWearDynamicInstancesForTheirParameters)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld();
	AMediaTestFigure* Figure = World->SpawnActor<AMediaTestFigure>(FVector(0, 0, 0), FRotator(0, 0, 0));
	USkeletalMeshComponent* Mesh = Figure->Mesh;
	USkeletalMesh* Body = MakeAsset<USkeletalMesh>(TEXT("/Game/Test/SKM_Body"));
	// One slot of each kind: a constant instance, an empty one and a base material.
	Body->SetMaterials({SkinTone, nullptr, Skin});
	EXPECT_EQ(Mesh->GetNumMaterials(), 0);
	Mesh->SetSkeletalMeshAsset(Body);
	ASSERT_EQ(Mesh->GetNumMaterials(), 3);
	EXPECT_EQ(Mesh->GetMaterial(0), SkinTone);
	EXPECT_EQ(Mesh->GetMaterial(1), nullptr);
	// Index 3 is one past the last slot and gives null.
	EXPECT_EQ(Mesh->GetMaterial(3), nullptr);

	// Puts a dynamic instance over slots 0 and 2, with the slot's previous material as its parent.
	Mesh->SetScalarParameterValueOnMaterials(FName("Tone"), 0.6f);
	Mesh->SetVectorParameterValueOnMaterials(FName("HairTint"), FVector(0.1, 0.2, 0.3));
	UMaterialInstanceDynamic* First = Cast<UMaterialInstanceDynamic>(Mesh->GetMaterial(0));
	UMaterialInstanceDynamic* Third = Cast<UMaterialInstanceDynamic>(Mesh->GetMaterial(2));
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Third, nullptr);
	EXPECT_EQ(Mesh->GetMaterial(1), nullptr) << "an empty slot stays empty";
	EXPECT_EQ(First->Parent, SkinTone);
	// The component is the outer of the instances it makes; this is what tells them apart from
	// instances made elsewhere.
	EXPECT_EQ(First->GetOuter(), Mesh);
	EXPECT_EQ(Third->Parent, Skin);
	ASSERT_EQ(First->ScalarParameterValues.Num(), 1) << "the second call reused the slot's instance";
	EXPECT_FLOAT_EQ(First->K2_GetScalarParameterValue(FName("Tone")), 0.6f);
	const FLinearColor Tint = Third->K2_GetVectorParameterValue(FName("HairTint"));
	EXPECT_FLOAT_EQ(Tint.B, 0.3f);
	EXPECT_FLOAT_EQ(Tint.A, 1.0f) << "a vector is set as a colour with alpha 1";

	// Dropping the overrides shows the mesh's own materials again, and the
	// instances the component made for them go: a body dressed again and again
	// keeps only what it wears.
	const TWeakObjectPtr<UMaterialInstanceDynamic> Dropped(First);
	Mesh->EmptyOverrideMaterials();
	EXPECT_EQ(Mesh->OverrideMaterials.Num(), 0);
	EXPECT_EQ(Mesh->GetMaterial(0), SkinTone);
	EXPECT_EQ(Mesh->GetMaterial(2), Skin);
	// The instance is gone as soon as the overrides are dropped, without a frame in between, so
	// First must not be used from here on.
	EXPECT_FALSE(Dropped.IsValid());
	// Each round makes new instances for slots 0 and 2. If dropping did not remove the old ones,
	// six would be left after three rounds instead of two.
	for (int32 Round = 0; Round < 3; ++Round)
	{
		Mesh->EmptyOverrideMaterials();
		Mesh->SetScalarParameterValueOnMaterials(FName("Tone"), 0.1f * Round);
	}
	Driver.StepFrames(1);
	int32 Instances = 0;
	for (UObject* Inner : Mesh->GetInnerObjects())
	{
		Instances += Inner->IsA<UMaterialInstanceDynamic>() ? 1 : 0;
	}
	EXPECT_EQ(Instances, 2);

	// One slot swapped and put back (as a flash paints a body) keeps the
	// component's instance; an instance made elsewhere is only taken off.
	UMaterialInstanceDynamic* Worn = Cast<UMaterialInstanceDynamic>(Mesh->GetMaterial(0));
	const TWeakObjectPtr<UMaterialInstanceDynamic> WornWatch(Worn);
	// Made with the figure as its outer, so the component does not own it.
	UMaterialInstanceDynamic* Flash = UMaterialInstanceDynamic::Create(Skin, Figure);
	Mesh->SetMaterial(0, Flash);
	// Gives the component a frame in which it could discard Worn, which is in no slot at this
	// point, before the check that it is still there.
	Driver.StepFrames(1);
	ASSERT_TRUE(WornWatch.IsValid());
	Mesh->SetMaterial(0, Worn);
	EXPECT_EQ(Mesh->GetMaterial(0), Worn);
	// Both kinds are now worn, Worn in slot 0 and Flash in slot 1, so a single call shows the
	// difference: the component's own instance goes and the foreign one stays valid.
	Mesh->SetMaterial(1, Flash);
	Mesh->EmptyOverrideMaterials();
	Driver.StepFrames(1);
	EXPECT_TRUE(IsValid(Flash));
	EXPECT_FALSE(WornWatch.IsValid());

	// Writing index 2 grows the array to three entries and fills the ones before it with 0; the
	// negative index that follows is ignored.
	Mesh->SetCustomPrimitiveDataFloat(2, 0.5f);
	Mesh->SetCustomPrimitiveDataFloat(-1, 9.0f);
	ASSERT_EQ(Mesh->GetCustomPrimitiveData().Data.Num(), 3);
	EXPECT_FLOAT_EQ(Mesh->CustomPrimitiveData.Data[0], 0.0f);
	EXPECT_FLOAT_EQ(Mesh->CustomPrimitiveData.Data[2], 0.5f);
}
