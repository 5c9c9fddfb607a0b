#pragma once

// Flags of objects, classes, functions and properties, and the two macros
// that register a class without a code generator:
//
//   // MyActor.h
//   class AMyActor : public AActor
//   {
//       DECLARE_VANDREL_CLASS(AMyActor, AActor)
//   public:
//       int32 MaxPlayers = 150;
//       void HandleContentReady(int32 Version);
//   };
//
//   // MyActor.cpp
//   IMPLEMENT_VANDREL_CLASS(AMyActor, VandrelServer)
//   {
//       Class.ConfigFile(TEXT("Game"))
//           .Config(TEXT("MaxPlayers"), &AMyActor::MaxPlayers)
//           .Function(TEXT("HandleContentReady"), &AMyActor::HandleContentReady);
//   }
//
// The block after IMPLEMENT_VANDREL_CLASS is the class's one registration
// place: config properties, by-name functions, exec functions, interfaces,
// replicated properties and remote calls are all declared there, through the
// TClassBuilder named Class (see ClassBuilder.h). It runs once, the first
// time the class is asked for, which is at the latest during static
// initialisation. The class's name is the C++ name without its A or U
// prefix, in the package /Script/<Module>.

#include "CoreTypes.h"

#include <type_traits>

enum EObjectFlags : uint32
{
	RF_NoFlags = 0,
	RF_Public = 1u << 0,
	RF_Transient = 1u << 1,
	// The class default object (one per class, made on first use).
	RF_ClassDefaultObject = 1u << 2,
	RF_ArchetypeObject = 1u << 3,
	// Made by CreateDefaultSubobject in its outer's constructor.
	RF_DefaultSubObject = 1u << 4,
	// Destruction has begun; the object is gone from the object table.
	RF_BeginDestroyed = 1u << 5,
};
constexpr EObjectFlags operator|(EObjectFlags A, EObjectFlags B)
{
	return static_cast<EObjectFlags>(static_cast<uint32>(A) | static_cast<uint32>(B));
}
constexpr EObjectFlags operator&(EObjectFlags A, EObjectFlags B)
{
	return static_cast<EObjectFlags>(static_cast<uint32>(A) & static_cast<uint32>(B));
}
constexpr EObjectFlags operator~(EObjectFlags A)
{
	return static_cast<EObjectFlags>(~static_cast<uint32>(A));
}

enum EClassFlags : uint32
{
	CLASS_None = 0,
	// No objects can be made of the class (its default object still exists when it can be built).
	CLASS_Abstract = 1u << 0,
	CLASS_Transient = 1u << 1,
	CLASS_Deprecated = 1u << 2,
	CLASS_NewerVersionExists = 1u << 3,
	// The class is the U side of an interface.
	CLASS_Interface = 1u << 4,
	// Objects of the class read their config properties from the class's section.
	CLASS_Config = 1u << 5,
	// Registered by a C++ declaration (as opposed to made from data at run time).
	CLASS_Native = 1u << 6,
};
constexpr EClassFlags operator|(EClassFlags A, EClassFlags B)
{
	return static_cast<EClassFlags>(static_cast<uint32>(A) | static_cast<uint32>(B));
}
constexpr EClassFlags operator&(EClassFlags A, EClassFlags B)
{
	return static_cast<EClassFlags>(static_cast<uint32>(A) & static_cast<uint32>(B));
}
constexpr EClassFlags operator~(EClassFlags A)
{
	return static_cast<EClassFlags>(~static_cast<uint32>(A));
}

class UClass;
template <typename T> class TClassBuilder;

namespace UE::Object::Private
{
// Makes the class of a native C++ type, stores it in Out, then runs the
// class's registration block (so the block may ask for the class again).
template <typename T>
void RegisterNativeClass(UClass*& Out, const TCHAR* CppName, const TCHAR* ModuleName, UClass* SuperClass);
} // namespace UE::Object::Private

// In the class body: names the class and its parent. Leaves the access at private.
#define DECLARE_VANDREL_CLASS(TClass, TSuperClass)                                                           \
public:                                                                                                      \
	using Super = TSuperClass;                                                                               \
	using ThisClass = TClass;                                                                                \
	static UClass* StaticClass();                                                                            \
	/* The registration block; a member so that it may name protected and private members. */                \
	static void VandrelBuildClass(TClassBuilder<TClass>& Class);                                             \
                                                                                                             \
private:

// In one .cpp: the class's registration block follows as a function body
// whose parameter `Class` is a TClassBuilder<TClass>&. ModuleName is the
// bare module name, as VandrelCore.
#define IMPLEMENT_VANDREL_CLASS(TClass, ModuleName)                                                          \
	UClass* TClass::StaticClass()                                                                            \
	{                                                                                                        \
		static UClass* Registered = nullptr;                                                                 \
		if (Registered == nullptr)                                                                           \
		{                                                                                                    \
			::UE::Object::Private::RegisterNativeClass<TClass>(Registered, TEXT(#TClass), TEXT(#ModuleName), \
			                                                   TClass::Super::StaticClass());                \
		}                                                                                                    \
		return Registered;                                                                                   \
	}                                                                                                        \
	[[maybe_unused]] static UClass* const VandrelRegisteredClass_##TClass = TClass::StaticClass();           \
	void TClass::VandrelBuildClass([[maybe_unused]] TClassBuilder<TClass>& Class)
