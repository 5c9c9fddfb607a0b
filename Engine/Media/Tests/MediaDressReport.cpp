/*
 * Dresses a figure from fixture assets and writes what it wears as plain text that can be compared
 * between processes. DressFigure loads its assets first and then changes the figure;
 * DescribeWornBody reads the state back from the components, so it reports what took effect, not
 * what was asked for. For each material slot it calls DescribeMaterial, which appends to the same
 * string.
 */
#include "MediaDressReport.h"

#include "Animation/AnimSequence.h"
#include "Animation/AnimSingleNodeInstance.h"
#include "Animation/MorphTarget.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceConstant.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "MediaTestAssets.h"

namespace
{
// Text already in OutError is kept, so after several loads in a row it names the first that
// failed. Pass it in empty to get a message.
template <typename T> T* Load(const TCHAR* Path, FString& OutError)
{
	T* Loaded = LoadObject<T>(nullptr, Path);
	if (Loaded == nullptr && OutError.IsEmpty())
	{
		OutError = FString::Printf(TEXT("%s did not load"), Path);
	}
	return Loaded;
}

FString PathOr(const UObject* Object)
{
	return Object != nullptr ? Object->GetPathName() : FString(TEXT("-"));
}

// Walks from the material up through its parents, so a run-time instance over an asset reads
// "dynamic > " and then the asset's path. Null gives "-".
FString Chain(const UMaterialInterface* Material)
{
	FString Text;
	// The step limit ends the walk even if the parents form a loop.
	for (int32 Step = 0; Material != nullptr && Step < UMaterialInstance::MaxParentChain; ++Step)
	{
		if (!Text.IsEmpty())
		{
			Text += TEXT(" > ");
		}
		// A run-time instance's name counts the instances made before it.
		Text += Material->IsA(UMaterialInstanceDynamic::StaticClass()) ? FString(TEXT("dynamic"))
		                                                               : Material->GetPathName();
		const UMaterialInstance* Instance = Cast<UMaterialInstance>(Material);
		Material = Instance != nullptr ? Instance->Parent : nullptr;
	}
	return Text.IsEmpty() ? FString(TEXT("-")) : Text;
}

void DescribeMaterial(FString& Out, int32 Slot, const UMaterialInterface* Material)
{
	Out += FString::Printf(TEXT("  material %d %s\n"), Slot, *Chain(Material));
	const UMaterial* Base = Material != nullptr ? Material->GetMaterial() : nullptr;
	if (Base == nullptr)
	{
		return;
	}
	// The names come from the base material but the values from the slot's own material, so an
	// instance's override is what gets printed.
	for (const FName& Name : Base->ScalarParameterNames)
	{
		float Value = 0.0f;
		if (Material->GetScalarParameterValue(Name, Value))
		{
			Out += FString::Printf(TEXT("  material %d scalar %s %.4f\n"), Slot, *Name.ToString(), Value);
		}
	}
	for (const FName& Name : Base->VectorParameterNames)
	{
		FLinearColor Value;
		if (Material->GetVectorParameterValue(Name, Value))
		{
			Out += FString::Printf(TEXT("  material %d vector %s %.4f,%.4f,%.4f,%.4f\n"), Slot,
			                       *Name.ToString(), Value.R, Value.G, Value.B, Value.A);
		}
	}
	for (const FName& Name : Base->TextureParameterNames)
	{
		UTexture* Value = nullptr;
		if (Material->GetTextureParameterValue(Name, Value))
		{
			Out += FString::Printf(TEXT("  material %d texture %s %s\n"), Slot, *Name.ToString(),
			                       *PathOr(Value));
		}
	}
}
} // namespace

