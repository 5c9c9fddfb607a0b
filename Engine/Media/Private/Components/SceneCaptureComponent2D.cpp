/*
 * Draws a scene view into a render target, on a direct call to CaptureScene or on each tick while
 * active and set to capture every frame. The drawing is left to ViewDrawer, a static function
 * pointer shared by all 2D captures and null until set.
 */
#include "Components/SceneCaptureComponent2D.h"

#include "Engine/World.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(USceneCaptureComponent, Engine)
{
	Class.Abstract();
}

IMPLEMENT_VANDREL_CLASS(USceneCaptureComponent2D, Engine) {}

USceneCaptureComponent::USceneCaptureComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
}

USceneCaptureComponent2D::USceneCaptureComponent2D() = default;

bool (*USceneCaptureComponent2D::ViewDrawer)(const USceneCaptureComponent2D&,
                                             FTextureRenderTargetResource&) = nullptr;

void USceneCaptureComponent2D::CaptureScene()
{
	const UWorld* World = GetWorld();
	// A component without a world still captures; a missing target or a dedicated server does not.
	if (TextureTarget == nullptr || (World != nullptr && World->GetNetMode() == NM_DedicatedServer))
	{
		return;
	}
	if (FTextureRenderTargetResource* Picture = TextureTarget->GameThread_GetRenderTargetResource())
	{
		// Without a drawer, or when it returns false, the target gets its clear colour instead of
		// a stale picture.
		if (ViewDrawer == nullptr || !ViewDrawer(*this, *Picture))
		{
			Picture->Fill(TextureTarget->ClearColor.ToFColor(true));
		}
	}
}

void USceneCaptureComponent2D::TickComponent(float DeltaTime, ELevelTick TickType,
                                             FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	if (IsActive() && bCaptureEveryFrame)
	{
		CaptureScene();
	}
}
