/*
 * Keeps the game viewport's size, mouse position and console, and finds its world through the game
 * instance. CreateGameViewport wires the console to the log and the viewport to the engine before
 * announcing it, and UWorld::GetGameViewport later reads it back from the engine.
 */
#include "Engine/GameViewportClient.h"

#include "Engine/Console.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Misc/OutputDeviceRedirector.h"
#include "UObject/ClassBuilder.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(UGameViewportClient, Engine)
{
	Class.ConfigFile(TEXT("Engine"))
	    .Config(TEXT("ViewportSizeX"), &UGameViewportClient::ViewportSizeX)
	    .Config(TEXT("ViewportSizeY"), &UGameViewportClient::ViewportSizeY);
}

TFunction<float(const UGameViewportClient& Viewport)> UGameViewportClient::DPIScaleRule;

UGameViewportClient::UGameViewportClient() = default;

float UGameViewportClient::GetDPIScale() const
{
	// One static rule serves all viewports; with none set, the scale is 1.
	return DPIScaleRule ? DPIScaleRule(*this) : 1.0f;
}

bool UGameViewportClient::GetMousePosition(FVector2D& OutMousePosition) const
{
	if (!bMouseInViewport)
	{
		// The output is left untouched, so callers must test the result first.
		return false;
	}
	OutMousePosition = MousePosition;
	return true;
}

void UGameViewportClient::SetMousePosition(const FVector2D& Position, bool bInViewport)
{
	MousePosition = Position;
	bMouseInViewport = bInViewport;
}

FOnScreenshotCaptured& UGameViewportClient::OnScreenshotCaptured()
{
	// Function-local, so the event exists from its first use whatever the order of static
	// initialization.
	static FOnScreenshotCaptured CapturedEvent;
	return CapturedEvent;
}

FSimpleMulticastDelegate& UGameViewportClient::OnViewportCreated()
{
	static FSimpleMulticastDelegate CreatedEvent;
	return CreatedEvent;
}

UGameViewportClient* UGameViewportClient::CreateGameViewport(UEngine* Engine, UGameInstance* InGameInstance)
{
	UGameViewportClient* Viewport = NewObject<UGameViewportClient>(Engine);
	Viewport->GameInstance = InGameInstance;
	Viewport->ViewportConsole = NewObject<UConsole>(Viewport);
	if (GLog != nullptr)
	{
		GLog->AddOutputDevice(Viewport->ViewportConsole);
	}
	if (Engine != nullptr)
	{
		Engine->GameViewport = Viewport;
	}
	// Comes last, so listeners can already reach the viewport through the engine that was passed
	// in.
	OnViewportCreated().Broadcast();
	return Viewport;
}

void UGameViewportClient::GetViewportSize(FVector2D& OutViewportSize) const
{
	// Clamped here too, because sizes read from config never pass through SetViewportSize.
	OutViewportSize = FVector2D(std::max(0, ViewportSizeX), std::max(0, ViewportSizeY));
}

void UGameViewportClient::SetViewportSize(int32 SizeX, int32 SizeY)
{
	ViewportSizeX = std::max(0, SizeX);
	ViewportSizeY = std::max(0, SizeY);
}

UWorld* UGameViewportClient::GetWorld() const
{
	return GameInstance != nullptr ? GameInstance->GetWorld() : nullptr;
}

UGameViewportClient* UWorld::GetGameViewport() const
{
	// A dedicated server has no viewport, even if the engine holds one.
	if (NetMode == NM_DedicatedServer || GEngine == nullptr)
	{
		return nullptr;
	}
	return GEngine->GameViewport;
}
