/*
 * Paints a world far to near: visible primitives become flat pieces, which are sorted by distance
 * and filled over one another. DrawWorldView sets up the camera and collects FDrawItem records
 * through AddBox and AddStadium, which move points into view space, test them against the near
 * plane and only then project to pixels. GetWorldViewSignature walks the actors with the same
 * visibility and shape tests, so a change to one walk belongs in the other too. GetViewportView
 * supplies the camera and the world for a game viewport. Nothing is kept between calls.
 */
#include "GameViewDrawer.h"

#include "Camera/PlayerCameraManager.h"
#include "Collision/ShapeGeometry.h"
#include "Components/MeshComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SkinnedMeshComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/SkinnedAsset.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Actor.h"
#include "GameFramework/PlayerController.h"
#include "Materials/MaterialInterface.h"
#include "UObject/Casts.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace UE::Slate
{
namespace
{
using namespace Vandrel::Collision;

// What the camera sees closer than this is cut away.
constexpr double NearPlane = 1.0;

// Location and Rotation place the eye in the world; the other three fields turn view space into
// pixels. DrawWorldView fills it once per picture.
struct FCamera
{
	FVector Location;
	FRotator Rotation;
	// Pixels per unit of sideways slope (Y / X). At 90 degrees and a width of 800 it is 400, so a
	// point as far right as it is ahead lands on the right edge.
	double Focal = 1.0;
	double HalfWidth = 0.0;
	double HalfHeight = 0.0;

	FVector ToView(const FVector& World) const { return Rotation.UnrotateVector(World - Location); }
	// View space (X ahead, Y right, Z up) to pixels.
	FVector2D Project(const FVector& View) const
	{
		// View.X must be above zero, which the near-plane tests in AddBox and AddStadium ensure. Z
		// is subtracted because pixel rows grow downwards. With an 800 × 600 picture and Focal
		// 400, the view point (200, 100, 50) lands on (600, 200).
		return FVector2D(HalfWidth + View.Y / View.X * Focal, HalfHeight - View.Z / View.X * Focal);
	}
};

// One flat piece ready to paint: a single box face, or a whole capsule or sphere.
struct FDrawItem
{
	// Mean distance along the view's X axis, not the straight distance to the eye. It is the sort
	// key for the painting order.
	double Depth = 0.0;
	// A polygon (face) or a stadium (capsule: two centres and a radius, in pixels).
	std::vector<FVector2D> Polygon;
	FVector2D StadiumA;
	FVector2D StadiumB;
	double StadiumRadius = 0.0;
	bool bStadium = false;
	// Already lit and sRGB-encoded, from 0 to 1, so cairo can take the values as they are.
	double R = 0.5;
	double G = 0.5;
	double B = 0.5;
};

// Light from above, a little from the camera's side.
const FVector LightDirection = FVector(-0.35, -0.45, 0.82).GetSafeNormal();

// Runs from 0.38 for a face turned away from the light to 1.0 for one facing it; a face pointing
// straight up gets about 0.89. Normal must have unit length and be in world space, so a face keeps
// its shade while the camera turns.
double Shade(const FVector& Normal)
{
	return 0.38 + 0.62 * std::max(0.0, Dot(Normal, LightDirection));
}

// What a primitive is drawn as: its collision shape, else, for a skinned mesh
// (a body, which has no collision of its own), the box of its asset's bounds.
bool DrawnShape(const UPrimitiveComponent& Primitive, FShape& OutShape)
{
	if (Primitive.GetWorldCollisionShape(OutShape))
	{
		return true;
	}
	// The fallback needs both a skinned component and an asset on it; a primitive with neither a
	// collision shape nor these is not drawn at all.
	const USkinnedMeshComponent* Skinned = Cast<USkinnedMeshComponent>(&Primitive);
	const USkinnedAsset* Asset = Skinned != nullptr ? Skinned->GetSkinnedAsset() : nullptr;
	if (Asset == nullptr)
	{
		return false;
	}
	const FTransform Transform = Primitive.GetComponentTransform();
	const FBoxSphereBounds Bounds = Asset->GetBounds();
	const FQuat Rotation = Transform.GetRotation();
	Vandrel::Collision::FBox Box;
	// The bounds are in the asset's own space and need not be centred on its origin, so the centre
	// goes through the full transform, scale included.
	Box.Center = Transform.TransformPosition(Bounds.Origin);
	Box.Axes[0] = Rotation.GetForwardVector();
	Box.Axes[1] = Rotation.GetRightVector();
	Box.Axes[2] = Rotation.GetUpVector();
	// A mirrored scale must not give negative extents: AddBox pairs each normal with the corners
	// on its side, and a flipped extent would swap them and cull the wrong faces. An extent of 50
	// at scale -2 becomes 100.
	Box.HalfExtent = Bounds.BoxExtent * Transform.GetScale3D().GetAbs();
	OutShape = Box;
	return true;
}

// Looks at the first material slot only. A mesh whose material has neither parameter gets a light
// grey; a component that is no mesh is blue when bCapsule is set (DrawWorldView sets it for
// spheres as well) and a darker grey otherwise.
FLinearColor BaseColourOf(const UPrimitiveComponent& Component, bool bCapsule)
{
	if (const UMeshComponent* Mesh = Cast<UMeshComponent>(&Component))
	{
		if (const UMaterialInterface* Material = Mesh->GetNumMaterials() > 0 ? Mesh->GetMaterial(0) : nullptr)
		{
			FLinearColor Colour;
			if (Material->GetVectorParameterValue(FHashedMaterialParameterInfo(TEXT("Color")), Colour) ||
			    Material->GetVectorParameterValue(FHashedMaterialParameterInfo(TEXT("BaseColor")), Colour))
			{
				return Colour;
			}
		}
		return FLinearColor(0.55f, 0.55f, 0.55f, 1.0f);
	}
	return bCapsule ? FLinearColor(0.25f, 0.45f, 0.8f, 1.0f) : FLinearColor(0.42f, 0.42f, 0.4f, 1.0f);
}

// The light is multiplied in while the colour is still linear and the encoding comes last; the
// other way round the dark faces would come out with the wrong brightness.
void ToSRGB(const FLinearColor& Linear, double Light, FDrawItem& Item)
{
	const FColor Encoded =
	    FLinearColor(Linear.R * static_cast<float>(Light), Linear.G * static_cast<float>(Light),
	                 Linear.B * static_cast<float>(Light), 1.0f)
	        .ToFColor(true);
	Item.R = Encoded.R / 255.0;
	Item.G = Encoded.G / 255.0;
	Item.B = Encoded.B / 255.0;
}

// Cuts a polygon in view space to what lies beyond the near plane.
std::vector<FVector> ClipNear(const std::vector<FVector>& Points)
{
	// Walks the edges in order and keeps the winding. A box face comes out with no points, or with
	// three, four or five, as cutting off one corner adds a point.
	std::vector<FVector> Out;
	for (size_t Index = 0; Index < Points.size(); ++Index)
	{
		const FVector& A = Points[Index];
		// The modulo joins the last point to the first, so the closing edge is cut as well.
		const FVector& B = Points[(Index + 1) % Points.size()];
		const bool bAIn = A.X >= NearPlane;
		const bool bBIn = B.X >= NearPlane;
		if (bAIn)
		{
			Out.push_back(A);
		}
		if (bAIn != bBIn)
		{
			// The ends lie on different sides, so B.X - A.X cannot be zero. For A.X = 3 and B.X =
			// -1, T is 0.5 and the new point has X = 1, right on the plane.
			const double T = (NearPlane - A.X) / (B.X - A.X);
			Out.push_back(A + (B - A) * T);
		}
	}
	return Out;
}

// Adds up to six items, one for each face that is turned to the eye and reaches beyond the near
// plane.
void AddBox(const FCamera& Camera, const Vandrel::Collision::FBox& Box, const FLinearColor& Colour,
            std::vector<FDrawItem>& Items)
{
	const FVector& C = Box.Center;
	// Vectors from the centre to the middle of a face; adding or subtracting all three gives a
	// corner.
	const FVector X = Box.Axes[0] * Box.HalfExtent.X;
	const FVector Y = Box.Axes[1] * Box.HalfExtent.Y;
	const FVector Z = Box.Axes[2] * Box.HalfExtent.Z;
	struct FFace
	{
		FVector Normal;
		FVector Corners[4];
	};
	// Each face lists its corners in order round its edge. The polygon would cross itself
	// otherwise, and corners 0 and 2 must be opposite for the centre taken below.
	const FFace Faces[6] = {
	    {Box.Axes[0], {C + X - Y - Z, C + X + Y - Z, C + X + Y + Z, C + X - Y + Z}},
	    {Box.Axes[0] * -1.0, {C - X - Y - Z, C - X - Y + Z, C - X + Y + Z, C - X + Y - Z}},
	    {Box.Axes[1], {C - X + Y - Z, C - X + Y + Z, C + X + Y + Z, C + X + Y - Z}},
	    {Box.Axes[1] * -1.0, {C - X - Y - Z, C + X - Y - Z, C + X - Y + Z, C - X - Y + Z}},
	    {Box.Axes[2], {C - X - Y + Z, C + X - Y + Z, C + X + Y + Z, C - X + Y + Z}},
	    {Box.Axes[2] * -1.0, {C - X - Y - Z, C - X + Y - Z, C + X + Y - Z, C + X - Y - Z}},
	};
	for (const FFace& Face : Faces)
	{
		const FVector FaceCentre = (Face.Corners[0] + Face.Corners[2]) * 0.5;
		// Faces turned away from the eye are not drawn.
		if (Dot(Face.Normal, FaceCentre - Camera.Location) >= 0.0)
		{
			continue;
		}
		std::vector<FVector> View;
		for (const FVector& Corner : Face.Corners)
		{
			View.push_back(Camera.ToView(Corner));
		}
		const std::vector<FVector> Clipped = ClipNear(View);
		// Fewer than three points means that nothing of the face with an area is left in front of
		// the camera.
		if (Clipped.size() < 3)
		{
			continue;
		}
		FDrawItem Item;
		double DepthSum = 0.0;
		for (const FVector& Point : Clipped)
		{
			Item.Polygon.push_back(Camera.Project(Point));
			DepthSum += Point.X;
		}
		Item.Depth = DepthSum / Clipped.size();
		ToSRGB(Colour, Shade(Face.Normal), Item);
		Items.push_back(std::move(Item));
	}
}

// A sphere comes in as a capsule whose A and B are the same point.
void AddStadium(const FCamera& Camera, const FVector& A, const FVector& B, double Radius,
                const FLinearColor& Colour, std::vector<FDrawItem>& Items)
{
	const FVector ViewA = Camera.ToView(A);
	const FVector ViewB = Camera.ToView(B);
	// A round shape is not cut at the near plane: it is dropped whole as soon as either end comes
	// within its radius of that plane. This also keeps the depth, which is divided by below, above
	// zero.
	if (ViewA.X < NearPlane + Radius || ViewB.X < NearPlane + Radius)
	{
		return;
	}
	FDrawItem Item;
	Item.bStadium = true;
	Item.StadiumA = Camera.Project(ViewA);
	Item.StadiumB = Camera.Project(ViewB);
	Item.Depth = (ViewA.X + ViewB.X) * 0.5;
	// One radius serves both ends, taken at the mean depth: radius 40 at depth 200 with Focal 400
	// gives 80 pixels.
	Item.StadiumRadius = Radius * Camera.Focal / Item.Depth;
	// A round shape has no single normal to shade by, so it gets a fixed light.
	ToSRGB(Colour, 0.85, Item);
	Items.push_back(std::move(Item));
}
} // namespace

namespace
{
// Takes the exact bits of the value, so the smallest movement changes the input. The running hash
// is shifted into each step, which makes the order of the values count.
void Mix(uint64& Hash, double Value)
{
	uint64 Bits = 0;
	std::memcpy(&Bits, &Value, sizeof(Bits));
	Hash ^= Bits + 0x9E3779B97F4A7C15ull + (Hash << 6) + (Hash >> 2);
}
} // namespace

uint64 GetWorldViewSignature(const UGameViewportClient* Viewport, int32 Width, int32 Height)
{
	uint64 Hash = 1469598103934665603ull;
	Mix(Hash, Width);
	Mix(Hash, Height);
	FMinimalViewInfo View;
	const UWorld* World = nullptr;
	if (!GetViewportView(Viewport, View, World))
	{
		// Without a view the hash depends on the size alone, so it stays the same until a player
		// and a world appear.
		return Hash;
	}
	// The world's address goes in too, so a switch to another world with the same contents counts
	// as a change.
	Mix(Hash, reinterpret_cast<uintptr_t>(World));
	for (const double Value : {View.Location.X, View.Location.Y, View.Location.Z, View.Rotation.Pitch,
	                           View.Rotation.Yaw, View.Rotation.Roll, static_cast<double>(View.FOV)})
	{
		Mix(Hash, Value);
	}
	for (TActorIterator<AActor> It(World); It; ++It)
	{
		const AActor* Actor = *It;
		if (Actor == nullptr || Actor->IsHidden())
		{
			continue;
		}
		TArray<UPrimitiveComponent*> Primitives;
		Actor->GetComponents(Primitives);
		for (const UPrimitiveComponent* Primitive : Primitives)
		{
			FShape Shape;
			if (Primitive == nullptr || !Primitive->IsVisible() || !DrawnShape(*Primitive, Shape))
			{
				continue;
			}
			const FTransform Transform = Primitive->GetComponentTransform();
			const FVector Location = Transform.GetLocation();
			const FQuat Rotation = Transform.GetRotation();
			const FVector Scale = Transform.GetScale3D();
			// The colour is looked up afresh, so a changed material parameter shows in the hash
			// even when nothing has moved.
			const FLinearColor Colour = BaseColourOf(*Primitive, std::holds_alternative<FCapsule>(Shape));
			for (const double Value :
			     {Location.X, Location.Y, Location.Z, Rotation.X, Rotation.Y, Rotation.Z, Rotation.W, Scale.X,
			      Scale.Y, Scale.Z, static_cast<double>(Colour.R), static_cast<double>(Colour.G),
			      static_cast<double>(Colour.B), static_cast<double>(Shape.index())})
			{
				Mix(Hash, Value);
			}
		}
	}
	return Hash;
}

// On failure OutWorld is null and OutView is left as it was. Each link from viewport to instance
// to player may be missing.
bool GetViewportView(const UGameViewportClient* Viewport, FMinimalViewInfo& OutView, const UWorld*& OutWorld)
{
	UGameInstance* Instance = Viewport != nullptr ? Viewport->GetGameInstance() : nullptr;
	APlayerController* Player = Instance != nullptr ? Instance->GetFirstLocalPlayerController() : nullptr;
	OutWorld = Player != nullptr ? Player->GetWorld() : nullptr;
	if (Player == nullptr || OutWorld == nullptr)
	{
		return false;
	}
	if (const APlayerCameraManager* Camera = Player->PlayerCameraManager)
	{
		OutView.Location = Camera->GetCameraLocation();
		OutView.Rotation = Camera->GetCameraRotation();
		OutView.FOV = Camera->GetFOVAngle();
	}
	else
	{
		// Without a camera manager the player's own view point is used, with a fixed angle of 90
		// degrees.
		Player->GetPlayerViewPoint(OutView.Location, OutView.Rotation);
		OutView.FOV = 90.0f;
	}
	return true;
}

void DrawWorldView(cairo_t* Cr, const UWorld* World, const FMinimalViewInfo& View, int32 Width, int32 Height,
                   const AActor* HiddenActor)
{
	// The sky above the horizon's colour.
	cairo_pattern_t* Sky = cairo_pattern_create_linear(0.0, 0.0, 0.0, Height);
	cairo_pattern_add_color_stop_rgb(Sky, 0.0, 0.18, 0.24, 0.33);
	cairo_pattern_add_color_stop_rgb(Sky, 1.0, 0.07, 0.08, 0.1);
	cairo_rectangle(Cr, 0, 0, Width, Height);
	cairo_set_source(Cr, Sky);
	cairo_fill(Cr);
	cairo_pattern_destroy(Sky);
	// Checked after the sky is painted, so a null World still gives a background.
	if (World == nullptr || Width <= 0 || Height <= 0)
	{
		return;
	}
	FCamera Camera;
	Camera.Location = View.Location;
	Camera.Rotation = View.Rotation;
	Camera.HalfWidth = Width * 0.5;
	Camera.HalfHeight = Height * 0.5;
	// Half the horizontal angle in radians: 90 degrees gives a tangent of 1 and a Focal equal to
	// HalfWidth. The clamp keeps the tangent away from zero and from infinity. Height plays no
	// part, so a taller picture shows more above and below.
	const double HalfFov =
	    std::clamp(static_cast<double>(View.FOV), 1.0, 170.0) * 3.14159265358979323846 / 360.0;
	Camera.Focal = Camera.HalfWidth / std::tan(HalfFov);

	std::vector<FDrawItem> Items;
	for (TActorIterator<AActor> It(World); It; ++It)
	{
		const AActor* Actor = *It;
		if (Actor == nullptr || Actor->IsHidden() || Actor == HiddenActor)
		{
			continue;
		}
		TArray<UPrimitiveComponent*> Primitives;
		Actor->GetComponents(Primitives);
		for (const UPrimitiveComponent* Primitive : Primitives)
		{
			FShape Shape;
			if (Primitive == nullptr || !Primitive->IsVisible() || !DrawnShape(*Primitive, Shape))
			{
				continue;
			}
			if (const Vandrel::Collision::FBox* Box = std::get_if<Vandrel::Collision::FBox>(&Shape))
			{
				AddBox(Camera, *Box, BaseColourOf(*Primitive, false), Items);
			}
			else if (const FCapsule* Capsule = std::get_if<FCapsule>(&Shape))
			{
				AddStadium(Camera, Capsule->SegmentStart(), Capsule->SegmentEnd(), Capsule->Radius,
				           BaseColourOf(*Primitive, true), Items);
			}
			else if (const FSphere* Sphere = std::get_if<FSphere>(&Shape))
			{
				AddStadium(Camera, Sphere->Center, Sphere->Center, Sphere->Radius,
				           BaseColourOf(*Primitive, true), Items);
			}
		}
	}
	// The farthest first: the nearest covers it.
	std::stable_sort(Items.begin(), Items.end(),
	                 [](const FDrawItem& A, const FDrawItem& B) { return A.Depth > B.Depth; });
	// Projected pieces can reach far outside the picture; the clip keeps them off whatever else
	// the context draws on. The restore at the end lifts it again.
	cairo_save(Cr);
	cairo_rectangle(Cr, 0, 0, Width, Height);
	cairo_clip(Cr);
	for (const FDrawItem& Item : Items)
	{
		cairo_set_source_rgb(Cr, Item.R, Item.G, Item.B);
		if (Item.bStadium)
		{
			// A thick line with round caps is the stadium: the caps supply the two half discs.
			cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
			cairo_set_line_width(Cr, Item.StadiumRadius * 2.0);
			cairo_move_to(Cr, Item.StadiumA.X, Item.StadiumA.Y);
			// A sphere's line has no length, so its end is moved by a thousandth of a pixel to
			// give the stroke a direction.
			cairo_line_to(Cr, Item.StadiumB.X,
			              Item.StadiumB.Y + (Item.StadiumA == Item.StadiumB ? 0.001 : 0.0));
			cairo_stroke(Cr);
			continue;
		}
		// Polygon has at least three points here, as AddBox drops smaller ones.
		cairo_move_to(Cr, Item.Polygon[0].X, Item.Polygon[0].Y);
		for (size_t Index = 1; Index < Item.Polygon.size(); ++Index)
		{
			cairo_line_to(Cr, Item.Polygon[Index].X, Item.Polygon[Index].Y);
		}
		cairo_close_path(Cr);
		cairo_fill_preserve(Cr);
		// A thin darker edge, so that faces of one colour stay apart.
		cairo_set_source_rgba(Cr, Item.R * 0.6, Item.G * 0.6, Item.B * 0.6, 1.0);
		cairo_set_line_width(Cr, 1.0);
		cairo_stroke(Cr);
	}
	cairo_restore(Cr);
}
} // namespace UE::Slate
