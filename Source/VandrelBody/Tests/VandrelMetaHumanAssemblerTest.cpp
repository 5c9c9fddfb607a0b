// The MetaHuman assembler on bodies in a world: what a plan puts on the leader
// and the part components, what it refuses and says, how it strips a body, and
// the fingerprint that reads it all back.

#include "VandrelMetaHumanAssembler.h"
#include "Animation/AnimSequence.h"
#include "Animation/AnimSingleNodeInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "HAL/IConsoleManager.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Misc/OutputDeviceCapture.h"
#include "UObject/Class.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelBodyAssembler.h"
#include "VandrelBodyCatalogue.h"
#include "VandrelBodyComponent.h"
#include "VandrelLook.h"
#include "VandrelLookPlan.h"
#include "VandrelLookResolver.h"
#include "VandrelNpc.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const TCHAR* const DefinitionPath = TEXT("/Game/Test/DA_Reedfolk_F.DA_Reedfolk_F");
const TCHAR* const BodyMesh = TEXT("/Game/Test/SKM_Body.SKM_Body");
const TCHAR* const FaceMesh = TEXT("/Game/Test/SKM_Face.SKM_Face");
const TCHAR* const Idle = TEXT("/Game/Test/VN_Idle.VN_Idle");
const FName BodyRole(TEXT("body"));
const FName FaceRole(TEXT("face"));
const FName Savfolk(TEXT("savfolk"));

FVandrelAppearanceBinding Row(const TCHAR* Trait, const TCHAR* Option, const TCHAR* Effect,
                              const TCHAR* Target, const TCHAR* Value)
{
	return FVandrelAppearanceBinding{Trait, Option, TEXT("savfolk"), TEXT("feminine"), Effect, Target, Value};
}

TArray<FVandrelAppearanceBinding> Rows()
{
	// Targets name a part and a parameter, as in face/HairTint, or one name alone. A height of
	// 0.75 gives (0.75 × 34 + 153) / 170 = 1.05; a build of 0.9 gives the morph build_pos the
	// weight 0.9 × 2 - 1 = 0.8. The one scar option carries three rows, a mask and two textures,
	// so a single choice reaches several effects at once.
	return {
	    Row(TEXT("base_body"), TEXT("feminine"), TEXT("body_definition"), TEXT(""), DefinitionPath),
	    Row(TEXT("height"), TEXT(""), TEXT("scale_band"), TEXT("body"), TEXT("153-187")),
	    Row(TEXT("build"), TEXT(""), TEXT("morph_weight"), TEXT("build"), TEXT("bipolar")),
	    Row(TEXT("hair_colour"), TEXT("ash"), TEXT("material_vector"), TEXT("face/HairTint"),
	        TEXT("#ff0000")),
	    Row(TEXT("skin_tone"), TEXT("savfolk_silt"), TEXT("material_scalar"), TEXT("body/Tone"),
	        TEXT("0.25")),
	    Row(TEXT("hair_style"), TEXT("loose"), TEXT("groom"), TEXT("face"),
	        TEXT("/Game/Test/G_Loose.G_Loose")),
	    Row(TEXT("scar"), TEXT("cheek_line"), TEXT("mask_layer"), TEXT("scar_cheek"),
	        TEXT("/Game/Test/T_ScarCheek.T_ScarCheek")),
	    Row(TEXT("scar"), TEXT("cheek_line"), TEXT("texture_set"), TEXT("face/Detail"),
	        TEXT("/Game/Test/T_ScarCheek.T_ScarCheek")),
	    Row(TEXT("scar"), TEXT("cheek_line"), TEXT("texture_set"), TEXT("face/Mask"),
	        TEXT("/Game/Test/T_ScarCheek.T_ScarCheek")),
	    Row(TEXT("voice"), TEXT("low"), TEXT("audio"), TEXT(""), TEXT("/Game/Test/V_Low.V_Low")),
	};
}

// The reference body's plan of a look, as the body component resolves it.
FVandrelLookPlan PlanOf(const FVandrelLook& Look)
{
	FVandrelBodyDefinitionData Definition;
	FString Error;
	// EXPECT and not ASSERT, because gtest's fatal checks need a function that returns void.
	EXPECT_TRUE(UVandrelBodyComponent::LoadDefinition(DefinitionPath, Definition, Error)) << Error.ToUtf8();
	FVandrelLookPlanRequest Request;
	Request.PeopleId = Savfolk;
	Request.DefinitionPath = DefinitionPath;
	// The request points at the local definition, so the plan has to be resolved before this
	// function returns.
	Request.Definition = &Definition;
	Request.BindingsLookup = EVandrelBindingsLookup::Published;
	Request.Bindings = VandrelAppearance::BindingsFor(Rows(), Savfolk, TEXT("feminine"));
	// The same version as the figure's catalogue, so that this plan and the body component's come
	// from equal inputs and their hashes can be compared.
	Request.CatalogueVersion = 92;
	return VandrelAppearance::ResolveLookPlan(Look, Request);
}

