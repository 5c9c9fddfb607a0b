/*
 * Turns a look and a people into a worn body, and does it again when the catalogue changes.
 * DressFromLook keeps its inputs, finds a catalogue, looks up the body and the appearance rows,
 * loads a definition or the pawn's fallback, resolves a plan and hands it to the assembler.
 * PendingPlan is the latest plan resolved; CurrentPlan is the last one applied, and is emptied
 * when applying fails or the look is cleared. Parts and PartRoles are parallel arrays: one index
 * gives a component and its role.
 */
#include "VandrelBodyComponent.h"

#include "Animation/MorphTarget.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "UObject/ClassBuilder.h"
#include "UObject/UObjectGlobals.h"
#include "VandrelBody.h"
#include "VandrelBodyAssembler.h"
#include "VandrelBodyCatalogue.h"
#include "VandrelBodyStand.h"
#include "VandrelCharacter.h"
#include "VandrelLog.h"
#include "VandrelLookResolver.h"

IMPLEMENT_VANDREL_CLASS(UVandrelBodyComponent, VandrelCore)
{
	Class.Property(TEXT("Leader"), &UVandrelBodyComponent::Leader, CPF_Transient)
	    .Property(TEXT("Parts"), &UVandrelBodyComponent::Parts, CPF_Transient)
	    .Property(TEXT("CatalogueOverride"), &UVandrelBodyComponent::CatalogueOverride, CPF_Transient);
}

// StandChoice returns a plain number that DressFromLook casts to EVandrelBodySource, so the two
// sets of values have to agree.
static_assert(static_cast<uint8>(EVandrelBodySource::Waiting) == VandrelBody::StandWaiting &&
                  static_cast<uint8>(EVandrelBodySource::OwnBody) == VandrelBody::StandOwn &&
                  static_cast<uint8>(EVandrelBodySource::PawnFallback) == VandrelBody::StandFallback &&
                  static_cast<uint8>(EVandrelBodySource::Nothing) == VandrelBody::StandNothing,
              "the body sources are the stand choices");

UVandrelBodyComponent::UVandrelBodyComponent()
{
	PrimaryComponentTick.bCanEverTick = false;
}

UVandrelBodyComponent::~UVandrelBodyComponent() = default;

FString UVandrelBodyComponent::OwnerName() const
{
	const AActor* Owner = GetOwner();
	return Owner != nullptr ? Owner->GetName() : FString(TEXT("None"));
}

// Reads the class default object, so it gives the mesh the pawn class starts with, not the one a
// live pawn wears now.
USkeletalMesh* UVandrelBodyComponent::PawnDefaultBody()
{
	const AVandrelCharacter* Pawn = GetDefault<AVandrelCharacter>();
	const USkeletalMeshComponent* Mesh = Pawn != nullptr ? Pawn->GetMesh() : nullptr;
	return Mesh != nullptr ? Mesh->GetSkeletalMeshAsset() : nullptr;
}

// An override wins over the registered catalogue; with neither an override nor a world the result
// is null.
UVandrelBodyCatalogue* UVandrelBodyComponent::FindCatalogue() const
{
	if (CatalogueOverride != nullptr)
	{
		return CatalogueOverride;
	}
	const UWorld* World = GetWorld();
	return VandrelBody::ChooseRegistered(World != nullptr ? World->GetGameInstance() : nullptr);
}

// Catalogue must not be null, which DressFromLook checks first. The early return keeps a single
// subscription: DressFromLook calls this again for each look, and a second handler would dress the
// body twice for one broadcast.
void UVandrelBodyComponent::ListenTo(UVandrelBodyCatalogue* Catalogue)
{
	if (ListenedCatalogue.Get() == Catalogue)
	{
		return;
	}
	if (UVandrelBodyCatalogue* Old = ListenedCatalogue.Get())
	{
		Old->OnBodiesChanged.Remove(BodiesChangedHandle);
	}
	BodiesChangedHandle =
	    Catalogue->OnBodiesChanged.AddUObject(this, &UVandrelBodyComponent::HandleBodiesChanged);
	ListenedCatalogue = Catalogue;
}

