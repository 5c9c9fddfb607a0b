#pragma once

// A fixed list of values of any types. Two-element tuples are TPair, so that
// map elements and tuples are one type, as the game's code expects.

#include "Templates/Pair.h"

#include <tuple>
#include <utility>

namespace UE::Core::Private
{
template <typename... Types> struct TTupleSelect
{
	struct Type : std::tuple<Types...>
	{
		using std::tuple<Types...>::tuple;

		template <std::size_t Index> auto& Get() &
		{
			return std::get<Index>(static_cast<std::tuple<Types...>&>(*this));
		}
		template <std::size_t Index> const auto& Get() const&
		{
			return std::get<Index>(static_cast<const std::tuple<Types...>&>(*this));
		}
		// Calls Func with the elements as arguments.
		template <typename FuncType> decltype(auto) ApplyAfter(FuncType&& Func) const
		{
			return std::apply(std::forward<FuncType>(Func), static_cast<const std::tuple<Types...>&>(*this));
		}
	};
};
template <typename A, typename B> struct TTupleSelect<A, B>
{
	using Type = TPair<A, B>;
};
} // namespace UE::Core::Private

template <typename... Types> using TTuple = typename UE::Core::Private::TTupleSelect<Types...>::Type;

template <typename... Types>
requires(sizeof...(Types) != 2) TTuple<std::decay_t<Types>...> MakeTuple(Types&&... Values)
{
	return TTuple<std::decay_t<Types>...>(std::forward<Types>(Values)...);
}
