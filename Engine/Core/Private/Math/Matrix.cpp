/*
 * Implements 4x4 transforms for row vectors: the first three rows hold the axes and the last row
 * the origin. In a product the left matrix therefore applies first. Rotators become matrices
 * through FRotationMatrix, and Rotator recovers the angles from the axes.
 */
#include "Math/Matrix.h"

const FMatrix FMatrix::Identity;

FMatrix FMatrix::operator*(const FMatrix& Other) const
{
	FMatrix Result;
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			double Sum = 0.0;
			for (int32 K = 0; K < 4; ++K)
			{
				Sum += M[Row][K] * Other.M[K][Col];
			}
			Result.M[Row][Col] = Sum;
		}
	}
	return Result;
}

// Multiplies V as a row by the upper 3x3 part, so the origin has no effect; TransformPosition adds
// it afterwards.
FVector FMatrix::TransformVector(const FVector& V) const
{
	return {V.X * M[0][0] + V.Y * M[1][0] + V.Z * M[2][0], V.X * M[0][1] + V.Y * M[1][1] + V.Z * M[2][1],
	        V.X * M[0][2] + V.Y * M[1][2] + V.Z * M[2][2]};
}

FVector FMatrix::TransformPosition(const FVector& V) const
{
	return TransformVector(V) + GetOrigin();
}

// For a pure rotation the transpose is also the inverse; with scale or translation it is not.
FMatrix FMatrix::GetTransposed() const
{
	FMatrix Result;
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			Result.M[Row][Col] = M[Col][Row];
		}
	}
	return Result;
}

// Returns the row as stored, with its scale. An axis other than X, Y or Z gives a zero vector.
FVector FMatrix::GetScaledAxis(EAxis::Type Axis) const
{
	switch (Axis)
	{
	case EAxis::X:
		return {M[0][0], M[0][1], M[0][2]};
	case EAxis::Y:
		return {M[1][0], M[1][1], M[1][2]};
	case EAxis::Z:
		return {M[2][0], M[2][1], M[2][2]};
	default:
		return FVector();
	}
}

void FMatrix::GetUnitAxes(FVector& X, FVector& Y, FVector& Z) const
{
	X = GetUnitAxis(EAxis::X);
	Y = GetUnitAxis(EAxis::Y);
	Z = GetUnitAxis(EAxis::Z);
}

FRotator FMatrix::Rotator() const
{
	const FVector XAxis = GetScaledAxis(EAxis::X);
	const FVector YAxis = GetScaledAxis(EAxis::Y);
	const FVector ZAxis = GetScaledAxis(EAxis::Z);
	// The X axis alone fixes pitch and yaw. If it points exactly straight up, both yaw arguments
	// are zero, yaw becomes 0 and roll takes up the remaining turn.
	FRotator Result(
	    FMath::RadiansToDegrees(std::atan2(XAxis.Z, std::sqrt(XAxis.X * XAxis.X + XAxis.Y * XAxis.Y))),
	    FMath::RadiansToDegrees(std::atan2(XAxis.Y, XAxis.X)), 0.0);
	// Rebuilds the Y axis as it would be with no roll, then measures the real Y and Z axes against
	// it. For a pure roll of 90 it is (0,1,0), Z matches it and Y is perpendicular, so atan2(1, 0)
	// returns 90.
	const FVector SYAxis = FRotationMatrix(Result).GetScaledAxis(EAxis::Y);
	Result.Roll = FMath::RadiansToDegrees(std::atan2(ZAxis | SYAxis, YAxis | SYAxis));
	return Result;
}

FRotationMatrix::FRotationMatrix(const FRotator& Rotation)
{
	const double PitchRad = FMath::DegreesToRadians(Rotation.Pitch);
	const double YawRad = FMath::DegreesToRadians(Rotation.Yaw);
	const double RollRad = FMath::DegreesToRadians(Rotation.Roll);
	const double SP = std::sin(PitchRad);
	const double CP = std::cos(PitchRad);
	const double SY = std::sin(YawRad);
	const double CY = std::cos(YawRad);
	const double SR = std::sin(RollRad);
	const double CR = std::cos(RollRad);

	// Each row is the image of one axis: a yaw of 90 makes this row (0,1,0), and positive pitch
	// raises its Z.
	M[0][0] = CP * CY;
	M[0][1] = CP * SY;
	M[0][2] = SP;
	M[0][3] = 0.0;

	M[1][0] = SR * SP * CY - CR * SY;
	M[1][1] = SR * SP * SY + CR * CY;
	M[1][2] = -SR * CP;
	M[1][3] = 0.0;

	M[2][0] = -(CR * SP * CY + SR * SY);
	M[2][1] = CY * SR - CR * SP * SY;
	M[2][2] = CR * CP;
	M[2][3] = 0.0;

	M[3][0] = 0.0;
	M[3][1] = 0.0;
	M[3][2] = 0.0;
	M[3][3] = 1.0;
}

// Roll is always zero, and a zero XAxis ends up as the identity rotation.
FMatrix FRotationMatrix::MakeFromX(const FVector& XAxis)
{
	return FRotationMatrix(XAxis.GetSafeNormal().Rotation());
}

FRotationTranslationMatrix::FRotationTranslationMatrix(const FRotator& Rotation, const FVector& Origin)
{
	// Must precede the origin writes, since this assignment copies all four rows, including a zero
	// origin.
	static_cast<FMatrix&>(*this) = FRotationMatrix(Rotation);
	M[3][0] = Origin.X;
	M[3][1] = Origin.Y;
	M[3][2] = Origin.Z;
}
