#pragma once

#include "UObject/CoreUObject.h"

class FSubsystemCollectionBase;

// An object that lives as long as its owner (a game instance, a local player)
// and is made for it automatically: every registered, non-abstract subclass of
// the owner's subsystem base is made when the owner starts, unless its default
// object's ShouldCreateSubsystem says no. The outer is the owner.
class USubsystem : public UObject
{
	DECLARE_VANDREL_CLASS(USubsystem, UObject)

public:
	// Asked on the class's default object before one is made for Outer.
	virtual bool ShouldCreateSubsystem(UObject* Outer) const { return true; }
	// After the owner made it; Collection.InitializeDependency<T>() makes and
	// initialises another subsystem of the same owner first.
	virtual void Initialize(FSubsystemCollectionBase& Collection) {}
	// When the owner shuts down, in the reverse order of initialisation.
	virtual void Deinitialize() {}
};
