/*
 * Joins two values in a type that compares, orders and hashes by both, the key first. Structured
 * bindings read the size and element types from the std::tuple_size and std::tuple_element
 * specialisations, then call the free get functions, which hand over to the Get overload for the
 * pair's value category.
 */
#pragma once

// A key and a value, the element of a map. Supports structured bindings.

#include "Templates/TypeHash.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

template <typename KeyType, typename ValueType> struct TPair
{
	KeyType Key{};
	ValueType Value{};

	TPair() = default;

	template <typename K, typename V>
	requires(std::is_constructible_v<KeyType, K&&>&& std::is_constructible_v<ValueType, V&&>)
	    TPair(K&& InKey, V&& InValue)
	    : Key(std::forward<K>(InKey)), Value(std::forward<V>(InValue))
	{
	}

	template <typename K, typename V>
	requires(std::is_constructible_v<KeyType, const K&>&& std::is_constructible_v<ValueType, const V&>)
	    TPair(const TPair<K, V>& Other)
	    : Key(Other.Key), Value(Other.Value)
	{
	}

	bool operator==(const TPair& Other) const { return Key == Other.Key && Value == Other.Value; }
	bool operator<(const TPair& Other) const
	{
		// Needs only operator< of both types: {1, 5} < {1, 7} holds because neither key is less
		// and 5 < 7, while {2, 0} < {1, 9} fails on the keys.
		return Key < Other.Key || (!(Other.Key < Key) && Value < Other.Value);
	}

	template <std::size_t Index> auto& Get() &
	{
		if constexpr (Index == 0)
			return Key;
		else
			return Value;
	}
	template <std::size_t Index> const auto& Get() const&
	{
		if constexpr (Index == 0)
			return Key;
		else
			return Value;
	}
	template <std::size_t Index> auto&& Get() &&
	{
		if constexpr (Index == 0)
			return std::move(Key);
		else
			return std::move(Value);
	}
};

// Taking K and V by value makes arrays decay, so a string literal is deduced as a pointer.
template <typename K, typename V> TPair(K, V) -> TPair<K, V>;

template <typename K, typename V> TPair<std::decay_t<K>, std::decay_t<V>> MakeTuple(K&& Key, V&& Value)
{
	return TPair<std::decay_t<K>, std::decay_t<V>>(std::forward<K>(Key), std::forward<V>(Value));
}

template <typename K, typename V>
requires(UE::Core::Hashable<K>&& UE::Core::Hashable<V>) uint32 GetTypeHash(const TPair<K, V>& Pair)
{
	// HashCombine depends on order, so swapping these arguments would change the hashes.
	return HashCombine(GetTypeHash(Pair.Key), GetTypeHash(Pair.Value));
}

// Found by structured bindings through argument-dependent lookup.
template <std::size_t Index, typename K, typename V> auto& get(TPair<K, V>& Pair)
{
	return Pair.template Get<Index>();
}
template <std::size_t Index, typename K, typename V> const auto& get(const TPair<K, V>& Pair)
{
	return Pair.template Get<Index>();
}
template <std::size_t Index, typename K, typename V> auto&& get(TPair<K, V>&& Pair)
{
	// The named parameter is an lvalue; without std::move the & overload would be chosen and the
	// elements could not be moved out.
	return std::move(Pair).template Get<Index>();
}

template <typename K, typename V> struct std::tuple_size<TPair<K, V>> : std::integral_constant<std::size_t, 2>
{
};
template <typename K, typename V> struct std::tuple_element<0, TPair<K, V>>
{
	using type = K;
};
template <typename K, typename V> struct std::tuple_element<1, TPair<K, V>>
{
	using type = V;
};
