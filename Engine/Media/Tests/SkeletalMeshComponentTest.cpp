#include "Animation/AnimInstance.h"
#include "Animation/AnimSequence.h"
#include "Animation/AnimSingleNodeInstance.h"
#include "Animation/MorphTarget.h"
#include "Animation/Skeleton.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/TickIdle.h"
#include "Engine/World.h"
#include "MediaTestAssets.h"
#include "Misc/OutputDeviceCapture.h"
#include "UObject/ClassBuilder.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

namespace
{
// An animation class as data would derive one: it counts its updates.
class UMediaTestAnimInstance : public UAnimInstance
{
	DECLARE_VANDREL_CLASS(UMediaTestAnimInstance, UAnimInstance)

public:
	int32 Updates = 0;

protected:
	void NativeUpdateAnimation(float DeltaSeconds) override { ++Updates; }
};

struct FSkeletalMeshComponentTest : testing::Test
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld();
	AMediaTestFigure* Figure = World->SpawnActor<AMediaTestFigure>(FVector(0, 0, 0), FRotator(0, 0, 0));
	USkeletalMeshComponent* Mesh = Figure->Mesh;

	USkeleton* Reedfolk = MakeAsset<USkeleton>(TEXT("/Game/Test/SK_Reedfolk"));
	USkeleton* Other = MakeAsset<USkeleton>(TEXT("/Game/Test/SK_Other"));
	USkeletalMesh* Body = MakeAsset<USkeletalMesh>(TEXT("/Game/Test/SKM_Body"));
	UAnimSequence* Idle = MakeAsset<UAnimSequence>(TEXT("/Game/Test/VN_Idle"));
	UAnimSequence* Jog = MakeAsset<UAnimSequence>(TEXT("/Game/Test/VN_Jog"));
	UAnimSequence* Foreign = MakeAsset<UAnimSequence>(TEXT("/Game/Test/VN_Foreign"));

	FSkeletalMeshComponentTest()
	{
		Body->SetSkeleton(Reedfolk);
		for (UAnimSequence* Clip : {Idle, Jog})
		{
			Clip->SetSkeleton(Reedfolk);
			Clip->SetPlayLength(2.0f);
		}
		Foreign->SetSkeleton(Other);
		Foreign->SetPlayLength(1.0f);
		Mesh->SetSkeletalMeshAsset(Body);
	}

	// What the game reads back: the sequence the single-node player plays, or null.
	UAnimSequence* Playing() const
	{
		const UAnimSingleNodeInstance* Single = Mesh->GetSingleNodeInstance();
		return Single != nullptr ? Cast<UAnimSequence>(Single->GetAnimationAsset()) : nullptr;
	}
};
} // namespace

IMPLEMENT_VANDREL_CLASS(UMediaTestAnimInstance, EngineMediaTests) {}

