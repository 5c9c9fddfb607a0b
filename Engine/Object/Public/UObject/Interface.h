#pragma once

// Interfaces come in pairs: a U side, a class deriving from UInterface that
// names the interface in the class registry, and an I side, the plain C++
// class with the interface's virtual functions that implementing classes
// derive from.
//
//   class UVandrelGatherHost : public UInterface
//   {
//       DECLARE_VANDREL_CLASS(UVandrelGatherHost, UInterface)
//   };
//   class IVandrelGatherHost
//   {
//       DECLARE_VANDREL_INTERFACE(IVandrelGatherHost, UVandrelGatherHost)
//   public:
//       virtual void RequestGather(...) = 0;
//   };
//   IMPLEMENT_VANDREL_CLASS(UVandrelGatherHost, VandrelCore) {}
//
// An implementing class derives from the I side and lists it in its
// registration block with Class.Implements<IVandrelGatherHost>(), which makes
// Implements<UVandrelGatherHost>() and ImplementsInterface true for it and its
// subclasses. Cast<IVandrelGatherHost>(Object) gives the interface sub-object.

#include "UObject/Object.h"

class UInterface : public UObject
{
	DECLARE_VANDREL_CLASS(UInterface, UObject)
};

// In the I side's body: names the U side. Leaves the access at public.
#define DECLARE_VANDREL_INTERFACE(TInterface, TUClass)                                                       \
public:                                                                                                      \
	using UClassType = TUClass;                                                                              \
	virtual ~TInterface() = default;
