#include "Collision/ShapeGeometry.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "WorldCollisionIndex.h"
#include "WorldMoveLane.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>
#include <variant>

using namespace Vandrel::Collision;

namespace
{
// Equal to the bit (a negative zero is not a zero): what is made from either is the same.
template <typename T> bool SameBits(const T& A, const T& B)
{
	static_assert(std::is_trivially_copyable_v<T>);
	return std::memcmp(&A, &B, sizeof(T)) == 0;
}

FVector LowerCorner(const FVector& A, const FVector& B)
{
	return FVector(std::min(A.X, B.X), std::min(A.Y, B.Y), std::min(A.Z, B.Z));
}

FVector UpperCorner(const FVector& A, const FVector& B)
{
	return FVector(std::max(A.X, B.X), std::max(A.Y, B.Y), std::max(A.Z, B.Z));
}

using FResponseOf = std::function<ECollisionResponse(const UPrimitiveComponent&)>;

struct FCandidate
{
	const UPrimitiveComponent* Component = nullptr;
	ECollisionResponse Response = ECR_Ignore;
	FSegmentHit Hit;
};

std::optional<FShape> MakeQueryShape(const FVector& Pos, const FQuat& Rot, const FCollisionShape& Shape)
{
	switch (Shape.ShapeType)
	{
	case ECollisionShape::Box:
	{
		FBox Box;
		Box.Center = Pos;
		Box.Axes[0] = Rot.GetForwardVector();
		Box.Axes[1] = Rot.GetRightVector();
		Box.Axes[2] = Rot.GetUpVector();
		Box.HalfExtent = Shape.HalfExtent.GetAbs();
		return Box;
	}
	case ECollisionShape::Sphere:
		return FSphere{Pos, std::abs(Shape.Radius)};
	case ECollisionShape::Capsule:
	{
		FCapsule Capsule;
		Capsule.Center = Pos;
		Capsule.Axis = Rot.GetUpVector();
		Capsule.Radius = std::abs(Shape.Radius);
		Capsule.HalfHeight = std::max(Capsule.Radius, Shape.HalfHeight);
		return Capsule;
	}
	case ECollisionShape::Line:
		break;
	}
	return std::nullopt;
}

void FillHit(FHitResult& Out, const FCandidate& Candidate, const FVector& Start, const FVector& End)
{
	Out = FHitResult(Start, End);
	Out.bBlockingHit = Candidate.Response == ECR_Block;
	Out.bStartPenetrating = Candidate.Hit.bStartedInside;
	Out.Time = static_cast<float>(Candidate.Hit.Time);
	Out.Distance = static_cast<float>((End - Start).Size() * Candidate.Hit.Time);
	Out.Location = Candidate.Hit.Point;
	Out.ImpactPoint = Candidate.Hit.Point;
	Out.Normal = Candidate.Hit.Normal;
	Out.ImpactNormal = Candidate.Hit.Normal;
	Out.Component = const_cast<UPrimitiveComponent*>(Candidate.Component);
}

FResponseOf ByChannel(ECollisionChannel Channel, const FCollisionResponseParams& ResponseParam)
{
	return [Channel, &ResponseParam](const UPrimitiveComponent& Primitive)
	{
		return std::min(Primitive.GetCollisionResponseToChannel(Channel),
		                ResponseParam.CollisionResponse.GetResponse(Primitive.GetCollisionObjectType()));
	};
}

FResponseOf ByObjectType(const FCollisionObjectQueryParams& ObjectQueryParams)
{
	return [&ObjectQueryParams](const UPrimitiveComponent& Primitive)
	{ return ObjectQueryParams.Contains(Primitive.GetCollisionObjectType()) ? ECR_Block : ECR_Ignore; };
}

// What a sweep may meet, with its bounds: shapes whose bounds do not meet
// cannot overlap.
struct FObstacle
{
	const UPrimitiveComponent* Primitive;
	FShape Shape;
	FVector Lower;
	FVector Upper;
};

// Axes this near the vertical count as vertical: over the width of a map's
// ground the difference stays far below the overlap tolerance.
constexpr double LevelAxisTolerance = 1e-12;

struct FLevelContact
{
	// How far along the move the shape may go without entering the obstacle,
	// and which obstacle stops it; nothing stops it within the move when Free is
	// the whole move's length and Index is none.
	double Free = 0.0;
	size_t Index = 0;
	bool bStopped = false;
	// Whether the shape keeps farther than LevelClearance from every box it
	// could meet: then it overlaps none where it starts, nor where it stops
	// short of the contact (see SweepComponent).
	bool bClear = true;
};

// Far more than the rounding of heights within LevelHeights (a hundred
// millionth of a unit), far less than the overlap tolerance.
constexpr double LevelClearance = 1e-6;
constexpr double LevelHeights = 1e8;
// How far short of the contact a level move stops.
constexpr double LevelShortfall = 1e-5;

// A move straight up or down of an upright capsule or a sphere, among boxes
// that stand level with the shape's centre over (or under) their top (bottom)
// face, as a character's floor check over the ground is: the shape's lowest
// (highest) point is the first to meet a face, so the distance to the first
// contact is a subtraction, not a search. Nothing when the move, the shape or
// any obstacle is of another kind.
std::optional<FLevelContact> FindLevelContact(const FShape& Moving, const FVector& Start, const FVector& End,
                                              const std::vector<FObstacle>& Obstacles)
{
	if (End.X != Start.X || End.Y != Start.Y || End.Z == Start.Z)
	{
		return std::nullopt;
	}
	double Reach = 0.0;
	FVector Center;
	bool bExactAxis = true;
	if (const FCapsule* Capsule = std::get_if<FCapsule>(&Moving))
	{
		if (std::abs(Capsule->Axis.X) > LevelAxisTolerance || std::abs(Capsule->Axis.Y) > LevelAxisTolerance)
		{
			return std::nullopt;
		}
		Reach = Capsule->HalfHeight;
		Center = Capsule->Center;
		// Clearance is judged only for an axis straight up to the bit: then the
		// capsule's segment has its centre's X and Y exactly.
		bExactAxis = Capsule->Axis.X == 0.0 && Capsule->Axis.Y == 0.0;
	}
	else if (const FSphere* Sphere = std::get_if<FSphere>(&Moving))
	{
		Reach = Sphere->Radius;
		Center = Sphere->Center;
	}
	else
	{
		return std::nullopt;
	}
	const bool bDown = End.Z < Start.Z;
	const double Length = std::abs(End.Z - Start.Z);
	const double Low = Center.Z - Reach;
	const double High = Center.Z + Reach;
	FLevelContact Contact;
	Contact.Free = Length;
	Contact.bClear = bExactAxis && std::abs(Center.Z) + Reach + Length < LevelHeights;
	for (size_t Index = 0; Index < Obstacles.size(); ++Index)
	{
		const FBox* Box = std::get_if<FBox>(&Obstacles[Index].Shape);
		if (Box == nullptr || std::abs(Box->Axes[2].X) > LevelAxisTolerance ||
		    std::abs(Box->Axes[2].Y) > LevelAxisTolerance)
		{
			return std::nullopt;
		}
		const FVector Offset = Center - Box->Center;
		if (std::abs(Dot(Offset, Box->Axes[0])) > Box->HalfExtent.X ||
		    std::abs(Dot(Offset, Box->Axes[1])) > Box->HalfExtent.Y)
		{
			return std::nullopt;
		}
		const double Top = Box->Center.Z + Box->HalfExtent.Z;
		const double Bottom = Box->Center.Z - Box->HalfExtent.Z;
		// The move enters the box once the shape is deeper in it than the
		// overlap tolerance; a box on the far side of the shape is never met.
		double Distance = 0.0;
		if (bDown)
		{
			if (Bottom > High)
			{
				continue;
			}
			Distance = Low - (Top - OverlapTolerance);
		}
		else
		{
			if (Top < Low)
			{
				continue;
			}
			Distance = (Bottom + OverlapTolerance) - High;
		}
		if (Distance < 0.0)
		{
			// Inside it already: for the search to decide.
			return std::nullopt;
		}
		// A box turned about the vertical alone has its up axis, and its other
		// axes' heights, exact: a height in it is a height of the world's.
		if (!(Distance >= LevelClearance) || Box->Axes[2].X != 0.0 || Box->Axes[2].Y != 0.0 ||
		    Box->Axes[0].Z != 0.0 || Box->Axes[1].Z != 0.0 ||
		    !(std::abs(Box->Center.Z) + Box->HalfExtent.Z < LevelHeights))
		{
			Contact.bClear = false;
		}
		if (Distance <= Contact.Free)
		{
			if (!Contact.bStopped || Distance < Contact.Free)
			{
				Contact.Index = Index;
			}
			Contact.Free = Distance;
			Contact.bStopped = true;
		}
	}
	return Contact;
}
} // namespace

