/*
 * Dresses a body component's meshes from a look plan and writes out what the body then wears as
 * sorted text. Apply puts the plan's first part on the leader mesh and each later part on a
 * component that follows the leader's pose, removes the components whose role has gone, then
 * scales the leader and starts its animation. Clear takes the parts, the mesh and its settings off
 * again. ReadFingerprint reads the plan from the body and the live state from the components, so a
 * difference between the two shows in its text. The functions here keep no state of their own: it
 * all sits on the body.
 */
#include "VandrelMetaHumanAssembler.h"

#include "Animation/AnimInstance.h"
#include "Animation/AnimSequence.h"
#include "Animation/AnimSingleNodeInstance.h"
#include "Animation/MorphTarget.h"
#include "Animation/Skeleton.h"
#include "Components/SkeletalMeshComponent.h"
#include "Containers/Set.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/Texture.h"
#include "GameFramework/Actor.h"
#include "HAL/IConsoleManager.h"
#include "Materials/MaterialInstance.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"
#include "UObject/Class.h"
#include "UObject/ClassBuilder.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/UObjectGlobals.h"
#include "VandrelBody.h"
#include "VandrelBodyComponent.h"
#include "VandrelBodyLog.h"
#include "VandrelLookDocument.h"
#include "VandrelLookPlan.h"

#include <cmath>

IMPLEMENT_VANDREL_CLASS(UVandrelMetaHumanAssembler, VandrelBody)
{
	Class.Flags(CLASS_Transient);
}

namespace
{
// The engine's own load warnings are silenced because WearPart and PlayIdle log a failure
// themselves, with the role or the path that the plan named.
constexpr uint32 QuietLoad = LOAD_NoWarn | LOAD_Quiet;

FString Number(double Value)
{
	// The fingerprint's fractional values all pass through this one printer, so equal values give
	// equal text.
	return VandrelLook::PrintNumber(Value);
}

FString PathOrDash(const UObject* Object)
{
	return Object != nullptr ? Object->GetPathName() : FString(TEXT("-"));
}

FString OrDash(const FString& Text)
{
	// The dash keeps an empty field visible, so a line does not end after its label.
	return Text.IsEmpty() ? FString(TEXT("-")) : Text;
}

FString OwnerName(const UVandrelBodyComponent* Body)
{
	const AActor* Owner = Body != nullptr ? Body->GetOwner() : nullptr;
	return Owner != nullptr ? Owner->GetName() : FString(TEXT("None"));
}

// Ordinal order of UTF-16 code units, case-sensitive; a prefix sorts first.
bool OrdinalLess(const FString& A, const FString& B)
{
	return A.GetStd() < B.GetStd();
}
} // namespace