void UVandrelBodyComponent::HandleBodiesChanged()
{
	if (bHasLook)
	{
		// Copies: dressing replaces the kept inputs with themselves.
		const FVandrelLook Look = KeptLook;
		DressFromLook(Look, KeptPeopleId);
	}
}

// Returns Waiting while no body can be chosen yet, otherwise what the body stands as.
// OnLookApplied goes out when the assembler was asked to apply a plan or when nothing could be
// loaded, but not while waiting or when the look is already worn.
EVandrelBodySource UVandrelBodyComponent::DressFromLook(const FVandrelLook& Look, FName PeopleId)
{
	// The inputs are kept before the early returns, so HandleBodiesChanged can dress from them
	// once the bodies land.
	if (&Look != &KeptLook)
	{
		KeptLook = Look;
	}
	KeptPeopleId = PeopleId;
	bHasLook = true;

	const AActor* Owner = GetOwner();
	// A dedicated server stops before it subscribes or loads anything; LastLookup and BodySource
	// keep their earlier values.
	if (Owner != nullptr && Owner->GetNetMode() == NM_DedicatedServer)
	{
		return EVandrelBodySource::Waiting;
	}

	const FString People = PeopleId.ToString();
	UVandrelBodyCatalogue* Catalogue = FindCatalogue();
	if (Catalogue == nullptr)
	{
		if (!bWarnedNoCatalogue)
		{
			bWarnedNoCatalogue = true;
			UE_LOG(
			    LogVandrel, Warning,
			    TEXT("%s: people '%s' cannot be dressed because no body catalogue is registered on this game "
			         "instance. VandrelNet did not load, or its content client did not start"),
			    *OwnerName(), *People);
		}
		LastLookup = EVandrelBodyLookup::NoCatalogue;
		BodySource = EVandrelBodySource::Waiting;
		return BodySource;
	}
	// Subscribing comes before RequestBodies, which may broadcast before it returns, as the fixed
	// catalogue does; a later subscription would miss that.
	ListenTo(Catalogue);

	FSoftObjectPath BodyPath;
	const EVandrelBodyLookup Lookup = Catalogue->LookUpBody(PeopleId, BodyPath);
	LastLookup = Lookup;
	if (Lookup == EVandrelBodyLookup::NoCatalogue)
	{
		if (!bAskedForBodies)
		{
			// Set before the request: a broadcast inside RequestBodies comes back here through
			// HandleBodiesChanged, and with the flag still false and no catalogue yet it would ask
			// again without end.
			bAskedForBodies = true;
			Catalogue->RequestBodies();
			UE_LOG(LogVandrel, Warning,
			       TEXT("%s: people '%s' -- nothing has fetched the creation catalogue in this session, so "
			            "there is "
			            "no body to look up. Asked for one; this body waits until it lands"),
			       *OwnerName(), *People);
		}
		BodySource = EVandrelBodySource::Waiting;
		return BodySource;
	}

	const FVandrelLookValue* BaseValue = Look.FindValue(TEXT("base_body"));
	const FString BaseBody = BaseValue != nullptr ? BaseValue->Text : FString();
	TArray<FVandrelAppearanceBinding> Rows;
	// Rows are looked up even when the people has no body of its own, so the look's values can
	// still be drawn on the fallback.
	const EVandrelBindingsLookup BindingsLookup = Catalogue->LookUpBindings(PeopleId, BaseBody, Rows);
	TArray<FString> Notes;

	FVandrelBodyDefinitionData Definition;
	FString DefinitionPath;
	bool bOwnLoaded = false;
	switch (Lookup)
	{
	case EVandrelBodyLookup::Found:
	{
		// A body_definition row for the look's base_body takes precedence over the path the
		// catalogue gave.
		DefinitionPath =
		    VandrelAppearance::ResolveBodyDefinition(Look, Rows, PeopleId, BodyPath.ToString(), Notes);
		FString LoadError;
		bOwnLoaded = LoadDefinition(DefinitionPath, Definition, LoadError);
		if (!bOwnLoaded)
		{
			Notes.Add(FString::Printf(TEXT("people '%s' names %s and %s; the pawn's fallback stands"),
			                          *People, *DefinitionPath, *LoadError));
		}
		break;
	}
	case EVandrelBodyLookup::NoBodyRecorded:
		Notes.Add(FString::Printf(
		    TEXT("people '%s' has no body recorded (peoples.mesh_ref is NULL); the pawn's fallback stands"),
		    *People));
		break;
	// This case and NoBodyRecorded both leave bOwnLoaded false and lead to the fallback; only the
	// note differs.
	case EVandrelBodyLookup::UnknownPeople:
	default:
		Notes.Add(
		    FString::Printf(TEXT("the creation catalogue holds no people '%s' (a stale catalogue or an id "
		                         "nothing seeded); the pawn's fallback stands"),
		                    *People));
		break;
	}

	bool bFallbackLoaded = false;
	if (!bOwnLoaded)
	{
		const USkeletalMesh* Fallback = PawnDefaultBody();
		DefinitionPath = Fallback != nullptr ? Fallback->GetPathName() : FString();
		FString Dropped;
		// LoadDefinition can fill Definition and still fail, when the asset names no part, so what
		// it left is dropped first. An unset fallback mesh gives an empty path, which fails to
		// load.
		Definition = FVandrelBodyDefinitionData();
		bFallbackLoaded = LoadDefinition(DefinitionPath, Definition, Dropped);
	}
	// The creator's stage stands by the same rule, so it shows what the pawn wears.
	BodySource =
	    static_cast<EVandrelBodySource>(VandrelBody::StandChoice(Lookup, bOwnLoaded, bFallbackLoaded));

	UVandrelBodyAssembler* Assembler = UVandrelBodyAssembler::GetLoaded();
	if (BodySource == EVandrelBodySource::Nothing)
	{
		UE_LOG(
		    LogVandrel, Warning,
		    TEXT("%s: people '%s' (%s): neither its body nor the pawn's fallback loaded, so nothing is worn"),
		    *OwnerName(), *People, *VandrelBody::BodyLookupName(Lookup));
		if (Assembler != nullptr)
		{
			Assembler->Clear(this);
		}
		// An empty plan is not valid, so the next look that resolves cannot pass for already worn.
		CurrentPlan = FVandrelLookPlan();
		OnLookApplied.Broadcast(this);
		return BodySource;
	}

	FVandrelLookPlanRequest Request;
	Request.PeopleId = PeopleId;
	Request.DefinitionPath = DefinitionPath;
	// The request borrows the local Definition, which has to outlive the ResolveLookPlan call; the
	// plan copies what it needs.
	Request.Definition = &Definition;
	Request.Bindings = Rows;
	Request.BindingsLookup = BindingsLookup;
	Request.CatalogueVersion = Catalogue->GetCatalogueVersion();
	Request.Fallbacks = Notes;
	PendingPlan = VandrelAppearance::ResolveLookPlan(Look, Request);

	const USkeletalMeshComponent* LeaderMesh = GetLeaderMesh();
	const USkeletalMesh* Worn = LeaderMesh != nullptr ? LeaderMesh->GetSkeletalMeshAsset() : nullptr;
	// The same hash is not enough: the leader must also still wear the mesh of the first part, so
	// a mesh changed elsewhere gets the plan applied again.
	const bool bAlreadyWorn = CurrentPlan.bValid &&
	                          CurrentPlan.PlanHash.Equals(PendingPlan.PlanHash, ESearchCase::IgnoreCase) &&
	                          Worn != nullptr && !PendingPlan.Parts.IsEmpty() &&
	                          PendingPlan.Parts[0].Mesh.Equals(Worn->GetPathName(), ESearchCase::IgnoreCase);
	if (bAlreadyWorn)
	{
		return BodySource;
	}
	if (Assembler == nullptr)
	{
		if (!bWarnedNoAssembler)
		{
			bWarnedNoAssembler = true;
			UE_LOG(
			    LogVandrel, Error,
			    TEXT("%s: a plan for people '%s' is ready and no body assembler is loaded. VandrelBody is a "
			         "ClientOnly module; on a client this is a build without it"),
			    *OwnerName(), *People);
		}
		return BodySource;
	}

	// A failed Apply leaves CurrentPlan invalid, so the same look is tried again on the next call.
	CurrentPlan = Assembler->Apply(PendingPlan, this) ? PendingPlan : FVandrelLookPlan();
	const FString Short = PendingPlan.PlanHash.Left(16);
	UE_LOG(LogVandrel, Log, TEXT("look plan %s for %s (%d parts, %d fallbacks): people '%s' wears %s, %s"),
	       *Short, *OwnerName(), PendingPlan.Parts.Num(), PendingPlan.Fallbacks.Num(), *People,
	       *PendingPlan.DefinitionPath, *VandrelBody::BodySourceWords(BodySource));
	for (const FString& Fallback : PendingPlan.Fallbacks)
	{
		UE_LOG(LogVandrel, Log, TEXT("look plan %s fallback: %s"), *Short, *Fallback);
	}
	OnLookApplied.Broadcast(this);
	return BodySource;
}