FVandrelLook Feminine()
{
	FVandrelLook Look;
	Look.SetText(TEXT("base_body"), TEXT("feminine"));
	Look.Revision = 4;
	return Look;
}

// A hand-made plan of parts (role and mesh), valid and hashed.
FVandrelLookPlan PlanOfParts(std::initializer_list<std::pair<FName, const TCHAR*>> Parts)
{
	FVandrelLookPlan Plan;
	Plan.bValid = true;
	Plan.DefinitionPath = DefinitionPath;
	Plan.IdleAnimation = Idle;
	for (const auto& [Role, Mesh] : Parts)
	{
		FVandrelLookPlanPart Part;
		Part.Role = Role;
		Part.Mesh = Mesh;
		Plan.Parts.Add(Part);
	}
	// Hashed last, once the parts are in. Tests that change the scale, idle or materials
	// afterwards leave this hash as it is. Apply does not skip a plan by its hash: the idle test
	// wears different idles in a row under one hash.
	Plan.PlanHash = Plan.ComputeHash();
	return Plan;
}

// A person's figure in a world, its body component leading its mesh and
// looking its body up in a fixed catalogue that publishes the rows above.
struct FFigure
{
	FFigure()
	{
		World = Driver.CreateWorld(NM_Standalone);
		Person = World->SpawnActor<AVandrelNpc>();
		Body = Person->GetBody();
		Leader = Person->GetMesh();
		Body->SetLeader(Leader);
		Catalogue = NewObject<UVandrelFixedBodyCatalogue>();
		Catalogue->CatalogueVersion = 92;
		Catalogue->SetBody(Savfolk, FSoftObjectPath(DefinitionPath));
		Catalogue->SetBindings(Rows());
		Body->SetCatalogueOverride(Catalogue);
	}

	// Through the body component, which keeps the plan it had worn.
	void Dress(const FVandrelLook& Look)
	{
		// A failed ASSERT here returns from Dress alone; the calling test is marked as failed but
		// runs on.
		ASSERT_EQ(Body->DressFromLook(Look, Savfolk), EVandrelBodySource::OwnBody);
		ASSERT_TRUE(Body->GetCurrentPlan().bValid);
	}
	// The assembler alone; the component's worn plan stays as it was.
	bool Wear(const FVandrelLookPlan& Plan) { return Assembler->Apply(Plan, Body); }
	// Component facts come from the live meshes, but the plan lines come from the body component,
	// so after Wear alone they read as a dash or as the plan last dressed.
	FString Fingerprint() const { return Assembler->ReadFingerprint(Body); }

	FVandrelTestDriver Driver;
	UVandrelBodyAssembler* Assembler = UVandrelBodyAssembler::GetLoaded();
	UWorld* World = nullptr;
	AVandrelNpc* Person = nullptr;
	UVandrelBodyComponent* Body = nullptr;
	USkeletalMeshComponent* Leader = nullptr;
	UVandrelFixedBodyCatalogue* Catalogue = nullptr;
};

TArray<FString> LinesOf(const FString& Text)
{
	TArray<FString> Lines;
	Text.ParseIntoArray(Lines, TEXT("\n"), true);
	return Lines;
}

// Compares whole lines, case included, so a count of 0 means that exact line is absent, and a
// count of 1 also rules out duplicates.
int32 CountLines(const FString& Text, const FString& Wanted)
{
	int32 Count = 0;
	for (const FString& Line : LinesOf(Text))
	{
		Count += Line.Equals(Wanted, ESearchCase::CaseSensitive) ? 1 : 0;
	}
	return Count;
}

int32 CountBody(const FOutputDeviceCapture& Log, ELogVerbosity::Type Verbosity, const FString& Message)
{
	return Log.CountMessage(FName(TEXT("LogVandrelBody")), Verbosity, Message);
}

const UAnimationAsset* Playing(const USkeletalMeshComponent* Mesh)
{
	// A mesh has a single node instance while it plays one asset; when it runs an animation
	// blueprint it has none, and the answer is null. The tests use that to tell the two modes
	// apart.
	const UAnimSingleNodeInstance* Single = Mesh->GetSingleNodeInstance();
	return Single != nullptr ? Single->GetAnimationAsset() : nullptr;
}

std::string Str(const FString& Text)
{
	return Text.ToUtf8();
}
} // namespace

TEST(VandrelMetaHumanAssembler, IsTheLoadedAssemblerOfThisModule)
{
	UClass* Class = UVandrelMetaHumanAssembler::StaticClass();
	EXPECT_EQ(Class->GetPathName(), TEXT("/Script/VandrelBody.VandrelMetaHumanAssembler"));
	EXPECT_TRUE(Class->HasAnyClassFlags(CLASS_Transient));
	EXPECT_FALSE(Class->HasAnyClassFlags(CLASS_Abstract));
	// Pointer equality: the loaded assembler is the class default object itself, not an instance
	// made for the call.
	EXPECT_EQ(UVandrelBodyAssembler::GetLoaded(), GetDefault<UVandrelMetaHumanAssembler>());
}

