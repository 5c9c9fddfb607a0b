/*
 * Checks scalar maths, vectors, rotators, transforms, colours and boxes against fixed expected
 * values, with no state carried from one test to the next. Tables of cases cover wraparound,
 * saturation and text forms. Other checks compare two routes to one result, such as a quaternion
 * against a matrix or a composed transform against its two steps. Exact equality is used where the
 * inputs give exact results or a type is integral, and a tolerance where trigonometry, roots or
 * decimal fractions bring rounding in.
 */
#include "Math/Box.h"
#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "Math/Matrix.h"
#include "Math/Transform.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The comparison goes through Equals with an absolute tolerance. A failure is reported at the line
// inside this helper, so the two printed vectors are what tells the calls apart.
void ExpectNear(const FVector& Actual, const FVector& Expected, double Tolerance = 1e-9)
{
	EXPECT_TRUE(Actual.Equals(Expected, Tolerance))
	    << Actual.ToString().ToUtf8() << " vs " << Expected.ToString().ToUtf8();
}
} // namespace

TEST(MathRounding, HalvesRoundUp)
{
	struct FCase
	{
		double Value;
		int32 Round;
		int32 Floor;
		int32 Ceil;
		int32 Trunc;
	};
	// Round behaves as floor(x + 0.5), so a half goes towards plus infinity: -2.5 + 0.5 = -2.0
	// gives -2, not -3. Values outside int32, such as 3e10, saturate at the nearest limit in all
	// four conversions.
	const FCase Cases[] = {
	    {2.5, 3, 2, 3, 2},
	    {-2.5, -2, -3, -2, -2},
	    {0.5, 1, 0, 1, 0},
	    {-0.5, 0, -1, 0, 0},
	    {1.49, 1, 1, 2, 1},
	    {-1.51, -2, -2, -1, -1},
	    {0.0, 0, 0, 0, 0},
	    {7.0, 7, 7, 7, 7},
	    {3e10, MAX_int32, MAX_int32, MAX_int32, MAX_int32},
	    {-3e10, MIN_int32, MIN_int32, MIN_int32, MIN_int32},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FMath::RoundToInt(Case.Value), Case.Round) << Case.Value;
		EXPECT_EQ(FMath::FloorToInt(Case.Value), Case.Floor) << Case.Value;
		EXPECT_EQ(FMath::CeilToInt(Case.Value), Case.Ceil) << Case.Value;
		EXPECT_EQ(FMath::TruncToInt(Case.Value), Case.Trunc) << Case.Value;
	}
	const double NaN = std::numeric_limits<double>::quiet_NaN();
	// NaN has no nearest limit to saturate to, so it converts to 0.
	EXPECT_EQ(FMath::RoundToInt(NaN), 0);
	EXPECT_EQ(FMath::TruncToInt64(1e30), MAX_int64);
	// Single precision: the sum 0.49999997f + 0.5f rounds to 1 in float.
	EXPECT_EQ(FMath::RoundToInt(0.49999997f), 1);
	// In double the sum stays just below 1, about 0.99999997, so the same decimal rounds down
	// here.
	EXPECT_EQ(FMath::RoundToInt(0.49999997), 0);
	// These variants differ from RoundToInt just in how they settle a tie, and they return a
	// floating value. The even form sends 3.5 up to 4 and 2.5 down to 2.
	EXPECT_EQ(FMath::RoundHalfFromZero(-2.5), -3.0);
	EXPECT_EQ(FMath::RoundHalfToZero(-2.5), -2.0);
	EXPECT_EQ(FMath::RoundHalfToZero(2.5), 2.0);
	EXPECT_EQ(FMath::RoundHalfToEven(3.5), 4.0);
	EXPECT_EQ(FMath::RoundHalfToEven(2.5), 2.0);
}