namespace
{
// The line the calling thread runs World's moves on, when not the world's own.
thread_local const UWorld* GLaneWorld = nullptr;
thread_local UWorld::FMoveLane* GLane = nullptr;
} // namespace

FMoveLaneScope::FMoveLaneScope(const UWorld& World, UWorld::FMoveLane& Lane)
    : PreviousWorld(GLaneWorld), PreviousLane(GLane)
{
	GLaneWorld = &World;
	GLane = &Lane;
}

FMoveLaneScope::~FMoveLaneScope()
{
	GLaneWorld = PreviousWorld;
	GLane = PreviousLane;
}

UWorld::FMoveLane& UWorld::ActiveLane() const
{
	return GLaneWorld == this ? *GLane : *SerialLane;
}

void UWorld::UpdateCollisionIndex(const UPrimitiveComponent* Primitive)
{
	CollisionIndex->Update(Primitive, ActiveLane().Index);
}

void UWorld::RemoveFromCollisionIndex(const UPrimitiveComponent* Primitive)
{
	CollisionIndex->Remove(Primitive, ActiveLane().Index);
}

void UWorld::GatherQueryablePrimitives(const FVector& Min, const FVector& Max,
                                       const FCollisionQueryParams& Params, const AActor* SkipActor,
                                       std::vector<FCollisionCandidate>& Out) const
{
	auto Queryable = [&](const UPrimitiveComponent* Primitive)
	{
		const AActor* Actor = Primitive->GetOwner();
		return Actor != nullptr && Actor != SkipActor && !Actor->IsActorBeingDestroyed() &&
		       !Params.IsIgnored(Actor) && Primitive->IsRegistered() && !Primitive->IsBeingDestroyed() &&
		       Primitive->IsQueryCollisionEnabled() && !Params.IsIgnored(Primitive);
	};
	if (CollisionIndex->Query(Min, Max, SkipActor, Out, ActiveLane().Index))
	{
		std::erase_if(Out, [&](const FCollisionCandidate& Each) { return !Queryable(Each.Primitive); });
		return;
	}
	// Wider than the index's cells: every primitive of the world.
	Out.clear();
	for (const AActor* Actor : Actors)
	{
		if (Actor == nullptr)
		{
			continue;
		}
		for (const UActorComponent* Component : Actor->GetComponents())
		{
			const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
			FShape Shape;
			if (Primitive != nullptr && Queryable(Primitive) && Primitive->GetWorldCollisionShape(Shape))
			{
				FVector Center;
				FVector Extent;
				GetBounds(Shape, Center, Extent);
				Out.push_back({Primitive, Shape, Center - Extent, Center + Extent});
			}
		}
	}
}