void UVandrelBodyComponent::ClearLook()
{
	if (UVandrelBodyAssembler* Assembler = UVandrelBodyAssembler::GetLoaded())
	{
		Assembler->Clear(this);
	}
	CurrentPlan = FVandrelLookPlan();
	OnLookApplied.Broadcast(this);
}

// Accepts a body definition asset or a bare skeletal mesh, which becomes a one-part definition;
// the pawn's fallback comes in that way. The load is synchronous, and Error is set only on
// failure.
bool UVandrelBodyComponent::LoadDefinition(const FString& Path, FVandrelBodyDefinitionData& Definition,
                                           FString& Error)
{
	if (Path.IsEmpty())
	{
		Error = TEXT("no path was named");
		return false;
	}
	UObject* Loaded =
	    StaticLoadObject(UObject::StaticClass(), nullptr, *Path, nullptr, LOAD_NoWarn | LOAD_Quiet);
	if (const UVandrelBodyDefinition* Asset = Cast<UVandrelBodyDefinition>(Loaded))
	{
		Definition = Asset->Data;
		if (Definition.Parts.IsEmpty())
		{
			Error = FString::Printf(TEXT("the definition %s names no part"), *Path);
			return false;
		}
		return true;
	}
	if (const USkeletalMesh* Mesh = Cast<USkeletalMesh>(Loaded))
	{
		TArray<FName> Morphs;
		for (const UMorphTarget* Morph : Mesh->GetMorphTargets())
		{
			if (Morph != nullptr)
			{
				Morphs.Add(Morph->GetFName());
			}
		}
		// BoxExtent is half the box, so an extent of 90 on Z gives a height of 180, which
		// ApplyScaleBand later divides by.
		const float Height = static_cast<float>(2.0 * Mesh->GetBounds().BoxExtent.Z);
		Definition = VandrelAppearance::MakeBodyPart(FSoftObjectPath(Mesh), Height, Morphs,
		                                             VandrelBody::DefaultIdlePath(Mesh));
		return true;
	}
	if (Loaded != nullptr)
	{
		Error = FString::Printf(TEXT("%s is a %s, neither a body definition nor a skeletal mesh"), *Path,
		                        *Loaded->GetClass()->GetName());
		return false;
	}
	Error = FString::Printf(TEXT("%s did not load in this build; the character assets live under "
	                             "/Game/Characters/Rigged (Content/Characters/Rigged)"),
	                        *Path);
	return false;
}