TEST(VandrelMetaHumanAssembler, WearsEachPartAndReadsTheBodyBack)
{
	FFigure Figure;
	FVandrelLook Look = Feminine();
	Look.SetNumber(TEXT("build"), 0.9);
	Look.SetNumber(TEXT("height"), 0.75);
	Look.SetText(TEXT("hair_colour"), TEXT("ash"));
	Look.SetText(TEXT("skin_tone"), TEXT("savfolk_silt"));
	Figure.Dress(Look);
	// A copy, because this plan is worn again below and compared with text built from its hash.
	const FVandrelLookPlan Plan = Figure.Body->GetCurrentPlan();
	EXPECT_TRUE(Plan.Fallbacks.IsEmpty()) << Str(FString::Join(Plan.Fallbacks, TEXT("; ")));
	// The component resolved what the resolver makes of the look.
	EXPECT_EQ(Plan.PlanHash, PlanOf(Look).PlanHash);

	// The first part on the leader, the second on a part component following it.
	USkeletalMeshComponent* Leader = Figure.Leader;
	EXPECT_EQ(Leader->GetSkeletalMeshAsset()->GetPathName(), BodyMesh);
	USkeletalMeshComponent* Face = Figure.Body->FindPart(FaceRole);
	ASSERT_NE(Face, nullptr);
	EXPECT_EQ(Face->GetName(), TEXT("BodyPart_face"));
	EXPECT_EQ(Face->GetSkeletalMeshAsset()->GetPathName(), FaceMesh);
	EXPECT_EQ(Face->GetLeaderPoseComponent(), Leader);
	EXPECT_EQ(Figure.Body->GetPartRoles(), TArray<FName>({FaceRole}));
	EXPECT_FLOAT_EQ(Leader->GetMorphTarget(FName(TEXT("build_pos"))), 0.8f);
	EXPECT_FLOAT_EQ(Face->GetMorphTarget(FName(TEXT("build_pos"))), 0.8f);
	// One curve and no more: the bipolar build puts its weight on build_pos and adds no further
	// curve, not even one at zero.
	EXPECT_EQ(Leader->GetMorphTargetCurves().Num(), 1);
	float Tone = 0.f;
	ASSERT_NE(Leader->GetMaterial(0), nullptr);
	EXPECT_TRUE(Leader->GetMaterial(0)->GetScalarParameterValue(FName(TEXT("Tone")), Tone));
	EXPECT_FLOAT_EQ(Tone, 0.25f);
	EXPECT_FLOAT_EQ(static_cast<float>(Leader->GetRelativeScale3D().X), 1.05f);
	EXPECT_EQ(Playing(Leader), LoadObject<UAnimSequence>(nullptr, Idle));
	EXPECT_TRUE(Leader->IsPlaying());

	// Every fact of the body, sorted, with no place in the world in it.
	const FString Expected =
	    FString(TEXT("cvar r.SkeletalMeshLODBias 0\n"
	                 "definition /Game/Test/DA_Reedfolk_F.DA_Reedfolk_F\n"
	                 "look plan ")) +
	    Plan.PlanHash +
	    TEXT("\nlook revision 4 content 92\n"
	         "part body anim mode 1 class - asset /Game/Test/VN_Idle.VN_Idle\n"
	         "part body lod forced 0 min none\n"
	         "part body material 0 (dynamic) < /Game/Test/MI_Body.MI_Body < /Game/Test/M_Skin.M_Skin\n"
	         "part body material 0 scalar Tone 0.2500\n"
	         "part body mesh /Game/Test/SKM_Body.SKM_Body\n"
	         "part body mips forced 0\n"
	         "part body morph build_pos 0.8000\n"
	         "part body scale 1.0500 1.0500 1.0500\n"
	         "part face anim mode 0 class - asset -\n"
	         "part face leader yes\n"
	         "part face lod forced 0 min none\n"
	         "part face material 0 (dynamic) < /Game/Test/MI_Face.MI_Face < /Game/Test/M_Skin.M_Skin\n"
	         "part face material 0 vector HairTint 1.0000,0.0000,0.0000,1.0000\n"
	         "part face material 1 (dynamic) < /Game/Test/M_Skin.M_Skin\n"
	         "part face material 1 vector HairTint 1.0000,0.0000,0.0000,1.0000\n"
	         "part face mesh /Game/Test/SKM_Face.SKM_Face\n"
	         "part face mips forced 0\n"
	         "part face morph build_pos 0.8000\n"
	         "part face scale 1.0000 1.0000 1.0000\n"
	         "prestream none\n");
	// Modes print as numbers: 1 plays a single asset, 0 is the blueprint mode, which the face
	// shows without a class because it follows the leader and plays nothing itself. The plan's
	// scale stands on the leader, while the face's own stays 1. HairTint shows on both face slots
	// and Tone on the body alone, so parameters stay within their own part. The chain of face slot
	// 1 is shorter because its material is M_Skin itself.
	EXPECT_EQ(Str(Figure.Fingerprint()), Str(Expected));

	// The same plan again keeps the same components and reads the same.
	const TWeakObjectPtr<USkeletalMeshComponent> SameFace(Face);
	ASSERT_TRUE(Figure.Wear(Plan));
	// A weak pointer goes stale when its object is destroyed, so this rules out a part that was
	// destroyed and rebuilt under the same name or address.
	EXPECT_TRUE(SameFace.IsValid());
	EXPECT_EQ(Figure.Body->FindPart(FaceRole), Face);
	EXPECT_EQ(Str(Figure.Fingerprint()), Str(Expected));

	// What the engine is told to keep shows when it changes.
	Face->bForceMipStreaming = true;
	// Changed by hand on the component, not through a plan: the fingerprint has to read the live
	// mesh and not repeat what was applied.
	Face->SetForcedLOD(2);
	Face->OverrideMinLOD(1);
	// Writing index 2 makes the engine hold values for 0 and 1 as well. They stay 0, and the
	// fingerprint leaves out zero values, as the last count checks.
	Leader->SetCustomPrimitiveDataFloat(2, 0.5f);
	const FString Changed = Figure.Fingerprint();
	EXPECT_EQ(CountLines(Changed, TEXT("part face mips forced 1")), 1);
	EXPECT_EQ(CountLines(Changed, TEXT("part face lod forced 2 min 1")), 1);
	EXPECT_EQ(CountLines(Changed, TEXT("part body custom 2 0.5000")), 1);
	EXPECT_EQ(CountLines(Changed, TEXT("part body custom 0 0.0000")), 0);
}