TEST(MathScalar, FmodClampAndFriends)
{
	EXPECT_EQ(FMath::Fmod(7.5, 2.0), 1.5);
	EXPECT_EQ(FMath::Fmod(-7.5, 2.0), -1.5); // the sign of the dividend
	EXPECT_EQ(FMath::Fmod(7.5, -2.0), 1.5);
	// A zero divisor yields 0 here, where std::fmod would yield NaN.
	EXPECT_EQ(FMath::Fmod(5.0, 0.0), 0.0);
	EXPECT_EQ(FMath::Clamp(5, 0, 3), 3);
	EXPECT_EQ(FMath::Clamp(-1.5, 0.0, 3.0), 0.0);
	EXPECT_EQ(FMath::Max(2, 7), 7);
	EXPECT_EQ(FMath::Abs(-3), 3);
	EXPECT_TRUE(FMath::IsNaN(std::nan("")));
	EXPECT_FALSE(FMath::IsFinite(std::numeric_limits<double>::infinity()));
	EXPECT_TRUE(FMath::IsNearlyEqual(1.0, 1.0 + 1e-9));
	EXPECT_FALSE(FMath::IsNearlyEqual(1.0, 1.1, 0.05));
	EXPECT_TRUE(FMath::IsNearlyZero(1e-9));
	EXPECT_EQ(FMath::Lerp(10.0, 20.0, 0.25), 12.5);
	EXPECT_NEAR(FMath::DegreesToRadians(180.0), UE_PI, 1e-15);
	EXPECT_NEAR(FMath::RadiansToDegrees(UE_PI / 2), 90.0, 1e-12);
	// The step is the distance times delta time times speed: 10 * 0.1 * 5 = 5. A speed of zero
	// jumps straight to the target instead of standing still.
	EXPECT_EQ(FMath::FInterpTo(0.0f, 10.0f, 0.1f, 5.0f), 5.0f);
	EXPECT_EQ(FMath::FInterpTo(0.0f, 10.0f, 0.1f, 0.0f), 10.0f);
	// 15 lies past the input range 0 to 10, so the result stops at the output end, 200, instead of
	// running on to 250.
	EXPECT_EQ(FMath::GetMappedRangeValueClamped(0.0, 10.0, 100.0, 200.0, 15.0), 200.0);
}

TEST(Vector, SafeNormalTolerance)
{
	// The squared size decides: below the tolerance the result is zero.
	const FVector Tiny(1e-5, 0.0, 0.0); // squared 1e-10
	// The default tolerance is larger than 1e-10, so this vector counts as zero; passing 1e-12 on
	// the next check lets the same vector normalise.
	EXPECT_EQ(Tiny.GetSafeNormal(), FVector::ZeroVector);
	ExpectNear(Tiny.GetSafeNormal(1e-12), FVector(1, 0, 0));
	const FVector AtTolerance(1e-4, 0.0, 0.0); // squared 1e-8
	// A squared size right at the tolerance still normalises; the cut is meant for smaller ones.
	ExpectNear(AtTolerance.GetSafeNormal(1e-8), FVector(1, 0, 0));
	ExpectNear(FVector(3, 4, 0).GetSafeNormal(), FVector(0.6, 0.8, 0));
	// The ground-plane form ignores height.
	EXPECT_EQ(FVector(0, 0, 5).GetSafeNormal2D(), FVector::ZeroVector);
	ExpectNear(FVector(0, 2, 5).GetSafeNormal2D(), FVector(0, 1, 0));
	FVector ToNormalise(0, 0, 0);
	// The in-place form reports a vector too short to normalise through its return value.
	EXPECT_FALSE(ToNormalise.Normalize());
}