USkeletalMeshComponent* UVandrelBodyComponent::GetLeaderMesh() const
{
	if (Leader != nullptr)
	{
		return Leader;
	}
	const AActor* Owner = GetOwner();
	return Owner != nullptr ? Owner->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
}

// Returns the live component for the role if there is one, so repeated calls do not stack parts;
// null without an owner or a leader mesh.
USkeletalMeshComponent* UVandrelBodyComponent::AddPartComponent(FName Role)
{
	const int32 Index = PartRoles.Find(Role);
	if (Index != INDEX_NONE && Index < Parts.Num() && Parts[Index].IsValid())
	{
		return Parts[Index].Get();
	}
	USkeletalMeshComponent* LeaderMesh = GetLeaderMesh();
	AActor* Owner = GetOwner();
	if (LeaderMesh == nullptr || Owner == nullptr)
	{
		return nullptr;
	}
	USkeletalMeshComponent* Part = NewObject<USkeletalMeshComponent>(
	    Owner, FName(*FString::Printf(TEXT("BodyPart_%s"), *Role.ToString())));
	// Attachment is set up before registration, as SetupAttachment requires.
	Part->SetupAttachment(LeaderMesh);
	Part->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Part->SetGenerateOverlapEvents(false);
	Part->RegisterComponent();
	Parts.Add(Part);
	PartRoles.Add(Role);
	return Part;
}