TEST(VandrelMetaHumanAssembler, APlanWithoutAPartRemovesItsComponent)
{
	FFigure Figure;
	ASSERT_TRUE(Figure.Wear(PlanOfParts({{BodyRole, BodyMesh}, {FaceRole, FaceMesh}})));
	const TWeakObjectPtr<USkeletalMeshComponent> Face(Figure.Body->FindPart(FaceRole));
	ASSERT_TRUE(Face.IsValid());
	ASSERT_TRUE(Figure.Wear(PlanOfParts({{BodyRole, BodyMesh}})));
	EXPECT_FALSE(Face.IsValid());
	EXPECT_EQ(Figure.Body->FindPart(FaceRole), nullptr);
	EXPECT_TRUE(Figure.Body->GetPartRoles().IsEmpty());
	EXPECT_EQ(CountLines(Figure.Fingerprint(), TEXT("part face mips forced 0")), 0);
	EXPECT_EQ(CountLines(Figure.Fingerprint(), TEXT("part body mips forced 0")), 1);

	// A part recorded under the first part's own role leaves too.
	Figure.Body->AddPartComponent(BodyRole);
	// The first part goes on the leader, so a part component under the same role has nothing of
	// the plan to show and is removed like an unused one.
	ASSERT_TRUE(Figure.Wear(PlanOfParts({{BodyRole, BodyMesh}})));
	EXPECT_TRUE(Figure.Body->GetPartRoles().IsEmpty());
}

