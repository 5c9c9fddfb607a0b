#pragma once

// The body assembler the client ships: it wears a look plan on the skeletal
// mesh components of one body component (the plan's first part on the body's
// leader mesh, every further part on a part component of its role, following
// the leader's pose), strips a body back to nothing, and reads back as text what
// a body wears. It draws meshes, morph weights and material scalar and vector
// parameters; a plan's grooms, texture parameters, masks and voice are held,
// not drawn, and the read-back says so. It keeps no state: the core calls it
// through its class's default object, found among the loaded classes, and
// everything it changes lives on the body's components. A dedicated zone server
// does not link this module and dresses nothing. Game thread only.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelBodyAssembler.h"

class USkeletalMeshComponent;
class UVandrelBodyComponent;
struct FVandrelLookPlan;

class UVandrelMetaHumanAssembler : public UVandrelBodyAssembler
{
	DECLARE_VANDREL_CLASS(UVandrelMetaHumanAssembler, UVandrelBodyAssembler)

public:
	// True when the plan's first part was worn on the leader mesh, and its scale
	// and idle were then set. A plan that is not valid, or has no parts, strips
	// the body and answers false.
	bool Apply(const FVandrelLookPlan& Plan, UVandrelBodyComponent* Body) override;
	// Destroys every part component; the leader stops, loses its morphs,
	// material overrides and mesh, and stands at scale 1 (its animation class
	// stays).
	void Clear(UVandrelBodyComponent* Body) override;
	// Sorted lines, each ended by a line feed: the worn plan's definition,
	// revision and hash, what each worn component shows (mesh, leader, materials
	// with their parameters, morphs, scale, level of detail, mip streaming,
	// animation, custom data), and what the plan holds undrawn. No transform
	// but the scale is in it, so equal dressings read alike anywhere.
	FString ReadFingerprint(const UVandrelBodyComponent* Body) override;
};

// One worn component as the fingerprint reads it.
struct FVandrelWornPart
{
	FName Role;
	USkeletalMeshComponent* Component = nullptr;
	bool bLeader = false;
};
