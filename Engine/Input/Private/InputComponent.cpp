/*
 * Registers the input component classes and picks the default one from the input config, falling
 * back to UInputComponent.
 */
#include "Components/InputComponent.h"

#include "EnhancedPlayerInput.h"
#include "GameFramework/InputSettings.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UInputComponent, Engine) {}
IMPLEMENT_VANDREL_CLASS(UInputSettings, Engine) {}

UClass* UInputSettings::GetDefaultInputComponentClass()
{
	FString Name;
	// A missing or empty setting is normal and falls back without a warning.
	if (!GConfig->GetString(TEXT("/Script/Engine.InputSettings"), TEXT("DefaultInputComponentClass"), Name,
	                        GInputIni) ||
	    Name.IsEmpty())
	{
		return UInputComponent::StaticClass();
	}
	UClass* Class = UClass::FindClass(Name);
	// An unknown name or unrelated class is logged, so callers get UInputComponent or a subclass.
	if (Class == nullptr || !Class->IsChildOf(UInputComponent::StaticClass()))
	{
		UE_LOG(LogEnhancedInput, Warning,
		       TEXT("DefaultInputComponentClass=%s is not an input component class; UInputComponent is used"),
		       *Name);
		return UInputComponent::StaticClass();
	}
	return Class;
}
