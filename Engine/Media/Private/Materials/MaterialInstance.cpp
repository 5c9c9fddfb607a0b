/*
 * Lets a material instance override parameters of the material it derives from. Instances form a
 * chain through Parent that ends in a base material. Reads for scalars, vectors and textures share
 * one walk up this chain and differ in the array they search and the base getter they ask. Writes
 * touch just the instance they are called on, so a parent's value shows through until a child sets
 * its own.
 */
#include "Materials/MaterialInstance.h"

#include "Materials/Material.h"
#include "Materials/MaterialInstanceConstant.h"
#include "UObject/Casts.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UMaterialInstance, Engine)
{
	Class.Abstract().Property(TEXT("Parent"), &UMaterialInstance::Parent, CPF_None);
}

IMPLEMENT_VANDREL_CLASS(UMaterialInstanceConstant, Engine) {}

namespace
{
// The result points into the array, so it is good until that array is next changed. Matching is by
// name alone, and the first match wins.
template <typename FValue> const FValue* FindOwn(const TArray<FValue>& Values, FName Name)
{
	for (const FValue& Value : Values)
	{
		if (Value.ParameterInfo.Name == Name)
		{
			return &Value;
		}
	}
	return nullptr;
}

template <typename FValue, typename FStored>
void SetOwn(TArray<FValue>& Values, FName Name, const FStored& Stored)
{
	for (FValue& Value : Values)
	{
		if (Value.ParameterInfo.Name == Name)
		{
			// Overwriting in place keeps one entry per name; a second entry added behind the first
			// would not be reached by FindOwn.
			Value.ParameterValue = Stored;
			return;
		}
	}
	FValue Added;
	Added.ParameterInfo = FMaterialParameterInfo(Name);
	Added.ParameterValue = Stored;
	Values.Add(Added);
}

// Walks the chain from Start: the first instance that holds a value for Name
// gives it, provided the base material at the end declares the parameter. A
// chain longer than the limit (a loop) has no base material.
template <typename FOut, typename FFindOwn, typename FAskBase>
bool ReadThroughChain(const UMaterialInstance* Start, FName Name, FOut& OutValue, bool bOveriddenOnly,
                      FFindOwn&& FindOwnValue, FAskBase&& AskBase)
{
	const UMaterialInterface* Current = Start;
	// The nearest value found so far. It is not returned at once, because the base material has
	// yet to confirm that the parameter is declared.
	const FOut* Found = nullptr;
	// The base material uses up a step as well, so with a limit of N it can have at most N - 1
	// instances in front of it.
	for (int32 Step = 0; Step < UMaterialInstance::MaxParentChain && Current != nullptr; ++Step)
	{
		const UMaterialInstance* Instance = Cast<UMaterialInstance>(Current);
		if (Instance == nullptr)
		{
			const UMaterial* Base = Cast<UMaterial>(Current);
			FOut Default{};
			// An undeclared parameter fails even if an instance holds a value for it, and OutValue
			// stays as it was.
			if (Base == nullptr || !AskBase(Base, Default))
			{
				return false;
			}
			// A value held by a parent instance counts as overridden too. Say the child holds
			// nothing, its parent 0.7 and the base 0.5: the result is 0.7 with or without
			// bOveriddenOnly. If neither instance held one, it would be 0.5, or false with
			// bOveriddenOnly.
			if (Found != nullptr)
			{
				OutValue = *Found;
				return true;
			}
			if (bOveriddenOnly)
			{
				return false;
			}
			OutValue = Default;
			return true;
		}
		// Once a value is found, instances further up are passed over without a search, so the one
		// closest to Start wins.
		if (Found == nullptr)
		{
			Found = FindOwnValue(Instance);
		}
		Current = Instance->Parent;
	}
	// Reached when a parent is null or the step limit runs out; a value found on the way is then
	// dropped.
	return false;
}
} // namespace

// Makes the same bounded walk as the parameter reads. Null means that the chain is broken, loops
// or is too long.
UMaterial* UMaterialInstance::GetMaterial()
{
	UMaterialInterface* Current = this;
	for (int32 Step = 0; Step < MaxParentChain && Current != nullptr; ++Step)
	{
		UMaterialInstance* Instance = Cast<UMaterialInstance>(Current);
		if (Instance == nullptr)
		{
			return Cast<UMaterial>(Current);
		}
		Current = Instance->Parent;
	}
	return nullptr;
}

bool UMaterialInstance::GetScalarParameterValue(const FHashedMaterialParameterInfo& ParameterInfo,
                                                float& OutValue, bool bOveriddenOnly) const
{
	return ReadThroughChain(
	    this, ParameterInfo.Name, OutValue, bOveriddenOnly,
	    [&](const UMaterialInstance* Instance) -> const float*
	    {
		    // Hands back the address of the stored value, so that null can mean "not held here"
		    // while a stored 0 still counts as a value.
		    const FScalarParameterValue* Own = FindOwn(Instance->ScalarParameterValues, ParameterInfo.Name);
		    return Own != nullptr ? &Own->ParameterValue : nullptr;
	    },
	    [&](const UMaterial* Base, float& Default)
	    { return Base->GetScalarParameterValue(ParameterInfo, Default); });
}

bool UMaterialInstance::GetVectorParameterValue(const FHashedMaterialParameterInfo& ParameterInfo,
                                                FLinearColor& OutValue, bool bOveriddenOnly) const
{
	return ReadThroughChain(
	    this, ParameterInfo.Name, OutValue, bOveriddenOnly,
	    [&](const UMaterialInstance* Instance) -> const FLinearColor*
	    {
		    const FVectorParameterValue* Own = FindOwn(Instance->VectorParameterValues, ParameterInfo.Name);
		    return Own != nullptr ? &Own->ParameterValue : nullptr;
	    },
	    [&](const UMaterial* Base, FLinearColor& Default)
	    { return Base->GetVectorParameterValue(ParameterInfo, Default); });
}

bool UMaterialInstance::GetTextureParameterValue(const FHashedMaterialParameterInfo& ParameterInfo,
                                                 UTexture*& OutValue, bool bOveriddenOnly) const
{
	return ReadThroughChain(
	    this, ParameterInfo.Name, OutValue, bOveriddenOnly,
	    [&](const UMaterialInstance* Instance) -> UTexture* const*
	    {
		    // There are two levels of pointer here: a null result means no entry, whereas an entry
		    // that holds a null texture is a real override and hides the parent's texture.
		    const FTextureParameterValue* Own = FindOwn(Instance->TextureParameterValues, ParameterInfo.Name);
		    return Own != nullptr ? &Own->ParameterValue : nullptr;
	    },
	    [&](const UMaterial* Base, UTexture*& Default)
	    { return Base->GetTextureParameterValue(ParameterInfo, Default); });
}

// Does not check that the base material declares the name. An undeclared one is stored all the
// same, but reads through the chain will not return it.
void UMaterialInstance::SetScalarParameterValueInternal(const FMaterialParameterInfo& ParameterInfo,
                                                        float Value)
{
	SetOwn(ScalarParameterValues, ParameterInfo.Name, Value);
}

void UMaterialInstance::SetVectorParameterValueInternal(const FMaterialParameterInfo& ParameterInfo,
                                                        const FLinearColor& Value)
{
	SetOwn(VectorParameterValues, ParameterInfo.Name, Value);
}

void UMaterialInstance::SetTextureParameterValueInternal(const FMaterialParameterInfo& ParameterInfo,
                                                         UTexture* Value)
{
	SetOwn(TextureParameterValues, ParameterInfo.Name, Value);
}
