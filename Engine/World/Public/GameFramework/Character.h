#pragma once

#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/Pawn.h"
#include "UObject/WeakObjectPtr.h"

class UCapsuleComponent;
class USceneComponent;
class USkeletalMeshComponent;

// A pawn that walks: an upright capsule as its root (profile "Pawn"), a
// character movement component that moves it, and a mesh slot attached to the
// capsule.
//
// The mesh is a skeletal mesh component when the media layer's class is in the
// program (it is looked up by name, so this module does not depend on it), and
// null otherwise. GetMesh() gives it as that class to code that includes the
// media layer's header.
//
// Jumping: Jump asks for a jump that the next move starts when CanJump allows;
// one press gives one jump. StopJumping takes back a press not yet used.
// CanJump asks CanJumpInternal_Implementation, which subclasses may narrow.
class ACharacter : public APawn
{
	DECLARE_VANDREL_CLASS(ACharacter, APawn)

public:
	ACharacter();

	// The names of the default components.
	static const FName CapsuleComponentName;
	static const FName CharacterMovementComponentName;
	static const FName MeshComponentName;

	UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent; }
	UCharacterMovementComponent* GetCharacterMovement() const { return CharacterMovement; }
	UPawnMovementComponent* GetMovementComponent() const { return CharacterMovement; }
	// The mesh, as the media layer's skeletal mesh component (or null).
	template <typename T = USkeletalMeshComponent> T* GetMesh() const { return static_cast<T*>(Mesh); }
	// The mesh as a plain scene component, for code without the media layer.
	USceneComponent* GetMeshComponent() const { return Mesh; }

	// Jumping.
	virtual void Jump();
	virtual void StopJumping();
	bool CanJump() const;
	// Takes up a jump asked for: the movement calls this at the start of a move.
	virtual void CheckJumpInput(float DeltaTime);
	// After a landing (movement back on the ground): the jump count starts again.
	virtual void Landed(const FHitResult& Hit);
	// After a jump started.
	virtual void OnJumped() {}
	virtual void OnMovementModeChanged(EMovementMode PrevMovementMode, uint8 PreviousCustomMode = 0) {}
	bool bPressedJump = false;
	// Jumps that may start before landing again (1: only from the ground).
	int32 JumpMaxCount = 1;
	int32 JumpCurrentCount = 0;

	void PossessedBy(AController* NewController) override;
	void UnPossessed() override;
	void PawnClientRestart() override;

protected:
	// Whether a jump may start: the movement can jump (walking or falling) and
	// the jump count allows it (the first jump needs the ground).
	bool CanJumpInternal() const { return CanJumpInternal_Implementation(); }
	virtual bool CanJumpInternal_Implementation() const;
	bool JumpIsAllowedInternal() const;

private:
	UCapsuleComponent* CapsuleComponent = nullptr;
	UCharacterMovementComponent* CharacterMovement = nullptr;
	USceneComponent* Mesh = nullptr;
	// The controller whose tick (input) runs before the movement.
	TWeakObjectPtr<AController> TickPrerequisiteController;
	void SetMovementTickAfter(AController* NewController);
};