void UWorld::ForEachQueryablePrimitive(
    const FVector& Min, const FVector& Max, const FCollisionQueryParams& Params, const AActor* SkipActor,
    const std::function<void(const UPrimitiveComponent&, const FShape&)>& Visitor) const
{
	// Taken out of the scratch, so that a visitor's own query finds it empty.
	FMoveLane& Lane = ActiveLane();
	std::vector<FCollisionCandidate> Candidates = std::move(Lane.QueryScratch);
	GatherQueryablePrimitives(Min, Max, Params, SkipActor, Candidates);
	for (const FCollisionCandidate& Candidate : Candidates)
	{
		Visitor(*Candidate.Primitive, Candidate.Shape);
	}
	Lane.QueryScratch = std::move(Candidates);
}

bool UWorld::LineQuery(TArray<FHitResult>* OutHits, FHitResult* OutSingle, const FVector& Start,
                       const FVector& End, const FCollisionQueryParams& Params,
                       const FResponseOf& ResponseOf) const
{
	std::vector<FCandidate> Candidates;
	ForEachQueryablePrimitive(LowerCorner(Start, End), UpperCorner(Start, End), Params, nullptr,
	                          [&](const UPrimitiveComponent& Primitive, const FShape& Shape)
	                          {
		                          const ECollisionResponse Response = ResponseOf(Primitive);
		                          if (Response == ECR_Ignore)
		                          {
			                          return;
		                          }
		                          if (const std::optional<FSegmentHit> Hit =
		                                  IntersectSegment(Shape, Start, End))
		                          {
			                          Candidates.push_back({&Primitive, Response, *Hit});
		                          }
	                          });
	// Nearest first; equal distances keep the world's order.
	std::stable_sort(Candidates.begin(), Candidates.end(),
	                 [](const FCandidate& A, const FCandidate& B) { return A.Hit.Time < B.Hit.Time; });

	if (OutSingle != nullptr)
	{
		*OutSingle = FHitResult(Start, End);
	}
	if (OutHits != nullptr)
	{
		OutHits->Reset();
	}
	for (const FCandidate& Candidate : Candidates)
	{
		if (Candidate.Response == ECR_Block)
		{
			if (OutSingle != nullptr)
			{
				FillHit(*OutSingle, Candidate, Start, End);
			}
			if (OutHits != nullptr)
			{
				FillHit(OutHits->AddDefaulted_GetRef(), Candidate, Start, End);
			}
			return true;
		}
		if (OutHits != nullptr)
		{
			FillHit(OutHits->AddDefaulted_GetRef(), Candidate, Start, End);
		}
	}
	return false;
}

