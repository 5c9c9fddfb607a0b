#pragma once

// FMatrix: a 4x4 matrix of doubles in the engine's row-vector convention: a
// point is a row vector multiplied on the left, and rows 0-2 are the X, Y
// and Z axes of the frame. FRotationMatrix builds one from a rotator.

#include "Math/Axis.h"
#include "Math/Rotator.h"

struct FMatrix
{
	double M[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

	static const FMatrix Identity;

	FMatrix() = default;

	FMatrix operator*(const FMatrix& Other) const;
	FVector TransformVector(const FVector& V) const;
	FVector TransformPosition(const FVector& V) const;
	FMatrix GetTransposed() const;
	// The axis row as it stands, and normalised.
	FVector GetScaledAxis(EAxis::Type Axis) const;
	FVector GetUnitAxis(EAxis::Type Axis) const { return GetScaledAxis(Axis).GetSafeNormal(); }
	void GetUnitAxes(FVector& X, FVector& Y, FVector& Z) const;
	FVector GetOrigin() const { return {M[3][0], M[3][1], M[3][2]}; }
	FRotator Rotator() const;
};

struct FRotationMatrix : FMatrix
{
	explicit FRotationMatrix(const FRotator& Rotation);
	// A rotation whose X axis points along XAxis (roll 0).
	static FMatrix MakeFromX(const FVector& XAxis);
};

struct FRotationTranslationMatrix : FMatrix
{
	FRotationTranslationMatrix(const FRotator& Rotation, const FVector& Origin);
};