TEST(VandrelMetaHumanAssembler, AFirstPartThatDoesNotLoadWearsTheOthersAndAnswersFalse)
{
	FFigure Figure;
	FVandrelLookPlan Tall = PlanOfParts({{BodyRole, BodyMesh}});
	// Differs both from 1 and from the 0.9 of the next plan, so reading 1.05 afterwards proves
	// that neither a reset nor the new scale took hold.
	Tall.Scale = 1.05f;
	ASSERT_TRUE(Figure.Wear(Tall));
	const UAnimationAsset* WasPlaying = Playing(Figure.Leader);
	// Without this check the later comparison could pass with null on both sides.
	ASSERT_NE(WasPlaying, nullptr);

	FOutputDeviceCapture Log;
	FVandrelLookPlan Lost =
	    PlanOfParts({{BodyRole, TEXT("/Game/Test/SKM_Lost.SKM_Lost")}, {FaceRole, FaceMesh}});
	Lost.Scale = 0.9f;
	Lost.IdleAnimation = TEXT("/Game/Test/VN_CrateIdle.VN_CrateIdle");
	// The answer depends on the first part alone: here it is false with the face worn, and further
	// down it is true with the hair part bare.
	EXPECT_FALSE(Figure.Assembler->Apply(Lost, Figure.Body));
	EXPECT_EQ(
	    CountBody(
	        Log, ELogVerbosity::Error,
	        TEXT("body: part 'body' names /Game/Test/SKM_Lost.SKM_Lost and it did not load; the part is "
	             "left bare")),
	    1);
	// The leader keeps what it wore, its scale and its animation; the face is worn.
	EXPECT_EQ(Figure.Leader->GetSkeletalMeshAsset()->GetPathName(), BodyMesh);
	EXPECT_FLOAT_EQ(static_cast<float>(Figure.Leader->GetRelativeScale3D().Z), 1.05f);
	EXPECT_EQ(Playing(Figure.Leader), WasPlaying);
	USkeletalMeshComponent* Face = Figure.Body->FindPart(FaceRole);
	ASSERT_NE(Face, nullptr);
	EXPECT_EQ(Face->GetSkeletalMeshAsset()->GetPathName(), FaceMesh);
	EXPECT_EQ(Figure.Body->GetPartRoles(), TArray<FName>({FaceRole}));

	// A later part that does not load is made, left bare, and the plan is worn.
	Log.Clear();
	// Hair has an empty path, which is treated like a mesh that does not load; the error then
	// shows two spaces where the path would stand.
	const FVandrelLookPlan Bare =
	    PlanOfParts({{BodyRole, BodyMesh}, {FaceRole, FaceMesh}, {FName(TEXT("hair")), TEXT("")}});
	EXPECT_TRUE(Figure.Assembler->Apply(Bare, Figure.Body));
	EXPECT_EQ(CountBody(Log, ELogVerbosity::Error,
	                    TEXT("body: part 'hair' names  and it did not load; the part is left bare")),
	          1);
	USkeletalMeshComponent* Hair = Figure.Body->FindPart(FName(TEXT("hair")));
	ASSERT_NE(Hair, nullptr);
	EXPECT_EQ(Hair->GetSkeletalMeshAsset(), nullptr);
	// A part that wore something keeps it when its next mesh does not load.
	EXPECT_TRUE(Figure.Assembler->Apply(
	    PlanOfParts({{BodyRole, BodyMesh}, {FaceRole, TEXT("/Game/Test/SKM_Gone")}}), Figure.Body));
	// Face is still a live pointer here because both plans since then name the face role, and the
	// component of a role that stays is kept.
	EXPECT_EQ(Face->GetSkeletalMeshAsset()->GetPathName(), FaceMesh);
}

TEST(VandrelMetaHumanAssembler, TheIdlePlaysOnlyOnItsOwnSkeletonAndAnAnimationClassWins)
{
	FFigure Figure;
	// One log runs through the cases up to the animation class. Each case expects a message with
	// its own text, so the counts of 1 do not mix.
	FOutputDeviceCapture Log;
	ASSERT_TRUE(Figure.Wear(PlanOfParts({{BodyRole, BodyMesh}})));
	const UAnimationAsset* Own = Playing(Figure.Leader);
	ASSERT_EQ(Own, LoadObject<UAnimSequence>(nullptr, Idle));

	// An idle made for another skeleton is refused; what played goes on.
	FVandrelLookPlan Crate = PlanOfParts({{BodyRole, BodyMesh}});
	// This idle's skeleton, SK_Other, is not the mesh's SK_Test. Refusing the idle does not refuse
	// the plan: Apply still answers true, as the mesh was worn.
	Crate.IdleAnimation = TEXT("/Game/Test/VN_CrateIdle.VN_CrateIdle");
	EXPECT_TRUE(Figure.Wear(Crate));
	EXPECT_EQ(
	    CountBody(
	        Log, ELogVerbosity::Error,
	        TEXT("body: VN_CrateIdle belongs to skeleton SK_Other and this body is on SK_Test -- refusing "
	             "to play it")),
	    1);
	EXPECT_EQ(Playing(Figure.Leader), Own);

	// No idle named, or one that does not load.
	struct FNoIdle
	{
		const TCHAR* Path;
		const TCHAR* Shown;
	};
	for (const FNoIdle& Case :
	     {FNoIdle{TEXT(""), TEXT("(none named)")},
	      FNoIdle{TEXT("/Game/Test/VN_Gone.VN_Gone"), TEXT("/Game/Test/VN_Gone.VN_Gone")}})
	{
		FVandrelLookPlan Still = PlanOfParts({{BodyRole, BodyMesh}});
		Still.IdleAnimation = Case.Path;
		EXPECT_TRUE(Figure.Wear(Still));
		EXPECT_EQ(CountBody(Log, ELogVerbosity::Warning,
		                    FString::Printf(
		                        TEXT("body: no idle would load at %s; the body holds its reference pose. "
		                             "game/Scripts/retarget_people_anims.py is what produces the clips"),
		                        Case.Shown)),
		          1);
	}

	// An animation class that loads runs, and no idle plays.
	FVandrelLookPlan Animated = PlanOfParts({{BodyRole, BodyMesh}});
	// The _C ending names the class generated from the blueprint, which is what a mesh runs, and
	// not the blueprint asset. The plan still names an idle that would load, so the class is seen
	// to win over it.
	Animated.AnimClass = TEXT("/Game/Test/ABP_Test.ABP_Test_C");
	// Cleared because the two no-idle warnings above would otherwise count against the zero below.
	Log.Clear();
	EXPECT_TRUE(Figure.Wear(Animated));
	EXPECT_EQ(Log.CountVerbosity(FName(TEXT("LogVandrelBody")), ELogVerbosity::Warning), 0);
	EXPECT_EQ(Figure.Leader->GetAnimationMode(), EAnimationMode::AnimationBlueprint);
	ASSERT_NE(Figure.Leader->AnimClass.Get(), nullptr);
	EXPECT_EQ(Figure.Leader->AnimClass.Get()->GetPathName(), TEXT("/Game/Test/ABP_Test.ABP_Test_C"));
	EXPECT_EQ(Playing(Figure.Leader), nullptr);
	EXPECT_EQ(CountLines(Figure.Fingerprint(),
	                     TEXT("part body anim mode 0 class /Game/Test/ABP_Test.ABP_Test_C asset -")),
	          1);

	// One that does not load says so, and the idle plays.
	FVandrelLookPlan Missing = PlanOfParts({{BodyRole, BodyMesh}});
	Missing.AnimClass = TEXT("/Game/Test/ABP_Gone.ABP_Gone_C");
	EXPECT_TRUE(Figure.Wear(Missing));
	EXPECT_EQ(
	    CountBody(
	        Log, ELogVerbosity::Warning,
	        TEXT("body: the animation class /Game/Test/ABP_Gone.ABP_Gone_C did not load; the idle plays "
	             "instead")),
	    1);
	EXPECT_EQ(Playing(Figure.Leader), Own);
	// The leader was in blueprint mode from the plan before, so playing the idle has to switch the
	// mode back.
	EXPECT_EQ(Figure.Leader->GetAnimationMode(), EAnimationMode::AnimationSingleNode);
}