bool UWorld::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                      ECollisionChannel TraceChannel, const FCollisionQueryParams& Params,
                                      const FCollisionResponseParams& ResponseParam) const
{
	return LineQuery(nullptr, &OutHit, Start, End, Params, ByChannel(TraceChannel, ResponseParam));
}

bool UWorld::LineTraceTestByChannel(const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
                                    const FCollisionQueryParams& Params,
                                    const FCollisionResponseParams& ResponseParam) const
{
	FHitResult Ignored;
	return LineQuery(nullptr, &Ignored, Start, End, Params, ByChannel(TraceChannel, ResponseParam));
}

bool UWorld::LineTraceMultiByChannel(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End,
                                     ECollisionChannel TraceChannel, const FCollisionQueryParams& Params,
                                     const FCollisionResponseParams& ResponseParam) const
{
	return LineQuery(&OutHits, nullptr, Start, End, Params, ByChannel(TraceChannel, ResponseParam));
}

bool UWorld::LineTraceSingleByObjectType(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                         const FCollisionObjectQueryParams& ObjectQueryParams,
                                         const FCollisionQueryParams& Params) const
{
	return LineQuery(nullptr, &OutHit, Start, End, Params, ByObjectType(ObjectQueryParams));
}

bool UWorld::LineTraceTestByObjectType(const FVector& Start, const FVector& End,
                                       const FCollisionObjectQueryParams& ObjectQueryParams,
                                       const FCollisionQueryParams& Params) const
{
	FHitResult Ignored;
	return LineQuery(nullptr, &Ignored, Start, End, Params, ByObjectType(ObjectQueryParams));
}

bool UWorld::OverlapQuery(TArray<FOverlapResult>* OutOverlaps, const FVector& Pos, const FQuat& Rot,
                          const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params,
                          const FResponseOf& ResponseOf, bool bStopAtFirst, bool bOnlyBlocking) const
{
	if (OutOverlaps != nullptr)
	{
		OutOverlaps->Reset();
	}
	const std::optional<FShape> Query = MakeQueryShape(Pos, Rot, CollisionShape);
	if (!Query)
	{
		return false;
	}
	bool bFound = false;
	bool bBlocked = false;
	FVector QueryCenter;
	FVector QueryExtent;
	GetBounds(*Query, QueryCenter, QueryExtent);
	ForEachQueryablePrimitive(QueryCenter - QueryExtent, QueryCenter + QueryExtent, Params, nullptr,
	                          [&](const UPrimitiveComponent& Primitive, const FShape& Shape)
	                          {
		                          if (bStopAtFirst && bFound)
		                          {
			                          return;
		                          }
		                          const ECollisionResponse Response = ResponseOf(Primitive);
		                          if (Response == ECR_Ignore || (bOnlyBlocking && Response != ECR_Block) ||
		                              !Overlaps(*Query, Shape))
		                          {
			                          return;
		                          }
		                          bFound = true;
		                          bBlocked = bBlocked || Response == ECR_Block;
		                          if (OutOverlaps != nullptr)
		                          {
			                          FOverlapResult& Result = OutOverlaps->AddDefaulted_GetRef();
			                          Result.Component = const_cast<UPrimitiveComponent*>(&Primitive);
			                          Result.bBlockingHit = Response == ECR_Block;
		                          }
	                          });
	return OutOverlaps != nullptr ? bBlocked : bFound;
}