TEST_F(FSkeletalMeshComponentTest, PlaysAClipOfItsSkeletonAndReportsIt)
{
	EXPECT_EQ(Mesh->GetAnimationMode(), EAnimationMode::AnimationBlueprint);
	EXPECT_EQ(Mesh->GetSingleNodeInstance(), nullptr);
	EXPECT_EQ(Mesh->GetSkeletalMeshAsset(), Body);

	FOutputDeviceCapture Log;
	Mesh->PlayAnimation(Idle, true);
	EXPECT_EQ(Log.Num(), 0);
	EXPECT_EQ(Mesh->GetAnimationMode(), EAnimationMode::AnimationSingleNode);
	ASSERT_NE(Mesh->GetSingleNodeInstance(), nullptr);
	EXPECT_EQ(Mesh->GetAnimInstance(), Mesh->GetSingleNodeInstance());
	EXPECT_EQ(Playing(), Idle);
	EXPECT_TRUE(Mesh->IsPlaying());
	EXPECT_TRUE(Mesh->GetSingleNodeInstance()->IsLooping());

	// The position follows the world's frames and wraps on a looping clip.
	Driver.StepFrames(30, 0.1f);
	EXPECT_NEAR(Mesh->GetPosition(), 1.0f, 1e-3);
	EXPECT_TRUE(Mesh->IsPlaying());

	// Another clip starts from its beginning on the same instance.
	UAnimSingleNodeInstance* Single = Mesh->GetSingleNodeInstance();
	Mesh->PlayAnimation(Jog, false);
	EXPECT_EQ(Mesh->GetSingleNodeInstance(), Single);
	EXPECT_EQ(Playing(), Jog);
	EXPECT_FLOAT_EQ(Mesh->GetPosition(), 0.0f);
	Driver.StepFrames(25, 0.1f);
	EXPECT_FLOAT_EQ(Mesh->GetPosition(), 2.0f);
	EXPECT_FALSE(Mesh->IsPlaying()) << "a clip that does not loop stops at its end";
	EXPECT_EQ(Playing(), Jog) << "a stopped clip is still the one the instance holds";

	// Frozen: position 0 and play rate 0 hold the pose however the world ticks.
	Mesh->PlayAnimation(Idle, true);
	Driver.StepFrames(5, 0.1f);
	Mesh->GetSingleNodeInstance()->SetPosition(0.0f, false);
	Mesh->GetSingleNodeInstance()->SetPlayRate(0.0f);
	Driver.StepFrames(10, 0.1f);
	EXPECT_FLOAT_EQ(Mesh->GetPosition(), 0.0f);

	Mesh->Stop();
	EXPECT_FALSE(Mesh->IsPlaying());
	EXPECT_EQ(Playing(), Idle);
}

TEST_F(FSkeletalMeshComponentTest, AClipOfAnotherSkeletonPlaysWithAWarning)
{
	// The engine does not refuse it: the body takes a broken pose, and only a
	// warning tells. Callers that care compare skeletons first.
	FOutputDeviceCapture Log;
	Mesh->PlayAnimation(Foreign, true);
	EXPECT_EQ(Playing(), Foreign);
	EXPECT_TRUE(Mesh->IsPlaying());
	EXPECT_EQ(Log.CountVerbosity(FName(TEXT("LogAnimation")), ELogVerbosity::Warning), 1);
	EXPECT_EQ(Log.CountContaining(TEXT("/Game/Test/VN_Foreign.VN_Foreign")), 1);
	EXPECT_NE(Foreign->GetSkeleton(), Mesh->GetSkeletalMeshAsset()->GetSkeleton());

	// Without a mesh there is no skeleton to differ from.
	Log.Clear();
	Mesh->SetSkeletalMeshAsset(nullptr);
	Mesh->PlayAnimation(Idle, true);
	EXPECT_EQ(Playing(), Idle);
	EXPECT_EQ(Log.Num(), 0);
}

TEST_F(FSkeletalMeshComponentTest, ASingleNodeInstanceExistsOnlyWhileTheComponentIsInSingleNodeMode)
{
	Mesh->PlayAnimation(Idle, true);
	Driver.StepFrames(5, 0.1f);

	// An animation class takes over: nothing single-node plays any more.
	Mesh->SetAnimInstanceClass(UMediaTestAnimInstance::StaticClass());
	EXPECT_EQ(Mesh->GetAnimationMode(), EAnimationMode::AnimationBlueprint);
	EXPECT_EQ(Mesh->GetSingleNodeInstance(), nullptr);
	EXPECT_EQ(Playing(), nullptr);
	EXPECT_EQ(Mesh->AnimClass.Get(), UMediaTestAnimInstance::StaticClass());
	UMediaTestAnimInstance* Instance = Cast<UMediaTestAnimInstance>(Mesh->GetAnimInstance());
	ASSERT_NE(Instance, nullptr);
	EXPECT_EQ(Instance->GetSkelMeshComponent(), Mesh);
	EXPECT_EQ(Instance->GetOwningActor(), Figure);
	Driver.StepFrames(3);
	EXPECT_EQ(Instance->Updates, 3);

	// The same class again keeps the instance; a class that is no animation
	// instance drops class and instance.
	Mesh->SetAnimInstanceClass(UMediaTestAnimInstance::StaticClass());
	EXPECT_EQ(Mesh->GetAnimInstance(), Instance);
	Mesh->SetAnimInstanceClass(USkeleton::StaticClass());
	EXPECT_EQ(Mesh->AnimClass.Get(), nullptr);
	EXPECT_EQ(Mesh->GetAnimInstance(), nullptr);

	// Back to single node: a new instance starts from the clip the component kept.
	Mesh->SetAnimationMode(EAnimationMode::AnimationSingleNode);
	EXPECT_EQ(Playing(), Idle);
	EXPECT_NEAR(Mesh->GetPosition(), 0.5f, 1e-3);
	EXPECT_TRUE(Mesh->IsPlaying());
	Mesh->SetAnimationMode(EAnimationMode::AnimationCustomMode);
	EXPECT_EQ(Mesh->GetAnimInstance(), nullptr);
	EXPECT_EQ(Playing(), nullptr);
}