TEST(VandrelMetaHumanAssembler, AColourReachesTheMaterialWithAlphaOne)
{
	FFigure Figure;
	FVandrelLookPlan Plan = PlanOfParts({{BodyRole, BodyMesh}});
	// The alpha of 0.5 shows the difference: the three colour channels arrive as given, and the
	// alpha arrives as 1.
	Plan.Parts[0].Vectors.Add(FName(TEXT("HairTint")), FLinearColor(0.2f, 0.4f, 0.6f, 0.5f));
	Plan.Parts[0].Scalars.Add(FName(TEXT("Weathering")), 0.4f);
	ASSERT_TRUE(Figure.Wear(Plan));
	// The cast gives null for a plain material, so this also shows that a dynamic instance was put
	// over the slot to carry the parameters.
	const UMaterialInstanceDynamic* Dynamic = Cast<UMaterialInstanceDynamic>(Figure.Leader->GetMaterial(0));
	ASSERT_NE(Dynamic, nullptr);
	FLinearColor Tint;
	ASSERT_TRUE(Dynamic->GetVectorParameterValue(FName(TEXT("HairTint")), Tint));
	EXPECT_FLOAT_EQ(Tint.R, 0.2f);
	EXPECT_FLOAT_EQ(Tint.G, 0.4f);
	EXPECT_FLOAT_EQ(Tint.B, 0.6f);
	EXPECT_FLOAT_EQ(Tint.A, 1.0f);
	EXPECT_EQ(CountLines(Figure.Fingerprint(),
	                     TEXT("part body material 0 vector HairTint 0.2000,0.4000,0.6000,1.0000")),
	          1);

	// A later plan without parameters leaves none of them behind.
	ASSERT_TRUE(Figure.Wear(PlanOfParts({{BodyRole, BodyMesh}})));
	// The override is taken off, not set back to default values: the slot shows the mesh's own
	// material again, and the fingerprint line loses its (dynamic) step.
	EXPECT_EQ(Cast<UMaterialInstanceDynamic>(Figure.Leader->GetMaterial(0)), nullptr);
	EXPECT_EQ(CountLines(Figure.Fingerprint(),
	                     TEXT("part body material 0 /Game/Test/MI_Body.MI_Body < /Game/Test/M_Skin.M_Skin")),
	          1);
}

