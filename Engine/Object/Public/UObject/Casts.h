#pragma once

// Cast<T>(Object): Object as a T when its class is T or derives from it, else
// null (null in, null out). T may be the native side of an interface (an I...
// type), which gives the object's sub-object for that interface.
// CastChecked stops the process when the cast fails: a programmer error.

#include "Misc/AssertionMacros.h"
#include "UObject/Object.h"

#include <type_traits>

template <typename To, typename From> To* Cast(From* Source)
{
	if (Source == nullptr)
	{
		return nullptr;
	}
	using FromBase = std::remove_cv_t<From>;
	using ToBase = std::remove_cv_t<To>;
	UObject* Object;
	if constexpr (std::is_base_of_v<UObject, FromBase>)
	{
		Object = const_cast<UObject*>(static_cast<const UObject*>(Source));
	}
	else
	{
		Object = dynamic_cast<UObject*>(const_cast<FromBase*>(Source));
	}
	if constexpr (std::is_base_of_v<UObject, ToBase>)
	{
		return Object != nullptr && Object->IsA(ToBase::StaticClass()) ? static_cast<ToBase*>(Object)
		                                                               : nullptr;
	}
	else
	{
		return dynamic_cast<ToBase*>(Object);
	}
}

template <typename To, typename From> To* CastChecked(From* Source)
{
	To* Result = Cast<To>(Source);
	checkf(Result != nullptr, "CastChecked failed");
	return Result;
}

// Object as a T only when its class is exactly T.
template <typename To, typename From> To* ExactCast(From* Source)
{
	if (Source == nullptr)
	{
		return nullptr;
	}
	UObject* Object = const_cast<UObject*>(static_cast<const UObject*>(Source));
	return Object->GetClass() == To::StaticClass() ? static_cast<To*>(Object) : nullptr;
}