// The world passes over the tick of a component with no instance (a zone's
// bodies): idle exactly while there is none, whichever way it came or went.
TEST_F(FSkeletalMeshComponentTest, ItsTickIsIdleExactlyWhileItHasNoInstance)
{
	const auto IsIdle = [this] { return Vandrel::World::IsTickIdle(Mesh->PrimaryComponentTick); };
	EXPECT_EQ(Mesh->GetAnimInstance(), nullptr);
	EXPECT_TRUE(IsIdle());
	Mesh->SetAnimInstanceClass(UMediaTestAnimInstance::StaticClass());
	EXPECT_FALSE(IsIdle());
	UMediaTestAnimInstance* Instance = Cast<UMediaTestAnimInstance>(Mesh->GetAnimInstance());
	ASSERT_NE(Instance, nullptr);
	Driver.StepFrames(2);
	EXPECT_EQ(Instance->Updates, 2);
	Mesh->SetAnimInstanceClass(nullptr);
	EXPECT_TRUE(IsIdle());
	Mesh->PlayAnimation(Idle, true);
	EXPECT_FALSE(IsIdle());
	Driver.StepFrames(5, 0.1f);
	EXPECT_NEAR(Mesh->GetPosition(), 0.5f, 1e-3);
	Mesh->SetAnimationMode(EAnimationMode::AnimationCustomMode);
	EXPECT_TRUE(IsIdle());
	EXPECT_TRUE(Mesh->IsComponentTickEnabled());
}

TEST_F(FSkeletalMeshComponentTest, ChangingTheMeshKeepsThePoseUnlessAskedToReinitialise)
{
	USkeletalMesh* Face = MakeAsset<USkeletalMesh>(TEXT("/Game/Test/SKM_Face"));
	Face->SetSkeleton(Reedfolk);
	Mesh->PlayAnimation(Idle, true);
	Driver.StepFrames(5, 0.1f);

	Mesh->SetSkeletalMeshAsset(Face);
	EXPECT_EQ(Mesh->GetSkeletalMeshAsset(), Face);
	EXPECT_NEAR(Mesh->GetPosition(), 0.5f, 1e-3);
	EXPECT_EQ(Playing(), Idle);

	Mesh->SetSkeletalMesh(Body, true);
	EXPECT_FLOAT_EQ(Mesh->GetPosition(), 0.0f);
	EXPECT_EQ(Playing(), Idle);

	Mesh->SetSkeletalMeshAsset(nullptr);
	EXPECT_EQ(Mesh->GetSkeletalMeshAsset(), nullptr);
	EXPECT_EQ(Mesh->GetSkinnedAsset(), nullptr);
	EXPECT_EQ(Mesh->GetNumBones(), 0);
}