namespace VandrelMetaHuman
{
// Wears one plan part on Component; false, with the component as it was, when
// the part's mesh does not load.
bool WearPart(USkeletalMeshComponent* Component, const FVandrelLookPlanPart& Part,
              USkeletalMeshComponent* Leader)
{
	// The loader gets a copy, so the error below prints the path exactly as the plan names it. An
	// empty path counts as a mesh that did not load.
	FString Path = Part.Mesh;
	USkeletalMesh* Mesh = Path.IsEmpty() ? nullptr : VandrelAssets::LoadSkeletalMeshByPath(Path, QuietLoad);
	if (Mesh == nullptr)
	{
		UE_LOG(LogVandrelBody, Error,
		       TEXT("body: part '%s' names %s and it did not load; the part is left bare"),
		       *Part.Role.ToString(), *Part.Mesh);
		// Nothing on the component has been touched up to here, which is what lets a failed part
		// keep its earlier state.
		return false;
	}
	// The same mesh stays, so its pose is not started again.
	if (Mesh != Component->GetSkeletalMeshAsset())
	{
		Component->SetSkeletalMeshAsset(Mesh);
	}
	// The first part is worn on the leader itself, which must not be told to follow its own pose.
	if (Component != Leader)
	{
		Component->SetLeaderPoseComponent(Leader);
	}
	// Morphs of an earlier plan that this one does not name would otherwise stay, above all when
	// the mesh was kept.
	Component->ClearMorphTargets();
	for (const auto& [Morph, Weight] : Part.Morphs)
	{
		Component->SetMorphTarget(Morph, Weight, true);
	}
	// No parameter of an earlier plan may survive on a slot.
	Component->EmptyOverrideMaterials();
	// Setting a parameter puts dynamic instances into the override slots, so this has to come
	// after the slots are emptied; the other way round would throw the new values away.
	for (const auto& [Parameter, Value] : Part.Scalars)
	{
		Component->SetScalarParameterValueOnMaterials(Parameter, Value);
	}
	for (const auto& [Parameter, Colour] : Part.Vectors)
	{
		// Only red, green and blue are handed on; the plan colour's alpha is not used.
		Component->SetVectorParameterValueOnMaterials(Parameter, FVector(Colour.R, Colour.G, Colour.B));
	}
	return true;
}

// The plan's animation class when it loads, else its idle clip when it is on
// the leader's skeleton.
void PlayIdle(USkeletalMeshComponent* Leader, const FVandrelLookPlan& Plan)
{
	if (!Plan.AnimClass.IsEmpty())
	{
		const FSoftClassPath ClassPath(Plan.AnimClass);
		// Text that does not parse as a class path is treated like a class that failed to load: a
		// warning, then the idle.
		UClass* AnimClass = ClassPath.IsNull() ? nullptr
		                                       : StaticLoadClass(UAnimInstance::StaticClass(), nullptr,
		                                                         *ClassPath.ToString(), nullptr, QuietLoad);
		if (AnimClass != nullptr)
		{
			Leader->SetAnimInstanceClass(AnimClass);
			return;
		}
		UE_LOG(LogVandrelBody, Warning,
		       TEXT("body: the animation class %s did not load; the idle plays instead"), *Plan.AnimClass);
	}
	UAnimSequence* Idle = Plan.IdleAnimation.IsEmpty()
	                          ? nullptr
	                          : LoadObject<UAnimSequence>(nullptr, *Plan.IdleAnimation, nullptr, QuietLoad);
	// A missing clip is a warning and no failure: Apply still returns true for a body that wears
	// its mesh without an idle.
	if (Idle == nullptr)
	{
		UE_LOG(LogVandrelBody, Warning,
		       TEXT("body: no idle would load at %s; the body holds its reference pose. "
		            "game/Scripts/retarget_people_anims.py is what produces the clips"),
		       Plan.IdleAnimation.IsEmpty() ? TEXT("(none named)") : *Plan.IdleAnimation);
		return;
	}
	const USkeletalMesh* Mesh = Leader->GetSkeletalMeshAsset();
	// Skeletons are compared by identity, so two separate skeleton assets with the same bones
	// still count as different.
	if (Mesh != nullptr && Mesh->GetSkeleton() != Idle->GetSkeleton())
	{
		// The engine would play it on a broken pose; the body keeps what it plays.
		UE_LOG(LogVandrelBody, Error,
		       TEXT("body: %s belongs to skeleton %s and this body is on %s -- refusing to play it"),
		       *Idle->GetName(), *GetNameSafe(Idle->GetSkeleton()), *GetNameSafe(Mesh->GetSkeleton()));
		return;
	}
	Leader->PlayAnimation(Idle, true);
}

// The leader under the role of the worn plan's first part, then every
// recorded part in record order.
TArray<FVandrelWornPart> ListWornParts(const UVandrelBodyComponent* Body)
{
	TArray<FVandrelWornPart> Worn;
	const FVandrelLookPlan& Plan = Body->GetCurrentPlan();
	FVandrelWornPart Leader;
	// A body whose current plan has no parts still lists its leader, under the role "body".
	Leader.Role = Plan.Parts.IsEmpty() ? FName(TEXT("body")) : Plan.Parts[0].Role;
	Leader.Component = Body->GetLeaderMesh();
	Leader.bLeader = true;
	Worn.Add(Leader);
	for (const FName& Role : Body->GetPartRoles())
	{
		FVandrelWornPart Part;
		Part.Role = Role;
		Part.Component = Body->FindPart(Role);
		Worn.Add(Part);
	}
	return Worn;
}

// "(dynamic)" for an instance made at run time (its object name counts the
// instances made before it), the path name of any other material, from the
// slot's material up its parents, joined by " < "; "-" for an empty slot.
FString DescribeMaterialChain(const UMaterialInterface* Material)
{
	if (Material == nullptr)
	{
		return TEXT("-");
	}
	FString Chain;
	// The step limit ends the walk even if the parents form a loop. A dynamic instance over
	// instance A over base material B reads "(dynamic) < A < B", with full path names for A and B.
	for (int32 Step = 0; Material != nullptr && Step < UMaterialInstance::MaxParentChain; ++Step)
	{
		if (!Chain.IsEmpty())
		{
			Chain += TEXT(" < ");
		}
		Chain += Material->IsA(UMaterialInstanceDynamic::StaticClass()) ? FString(TEXT("(dynamic)"))
		                                                                : Material->GetPathName();
		const UMaterialInstance* Instance = Cast<UMaterialInstance>(Material);
		// A base material is no instance and so has no parent, which ends the chain.
		Material = Instance != nullptr ? Instance->Parent : nullptr;
	}
	return Chain;
}

// Appends one part's live state to Lines. Each line carries the role and says what it describes,
// because ReadFingerprint sorts the lines of all parts together and position then means nothing.
void DescribePart(TArray<FString>& Lines, const FVandrelWornPart& Part, const USkeletalMeshComponent* Leader)
{
	const FString Prefix = TEXT("part ") + Part.Role.ToString() + TEXT(" ");
	const USkeletalMeshComponent* Component = Part.Component;
	// A recorded role without a component still gets a line, so it differs from a role that was
	// never recorded.
	if (Component == nullptr)
	{
		Lines.Add(Prefix + TEXT("absent"));
		return;
	}
	const USkeletalMesh* Mesh = Component->GetSkeletalMeshAsset();
	Lines.Add(Prefix + TEXT("mesh ") + PathOrDash(Mesh));
	if (!Part.bLeader)
	{
		const bool bFollows = Leader != nullptr && Component->GetLeaderPoseComponent() == Leader;
		Lines.Add(Prefix + TEXT("leader ") + (bFollows ? TEXT("yes") : TEXT("no")));
	}
	for (int32 Slot = 0; Slot < Component->GetNumMaterials(); ++Slot)
	{
		const UMaterialInterface* Material = Component->GetMaterial(Slot);
		const FString SlotPrefix = Prefix + FString::Printf(TEXT("material %d "), Slot);
		Lines.Add(SlotPrefix + DescribeMaterialChain(Material));
		const UMaterialInstanceDynamic* Dynamic = Cast<UMaterialInstanceDynamic>(Material);
		// Parameter values are listed for the slot's own dynamic instance only; a plain material
		// is identified by its chain alone.
		if (Dynamic == nullptr)
		{
			continue;
		}
		for (const FScalarParameterValue& Scalar : Dynamic->ScalarParameterValues)
		{
			Lines.Add(SlotPrefix + TEXT("scalar ") + Scalar.ParameterInfo.Name.ToString() + TEXT(" ") +
			          Number(Scalar.ParameterValue));
		}
		for (const FVectorParameterValue& Vector : Dynamic->VectorParameterValues)
		{
			// All four channels are printed although WearPart passes three, so the last is
			// whatever the instance holds.
			const FLinearColor& Colour = Vector.ParameterValue;
			Lines.Add(SlotPrefix + TEXT("vector ") + Vector.ParameterInfo.Name.ToString() +
			          FString::Printf(TEXT(" %s,%s,%s,%s"), *Number(Colour.R), *Number(Colour.G),
			                          *Number(Colour.B), *Number(Colour.A)));
		}
		for (const FTextureParameterValue& Texture : Dynamic->TextureParameterValues)
		{
			Lines.Add(SlotPrefix + TEXT("texture ") + Texture.ParameterInfo.Name.ToString() + TEXT(" ") +
			          (Texture.ParameterValue != nullptr ? Texture.ParameterValue->GetPathName()
			                                             : FString(TEXT("None"))));
		}
	}
	if (Mesh != nullptr)
	{
		// The mesh's morph targets are walked, not the plan's, so a plan morph that the mesh lacks
		// leaves no line here.
		for (const UMorphTarget* Morph : Mesh->GetMorphTargets())
		{
			// A null entry counts as weight 0 and fails the test below, so Morph is not null where
			// its name is printed.
			const float Weight = Morph != nullptr ? Component->GetMorphTarget(Morph->GetFName()) : 0.0f;
			if (std::fabs(Weight) > 1e-8f)
			{
				Lines.Add(Prefix + TEXT("morph ") + Morph->GetFName().ToString() + TEXT(" ") +
				          Number(Weight));
			}
		}
	}
	const FVector Scale = Component->GetRelativeScale3D();
	Lines.Add(Prefix + TEXT("scale ") + Number(Scale.X) + TEXT(" ") + Number(Scale.Y) + TEXT(" ") +
	          Number(Scale.Z));
	// The inner Printf's temporary lives until the whole statement ends, so its characters are
	// still there when the outer one reads them.
	Lines.Add(Prefix + FString::Printf(TEXT("lod forced %d min %s"), Component->GetForcedLOD(),
	                                   Component->bOverrideMinLod
	                                       ? *FString::Printf(TEXT("%d"), Component->MinLodModel)
	                                       : TEXT("none")));
	Lines.Add(Prefix + FString::Printf(TEXT("mips forced %d"), Component->bForceMipStreaming ? 1 : 0));
	// Without a single-node instance, as when an animation class drives the mesh, the asset prints
	// as a dash.
	const UAnimSingleNodeInstance* Single = Component->GetSingleNodeInstance();
	const UClass* AnimClass = Component->AnimClass.Get();
	Lines.Add(Prefix +
	          FString::Printf(TEXT("anim mode %d class %s asset %s"),
	                          static_cast<int32>(Component->GetAnimationMode()),
	                          AnimClass != nullptr ? *AnimClass->GetPathName() : TEXT("-"),
	                          *PathOrDash(Single != nullptr ? Single->GetAnimationAsset() : nullptr)));
	const TArray<float>& Custom = Component->GetCustomPrimitiveData().Data;
	// Near-zero entries are left out but the others keep their index: data of 0, 0.5, 0 gives a
	// single line, "custom 1".
	for (int32 Index = 0; Index < Custom.Num(); ++Index)
	{
		if (std::fabs(Custom[Index]) > 1e-8f)
		{
			Lines.Add(Prefix + FString::Printf(TEXT("custom %d "), Index) + Number(Custom[Index]));
		}
	}
}
} // namespace VandrelMetaHuman