TEST(VandrelMetaHumanAssembler, GroomsTexturesMasksAndTheVoiceAreHeldNotDrawn)
{
	FFigure Figure;
	FOutputDeviceCapture Log;
	FVandrelLook Look = Feminine();
	Look.SetText(TEXT("hair_style"), TEXT("loose"));
	// This one option brings two textures and a mask. The log line counts the 2 textures; the mask
	// is held under its own name, not under a part, and shows in the fingerprint.
	Look.SetText(TEXT("scar"), TEXT("cheek_line"));
	Look.SetText(TEXT("voice"), TEXT("low"));
	Figure.Dress(Look);
	EXPECT_TRUE(Figure.Body->GetCurrentPlan().Fallbacks.IsEmpty());
	EXPECT_EQ(
	    CountBody(Log, ELogVerbosity::Log,
	              TEXT("body: part 'face' asks for a groom or 2 texture(s), which this client does not draw "
	                   "before the first MetaHuman base (R5); they are held")),
	    1);
	EXPECT_EQ(Log.CountContaining(TEXT("body: part 'body' asks for")), 0);
	const FString Fingerprint = Figure.Fingerprint();
	EXPECT_EQ(CountLines(Fingerprint, TEXT("held groom face /Game/Test/G_Loose.G_Loose")), 1);
	EXPECT_EQ(CountLines(Fingerprint, TEXT("held texture face Detail /Game/Test/T_ScarCheek.T_ScarCheek")),
	          1);
	EXPECT_EQ(CountLines(Fingerprint, TEXT("held texture face Mask /Game/Test/T_ScarCheek.T_ScarCheek")), 1);
	EXPECT_EQ(CountLines(Fingerprint, TEXT("held mask scar_cheek /Game/Test/T_ScarCheek.T_ScarCheek 1.0000")),
	          1);
	EXPECT_EQ(CountLines(Fingerprint, TEXT("held voice /Game/Test/V_Low.V_Low")), 1);
	// Nothing of them reached a material.
	EXPECT_EQ(Fingerprint.Find(TEXT("material 0 texture"), ESearchCase::CaseSensitive), INDEX_NONE);
	// The face has two material slots, 0 and 1, so both are searched.
	EXPECT_EQ(Fingerprint.Find(TEXT("material 1 texture"), ESearchCase::CaseSensitive), INDEX_NONE);
}

TEST(VandrelMetaHumanAssembler, TwoHeightsInOneBandStandAtTwoScales)
{
	FFigure Figure;
	FString Scales[2];
	// Neither height gives a scale of 1, so a body left unscaled fails both checks. One figure
	// wears both looks in turn, so the second scale has to replace the first and not multiply it:
	// 0.95 × 1.05 would read 0.9975.
	const double Heights[2] = {0.25, 0.75};
	for (int32 Index = 0; Index < 2; ++Index)
	{
		FVandrelLook Look = Feminine();
		Look.SetNumber(TEXT("height"), Heights[Index]);
		Figure.Dress(Look);
		for (const FString& Line : LinesOf(Figure.Fingerprint()))
		{
			// The prefix holds the part's role, so the face's own scale line is passed over. If no
			// line matched, the entry would stay empty and fail the comparison.
			if (Line.StartsWith(TEXT("part body scale "), ESearchCase::CaseSensitive))
			{
				Scales[Index] = Line;
			}
		}
	}
	// (0.25 × 34 + 153) / 170 and (0.75 × 34 + 153) / 170.
	EXPECT_EQ(Scales[0], TEXT("part body scale 0.9500 0.9500 0.9500"));
	EXPECT_EQ(Scales[1], TEXT("part body scale 1.0500 1.0500 1.0500"));
}

TEST(VandrelMetaHumanAssembler, StripsABodyAndRefusesWhatCannotBeWorn)
{
	FFigure Figure;
	ASSERT_TRUE(Figure.Wear(PlanOfParts({{BodyRole, BodyMesh}, {FaceRole, FaceMesh}})));
	Figure.Leader->SetRelativeScale3D(FVector(1.2));
	const TWeakObjectPtr<USkeletalMeshComponent> Face(Figure.Body->FindPart(FaceRole));

	// A plan that is not valid, or has no parts, strips the body.
	FVandrelLookPlan Empty;
	// A plan as constructed is not valid; NoParts below is valid but empty. Each is tried on a
	// body that wears something, which is why the body is dressed anew between them.
	EXPECT_FALSE(Figure.Assembler->Apply(Empty, Figure.Body));
	EXPECT_FALSE(Face.IsValid());
	EXPECT_EQ(Figure.Leader->GetSkeletalMeshAsset(), nullptr);
	EXPECT_EQ(Figure.Leader->GetRelativeScale3D(), FVector(1.0));
	EXPECT_TRUE(Figure.Leader->GetMorphTargetCurves().IsEmpty());
	FVandrelLookPlan NoParts = PlanOfParts({});
	ASSERT_TRUE(Figure.Wear(PlanOfParts({{BodyRole, BodyMesh}})));
	EXPECT_FALSE(Figure.Assembler->Apply(NoParts, Figure.Body));
	EXPECT_EQ(Figure.Leader->GetSkeletalMeshAsset(), nullptr);

	// Clearing a leader that wears nothing still removes the parts and the scale.
	USkeletalMeshComponent* Loose = Figure.Body->AddPartComponent(FaceRole);
	const TWeakObjectPtr<USkeletalMeshComponent> WeakLoose(Loose);
	// The leader has had no mesh since the strip above, so Clear must not stop at the missing
	// mesh: the part and this scale still have to go.
	Figure.Leader->SetRelativeScale3D(FVector(0.5));
	Figure.Assembler->Clear(Figure.Body);
	EXPECT_FALSE(WeakLoose.IsValid());
	EXPECT_EQ(Figure.Leader->GetRelativeScale3D(), FVector(1.0));

	// A body with no skeletal mesh to lead: nothing is touched.
	AActor* Bare = Figure.World->SpawnActor<AActor>();
	UVandrelBodyComponent* Lone = NewObject<UVandrelBodyComponent>(Bare);
	Lone->RegisterComponent();
	FOutputDeviceCapture Log;
	const FVandrelLookPlan Plan = PlanOfParts({{BodyRole, BodyMesh}});
	EXPECT_FALSE(Figure.Assembler->Apply(Plan, Lone));
	EXPECT_EQ(CountBody(Log, ELogVerbosity::Error,
	                    FString::Printf(TEXT("body: %s has no skeletal mesh to wear plan %s on"),
	                                    *Bare->GetName(), *Plan.PlanHash.Left(16))),
	          1);
	EXPECT_TRUE(Lone->GetPartRoles().IsEmpty());
}

