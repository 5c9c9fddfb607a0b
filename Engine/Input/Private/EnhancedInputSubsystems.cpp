#include "EnhancedInputSubsystems.h"

#include "EnhancedPlayerInput.h"
#include "InputMappingContext.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(UEnhancedInputLocalPlayerSubsystem, EnhancedInput) {}

void UEnhancedInputLocalPlayerSubsystem::SetPlayerInput(UEnhancedPlayerInput* InPlayerInput)
{
	PlayerInput = InPlayerInput;
	if (InPlayerInput != nullptr)
	{
		TWeakObjectPtr<UEnhancedInputLocalPlayerSubsystem> WeakThis(this);
		TDelegate<void()> Lost;
		Lost.BindWeakLambda(this,
		                    [WeakThis]
		                    {
			                    if (UEnhancedInputLocalPlayerSubsystem* Subsystem = WeakThis.Get())
			                    {
				                    Subsystem->ForgetDestroyedContexts();
			                    }
		                    });
		InPlayerInput->SetOnAppliedContextLost(std::move(Lost));
	}
	if (PendingRebuildType != EInputMappingRebuildType::None)
	{
		EInputMappingRebuildType Type = PendingRebuildType;
		PendingRebuildType = EInputMappingRebuildType::None;
		FModifyContextOptions Options;
		Options.bIgnoreAllPressedKeysUntilRelease = bPendingIgnorePressedKeys;
		RequestRebuildControlMappings(Options, Type);
	}
}

void UEnhancedInputLocalPlayerSubsystem::AddMappingContext(const UInputMappingContext* MappingContext,
                                                           int32 Priority,
                                                           const FModifyContextOptions& Options)
{
	if (MappingContext == nullptr)
	{
		UE_LOG(LogEnhancedInput, Error, TEXT("AddMappingContext was called with no mapping context"));
		return;
	}
	const int32 Index = ActiveContexts.IndexOfByPredicate([MappingContext](const FActiveContext& Active)
	                                                      { return Active.Context.Get() == MappingContext; });
	if (Index != INDEX_NONE)
	{
		ActiveContexts[Index].Priority = Priority;
	}
	else
	{
		ActiveContexts.Add(FActiveContext{MappingContext, Priority});
	}
	RequestRebuildControlMappings(Options);
}

void UEnhancedInputLocalPlayerSubsystem::RemoveMappingContext(const UInputMappingContext* MappingContext,
                                                              const FModifyContextOptions& Options)
{
	const int32 Removed = ActiveContexts.RemoveAll([MappingContext](const FActiveContext& Active)
	                                               { return Active.Context.Get() == MappingContext; });
	if (Removed > 0)
	{
		RequestRebuildControlMappings(Options);
	}
}

void UEnhancedInputLocalPlayerSubsystem::ClearAllMappings()
{
	ActiveContexts.Empty();
	RequestRebuildControlMappings();
}

bool UEnhancedInputLocalPlayerSubsystem::HasMappingContext(const UInputMappingContext* MappingContext) const
{
	int32 Ignored = 0;
	return HasMappingContext(MappingContext, Ignored);
}

bool UEnhancedInputLocalPlayerSubsystem::HasMappingContext(const UInputMappingContext* MappingContext,
                                                           int32& OutFoundPriority) const
{
	for (const FActiveContext& Active : ActiveContexts)
	{
		if (Active.Context.Get() == MappingContext)
		{
			OutFoundPriority = Active.Priority;
			return true;
		}
	}
	return false;
}