TEST(Vector, SizesDistancesAndProducts)
{
	const FVector A(1, 2, 3);
	// B - A is (3, 4, 12), so the squared distance is 9 + 16 + 144 = 169 and the distance 13.
	// Without Z it is 9 + 16 = 25 and 5, which keeps every expected value a whole number.
	const FVector B(4, 6, 15);
	EXPECT_EQ(FVector::Dist(A, B), 13.0);
	EXPECT_EQ(FVector::DistSquared(A, B), 169.0);
	EXPECT_EQ(FVector::Dist2D(A, B), 5.0);
	EXPECT_EQ(FVector::DistSquared2D(A, B), 25.0);
	EXPECT_EQ((B - A).Size2D(), 5.0);
	EXPECT_EQ(A | B, 4.0 + 12.0 + 45.0);
	// The operator | is the dot product and ^ the cross product. Forward cross right gives up,
	// which fixes the handedness the rotation checks rely on.
	EXPECT_EQ(FVector::ForwardVector ^ FVector::RightVector, FVector::UpVector);
	EXPECT_EQ(A * 2.0, FVector(2, 4, 6));
	EXPECT_EQ(-A, FVector(-1, -2, -3));
	EXPECT_TRUE(FVector(1, -2.5, 1000).ToString().Equals(u"X=1.000 Y=-2.500 Z=1000.000"));
	FVector Parsed;
	EXPECT_TRUE(Parsed.InitFromString(u"X=1.500 Y=-2.000 Z=3.250"));
	EXPECT_EQ(Parsed, FVector(1.5, -2.0, 3.25));
	EXPECT_FALSE(Parsed.InitFromString(u"nonsense"));
	EXPECT_EQ(FVector2D(3, 4).Size(), 5.0);
	EXPECT_EQ(FVector2D(0, 0).GetSafeNormal(), FVector2D::ZeroVector);
	// Sixteen spots of 22.5 degrees about Z come back to the start.
	FVector Spot(100, 0, 0);
	for (int32 Step = 0; Step < 16; ++Step)
	{
		Spot = Spot.RotateAngleAxis(22.5, FVector::UpVector);
	}
	// The tolerance absorbs the rounding gathered over sixteen rotations. The full turn can't show
	// the direction, so the next check does: a positive angle takes +X towards +Y.
	ExpectNear(Spot, FVector(100, 0, 0), 1e-9);
	ExpectNear(FVector(100, 0, 0).RotateAngleAxis(90.0, FVector::UpVector), FVector(0, 100, 0), 1e-9);
}

TEST(Rotator, NormalisationRanges)
{
	struct FCase
	{
		double Angle;
		double Normalized;
		double Clamped;
	};
	// NormalizeAxis maps to above -180 up to and including 180, so -180 becomes 180. ClampAxis
	// maps to 0 up to but not including 360. For example -721 + 720 = -1, which the second form
	// turns into 359.
	const FCase Cases[] = {
	    {0.0, 0.0, 0.0},        {180.0, 180.0, 180.0},  {-180.0, 180.0, 180.0},
	    {190.0, -170.0, 190.0}, {-190.0, 170.0, 170.0}, {360.0, 0.0, 0.0},
	    {540.0, 180.0, 180.0},  {-721.0, -1.0, 359.0},  {359.5, -0.5, 359.5},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_DOUBLE_EQ(FRotator::NormalizeAxis(Case.Angle), Case.Normalized) << Case.Angle;
		EXPECT_DOUBLE_EQ(FRotator::ClampAxis(Case.Angle), Case.Clamped) << Case.Angle;
	}
	// Each axis wraps on its own: pitch 270 - 360 = -90 and yaw -200 + 360 = 160.
	const FRotator Look = FRotator(270.0, -200.0, 30.0).GetNormalized();
	EXPECT_DOUBLE_EQ(Look.Pitch, -90.0);
	EXPECT_DOUBLE_EQ(Look.Yaw, 160.0);
	// The two yaws are a full turn apart, so Equals has to compare the wrapped angles and not the
	// raw numbers.
	EXPECT_TRUE(FRotator(0, 359.99999, 0).Equals(FRotator(0, -0.00001, 0), 1e-4));
}