TEST(VandrelMetaHumanAssembler, TheFingerprintIsSortedAndSaysWhatIsAbsent)
{
	FFigure Figure;
	const FVandrelLookPlan Plan = PlanOfParts({{BodyRole, BodyMesh}, {FaceRole, FaceMesh}});
	ASSERT_TRUE(Figure.Wear(Plan));
	// The fingerprint reads the body component's worn plan.
	const FString Unworn = Figure.Fingerprint();
	EXPECT_EQ(CountLines(Unworn, TEXT("look plan -")), 1);
	EXPECT_EQ(CountLines(Unworn, TEXT("definition -")), 1);
	EXPECT_EQ(CountLines(Unworn, TEXT("prestream none")), 1);

	// Through the component, whose plan is then the worn one.
	Figure.Dress(Feminine());
	const FString Text = Figure.Body->ReadFingerprint();
	EXPECT_TRUE(Text.EndsWith(TEXT("\n")));
	const TArray<FString> Lines = LinesOf(Text);
	ASSERT_FALSE(Lines.IsEmpty());
	// Of the kinds of line checked in these tests, cvar sorts first, ahead of definition, held,
	// look, part and prestream.
	EXPECT_TRUE(Lines[0].StartsWith(TEXT("cvar "), ESearchCase::CaseSensitive));
	for (int32 Index = 1; Index < Lines.Num(); ++Index)
	{
		// Strictly less, not less or equal: the sort order and the absence of duplicate lines are
		// checked together.
		EXPECT_LT(Lines[Index - 1].GetStd(), Lines[Index].GetStd()) << Str(Lines[Index]);
	}
	EXPECT_EQ(CountLines(Text, FString::Printf(TEXT("definition %s"), DefinitionPath)), 1);
	EXPECT_EQ(CountLines(Text, TEXT("look plan ") + Figure.Body->GetCurrentPlan().PlanHash), 1);
	EXPECT_EQ(CountLines(Text, TEXT("look revision 4 content 92")), 1);
	EXPECT_EQ(CountLines(Text, TEXT("part body mips forced 0")), 1);
	EXPECT_EQ(CountLines(Text, TEXT("part face mips forced 0")), 1);
	IConsoleVariable* LodBias = IConsoleManager::Get().FindConsoleVariable(TEXT("r.SkeletalMeshLODBias"));
	// This check stands before the variable is changed, and the one between the two Set calls is
	// not fatal, so a failure there cannot skip the restore.
	ASSERT_NE(LodBias, nullptr);
	LodBias->Set(TEXT("2"));
	EXPECT_EQ(CountLines(Figure.Body->ReadFingerprint(), TEXT("cvar r.SkeletalMeshLODBias 2")), 1);
	// The variable is global to the process; left at 2 it would change the cvar line of later
	// fingerprints, such as the full text the wearing test expects.
	LodBias->Set(TEXT("0"));

	// A recorded part whose component went away reads as absent.
	Figure.Body->FindPart(FaceRole)->DestroyComponent(false);
	// The body still records the role, so the part is reported as one absent line in place of its
	// mesh, material and other lines.
	const FString Gone = Figure.Body->ReadFingerprint();
	EXPECT_EQ(CountLines(Gone, TEXT("part face absent")), 1);
	EXPECT_EQ(Gone.Find(TEXT("part face mesh")), INDEX_NONE);
}