// Returns true only when the leader wears the first part's mesh. Later parts that fail are logged
// or skipped and do not change the result.
bool UVandrelMetaHumanAssembler::Apply(const FVandrelLookPlan& Plan, UVandrelBodyComponent* Body)
{
	if (Body == nullptr)
	{
		return false;
	}
	// A plan that cannot be worn strips the body, so the look of an earlier plan does not stay on
	// it.
	if (!Plan.bValid || Plan.Parts.IsEmpty())
	{
		Clear(Body);
		return false;
	}
	USkeletalMeshComponent* Leader = Body->GetLeaderMesh();
	if (Leader == nullptr)
	{
		UE_LOG(LogVandrelBody, Error, TEXT("body: %s has no skeletal mesh to wear plan %s on"),
		       *OwnerName(Body), *Plan.PlanHash.Left(16));
		return false;
	}
	TSet<FName> Roles;
	bool bLeaderWorn = false;
	for (int32 Index = 0; Index < Plan.Parts.Num(); ++Index)
	{
		const FVandrelLookPlanPart& Part = Plan.Parts[Index];
		if (Index == 0)
		{
			bLeaderWorn = VandrelMetaHuman::WearPart(Leader, Part, Leader);
		}
		else
		{
			USkeletalMeshComponent* Component = Body->AddPartComponent(Part.Role);
			// The role is not recorded in this case, so the removal below treats it as one that
			// left the plan.
			if (Component == nullptr)
			{
				continue;
			}
			// Recorded before the mesh is tried: a part whose mesh fails to load keeps its
			// component.
			Roles.Add(Part.Role);
			VandrelMetaHuman::WearPart(Component, Part, Leader);
		}
		// This only logs; the part's mesh, morphs and parameters have been applied by now.
		// ReadFingerprint lists the same items as "held".
		if (!Part.Groom.IsEmpty() || !Part.Textures.IsEmpty())
		{
			UE_LOG(LogVandrelBody, Log,
			       TEXT("body: part '%s' asks for a groom or %d texture(s), which this client does not draw "
			            "before "
			            "the first MetaHuman base (R5); they are held"),
			       *Part.Role.ToString(), Part.Textures.Num());
		}
	}
	// A role that left the plan, the first part's own included, leaves the body.
	Body->RemovePartsNotIn(Roles);
	// Tested after the removal, so old parts go even when the leader's mesh failed. Scale and
	// animation then stay as they were.
	if (!bLeaderWorn)
	{
		return false;
	}
	Leader->SetRelativeScale3D(FVector(Plan.Scale, Plan.Scale, Plan.Scale));
	// Runs after the leader has its mesh, since the idle's skeleton is checked against that mesh.
	VandrelMetaHuman::PlayIdle(Leader, Plan);
	return true;
}