USkeletalMeshComponent* UVandrelBodyComponent::FindPart(FName Role) const
{
	const int32 Index = PartRoles.Find(Role);
	return Index != INDEX_NONE && Index < Parts.Num() ? Parts[Index].Get() : nullptr;
}

void UVandrelBodyComponent::RemovePartsNotIn(const TSet<FName>& Keep)
{
	// Runs from the end because RemoveAt shifts later entries down: removing index 1 of 3 moves
	// index 2 to 1, and that entry has already been checked.
	for (int32 Index = PartRoles.Num() - 1; Index >= 0; --Index)
	{
		if (Keep.Contains(PartRoles[Index]))
		{
			continue;
		}
		if (Index < Parts.Num())
		{
			if (USkeletalMeshComponent* Part = Parts[Index].Get())
			{
				Part->DestroyComponent(false);
			}
			Parts.RemoveAt(Index);
		}
		PartRoles.RemoveAt(Index);
	}
	Parts.Shrink();
	PartRoles.Shrink();
}

FString UVandrelBodyComponent::ReadFingerprint() const
{
	UVandrelBodyAssembler* Assembler = UVandrelBodyAssembler::GetLoaded();
	return Assembler != nullptr ? Assembler->ReadFingerprint(this) : FString();
}

// The catalogue can outlive this component, so the handler is removed before the component goes.
void UVandrelBodyComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (UVandrelBodyCatalogue* Catalogue = ListenedCatalogue.Get())
	{
		Catalogue->OnBodiesChanged.Remove(BodiesChangedHandle);
	}
	ListenedCatalogue = nullptr;
	BodiesChangedHandle.Reset();
	Super::EndPlay(EndPlayReason);
}

namespace VandrelBody
{
// The placeholder stays until the mesh component really has an asset, so a pawn still waiting for
// its body can show something.
void HidePlaceholderOnceWorn(const USkeletalMeshComponent* Mesh, UStaticMeshComponent* Placeholder)
{
	if (Mesh != nullptr && Mesh->GetSkeletalMeshAsset() != nullptr && Placeholder != nullptr)
	{
		Placeholder->SetStaticMesh(nullptr);
		Placeholder->SetHiddenInGame(true, true);
	}
}

FString BodySourceWords(EVandrelBodySource Source)
{
	switch (Source)
	{
	case EVandrelBodySource::Waiting:
		return TEXT("waiting");
	case EVandrelBodySource::OwnBody:
		return TEXT("its own body");
	case EVandrelBodySource::PawnFallback:
		return TEXT("the pawn's fallback");
	case EVandrelBodySource::Nothing:
		return TEXT("nothing");
	}
	return TEXT("?");
}
} // namespace VandrelBody