TEST(Rotator, DirectionsAgreeAcrossForms)
{
	// The constructor takes pitch, yaw, roll in degrees. Yaw 90 turns +X to +Y, and pitch 90
	// raises it to +Z.
	ExpectNear(FRotator(0, 90, 0).Vector(), FVector(0, 1, 0), 1e-12);
	ExpectNear(FRotator(90, 0, 0).Vector(), FVector(0, 0, 1), 1e-12);
	ExpectNear(FRotationMatrix(FRotator(0, 90, 0)).GetUnitAxis(EAxis::X), FVector(0, 1, 0), 1e-12);
	ExpectNear(FRotationMatrix(FRotator(0, 90, 0)).GetUnitAxis(EAxis::Y), FVector(-1, 0, 0), 1e-12);
	EXPECT_NEAR(FVector(0, 5, 0).Rotation().Yaw, 90.0, 1e-12);
	EXPECT_NEAR(FVector(1, 0, 1).Rotation().Pitch, 45.0, 1e-12);

	// The pitches stay short of 90 either way. At exactly 90, yaw and roll no longer have a unique
	// split, and comparing angles after a round trip would mean nothing.
	const FRotator Rotations[] = {FRotator(10, 20, 30), FRotator(-45, 170, -60), FRotator(80, -100, 5),
	                              FRotator(0, 0, 90)};
	const FVector Point(3, -4, 5);
	for (const FRotator& Rotation : Rotations)
	{
		const FQuat Quat(Rotation);
		ExpectNear(Quat.RotateVector(Point), FRotationMatrix(Rotation).TransformVector(Point), 1e-9);
		ExpectNear(Quat.UnrotateVector(Quat.RotateVector(Point)), Point, 1e-9);
		EXPECT_TRUE(Quat.Rotator().Equals(Rotation, 1e-6)) << Quat.Rotator().ToString().ToUtf8();
		EXPECT_TRUE(FRotationMatrix(Rotation).Rotator().Equals(Rotation, 1e-6));
		ExpectNear(Rotation.UnrotateVector(Rotation.RotateVector(Point)), Point, 1e-9);
	}
	// A product rotates by the right-hand operand first.
	const FQuat Yaw(FRotator(0, 90, 0));
	// These two rotations tell the orders apart: pitch first sends X to Z, which yaw leaves alone,
	// while yaw first would send X to Y, which pitch leaves alone.
	const FQuat Pitch(FRotator(90, 0, 0));
	ExpectNear((Yaw * Pitch).RotateVector(FVector(1, 0, 0)),
	           Yaw.RotateVector(Pitch.RotateVector(FVector(1, 0, 0))), 1e-12);
}

TEST(Transform, ComposeAndInvert)
{
	const FTransform Parent(FRotator(0, 90, 0), FVector(100, 0, 0), FVector(2.0));
	const FTransform Child(FRotator(0, 0, 0), FVector(10, 0, 0));
	const FVector Local(1, 2, 3);
	// Child then parent.
	const FTransform World = Child * Parent;
	// Traced with the numbers: the child moves (1, 2, 3) to (11, 2, 3), the parent scales it to
	// (22, 4, 6), turns it to (-4, 22, 6) and moves it to (96, 22, 6).
	ExpectNear(World.TransformPosition(Local), Parent.TransformPosition(Child.TransformPosition(Local)),
	           1e-9);
	// Scale applies first, then rotation, then translation: 10 becomes 20 along X, turns onto Y,
	// and 100 is added on X.
	ExpectNear(Parent.TransformPosition(FVector(10, 0, 0)), FVector(100, 20, 0), 1e-9);
	ExpectNear(Parent.InverseTransformPosition(Parent.TransformPosition(Local)), Local, 1e-9);
	EXPECT_TRUE(FTransform::Identity.Equals(FTransform()));
}

