#pragma once

// The character creator's appearance catalogue as character-service serves it:
// the traits a look is made of and, for each people, the options each trait
// offers; and the records of a look confirmation.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/DynamicDelegate.h"
#include "Delegates/MulticastDelegate.h"
#include "Records/Record.h"
#include "UObject/Enum.h"
#include "VandrelLook.h"

VANDREL_ENUM(EVandrelAppearanceCatalogueState, uint8, Unknown = 0, Ready = 1, Unavailable = 2);

struct FVandrelAppearanceTrait
{
	FString Id;
	FString Name;
	FString Group;
	// "morph" or "choice", as the document wrote it.
	FString Kind;
	bool bRequired = false;
	// Both bounds finite and Minimum below Maximum.
	bool bHasRange = false;
	double Minimum = 0.0;
	double Maximum = 0.0;
	bool bHasDefault = false;
	double Default = 0.0;

	VANDREL_RECORD(FVandrelAppearanceTrait, Id, Name, Group, Kind, bRequired, bHasRange, Minimum, Maximum,
	               bHasDefault, Default);
};

struct FVandrelAppearanceOption
{
	FString Id;
	FString Name;
	bool bIsDefault = false;
	FString BaseBody;

	VANDREL_RECORD(FVandrelAppearanceOption, Id, Name, bIsDefault, BaseBody);
};

struct FVandrelAppearanceOptionList
{
	TArray<FVandrelAppearanceOption> Options;
};

struct FVandrelAppearancePeopleOptions
{
	// Trait id (ASCII case ignored) to its options.
	TMap<FString, FVandrelAppearanceOptionList> ByTrait;
};

struct FVandrelAppearanceCatalogue
{
	TArray<FVandrelAppearanceTrait> Traits;
	// People id (ASCII case ignored) to its options.
	TMap<FString, FVandrelAppearancePeopleOptions> ByPeople;

	// The first trait of that id (ASCII case ignored), or null.
	const FVandrelAppearanceTrait* FindTrait(const FString& TraitId) const;
	// The options of a trait for a people, or null when either is missing.
	const FVandrelAppearanceOptionList* FindOptions(const FString& PeopleId, const FString& TraitId) const;
};

// What one look confirmation came to.
struct FVandrelLookConfirmAnswer
{
	// The service answered 200.
	bool bConfirmed = false;
	// The answer carried Idempotency-Replayed: true.
	bool bReplayed = false;
	// 0 when no answer came.
	int32 HttpStatus = 0;
	// A refusal's word, "no_answer", "no_session", or "unreadable_answer" for a
	// 200 whose body could not be read (then Look is not the confirmed look).
	FString Reason;
	FString Body;
	FVandrelLook Look;
	int32 AppearanceRevision = 0;
	FString ConfirmedAt;
	FString MutationId;
	FString CharacterId;
};

// One confirm as it goes on the wire, and what decides whether a key is reused.
struct FVandrelLookConfirmRequest
{
	FString Url;
	FString Body;
	FString Fingerprint;
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelAppearanceCatalogueChanged,
                                            EVandrelAppearanceCatalogueState, State);
DECLARE_MULTICAST_DELEGATE_OneParam(FVandrelLookConfirmAnswered, const FVandrelLookConfirmAnswer&);