bool UWorld::OverlapBlockingTestByChannel(const FVector& Pos, const FQuat& Rot,
                                          ECollisionChannel TraceChannel,
                                          const FCollisionShape& CollisionShape,
                                          const FCollisionQueryParams& Params,
                                          const FCollisionResponseParams& ResponseParam) const
{
	return OverlapQuery(nullptr, Pos, Rot, CollisionShape, Params, ByChannel(TraceChannel, ResponseParam),
	                    true, true);
}

bool UWorld::OverlapAnyTestByChannel(const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel,
                                     const FCollisionShape& CollisionShape,
                                     const FCollisionQueryParams& Params,
                                     const FCollisionResponseParams& ResponseParam) const
{
	return OverlapQuery(nullptr, Pos, Rot, CollisionShape, Params, ByChannel(TraceChannel, ResponseParam),
	                    true, false);
}

bool UWorld::OverlapMultiByChannel(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot,
                                   ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape,
                                   const FCollisionQueryParams& Params,
                                   const FCollisionResponseParams& ResponseParam) const
{
	return OverlapQuery(&OutOverlaps, Pos, Rot, CollisionShape, Params,
	                    ByChannel(TraceChannel, ResponseParam), false, false);
}

bool UWorld::OverlapAnyTestByObjectType(const FVector& Pos, const FQuat& Rot,
                                        const FCollisionObjectQueryParams& ObjectQueryParams,
                                        const FCollisionShape& CollisionShape,
                                        const FCollisionQueryParams& Params) const
{
	return OverlapQuery(nullptr, Pos, Rot, CollisionShape, Params, ByObjectType(ObjectQueryParams), true,
	                    false);
}

bool UWorld::OverlapMultiByObjectType(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos,
                                      const FQuat& Rot, const FCollisionObjectQueryParams& ObjectQueryParams,
                                      const FCollisionShape& CollisionShape,
                                      const FCollisionQueryParams& Params) const
{
	OverlapQuery(&OutOverlaps, Pos, Rot, CollisionShape, Params, ByObjectType(ObjectQueryParams), false,
	             false);
	return OutOverlaps.Num() > 0;
}

namespace
{
// The root primitive that speaks for an actor's collision, or null.
const UPrimitiveComponent* CollidingRoot(const AActor* Actor)
{
	const UPrimitiveComponent* Root =
	    Actor != nullptr ? Cast<UPrimitiveComponent>(Actor->GetRootComponent()) : nullptr;
	return Root != nullptr && Root->IsRegistered() && Root->IsQueryCollisionEnabled() ? Root : nullptr;
}
} // namespace

bool UWorld::EncroachingBlockingGeometry(const AActor* TestActor, const FVector& TestLocation,
                                         const FRotator& TestRotation, FVector* ProposedAdjustment) const
{
	if (ProposedAdjustment != nullptr)
	{
		*ProposedAdjustment = FVector::ZeroVector;
	}
	const UPrimitiveComponent* Root = CollidingRoot(TestActor);
	FShape Shape;
	if (Root == nullptr ||
	    !Root->GetCollisionShapeAt(FTransform(TestRotation, TestLocation, Root->GetComponentScale()), Shape))
	{
		return false;
	}
	bool bEncroaching = false;
	FVector Center;
	FVector Extent;
	GetBounds(Shape, Center, Extent);
	ForEachQueryablePrimitive(
	    Center - Extent, Center + Extent, FCollisionQueryParams::DefaultQueryParam, TestActor,
	    [&](const UPrimitiveComponent& Other, const FShape& OtherShape)
	    {
		    if (!bEncroaching && UPrimitiveComponent::GetMutualResponse(*Root, Other) == ECR_Block &&
		        Overlaps(Shape, OtherShape))
		    {
			    bEncroaching = true;
		    }
	    });
	return bEncroaching;
}