TEST_F(FSkeletalMeshComponentTest, FollowersTakeTheirLeadersPose)
{
	auto AddPart = [&](const TCHAR* Name)
	{
		USkeletalMeshComponent* Part = NewObject<USkeletalMeshComponent>(Figure, FName(Name));
		Part->SetupAttachment(Mesh);
		Part->RegisterComponent();
		return Part;
	};
	USkeletalMeshComponent* Face = AddPart(TEXT("BodyPart_face"));
	USkeletalMeshComponent* Hair = AddPart(TEXT("BodyPart_hair"));

	Face->SetLeaderPoseComponent(Mesh);
	Hair->SetLeaderPoseComponent(Mesh, false, false);
	EXPECT_EQ(Face->LeaderPoseComponent.Get(), Mesh);
	EXPECT_EQ(Hair->GetLeaderPoseComponent(), Mesh);
	ASSERT_EQ(Mesh->GetFollowerPoseComponents().Num(), 2);
	EXPECT_EQ(Mesh->GetFollowerPoseComponents()[0].Get(), Face);
	EXPECT_EQ(Mesh->GetFollowerPoseComponents()[1].Get(), Hair);

	// Following twice is following once.
	Face->SetLeaderPoseComponent(Mesh);
	EXPECT_EQ(Mesh->GetFollowerPoseComponents().Num(), 2);

	// No component follows itself or one of its followers.
	FOutputDeviceCapture Log;
	Mesh->SetLeaderPoseComponent(Mesh);
	Mesh->SetLeaderPoseComponent(Face);
	EXPECT_EQ(Mesh->GetLeaderPoseComponent(), nullptr);
	EXPECT_EQ(Log.CountVerbosity(FName(TEXT("LogSkinnedMeshComp")), ELogVerbosity::Warning), 2);

	// A follower does not run its own animation; the leader does.
	Mesh->PlayAnimation(Idle, true);
	Face->PlayAnimation(Jog, true);
	Driver.StepFrames(5, 0.1f);
	EXPECT_NEAR(Mesh->GetPosition(), 0.5f, 1e-3);
	EXPECT_FLOAT_EQ(Face->GetPosition(), 0.0f);

	// A follower that stops following leaves its leader's list; so does one
	// that is destroyed.
	Hair->SetLeaderPoseComponent(nullptr);
	EXPECT_EQ(Hair->GetLeaderPoseComponent(), nullptr);
	ASSERT_EQ(Mesh->GetFollowerPoseComponents().Num(), 1);
	Hair->SetLeaderPoseComponent(Mesh);
	Face->DestroyComponent();
	Driver.StepFrames(1);
	ASSERT_EQ(Mesh->GetFollowerPoseComponents().Num(), 1);
	EXPECT_EQ(Mesh->GetFollowerPoseComponents()[0].Get(), Hair);

	// A leader that goes leaves its followers following nothing.
	Mesh->DestroyComponent();
	Driver.StepFrames(1);
	EXPECT_EQ(Hair->GetLeaderPoseComponent(), nullptr);
}

TEST_F(FSkeletalMeshComponentTest, MorphTargetWeightsAreKeptByName)
{
	struct FCase
	{
		const char* Morph;
		float Weight;
		bool bRemoveZeroWeight;
		bool bKept;
		float Read;
	};
	const FCase Cases[] = {
	    {"build_pos", 0.5f, true, true, 0.5f},
	    {"build_neg", -0.25f, true, true, -0.25f},
	    {"face_jaw_pos", 0.000011f, true, true, 0.000011f},
	    {"face_jaw_neg", 0.00001f, true, false, 0.0f},
	    {"preset_2", -0.000005f, true, false, 0.0f},
	    {"preset_4", 0.0f, false, true, 0.0f},
	};
	for (const FCase& Case : Cases)
	{
		Mesh->SetMorphTarget(FName(Case.Morph), 1.0f);
		Mesh->SetMorphTarget(FName(Case.Morph), Case.Weight, Case.bRemoveZeroWeight);
		EXPECT_EQ(Mesh->GetMorphTargetCurves().Contains(FName(Case.Morph)), Case.bKept) << Case.Morph;
		EXPECT_FLOAT_EQ(Mesh->GetMorphTarget(FName(Case.Morph)), Case.Read) << Case.Morph;
	}
	EXPECT_EQ(Mesh->GetMorphTargetCurves().Num(), 4);
	EXPECT_FLOAT_EQ(Mesh->GetMorphTarget(FName("never_set")), 0.0f);

	Mesh->ClearMorphTargets();
	EXPECT_EQ(Mesh->GetMorphTargetCurves().Num(), 0);
	EXPECT_FLOAT_EQ(Mesh->GetMorphTarget(FName("build_pos")), 0.0f);
}