// Brings the body back to a bare leader at scale 1. Calling it again on a cleared body does no
// harm, and Apply uses it for plans that cannot be worn.
void UVandrelMetaHumanAssembler::Clear(UVandrelBodyComponent* Body)
{
	if (Body == nullptr)
	{
		return;
	}
	// With an empty set of roles to keep, no part's role is spared.
	Body->RemovePartsNotIn(TSet<FName>());
	USkeletalMeshComponent* Leader = Body->GetLeaderMesh();
	if (Leader == nullptr)
	{
		return;
	}
	if (Leader->GetSkeletalMeshAsset() != nullptr)
	{
		Leader->Stop();
		Leader->ClearMorphTargets();
		Leader->EmptyOverrideMaterials();
		Leader->SetSkeletalMeshAsset(nullptr);
	}
	// Outside the test above, so a leader without a mesh loses an earlier plan's scale too.
	Leader->SetRelativeScale3D(FVector(1.0, 1.0, 1.0));
}

// Builds the text as unordered lines and sorts them at the end. Only a null body gives an empty
// string, since the definition, look and prestream lines are added for every other one.
FString UVandrelMetaHumanAssembler::ReadFingerprint(const UVandrelBodyComponent* Body)
{
	if (Body == nullptr)
	{
		return FString();
	}
	const FVandrelLookPlan& Plan = Body->GetCurrentPlan();
	TArray<FString> Lines;
	Lines.Add(TEXT("definition ") + OrDash(Plan.DefinitionPath));
	Lines.Add(FString::Printf(TEXT("look revision %d content %d"), Plan.Revision, Plan.ContentVersion));
	Lines.Add(TEXT("look plan ") + OrDash(Plan.PlanHash));
	// Nothing is streamed ahead of time; a build that does would say so here.
	Lines.Add(TEXT("prestream none"));
	// If the console variable is not registered, its line is left out instead of showing a made-up
	// 0.
	if (const IConsoleVariable* LodBias =
	        IConsoleManager::Get().FindConsoleVariable(TEXT("r.SkeletalMeshLODBias")))
	{
		Lines.Add(FString::Printf(TEXT("cvar r.SkeletalMeshLODBias %d"), LodBias->GetInt()));
	}

	const USkeletalMeshComponent* Leader = Body->GetLeaderMesh();
	for (const FVandrelWornPart& Part : VandrelMetaHuman::ListWornParts(Body))
	{
		VandrelMetaHuman::DescribePart(Lines, Part, Leader);
	}

	// From here on the lines come from the plan alone: things it asks for that Apply does not put
	// on the body.
	for (const FVandrelLookPlanPart& Part : Plan.Parts)
	{
		if (!Part.Groom.IsEmpty())
		{
			Lines.Add(TEXT("held groom ") + Part.Role.ToString() + TEXT(" ") + Part.Groom);
		}
		for (const auto& [Parameter, Texture] : Part.Textures)
		{
			Lines.Add(TEXT("held texture ") + Part.Role.ToString() + TEXT(" ") + Parameter.ToString() +
			          TEXT(" ") + Texture);
		}
	}
	// The weights decide which masks are listed: a layer with a weight but no asset shows a dash,
	// one with an asset but no weight is not listed.
	for (const auto& [Layer, Weight] : Plan.MaskWeights)
	{
		const FString* Asset = Plan.MaskAssets.Find(Layer);
		Lines.Add(TEXT("held mask ") + Layer + TEXT(" ") + (Asset != nullptr ? *Asset : FString(TEXT("-"))) +
		          TEXT(" ") + Number(Weight));
	}
	if (!Plan.Voice.IsEmpty())
	{
		Lines.Add(TEXT("held voice ") + Plan.Voice);
	}

	// Sorting makes the text independent of the order in which parts and map entries were visited.
	// The order is by character, so "material 10" comes before "material 2".
	Lines.StableSort(OrdinalLess);
	FString Text;
	for (const FString& Line : Lines)
	{
		// Every line ends in a newline, the last one included.
		Text += Line;
		Text += TEXT("\n");
	}
	return Text;
}
