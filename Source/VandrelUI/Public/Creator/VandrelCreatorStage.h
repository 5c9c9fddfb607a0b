#pragma once

// The set piece behind the character creation and select screens: an actor on
// the menu map holding one skeletal body that its body component dresses from
// a look, turned by a yaw, framed by its own camera so that the crown, soles
// and axis land on configured fractions of the screen, with one side of the
// set shown and a face camera that films into a small render target.
//
// Each screen spawns its own stage, looks through it and destroys it when it
// ends; the player's earlier view is remembered and given back (a second stage
// takes over the first one's memory, so the view from before any stage
// survives).
//
// Section [/Script/VandrelUI.VandrelCreatorStage] of the Game file. Every key
// is 0 until the configuration sets it, and 0 or less turns its feature off:
// the camera is then never moved and the face view draws nothing, each with a
// Warning, while the body still stands and turns. It never ticks. Game thread
// only.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Engine/SkeletalMesh.h"
#include "GameFramework/Actor.h"
#include "GameFramework/PlayerController.h"
#include "Math/Vector2D.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelBodyComponent.h"
#include "VandrelBodyLookup.h"
#include "VandrelCreatorFraming.h"
#include "VandrelLook.h"

class UCameraComponent;
class USceneCaptureComponent2D;
class USceneComponent;
class USkeletalMeshComponent;
class UTextureRenderTarget2D;
class UWorld;
struct FVandrelCharacterSummary;

class AVandrelCreatorStage : public AActor
{
	DECLARE_VANDREL_CLASS(AVandrelCreatorStage, AActor)

public:
	static constexpr const TCHAR* ConfigSection = TEXT("/Script/VandrelUI.VandrelCreatorStage");

	AVandrelCreatorStage();
	~AVandrelCreatorStage() override;

	// Configuration (degrees and screen fractions).
	float VerticalFieldOfViewDegrees = 0.0f;
	float HeadTopScreenFraction = 0.0f;
	float FeetScreenFraction = 0.0f;
	float AxisScreenFraction = 0.0f;
	float CloseHeadTopScreenFraction = 0.0f;
	float CloseFeetScreenFraction = 0.0f;
	float CloseAxisScreenFraction = 0.0f;
	float FaceViewYawDegrees = 0.0f;
	float FaceViewFieldOfViewDegrees = 0.0f;
	float FaceViewSpanFraction = 0.0f;
	float FaceViewCentreFraction = 0.0f;

	// Spawns a stage at the first actor tagged VandrelCreatorMark (OutMarkCount:
	// how many carry the tag), or at the origin with a Warning when none does.
	// Null, with its line, without a world or when the spawn fails. CallerName
	// begins every line.
	static AVandrelCreatorStage* SpawnInWorld(UWorld* World, const FString& CallerName, int32& OutMarkCount);

	// The player looks through the stage's camera at once; nothing but a
	// Warning without a controller.
	void LookThrough(APlayerController* Controller);
	// Gives the remembered view back when the controller still looks through
	// this stage; forgets both. End of play calls it too.
	void ReleaseViewTarget();

	// Dresses the body in Look for PeopleId; OutLookup is the catalogue's
	// answer. A waiting dresser strips the body. A new mesh is framed once,
	// after the dresser wore it.
	EVandrelBodySource StandLook(const FVandrelLook& Look, FName PeopleId, EVandrelBodyLookup& OutLookup);
	// StandLook with a roster row's look and people.
	EVandrelBodySource StandCharacter(const FVandrelCharacterSummary& Row, EVandrelBodyLookup& OutLookup);
	// Strips the body.
	void StandNobody();

	// Shows the set pieces of one side and hides the other's; how many were shown.
	int32 ShowSide(bool bTearers);

	// Turns the body by Degrees; the face camera follows, the main camera stays.
	void AddYaw(float Degrees);

	// The close-up framing of the appearance page; frames again on a change.
	void SetCloseUp(bool bInCloseUp);
	// Places the camera for the body shown; false when it was not moved.
	bool FrameBody();

	// The face camera filming into a Width x Height target; null (with a
	// Warning) when the face view is not configured or the size is empty.
	UTextureRenderTarget2D* StartFaceView(int32 Width, int32 Height);
	void StopFaceView();
	void PlaceFaceCapture();

	// The body's crown, soles and axis on the controller's screen, in pixels;
	// false without a controller or a mesh, or when a point does not project.
	bool MeasureBodyOnScreen(APlayerController* Controller, FVector2D& OutCrown, FVector2D& OutSoles,
	                         FVector2D& OutAxis) const;

	// The skeletal mesh asset Body shows, or null.
	USkeletalMesh* GetBodyMesh() const;

	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

	USceneComponent* GetRoot() const { return Root; }
	USkeletalMeshComponent* GetBody() const { return Body; }
	UCameraComponent* GetCamera() const { return Camera; }
	UVandrelBodyComponent* GetDresser() const { return Dresser; }
	USceneCaptureComponent2D* GetFaceView() const { return FaceView; }
	UTextureRenderTarget2D* GetFaceViewTarget() const { return FaceViewTarget; }
	float GetYaw() const { return Yaw; }
	bool IsCloseUp() const { return bCloseUp; }
	FName GetLastPeople() const { return LastPeople; }
	bool ShowsFallback() const { return bShowsFallback; }
	AActor* GetPreviousViewTarget() const { return PreviousViewTarget.Get(); }
	APlayerController* GetViewController() const { return ViewController.Get(); }
	// How many times FrameBody placed the camera.
	int32 GetFramings() const { return Framings; }

private:
	void HandleLookApplied(UVandrelBodyComponent* Dressed);
	// The body's height and the height of its soles over the stage root, from
	// the mesh's bounds and Body's scale; false without a mesh.
	bool BodyMeasures(float& OutHeight, float& OutSoles) const;

	USceneComponent* Root = nullptr;
	USkeletalMeshComponent* Body = nullptr;
	UCameraComponent* Camera = nullptr;
	UVandrelBodyComponent* Dresser = nullptr;
	USceneCaptureComponent2D* FaceView = nullptr;
	UTextureRenderTarget2D* FaceViewTarget = nullptr;

	float Yaw = 0.0f;
	bool bCloseUp = false;
	FName LastPeople;
	bool bShowsFallback = false;
	bool bListensToDresser = false;
	TWeakObjectPtr<USkeletalMesh> LastFramedMesh;
	TWeakObjectPtr<AActor> PreviousViewTarget;
	TWeakObjectPtr<APlayerController> ViewController;
	int32 Framings = 0;
};