TEST(Colour, SRGBDecodingMatchesTheEngineCurve)
{
	struct FCase
	{
		const TCHAR* Hex;
		FLinearColor Linear;
	};
	// The leading # is optional, and six digits imply full alpha. Alpha is not put through the
	// sRGB curve: 0x80 becomes plain 128 / 255.
	const FCase Cases[] = {
	    {u"#38bdf8", FLinearColor(0.039546236f, 0.50888133f, 0.9386857f, 1.0f)},
	    {u"#a9a7a1", FLinearColor(0.39675522f, 0.38642943f, 0.35640013f, 1.0f)},
	    {u"E8E6E1", FLinearColor(0.8070f, 0.7913f, 0.7529f, 1.0f)},
	    {u"#000000", FLinearColor(0.0f, 0.0f, 0.0f, 1.0f)},
	    {u"#FFFFFF80", FLinearColor(1.0f, 1.0f, 1.0f, 128.0f / 255.0f)},
	};
	for (const FCase& Case : Cases)
	{
		FColor Color;
		// ASSERT ends the test at a failed parse, before Color is read.
		ASSERT_TRUE(FColor::TryParseHex(Case.Hex, Color)) << FString(Case.Hex).ToUtf8();
		const FLinearColor Linear(Color);
		EXPECT_TRUE(Linear.Equals(Case.Linear, 1e-4f))
		    << FString(Case.Hex).ToUtf8() << " " << Linear.ToString().ToUtf8();
	}
	EXPECT_EQ(FColor::FromHex(u"#FFD100"), FColor(255, 209, 0));
	// Three digits are doubled one by one: f0a means FF 00 AA. A wrong digit count or a character
	// that is not hex gives Transparent.
	EXPECT_EQ(FColor::FromHex(u"f0a"), FColor(255, 0, 170));
	EXPECT_EQ(FColor::FromHex(u"#12345"), FColor::Transparent);
	EXPECT_EQ(FColor::FromHex(u"#GG0000"), FColor::Transparent);
	EXPECT_TRUE(FColor(255, 26, 26).ToHex().Equals(u"FF1A1AFF"));
}

TEST(Colour, EveryByteSurvivesTheRoundTrip)
{
	// The counter is wider than the byte it feeds, since a uint8 would wrap from 255 to 0 and
	// never end the loop.
	for (int32 Value = 0; Value < 256; ++Value)
	{
		const uint8 Byte = static_cast<uint8>(Value);
		const FColor Original(Byte, Byte, Byte, Byte);
		EXPECT_EQ(FLinearColor(Original).ToFColor(true), Original) << Value;
	}
	// Channels are clamped to 0 to 1 first, then 0.5 * 255 = 127.5 is cut down to 127.
	// QuantizeRound below takes the same 127.5 to 128.
	EXPECT_EQ(FLinearColor(2.0f, -1.0f, 0.5f, 1.0f).ToFColor(false), FColor(255, 0, 127, 255));
	EXPECT_EQ(FLinearColor(0.5f, 0.5f, 0.5f, 1.0f).QuantizeRound(), FColor(128, 128, 128, 255));
}

TEST(Box, GrowAndTest)
{
	// A new box is empty, not a point at the origin: the first point added sets both corners. Were
	// the origin included, Min.Y would come out as 0 instead of 1.
	FBox Box;
	EXPECT_FALSE(Box.IsValid);
	Box += FVector(1, 1, 1);
	Box += FVector(-1, 3, 0);
	EXPECT_TRUE(Box.IsValid);
	EXPECT_EQ(Box.Min, FVector(-1, 1, 0));
	EXPECT_EQ(Box.Max, FVector(1, 3, 1));
	EXPECT_TRUE(Box.IsInside(FVector(0, 2, 0.5)));
	// IsInside leaves out the faces, and X = 1 lies on Max.X; IsInsideOrOn takes them in.
	EXPECT_FALSE(Box.IsInside(FVector(1, 2, 0.5)));
	EXPECT_TRUE(Box.IsInsideOrOn(FVector(1, 2, 0.5)));
	// BuildAABB takes a centre and a half size, and GetExtent returns that half size.
	EXPECT_EQ(FBox::BuildAABB(FVector(0), FVector(2)).GetExtent(), FVector(2));
	EXPECT_EQ(FIntPoint(3, 4) + FIntPoint(1, 1), FIntPoint(4, 5));
}
