/*
 * Registers the tests' actor class and builds its components, the root first because both meshes
 * attach to it as siblings.
 */
#include "MediaTestAssets.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(AMediaTestFigure, EngineMediaTests) {}

AMediaTestFigure::AMediaTestFigure()
{
	Root = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	SetRootComponent(Root);
	Mesh = CreateDefaultSubobject<USkeletalMeshComponent>(TEXT("Mesh"));
	Mesh->SetupAttachment(Root);
	VisibleBody = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("VisibleBody"));
	VisibleBody->SetupAttachment(Root);
}
