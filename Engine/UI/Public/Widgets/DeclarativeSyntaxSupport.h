/*
 * Lets a widget be declared in one expression. The argument macros expand to a nested FArguments
 * struct with chainable setters, and SNew pairs a widget type with a fresh FArguments. MakeDecl
 * stores SNew's extra arguments, the setters run on the temporary FArguments, and operator<<=
 * comes last, making the widget and passing both to Construct. A widget used with SNew therefore
 * needs a default constructor as well as a matching Construct.
 */
#pragma once

// SNew and the argument blocks of Slate widgets, in their smallest form:
//
//   SLATE_BEGIN_ARGS(SMyWidget) : _Size(16.0f) {}
//       SLATE_ARGUMENT(float, Size)
//   SLATE_END_ARGS()
//
//   SNew(SMyWidget).Size(20.0f)   makes the widget and calls Construct(Args).
//
// Extra arguments to SNew go to Construct after the argument block.

#include "Templates/SharedPointer.h"

#include <tuple>
#include <utility>

// Stops at the constructor's head, so the widget must supply its initialisers and body, even if
// just {}.
#define SLATE_BEGIN_ARGS(InWidgetType)                                                                       \
public:                                                                                                      \
	struct FArguments                                                                                        \
	{                                                                                                        \
		using WidgetArgsType = FArguments;                                                                   \
		FArguments()

// An argument the constructor does not initialise is value-initialised by the {}, so a float
// starts at 0.
#define SLATE_ARGUMENT(ArgType, ArgName)                                                                     \
	ArgType _##ArgName{};                                                                                    \
	WidgetArgsType& ArgName(ArgType InArg)                                                                   \
	{                                                                                                        \
		_##ArgName = InArg;                                                                                  \
		return *this;                                                                                        \
	}

#define SLATE_END_ARGS()                                                                                     \
	}                                                                                                        \
	;

namespace UE::Slate::Private
{
template <typename WidgetType, typename... RequiredArgTypes> struct TDecl
{
	std::tuple<RequiredArgTypes...> RequiredArgs;
};

template <typename WidgetType, typename... RequiredArgTypes>
TDecl<WidgetType, std::decay_t<RequiredArgTypes>...> MakeDecl(RequiredArgTypes&&... Args)
{
	return {std::make_tuple(std::forward<RequiredArgTypes>(Args)...)};
}

template <typename WidgetType, typename... RequiredArgTypes>
TSharedRef<WidgetType> operator<<=(TDecl<WidgetType, RequiredArgTypes...> Decl,
                                   const typename WidgetType::FArguments& InArgs)
{
	TSharedRef<WidgetType> Widget = MakeShared<WidgetType>();
	// The stored arguments arrive as lvalues, so Construct can take a move-only one by reference
	// but not by value.
	std::apply([&](auto&&... Required) { Widget->Construct(InArgs, Required...); }, Decl.RequiredArgs);
	return Widget;
}
} // namespace UE::Slate::Private

// <<= binds more loosely than a member call, so setters written after SNew(...) act on
// FArguments() first. Calling a method on the finished widget needs parentheses round the whole
// expression.
#define SNew(WidgetType, ...)                                                                                \
	::UE::Slate::Private::MakeDecl<WidgetType>(__VA_ARGS__) <<= typename WidgetType::FArguments()