namespace MediaDress
{
FString FixtureContentDir()
{
	return FString(VANDREL_PROJECT_DIR) + TEXT("/Engine/Media/Tests/Fixtures/Dress");
}

bool DressFigure(AMediaTestFigure& Figure, FString& OutError)
{
	USkeletalMesh* Body = Load<USkeletalMesh>(TEXT("/Game/Test/SKM_Body.SKM_Body"), OutError);
	USkeletalMesh* Face = Load<USkeletalMesh>(TEXT("/Game/Test/SKM_Face.SKM_Face"), OutError);
	UAnimSequence* Idle = Load<UAnimSequence>(TEXT("/Game/Test/VN_Idle.VN_Idle"), OutError);
	UTexture2D* Scar = Load<UTexture2D>(TEXT("/Game/Test/T_ScarCheek.T_ScarCheek"), OutError);
	// The figure is still untouched here, so a failed load leaves it as it was.
	if (Body == nullptr || Face == nullptr || Idle == nullptr || Scar == nullptr)
	{
		return false;
	}
	USkeletalMeshComponent* Leader = Figure.Mesh;
	Leader->SetSkeletalMeshAsset(Body);
	// This name appears in the report as "component BodyPart_face", so it must be the same in
	// every process compared.
	USkeletalMeshComponent* Part = NewObject<USkeletalMeshComponent>(&Figure, FName(TEXT("BodyPart_face")));
	Part->AttachToComponent(Leader, FAttachmentTransformRules::KeepRelativeTransform);
	Part->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Part->SetGenerateOverlapEvents(false);
	Part->RegisterComponent();
	Part->SetSkeletalMeshAsset(Face);
	Part->SetLeaderPoseComponent(Leader);

	Leader->SetMorphTarget(FName(TEXT("build_pos")), 0.5f);
	// A weight of 0 falls inside the cutoff in DescribeWornBody, so build_neg gets no line in the
	// report.
	Leader->SetMorphTarget(FName(TEXT("build_neg")), 0.0f);
	Part->SetMorphTarget(FName(TEXT("face_jaw_pos")), 0.25f);
	Part->SetMorphTarget(FName(TEXT("preset_2")), 1.0f);
	Part->SetMorphTarget(FName(TEXT("build_pos")), 0.5f);

	Leader->SetScalarParameterValueOnMaterials(FName(TEXT("Tone")), 0.3f);
	Leader->SetScalarParameterValueOnMaterials(FName(TEXT("Weathering")), 0.125f);
	Part->SetVectorParameterValueOnMaterials(FName(TEXT("HairTint")), FVector(0.2, 0.4, 0.6));
	// The scar is set only if slot 0 holds a run-time instance by now; otherwise Detail stays as
	// it is and the function still returns true.
	if (UMaterialInstanceDynamic* FaceSkin = Cast<UMaterialInstanceDynamic>(Part->GetMaterial(0)))
	{
		FaceSkin->SetTextureParameterValue(FName(TEXT("Detail")), Scar);
	}
	Leader->SetRelativeScale3D(FVector(1.0235));
	// Only the leader is given a clip, because the face takes its pose from it.
	Leader->PlayAnimation(Idle, true);
	return true;
}

FString DescribeWornBody(const AActor& Actor)
{
	FString Out;
	TArray<USkeletalMeshComponent*> Meshes;
	Actor.GetComponents<USkeletalMeshComponent>(Meshes);
	for (const USkeletalMeshComponent* Mesh : Meshes)
	{
		const USkeletalMesh* Asset = Mesh->GetSkeletalMeshAsset();
		Out += FString::Printf(TEXT("component %s\n"), *Mesh->GetName());
		Out += FString::Printf(TEXT("  mesh %s\n"), *PathOr(Asset));
		const USkinnedMeshComponent* Leader = Mesh->GetLeaderPoseComponent();
		Out += FString::Printf(TEXT("  leader %s\n"), Leader != nullptr ? *Leader->GetName() : TEXT("-"));
		if (Asset != nullptr)
		{
			// Follows the asset's own morph list, so lines come in that order whatever order the
			// weights were set in, and a weight under a name the mesh lacks is not reported.
			for (const UMorphTarget* Morph : Asset->GetMorphTargets())
			{
				const float Weight = Morph != nullptr ? Mesh->GetMorphTarget(Morph->GetFName()) : 0.0f;
				// The cutoff is finer than the printed precision: a weight of 0.00002 passes and
				// prints as 0.0000, while an exact 0 prints nothing.
				if (Morph != nullptr && (Weight > 1e-8f || Weight < -1e-8f))
				{
					Out += FString::Printf(TEXT("  morph %s %.4f\n"), *Morph->GetName(), Weight);
				}
			}
		}
		for (int32 Slot = 0; Slot < Mesh->GetNumMaterials(); ++Slot)
		{
			DescribeMaterial(Out, Slot, Mesh->GetMaterial(Slot));
		}
		const FVector Scale = Mesh->GetRelativeScale3D();
		Out += FString::Printf(TEXT("  scale %.4f %.4f %.4f\n"), Scale.X, Scale.Y, Scale.Z);
		const UAnimSingleNodeInstance* Single = Mesh->GetSingleNodeInstance();
		// Without a single-node instance the asset is "-" and the position 0.0000.
		Out += FString::Printf(TEXT("  anim mode %d asset %s position %.4f playing %d\n"),
		                       static_cast<int32>(Mesh->GetAnimationMode()),
		                       *PathOr(Single != nullptr ? Single->GetAnimationAsset() : nullptr),
		                       Single != nullptr ? Mesh->GetPosition() : 0.0f, Mesh->IsPlaying() ? 1 : 0);
	}
	return Out;
}

void WarmUpProcess(UWorld& World)
{
	FString Ignored;
	USkeletalMesh* Crate = Load<USkeletalMesh>(TEXT("/Game/Other/SKM_Crate.SKM_Crate"), Ignored);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		AMediaTestFigure* Other =
		    World.SpawnActor<AMediaTestFigure>(FVector(Index * 300.0, 0, 0), FRotator(0, 0, 0));
		Other->Mesh->SetSkeletalMeshAsset(Crate);
		Other->Mesh->SetScalarParameterValueOnMaterials(FName(TEXT("Weathering")), 0.9f);
		Other->Mesh->SetMorphTarget(FName(TEXT("lid_open")), 1.0f);
	}
	// DressFigure asks for this clip third, after both meshes; loading it here changes that order.
	Load<UAnimSequence>(TEXT("/Game/Test/VN_Idle.VN_Idle"), Ignored);
}
} // namespace MediaDress
