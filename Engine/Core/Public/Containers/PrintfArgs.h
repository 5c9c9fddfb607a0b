#pragma once

// The argument list of FString::Printf. Each argument is captured with its
// kind, so the formatter can check it against the conversion and write a
// marker instead of reading the wrong type. Types that have no printf
// conversion (FName, FText, structs) do not compile.

#include "CoreTypes.h"

#include <string_view>
#include <type_traits>

class FString;

namespace UE::Core::Private
{
struct FPrintfArg
{
	enum class EKind : uint8
	{
		Signed,
		Unsigned,
		Float,
		String,
		Utf8String,
		Pointer,
	};

	EKind Kind = EKind::Signed;
	// The byte size of an integer argument's own type.
	uint8 Size = 4;
	union
	{
		int64 Signed;
		uint64 Unsigned;
		double Float;
		const TCHAR* String;
		const char* Utf8String;
		const void* Pointer;
	};

	FPrintfArg() : Signed(0) {}
};

const TCHAR* GetPrintfStringData(const FString& String);

template <typename T> FPrintfArg MakePrintfArg(const T& Value)
{
	using Type = std::decay_t<T>;
	FPrintfArg Arg;
	if constexpr (std::is_same_v<Type, FString>)
	{
		Arg.Kind = FPrintfArg::EKind::String;
		Arg.String = GetPrintfStringData(Value);
	}
	else if constexpr (std::is_same_v<Type, const TCHAR*> || std::is_same_v<Type, TCHAR*>)
	{
		Arg.Kind = FPrintfArg::EKind::String;
		Arg.String = Value;
	}
	else if constexpr (std::is_same_v<Type, const char*> || std::is_same_v<Type, char*>)
	{
		Arg.Kind = FPrintfArg::EKind::Utf8String;
		Arg.Utf8String = Value;
	}
	else if constexpr (std::is_same_v<Type, bool>)
	{
		Arg.Kind = FPrintfArg::EKind::Signed;
		Arg.Signed = Value ? 1 : 0;
	}
	else if constexpr (std::is_enum_v<Type>)
	{
		return MakePrintfArg(static_cast<std::underlying_type_t<Type>>(Value));
	}
	else if constexpr (std::is_integral_v<Type> && sizeof(Type) < sizeof(int32))
	{
		// Promoted to int, as C passes small integers.
		Arg.Kind = FPrintfArg::EKind::Signed;
		Arg.Size = 4;
		Arg.Signed = static_cast<int32>(Value);
	}
	else if constexpr (std::is_integral_v<Type> && std::is_signed_v<Type>)
	{
		Arg.Kind = FPrintfArg::EKind::Signed;
		Arg.Size = static_cast<uint8>(sizeof(Type));
		Arg.Signed = static_cast<int64>(Value);
	}
	else if constexpr (std::is_integral_v<Type>)
	{
		Arg.Kind = FPrintfArg::EKind::Unsigned;
		Arg.Size = static_cast<uint8>(sizeof(Type));
		Arg.Unsigned = static_cast<uint64>(Value);
	}
	else if constexpr (std::is_floating_point_v<Type>)
	{
		Arg.Kind = FPrintfArg::EKind::Float;
		Arg.Float = static_cast<double>(Value);
	}
	else if constexpr (std::is_pointer_v<Type> || std::is_null_pointer_v<Type>)
	{
		Arg.Kind = FPrintfArg::EKind::Pointer;
		Arg.Pointer = static_cast<const void*>(Value);
	}
	else
	{
		static_assert(sizeof(Type) == 0, "FString::Printf: this argument type has no printf conversion");
	}
	return Arg;
}

// Formats Format with Args into Out; defined with the formatter.
void FormatPrintf(FString& Out, const TCHAR* Format, const FPrintfArg* Args, int32 NumArgs);
} // namespace UE::Core::Private
