#pragma once

// Asset and class lookups for constructors. Keep the finder in a
// function-local static so the lookup runs once per process, not once per
// object:
//
//   static ConstructorHelpers::FObjectFinder<UStaticMesh> Cube(TEXT("/Engine/BasicShapes/Cube.Cube"));
//   if (Cube.Succeeded()) { Mesh->SetStaticMesh(Cube.Object); }
//
// A finder that finds nothing logs an error and leaves its result null.

#include "Logging/LogMacros.h"
#include "Templates/SubclassOf.h"
#include "UObject/UObjectGlobals.h"

namespace UE::Object::Private
{
void ReportFinderFailure(const TCHAR* What, const FString& Path);
// "/Game/A/BP_X", "/Game/A/BP_X.BP_X" -> "/Game/A/BP_X.BP_X_C"; other paths unchanged.
FString ClassFinderPath(const TCHAR* ClassToFind);
} // namespace UE::Object::Private

struct ConstructorHelpers
{
	template <typename T> struct FObjectFinder
	{
		T* Object = nullptr;

		explicit FObjectFinder(const TCHAR* ObjectToFind, uint32 InLoadFlags = LOAD_None)
		{
			Object = LoadObject<T>(nullptr, ObjectToFind, nullptr, InLoadFlags | LOAD_Quiet);
			if (Object == nullptr)
			{
				UE::Object::Private::ReportFinderFailure(TEXT("object"), FString(ObjectToFind));
			}
		}
		bool Succeeded() const { return Object != nullptr; }
	};

	// Looks up the first time Get() is called.
	template <typename T> struct FObjectFinderOptional
	{
		explicit FObjectFinderOptional(const TCHAR* InObjectToFind) : ObjectToFind(InObjectToFind) {}
		T* Get()
		{
			if (!bLookedUp)
			{
				bLookedUp = true;
				Object = LoadObject<T>(nullptr, ObjectToFind, nullptr, LOAD_Quiet);
				if (Object == nullptr)
				{
					UE::Object::Private::ReportFinderFailure(TEXT("object"), FString(ObjectToFind));
				}
			}
			return Object;
		}
		bool Succeeded() { return Get() != nullptr; }

	private:
		const TCHAR* ObjectToFind;
		T* Object = nullptr;
		bool bLookedUp = false;
	};

	template <typename T> struct FClassFinder
	{
		TSubclassOf<T> Class;

		explicit FClassFinder(const TCHAR* ClassToFind)
		{
			const FString Path = UE::Object::Private::ClassFinderPath(ClassToFind);
			Class = StaticLoadClass(T::StaticClass(), nullptr, *Path, nullptr, LOAD_Quiet);
			if (Class.Get() == nullptr)
			{
				UE::Object::Private::ReportFinderFailure(TEXT("class"), Path);
			}
		}
		bool Succeeded() const { return Class.Get() != nullptr; }
	};
};