bool UWorld::FindTeleportSpot(const AActor* TestActor, FVector& TestLocation,
                              const FRotator& TestRotation) const
{
	if (!EncroachingBlockingGeometry(TestActor, TestLocation, TestRotation))
	{
		return true;
	}
	const UPrimitiveComponent* Root = CollidingRoot(TestActor);
	FShape Shape;
	if (Root == nullptr || !Root->GetWorldCollisionShape(Shape))
	{
		return false;
	}
	FVector Center;
	FVector Extent;
	GetBounds(Shape, Center, Extent);
	const double Radius = std::min(Extent.X, Extent.Y);
	const FVector Nudges[] = {
	    {0, 0, Radius * 0.5},  {0, 0, Radius},       {Radius * 0.5, 0, 0},
	    {-Radius * 0.5, 0, 0}, {0, Radius * 0.5, 0}, {0, -Radius * 0.5, 0},
	};
	for (const FVector& Nudge : Nudges)
	{
		if (!EncroachingBlockingGeometry(TestActor, TestLocation + Nudge, TestRotation))
		{
			TestLocation = TestLocation + Nudge;
			return true;
		}
	}
	return false;
}

void UWorld::BeginMoveGather(const UPrimitiveComponent& Component, double ReachBelow) const
{
	FMoveLane& Lane = ActiveLane();
	FMoveGather& MoveGather = Lane.MoveGather;
	if (MoveGather.Component != nullptr)
	{
		return;
	}
	MoveGather.Component = &Component;
	MoveGather.ReachBelow = std::max(0.0, ReachBelow);
	MoveGather.bGathered = false;
	MoveGather.Candidates.clear();
	// The mover's own moves (its own components are never what it meets) leave
	// what was gathered true.
	Lane.Index.ExemptOwner = Component.GetOwner();
}

void UWorld::EndMoveGather(const UPrimitiveComponent& Component) const
{
	FMoveLane& Lane = ActiveLane();
	FMoveGather& MoveGather = Lane.MoveGather;
	if (MoveGather.Component != &Component)
	{
		return;
	}
	MoveGather.Component = nullptr;
	MoveGather.bGathered = false;
	MoveGather.Candidates.clear();
	Lane.Index.ExemptOwner = nullptr;
}

