#pragma once

// A figure dressed from part meshes and materials as a body assembler dresses
// one, and the report of what it wears, shared by the tests and the program
// that the tests run as a second process (TestPeer/MediaDressPeer.cpp).

#include "Containers/UnrealString.h"

class AActor;
class AMediaTestFigure;
class UWorld;

namespace MediaDress
{
// The fixture content the dressing loads, to be mounted at "/Game/".
FString FixtureContentDir();
// Wears the body and face parts on Figure: meshes, the face following the
// body, morphs, material parameters (scalar, vector, texture), a scale and the
// idle clip. False, with OutError, when an asset does not load.
bool DressFigure(AMediaTestFigure& Figure, FString& OutError);
// What Actor wears, one line per fact, its skeletal mesh components in order:
// mesh, leader, morph weights, each slot's material chain (a run-time
// instance written "dynamic") with every parameter its base material declares,
// relative scale, and the animation played. Nothing in it depends on what the
// process made or loaded before (object numbers, addresses).
FString DescribeWornBody(const AActor& Actor);
// Work that leaves its traces in the process first: other assets loaded
// before the body's, other figures and run-time material instances made.
void WarmUpProcess(UWorld& World);
} // namespace MediaDress
