/*
 * Represents rotations as quaternions and converts them to and from rotator angles. A product
 * applies its right operand first, the reverse of FMatrix. RotateVector and Rotator expect unit
 * length, which GetNormalized restores.
 */
#include "Math/Quat.h"

const FQuat FQuat::Identity(0.0, 0.0, 0.0, 1.0);

FQuat::FQuat(const FRotator& R)
{
	// Whole turns are removed before halving; otherwise 360 degrees would give a half angle of 180
	// and W = -1 instead of 1.
	const double HalfPitch = FMath::DegreesToRadians(std::fmod(R.Pitch, 360.0)) * 0.5;
	const double HalfYaw = FMath::DegreesToRadians(std::fmod(R.Yaw, 360.0)) * 0.5;
	const double HalfRoll = FMath::DegreesToRadians(std::fmod(R.Roll, 360.0)) * 0.5;
	const double SP = std::sin(HalfPitch);
	const double CP = std::cos(HalfPitch);
	const double SY = std::sin(HalfYaw);
	const double CY = std::cos(HalfYaw);
	const double SR = std::sin(HalfRoll);
	const double CR = std::cos(HalfRoll);
	// Products of the half-angle terms combine the three turns: a yaw of 90 alone leaves X and Y
	// zero and makes Z and W about 0.7071.
	X = CR * SP * SY - SR * CP * CY;
	Y = -CR * SP * CY - SR * CP * SY;
	Z = CR * CP * SY - SR * SP * CY;
	W = CR * CP * CY + SR * SP * SY;
}

// Axis must have unit length, or the result is not a unit quaternion.
FQuat::FQuat(const FVector& Axis, double AngleRad)
{
	const double Half = 0.5 * AngleRad;
	const double S = std::sin(Half);
	X = S * Axis.X;
	Y = S * Axis.Y;
	Z = S * Axis.Z;
	W = std::cos(Half);
}

FQuat FQuat::operator*(const FQuat& Q) const
{
	return {W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y, W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
	        W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W, W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z};
}

bool FQuat::Equals(const FQuat& Q, double Tolerance) const
{
	const bool bSame = std::fabs(X - Q.X) <= Tolerance && std::fabs(Y - Q.Y) <= Tolerance &&
	                   std::fabs(Z - Q.Z) <= Tolerance && std::fabs(W - Q.W) <= Tolerance;
	// A quaternion and its negation describe the same rotation, so a match with all signs flipped
	// counts too.
	const bool bNegated = std::fabs(X + Q.X) <= Tolerance && std::fabs(Y + Q.Y) <= Tolerance &&
	                      std::fabs(Z + Q.Z) <= Tolerance && std::fabs(W + Q.W) <= Tolerance;
	return bSame || bNegated;
}

FVector FQuat::RotateVector(const FVector& V) const
{
	const FVector Q(X, Y, Z);
	// Two cross products replace a full quaternion product. For 90 degrees about Z and V =
	// (1,0,0), T is (0,1.414,0); V + T * W is (1,1,0), and the last term (-1,0,0) leaves (0,1,0).
	const FVector T = FVector::CrossProduct(Q, V) * 2.0;
	return V + T * W + FVector::CrossProduct(Q, T);
}

FVector FQuat::UnrotateVector(const FVector& V) const
{
	return Inverse().RotateVector(V);
}

void FQuat::Normalize(double Tolerance)
{
	*this = GetNormalized(Tolerance);
}

FQuat FQuat::GetNormalized(double Tolerance) const
{
	const double SquareSum = SizeSquared();
	// Tolerance is compared with the squared length. A quaternion too short to have a direction
	// becomes Identity, which also avoids dividing by zero.
	if (SquareSum < Tolerance)
	{
		return Identity;
	}
	const double Scale = 1.0 / std::sqrt(SquareSum);
	return {X * Scale, Y * Scale, Z * Scale, W * Scale};
}

FRotator FQuat::Rotator() const
{
	// Equals half the sine of the pitch: a pitch of 30 gives 0.25. It is doubled before the asin
	// below, and its extremes of plus and minus 0.5 mark straight up and down.
	const double SingularityTest = Z * X - W * Y;
	const double YawY = 2.0 * (W * Z + X * Y);
	const double YawX = 1.0 - 2.0 * (Y * Y + Z * Z);
	// Near straight up or down the yaw and roll share one degree of freedom.
	constexpr double SingularityThreshold = 0.4999995;
	FRotator Result;
	Result.Yaw = FMath::RadiansToDegrees(std::atan2(YawY, YawX));
	if (SingularityTest < -SingularityThreshold)
	{
		Result.Pitch = -90.0;
		// Pitch is pinned here, and roll takes what the chosen yaw does not account for.
		Result.Roll = FRotator::NormalizeAxis(-Result.Yaw - 2.0 * FMath::RadiansToDegrees(std::atan2(X, W)));
	}
	else if (SingularityTest > SingularityThreshold)
	{
		Result.Pitch = 90.0;
		Result.Roll = FRotator::NormalizeAxis(Result.Yaw - 2.0 * FMath::RadiansToDegrees(std::atan2(X, W)));
	}
	else
	{
		// Clamping keeps rounding slightly past 1 from making asin return NaN.
		Result.Pitch = FMath::RadiansToDegrees(std::asin(FMath::Clamp(2.0 * SingularityTest, -1.0, 1.0)));
		Result.Roll =
		    FMath::RadiansToDegrees(std::atan2(-2.0 * (W * X + Y * Z), 1.0 - 2.0 * (X * X + Y * Y)));
	}
	return Result;
}

FString FQuat::ToString() const
{
	return FString::Printf(u"X=%.9f Y=%.9f Z=%.9f W=%.9f", X, Y, Z, W);
}