bool UWorld::SweepComponent(const UPrimitiveComponent& Component, const FVector& Start, FVector& InOutEnd,
                            const FQuat& Rotation, FHitResult* OutHit) const
{
	if (!Component.IsRegistered() || !Component.IsQueryCollisionEnabled())
	{
		return false;
	}
	const FVector End = InOutEnd;
	const FVector Scale = Component.GetComponentScale();
	const AActor* Owner = Component.GetOwner();
	// What the whole move may meet, found once: the shape's bounds at the start
	// and at the end hold every place between.
	// A sweep from where a component attached to nothing stands, as it
	// stands (a character's step and its floor check), starts from the shape
	// its entry in the index holds: the same shape, made at the same transform.
	// (Else made as the smallest kind: the shape asked for replaces it.)
	const FShape* Kept =
	    Component.GetAttachParent() == nullptr ? CollisionIndex->KeptShape(&Component) : nullptr;
	FShape StartShape{FSphere{}};
	if (Kept != nullptr && SameBits(Start, Component.GetRelativeLocation()) &&
	    SameBits(Rotation, Component.GetComponentQuat()))
	{
		StartShape = *Kept;
	}
	else if (!Component.GetCollisionShapeAt(FTransform(Rotation, Start, Scale), StartShape))
	{
		return false;
	}
	// A shape centred on the component's place (a box, sphere or capsule) is the
	// start's shape moved, with the same extent; any other is made anew at each
	// place.
	const bool bCentred = std::visit([&](const auto& Each) { return Each.Center == Start; }, StartShape);
	FVector StartCenter;
	FVector StartExtent;
	FVector EndCenter;
	FVector EndExtent;
	GetBounds(StartShape, StartCenter, StartExtent);
	if (bCentred)
	{
		EndCenter = End;
		EndExtent = StartExtent;
	}
	else if (FShape EndShape{FSphere{}};
	         Component.GetCollisionShapeAt(FTransform(Rotation, End, Scale), EndShape))
	{
		GetBounds(EndShape, EndCenter, EndExtent);
	}
	else
	{
		return false;
	}
	FMoveLane& Lane = ActiveLane();
	FMoveGather& MoveGather = Lane.MoveGather;
	std::vector<FCollisionCandidate> Found = std::move(Lane.SweepScratch);
	const FVector SweptLower = LowerCorner(StartCenter - StartExtent, EndCenter - EndExtent);
	const FVector SweptUpper = UpperCorner(StartCenter + StartExtent, EndCenter + EndExtent);
	// A sweep of the move in progress uses what its first sweep gathered when
	// it stays within it and nothing of another actor changed since; the first
	// gathers for the rest, reaching down (and a unit further each way, so that
	// a floor check from where the move ends stays within it whatever the
	// rounding) below its path.
	const std::vector<FCollisionCandidate>* Source = &Found;
	const bool bOfMove = MoveGather.Component == &Component;
	if (bOfMove && MoveGather.bGathered && MoveGather.Changes == Lane.Index.Changes &&
	    SweptLower.X >= MoveGather.Lower.X && SweptLower.Y >= MoveGather.Lower.Y &&
	    SweptLower.Z >= MoveGather.Lower.Z && SweptUpper.X <= MoveGather.Upper.X &&
	    SweptUpper.Y <= MoveGather.Upper.Y && SweptUpper.Z <= MoveGather.Upper.Z)
	{
		Source = &MoveGather.Candidates;
	}
	else if (bOfMove && !MoveGather.bGathered)
	{
		constexpr double Margin = 1.0;
		MoveGather.Lower = SweptLower - FVector(Margin, Margin, Margin + MoveGather.ReachBelow);
		MoveGather.Upper = SweptUpper + FVector(Margin, Margin, Margin);
		GatherQueryablePrimitives(MoveGather.Lower, MoveGather.Upper,
		                          FCollisionQueryParams::DefaultQueryParam, Owner, MoveGather.Candidates);
		MoveGather.Changes = Lane.Index.Changes;
		MoveGather.bGathered = true;
		Source = &MoveGather.Candidates;
	}
	else
	{
		GatherQueryablePrimitives(SweptLower, SweptUpper, FCollisionQueryParams::DefaultQueryParam, Owner,
		                          Found);
	}
	// Kept from sweep to sweep (sweeps do not nest; each thread has its own).
	thread_local std::vector<FObstacle> Obstacles;
	Obstacles.clear();
	for (const FCollisionCandidate& Other : *Source)
	{
		if (UPrimitiveComponent::GetMutualResponse(Component, *Other.Primitive) == ECR_Block)
		{
			const FVector& Lower = Other.Lower;
			const FVector& Upper = Other.Upper;
			// What stays clear of the whole move's bounds meets no place of it.
			if (Upper.X < SweptLower.X || Upper.Y < SweptLower.Y || Upper.Z < SweptLower.Z ||
			    Lower.X > SweptUpper.X || Lower.Y > SweptUpper.Y || Lower.Z > SweptUpper.Z)
			{
				continue;
			}
			Obstacles.push_back({Other.Primitive, Other.Shape, Lower, Upper});
		}
	}
	Lane.SweepScratch = std::move(Found);
	// Nothing in the way (a walk across open ground keeps clear of the ground's bounds).
	if (Obstacles.empty())
	{
		return false;
	}
	const UPrimitiveComponent* Blocker = nullptr;
	auto BlockedAt = [&](const FVector& Where)
	{
		FShape Shape = StartShape;
		if (bCentred)
		{
			std::visit([&](auto& Each) { Each.Center = Where; }, Shape);
		}
		else if (!Component.GetCollisionShapeAt(FTransform(Rotation, Where, Scale), Shape))
		{
			return false;
		}
		Blocker = nullptr;
		// The start's bounds moved along with it (or the new shape's own).
		FVector Center = Where;
		FVector Extent = StartExtent;
		if (!bCentred)
		{
			GetBounds(Shape, Center, Extent);
		}
		const FVector Lower = Center - Extent;
		const FVector Upper = Center + Extent;
		for (const FObstacle& Obstacle : Obstacles)
		{
			if (Upper.X < Obstacle.Lower.X || Upper.Y < Obstacle.Lower.Y || Upper.Z < Obstacle.Lower.Z ||
			    Lower.X > Obstacle.Upper.X || Lower.Y > Obstacle.Upper.Y || Lower.Z > Obstacle.Upper.Z)
			{
				continue;
			}
			if (Overlaps(Shape, Obstacle.Shape))
			{
				Blocker = Obstacle.Primitive;
				break;
			}
		}
		return Blocker != nullptr;
	};
	if ((End - Start).IsNearlyZero())
	{
		return false;
	}
	// A move straight up or down among level boxes, clear of each: the
	// shape's lowest (highest) point keeps farther than the overlap tolerance
	// from each face, by more than rounding, where it starts and where it stops
	// a little short of the nearest, so it overlaps none there. A sphere or a
	// capsule over a face is nearest the box straight below (above) its end
	// point, and its overlap test measures that distance against its radius
	// less the tolerance, as the contact's distance does.
	const std::optional<FLevelContact> Level = FindLevelContact(StartShape, Start, End, Obstacles);
	const bool bLevelClear = Level && Level->bClear;
	// A shape that starts inside something may move (out of it or further in);
	// sweeps only stop shapes that enter geometry.
	if (!bLevelClear && BlockedAt(Start))
	{
		return false;
	}
	auto Stopped = [&](double Free, const UPrimitiveComponent* By)
	{
		InOutEnd = Start + (End - Start) * Free;
		if (OutHit != nullptr)
		{
			*OutHit = FHitResult(Start, End);
			OutHit->bBlockingHit = true;
			OutHit->Time = static_cast<float>(Free);
			OutHit->Distance = static_cast<float>((End - Start).Size() * Free);
			OutHit->Location = InOutEnd;
			OutHit->ImpactPoint = InOutEnd;
			OutHit->Component = const_cast<UPrimitiveComponent*>(By);
		}
		return true;
	};
	if (Level)
	{
		if (!Level->bStopped)
		{
			return false;
		}
		// Short of the contact by a tenth of the search's precision below,
		// and found free there (else the search decides).
		const double Length = (End - Start).Size();
		const double Free = std::max(0.0, Level->Free - LevelShortfall) / Length;
		if (bLevelClear || !BlockedAt(Start + (End - Start) * Free))
		{
			return Stopped(Free, Obstacles[Level->Index].Primitive);
		}
	}
	const double Step = std::max(1.0, 0.5 * std::min({StartExtent.X, StartExtent.Y, StartExtent.Z}));
	const int32 Steps = std::clamp(static_cast<int32>(std::ceil((End - Start).Size() / Step)), 1, 1024);

	double Free = 0.0;
	double Hit = -1.0;
	for (int32 Index = 1; Index <= Steps; ++Index)
	{
		const double T = static_cast<double>(Index) / Steps;
		if (BlockedAt(Start + (End - Start) * T))
		{
			Hit = T;
			break;
		}
		Free = T;
	}
	if (Hit < 0.0)
	{
		return false;
	}
	// Halved until the free place is within a ten-thousandth of a unit of the
	// blocked one: far finer than any gap the game keeps from what it touches.
	const double Length = (End - Start).Size();
	for (int32 Iteration = 0; Iteration < 30 && (Hit - Free) * Length > 1e-4; ++Iteration)
	{
		const double Mid = 0.5 * (Free + Hit);
		if (BlockedAt(Start + (End - Start) * Mid))
		{
			Hit = Mid;
		}
		else
		{
			Free = Mid;
		}
	}
	BlockedAt(Start + (End - Start) * Hit);
	return Stopped(Free, Blocker);
}
