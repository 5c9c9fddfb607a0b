/*
 * Does component-wise integer arithmetic on an X, Y pair and converts it to doubles, text or a
 * hash. Sums and scaling stay in int32, so results must fit that range.
 */
#pragma once

// FIntPoint: a 2-D point of int32 (pixel sizes and positions).

#include "Containers/UnrealString.h"
#include "Math/Vector2D.h"

struct FIntPoint
{
	int32 X = 0;
	int32 Y = 0;

	static const FIntPoint ZeroValue;
	static const FIntPoint NoneValue;

	constexpr FIntPoint() = default;
	constexpr FIntPoint(int32 InX, int32 InY) : X(InX), Y(InY) {}
	explicit constexpr FIntPoint(int32 InXY) : X(InXY), Y(InXY) {}

	constexpr FIntPoint operator+(const FIntPoint& P) const { return {X + P.X, Y + P.Y}; }
	constexpr FIntPoint operator-(const FIntPoint& P) const { return {X - P.X, Y - P.Y}; }
	constexpr FIntPoint operator*(int32 Scale) const { return {X * Scale, Y * Scale}; }
	// Division truncates toward zero, so -3 / 2 gives -1; Divisor must not be zero.
	constexpr FIntPoint operator/(int32 Divisor) const { return {X / Divisor, Y / Divisor}; }
	FIntPoint& operator+=(const FIntPoint& P)
	{
		X += P.X;
		Y += P.Y;
		return *this;
	}
	FIntPoint& operator-=(const FIntPoint& P)
	{
		X -= P.X;
		Y -= P.Y;
		return *this;
	}
	constexpr bool operator==(const FIntPoint& P) const { return X == P.X && Y == P.Y; }
	// Index 0 selects X and any other value selects Y.
	int32& operator[](int32 Index) { return Index == 0 ? X : Y; }
	int32 operator[](int32 Index) const { return Index == 0 ? X : Y; }

	constexpr int32 GetMax() const { return X > Y ? X : Y; }
	constexpr int32 GetMin() const { return X < Y ? X : Y; }
	// Widening before multiplying keeps large sizes exact: 50000 squared is 2500000000, beyond
	// int32.
	constexpr int64 SizeSquared() const { return int64(X) * X + int64(Y) * Y; }
	FVector2D ToVector2D() const { return {double(X), double(Y)}; }
	// "X=%d Y=%d"
	FString ToString() const { return FString::Printf(u"X=%d Y=%d", X, Y); }
};

inline uint32 GetTypeHash(const FIntPoint& P)
{
	// Hashes the same two fields operator== compares, so equal points hash equally.
	return HashCombine(GetTypeHash(P.X), GetTypeHash(P.Y));
}
