/*
 * Wraps std::optional so that reading an absent value trips an engine check. The dereferencing
 * operators go through GetValue and share its check, while Get and GetPtrOrNull test IsSet
 * themselves and accept an unset optional. Equality and GetTypeHash agree, so optionals can serve
 * as hashed keys.
 */
#pragma once

// TOptional: a value that may be absent, over std::optional.

#include "Misc/AssertionMacros.h"
#include "Templates/TypeHash.h"

#include <optional>
#include <utility>

struct FNullOpt
{
	// The int parameter leaves the type without a default constructor, so empty braces cannot
	// produce a FNullOpt.
	explicit constexpr FNullOpt(int) {}
};
inline constexpr FNullOpt NullOpt{0};

template <typename OptionalType> class TOptional
{
public:
	using ElementType = OptionalType;

	TOptional() = default;
	// Implicit, so assigning NullOpt builds an unset temporary and moves it in, which clears the
	// target.
	TOptional(FNullOpt) {}
	TOptional(const OptionalType& InValue) : Value(InValue) {}
	TOptional(OptionalType&& InValue) : Value(std::move(InValue)) {}
	template <typename... ArgTypes>
	explicit TOptional(std::in_place_t, ArgTypes&&... Args)
	    : Value(std::in_place, std::forward<ArgTypes>(Args)...)
	{
	}

	TOptional& operator=(const OptionalType& InValue)
	{
		Value = InValue;
		return *this;
	}
	TOptional& operator=(OptionalType&& InValue)
	{
		Value = std::move(InValue);
		return *this;
	}

	bool IsSet() const { return Value.has_value(); }
	// Tests presence, not the value: an optional holding 0 or false still converts to true.
	explicit operator bool() const { return Value.has_value(); }

	// The value; the optional must be set.
	OptionalType& GetValue()
	{
		UE_CORE_CHECKF(IsSet(), "TOptional read while unset");
		return *Value;
	}
	const OptionalType& GetValue() const
	{
		UE_CORE_CHECKF(IsSet(), "TOptional read while unset");
		return *Value;
	}
	OptionalType* operator->() { return &GetValue(); }
	const OptionalType* operator->() const { return &GetValue(); }
	OptionalType& operator*() { return GetValue(); }
	const OptionalType& operator*() const { return GetValue(); }

	// The value, or DefaultValue when unset.
	const OptionalType& Get(const OptionalType& DefaultValue) const
	{
		// Returns a reference, so a temporary DefaultValue must not be used beyond the calling
		// expression.
		return IsSet() ? *Value : DefaultValue;
	}
	OptionalType* GetPtrOrNull() { return IsSet() ? &*Value : nullptr; }
	const OptionalType* GetPtrOrNull() const { return IsSet() ? &*Value : nullptr; }

	void Reset() { Value.reset(); }
	template <typename... ArgTypes> OptionalType& Emplace(ArgTypes&&... Args)
	{
		// Any held value is destroyed before the new one is built, so Args must not refer into it.
		return Value.emplace(std::forward<ArgTypes>(Args)...);
	}

	bool operator==(const TOptional& Other) const { return Value == Other.Value; }

private:
	std::optional<OptionalType> Value;
};

template <typename T> TOptional<T> MakeOptional(T Value)
{
	return TOptional<T>(std::move(Value));
}

template <typename T>
requires UE::Core::Hashable<T> uint32 GetTypeHash(const TOptional<T>& Optional)
{
	// Unset hashes to 0, which a set value may share; equality still tells them apart.
	return Optional.IsSet() ? GetTypeHash(Optional.GetValue()) : 0;
}
