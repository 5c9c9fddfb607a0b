#pragma once

// How a set or map finds the key of an element, compares keys and hashes
// them. A custom policy (for example case-insensitive string keys) derives
// from BaseKeyFuncs and provides:
//   static KeyInitType GetSetKey(ElementInitType Element);
//   static bool Matches(KeyInitType A, KeyInitType B);
//   static uint32 GetKeyHash(KeyInitType Key);
// Matches and GetKeyHash must agree: keys that match hash the same.

#include "Templates/Pair.h"
#include "Templates/TypeHash.h"

template <typename InElementType, typename InKeyType, bool bInAllowDuplicateKeys = false> struct BaseKeyFuncs
{
	using KeyType = InKeyType;
	using KeyInitType = const InKeyType&;
	using ElementInitType = const InElementType&;
	static constexpr bool bAllowDuplicateKeys = bInAllowDuplicateKeys;
};

template <typename ElementType, bool bInAllowDuplicateKeys = false>
struct DefaultKeyFuncs : BaseKeyFuncs<ElementType, ElementType, bInAllowDuplicateKeys>
{
	using KeyInitType = const ElementType&;
	using ElementInitType = const ElementType&;

	static KeyInitType GetSetKey(ElementInitType Element) { return Element; }
	static bool Matches(KeyInitType A, KeyInitType B) { return A == B; }
	template <typename ComparableKey> static bool Matches(KeyInitType A, const ComparableKey& B)
	{
		return A == B;
	}
	static uint32 GetKeyHash(KeyInitType Key) { return GetTypeHash(Key); }
};

template <typename KeyType, typename ValueType, bool bInAllowDuplicateKeys = false>
struct TDefaultMapKeyFuncs : BaseKeyFuncs<TPair<KeyType, ValueType>, KeyType, bInAllowDuplicateKeys>
{
	using KeyInitType = const KeyType&;
	using ElementInitType = const TPair<KeyType, ValueType>&;

	static KeyInitType GetSetKey(ElementInitType Element) { return Element.Key; }
	static bool Matches(KeyInitType A, KeyInitType B) { return A == B; }
	static uint32 GetKeyHash(KeyInitType Key) { return GetTypeHash(Key); }
};

template <typename KeyType, typename ValueType, bool bInAllowDuplicateKeys = false>
struct TDefaultMapHashableKeyFuncs : TDefaultMapKeyFuncs<KeyType, ValueType, bInAllowDuplicateKeys>
{
};
