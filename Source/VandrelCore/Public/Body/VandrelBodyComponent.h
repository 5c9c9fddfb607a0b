#pragma once

// The component that dresses a figure in the world (the player pawn, a person,
// the creator's stage) from a people id and a look: it finds the body
// catalogue, looks the people's body up, loads its definition or else the
// player pawn's default body, resolves the look into a plan and has the loaded
// body assembler wear it. It keeps the look and the people so that it can dress
// again when the catalogue's bodies arrive later. It never dresses a mesh
// itself: it owns the part components the assembler asks for and names the
// leader mesh they follow. A dedicated server draws nothing. Not replicated:
// each machine dresses its own copy from the replicated people and look. Game
// thread only.

#include "Components/ActorComponent.h"
#include "Containers/Array.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/MulticastDelegate.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelBodyLookup.h"
#include "VandrelLook.h"
#include "VandrelLookPlan.h"

class UGameInstance;
class USkeletalMesh;
class USkeletalMeshComponent;
class UStaticMeshComponent;
class UVandrelBodyCatalogue;
class UVandrelBodyComponent;
struct FVandrelBodyDefinitionData;

// What the last dress wore.
enum class EVandrelBodySource : uint8
{
	Waiting = 0,      // nothing could be looked up yet
	OwnBody = 1,      // the people's own body
	PawnFallback = 2, // the player pawn's default body stands in
	Nothing = 3,      // neither loaded; nothing is worn
};

DECLARE_MULTICAST_DELEGATE_OneParam(FVandrelLookApplied, UVandrelBodyComponent* /* Body */);

class UVandrelBodyComponent : public UActorComponent
{
	DECLARE_VANDREL_CLASS(UVandrelBodyComponent, UActorComponent)

public:
	UVandrelBodyComponent();
	~UVandrelBodyComponent() override;

	// Broadcast after each wear, strip or clear.
	FVandrelLookApplied OnLookApplied;

	// Dresses the owner (see the class comment); answers what it wore.
	EVandrelBodySource DressFromLook(const FVandrelLook& Look, FName PeopleId);
	// Strips the body and forgets the worn plan; the kept look stays, so a later
	// catalogue change dresses again.
	void ClearLook();
	// For the assembler while it wears a plan: the part component of Role,
	// made (attached to the leader mesh, without collision) when it is new.
	// Null without a leader mesh or an owner.
	USkeletalMeshComponent* AddPartComponent(FName Role);
	// Leader when set, else the owner's first skeletal mesh component.
	USkeletalMeshComponent* GetLeaderMesh() const;
	// Loads a body definition, or wraps a bare skeletal mesh as a one-part
	// definition. False with Error saying why.
	static bool LoadDefinition(const FString& Path, FVandrelBodyDefinitionData& Definition, FString& Error);
	// CatalogueOverride when set, else the catalogue registered on the game
	// instance of the component's world.
	UVandrelBodyCatalogue* FindCatalogue() const;
	// Bound to the catalogue's OnBodiesChanged: dresses again with the kept look.
	void HandleBodiesChanged();

	void SetLeader(USkeletalMeshComponent* InLeader) { Leader = InLeader; }
	void SetCatalogueOverride(UVandrelBodyCatalogue* InCatalogue) { CatalogueOverride = InCatalogue; }
	// The part component recorded under Role first, or null.
	USkeletalMeshComponent* FindPart(FName Role) const;
	// Destroys and forgets every part whose role is not in Keep.
	void RemovePartsNotIn(const TSet<FName>& Keep);
	// The loaded assembler's description of what this body wears; empty without one.
	FString ReadFingerprint() const;

	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

	// The dressing step the pawns share: Mesh becomes the leader, the pawn's
	// look-applied Handler is bound (weakly, once however often it dresses),
	// then DressFromLook.
	template <typename PawnType>
	void DressPawn(PawnType* Pawn, USkeletalMeshComponent* Mesh,
	               void (PawnType::*Handler)(UVandrelBodyComponent*), const FVandrelLook& Look,
	               FName PeopleId)
	{
		SetLeader(Mesh);
		if (!OnLookApplied.IsBoundToObject(Pawn))
		{
			OnLookApplied.AddUObject(Pawn, Handler);
		}
		DressFromLook(Look, PeopleId);
	}

	USkeletalMeshComponent* GetLeader() const { return Leader; }
	// Weak, so a part destroyed behind the component's back reads as gone.
	const TArray<TWeakObjectPtr<USkeletalMeshComponent>>& GetParts() const { return Parts; }
	const TArray<FName>& GetPartRoles() const { return PartRoles; }
	UVandrelBodyCatalogue* GetCatalogueOverride() const { return CatalogueOverride; }
	const FVandrelLookPlan& GetCurrentPlan() const { return CurrentPlan; }
	const FVandrelLookPlan& GetPendingPlan() const { return PendingPlan; }
	EVandrelBodyLookup GetLastLookup() const { return LastLookup; }
	EVandrelBodySource GetBodySource() const { return BodySource; }
	const FVandrelLook& GetKeptLook() const { return KeptLook; }
	FName GetKeptPeopleId() const { return KeptPeopleId; }
	bool HasLook() const { return bHasLook; }

private:
	// The player pawn class's default body, or null when it did not load.
	static USkeletalMesh* PawnDefaultBody();
	FString OwnerName() const;
	void ListenTo(UVandrelBodyCatalogue* Catalogue);

	USkeletalMeshComponent* Leader = nullptr;
	TArray<TWeakObjectPtr<USkeletalMeshComponent>> Parts;
	// The role of each entry of Parts, index for index.
	TArray<FName> PartRoles;
	UVandrelBodyCatalogue* CatalogueOverride = nullptr;
	TWeakObjectPtr<UVandrelBodyCatalogue> ListenedCatalogue;
	FDelegateHandle BodiesChangedHandle;
	FVandrelLook KeptLook;
	FName KeptPeopleId;
	bool bHasLook = false;
	bool bAskedForBodies = false;
	bool bWarnedNoCatalogue = false;
	bool bWarnedNoAssembler = false;
	FVandrelLookPlan PendingPlan;
	FVandrelLookPlan CurrentPlan;
	EVandrelBodyLookup LastLookup = EVandrelBodyLookup::NoCatalogue;
	EVandrelBodySource BodySource = EVandrelBodySource::Waiting;
};

namespace VandrelBody
{
// "waiting", "its own body", "the pawn's fallback", "nothing"; "?" otherwise.
FString BodySourceWords(EVandrelBodySource Source);
// Once Mesh wears a skeletal body the placeholder is emptied and hidden with
// its children.
void HidePlaceholderOnceWorn(const USkeletalMeshComponent* Mesh, UStaticMeshComponent* Placeholder);
} // namespace VandrelBody
