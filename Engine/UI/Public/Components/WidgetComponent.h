#pragma once

// A user widget hung on an actor. In screen space (the only space drawn here)
// the widget is shown over the game view at the component's place projected
// through the local player's camera: its pivot (a fraction of its draw size)
// sits on that pixel, at its desired size with DrawAtDesiredSize, else at
// DrawSize (layout units). It is made when the component begins play (or on
// InitWidget) for the first local player, and leaves the screen when the
// component ends play or is hidden. World-space widgets are kept but not drawn.

#include "Components/SceneComponent.h"
#include "Math/Vector2D.h"
#include "Templates/SubclassOf.h"

class UUserWidget;
class ULocalPlayer;

enum class EWidgetSpace : uint8
{
	World,
	Screen,
};

class UWidgetComponent : public USceneComponent
{
	DECLARE_VANDREL_CLASS(UWidgetComponent, USceneComponent)

public:
	UWidgetComponent();

	void SetWidgetSpace(EWidgetSpace NewSpace) { Space = NewSpace; }
	EWidgetSpace GetWidgetSpace() const { return Space; }
	void SetWidgetClass(TSubclassOf<UUserWidget> InWidgetClass);
	TSubclassOf<UUserWidget> GetWidgetClass() const { return WidgetClass; }
	// Shows this widget instead of one of the class.
	void SetWidget(UUserWidget* InWidget);
	UUserWidget* GetUserWidgetObject() const { return Widget; }
	UUserWidget* GetWidget() const { return Widget; }
	// Makes the widget of the class now when there is none.
	void InitWidget();
	void SetDrawSize(FVector2D Size) { DrawSize = Size; }
	FVector2D GetDrawSize() const { return DrawSize; }
	// The size drawn now: the widget's desired size with DrawAtDesiredSize, else DrawSize.
	FVector2D GetCurrentDrawSize() const;
	void SetDrawAtDesiredSize(bool bInDrawAtDesiredSize) { bDrawAtDesiredSize = bInDrawAtDesiredSize; }
	bool GetDrawAtDesiredSize() const { return bDrawAtDesiredSize; }
	void SetPivot(const FVector2D& InPivot) { Pivot = InPivot; }
	FVector2D GetPivot() const { return Pivot; }
	void SetOwnerPlayer(ULocalPlayer* LocalPlayer) { OwnerPlayer = LocalPlayer; }
	ULocalPlayer* GetOwnerPlayer() const;

	void BeginPlay() override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	void OnComponentDestroyed(bool bDestroyingHierarchy) override;

	// Every screen-space component with a widget in World, in the order they began play.
	static TArray<UWidgetComponent*> GetScreenComponents(const UWorld* World);

private:
	void ReleaseWidget();

	EWidgetSpace Space = EWidgetSpace::World;
	TSubclassOf<UUserWidget> WidgetClass;
	UUserWidget* Widget = nullptr;
	FVector2D DrawSize = FVector2D(500.0, 500.0);
	bool bDrawAtDesiredSize = false;
	FVector2D Pivot = FVector2D(0.5, 0.5);
	ULocalPlayer* OwnerPlayer = nullptr;
};