void UEnhancedInputLocalPlayerSubsystem::RequestRebuildControlMappings(const FModifyContextOptions& Options,
                                                                       EInputMappingRebuildType RebuildType)
{
	if (RebuildType == EInputMappingRebuildType::None)
	{
		return;
	}
	PendingRebuildType = std::max(PendingRebuildType, RebuildType);
	bPendingIgnorePressedKeys = bPendingIgnorePressedKeys || Options.bIgnoreAllPressedKeysUntilRelease;
	UEnhancedPlayerInput* Input = PlayerInput.Get();
	if (Input == nullptr)
	{
		return;
	}
	if (Options.bForceImmediately)
	{
		RebuildControlMappings();
		return;
	}
	TWeakObjectPtr<UEnhancedInputLocalPlayerSubsystem> WeakThis(this);
	TDelegate<void()> Serve;
	Serve.BindWeakLambda(this,
	                     [WeakThis]
	                     {
		                     if (UEnhancedInputLocalPlayerSubsystem* Subsystem = WeakThis.Get())
		                     {
			                     Subsystem->RebuildControlMappings();
		                     }
	                     });
	Input->SetPendingMappingRebuild(std::move(Serve));
}

void UEnhancedInputLocalPlayerSubsystem::ForgetDestroyedContexts()
{
	ActiveContexts.RemoveAll([](const FActiveContext& Active) { return !Active.Context.IsValid(); });
	FModifyContextOptions Now;
	Now.bForceImmediately = true;
	RequestRebuildControlMappings(Now);
}

void UEnhancedInputLocalPlayerSubsystem::RebuildControlMappings()
{
	UEnhancedPlayerInput* Input = PlayerInput.Get();
	if (Input == nullptr || PendingRebuildType == EInputMappingRebuildType::None)
	{
		return;
	}
	const bool bFlush = PendingRebuildType == EInputMappingRebuildType::RebuildWithFlush;
	const bool bIgnorePressedKeys = bPendingIgnorePressedKeys;
	PendingRebuildType = EInputMappingRebuildType::None;
	bPendingIgnorePressedKeys = false;
	// A forced rebuild leaves nothing for the next frame to serve.
	Input->SetPendingMappingRebuild(TDelegate<void()>());

	TArray<FActiveContext> Sorted = ActiveContexts;
	std::stable_sort(Sorted.begin(), Sorted.end(),
	                 [](const FActiveContext& A, const FActiveContext& B)
	                 { return A.Priority > B.Priority; });

	TArray<FAppliedKeyMapping> Applied;
	TArray<FKey> ConsumedKeys;
	for (const FActiveContext& Active : Sorted)
	{
		const UInputMappingContext* Context = Active.Context.Get();
		if (Context == nullptr)
		{
			continue;
		}
		TArray<FKey> ConsumedHere;
		for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
		{
			if (Mapping.Action == nullptr || !Mapping.Key.IsValid() || ConsumedKeys.Contains(Mapping.Key))
			{
				continue;
			}
			FAppliedKeyMapping Entry;
			Entry.Mapping = Mapping;
			Entry.Context = Active.Context;
			Applied.Add(std::move(Entry));
			if (Mapping.Action->bConsumeInput)
			{
				ConsumedHere.AddUnique(Mapping.Key);
			}
		}
		for (const FKey& Key : ConsumedHere)
		{
			ConsumedKeys.AddUnique(Key);
		}
	}
	if (bFlush)
	{
		Input->FlushPressedKeys();
	}
	Input->SetAppliedMappings(std::move(Applied), bIgnorePressedKeys);
	ControlMappingsRebuiltDelegate.Broadcast();
}

TArray<FKey> UEnhancedInputLocalPlayerSubsystem::QueryKeysMappedToAction(const UInputAction* Action) const
{
	TArray<FKey> Keys;
	if (const UEnhancedPlayerInput* Input = PlayerInput.Get())
	{
		for (const FAppliedKeyMapping& Applied : Input->GetEnhancedActionMappings())
		{
			if (Applied.Mapping.Action == Action)
			{
				Keys.AddUnique(Applied.Mapping.Key);
			}
		}
	}
	return Keys;
}

void UEnhancedInputLocalPlayerSubsystem::InjectInputForAction(const UInputAction* Action,
                                                              FInputActionValue RawValue,
                                                              const TArray<UInputModifier*>& Modifiers,
                                                              const TArray<UInputTrigger*>& Triggers)
{
	if (UEnhancedPlayerInput* Input = PlayerInput.Get())
	{
		Input->InjectInputForAction(Action, RawValue, Modifiers, Triggers);
	}
}