TEST_F(FSkeletalMeshComponentTest, AMeshListsItsMorphTargetsInOrderWithMissingOnesNull)
{
	Body->SetMorphTargetNames({FName("build_neg"), NAME_None, FName("build_pos")});
	const TArray<UMorphTarget*> First = Body->GetMorphTargets();
	ASSERT_EQ(First.Num(), 3);
	ASSERT_NE(First[0], nullptr);
	EXPECT_EQ(First[0]->GetFName(), FName("build_neg"));
	EXPECT_EQ(First[1], nullptr);
	EXPECT_EQ(First[2]->GetFName(), FName("build_pos"));
	EXPECT_EQ(First[2]->GetBaseSkelMesh(), Body);
	EXPECT_EQ(Body->FindMorphTarget(FName("build_pos")), First[2]);
	EXPECT_EQ(Body->FindMorphTarget(NAME_None), nullptr);

	// New names (as a data file sets them) give the new list; a morph that
	// stays keeps its object.
	Body->SetMorphTargetNames({FName("build_pos"), FName("face_jaw_pos")});
	const TArray<UMorphTarget*>& Second = Body->GetMorphTargets();
	ASSERT_EQ(Second.Num(), 2);
	EXPECT_EQ(Second[0], First[2]);
	EXPECT_EQ(Second[1]->GetFName(), FName("face_jaw_pos"));
	EXPECT_EQ(Body->FindMorphTarget(FName("build_neg")), nullptr);
}

TEST_F(FSkeletalMeshComponentTest, BonesAreSocketsInTheReferencePose)
{
	ASSERT_TRUE(Reedfolk->AddBone(FName("root"), FVector(0, 0, 0)));
	ASSERT_TRUE(Reedfolk->AddBone(FName("head_end"), FVector(0, 0, 170)));
	EXPECT_FALSE(Reedfolk->AddBone(FName("head_end"), FVector(0, 0, 1)));
	Figure->SetActorLocation(FVector(100, 0, 0));
	Mesh->SetRelativeLocation(FVector(0, 0, -96));
	Mesh->SetRelativeRotation(FRotator(0, -90, 0));

	EXPECT_EQ(Mesh->GetNumBones(), 2);
	EXPECT_EQ(Mesh->GetBoneIndex(FName("head_end")), 1);
	EXPECT_EQ(Mesh->GetBoneIndex(FName("tail")), INDEX_NONE);
	EXPECT_TRUE(Mesh->DoesSocketExist(FName("head_end")));
	EXPECT_FALSE(Mesh->DoesSocketExist(FName("tail")));
	const FVector Head = Mesh->GetBoneLocation(FName("head_end"));
	EXPECT_NEAR(Head.X, 100.0, 1e-6);
	EXPECT_NEAR(Head.Z, 74.0, 1e-6);
	EXPECT_NEAR(Mesh->GetBoneLocation(FName("head_end"), EBoneSpaces::ComponentSpace).Z, 170.0, 1e-6);
	EXPECT_NEAR(Mesh->GetBoneLocation(FName("tail")).Z, -96.0, 1e-6);

	// A component attached at a bone follows it.
	USceneComponent* Hat = NewObject<USceneComponent>(Figure, FName("Hat"));
	Hat->SetupAttachment(Mesh, FName("head_end"));
	Hat->RegisterComponent();
	EXPECT_NEAR(Hat->GetComponentLocation().Z, 74.0, 1e-6);
}
