#pragma once

// Where bodies come from. A body catalogue answers which body a people wears and
// which appearance binding rows apply to a people and a base body. On a running
// game instance the content client is the catalogue; the fixed catalogue
// answers from entries set in code, for fixtures and processes in which no
// content service plays a part. The body component finds the registered
// catalogue at run time and holds none. Game thread only.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/MulticastDelegate.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "UObject/SoftObjectPath.h"
#include "VandrelBodyLookup.h"

class UGameInstance;

// The answer of looking a people's appearance binding rows up.
enum class EVandrelBindingsLookup : uint8
{
	NoCatalogue = 0,  // no creation catalogue is loaded
	NotPublished = 1, // a catalogue is loaded and publishes no bindings
	Published = 2,    // the rows for the people and base, possibly none
};
VANDREL_ENUM_NAMES(EVandrelBindingsLookup, NoCatalogue, NotPublished, Published);

// One appearance binding row. The four selecting fields compare as exact,
// case-sensitive strings.
struct FVandrelAppearanceBinding
{
	FString TraitId;
	FString OptionId;
	FString PeopleId;
	FString BaseBody;
	FString Effect;
	FString Target;
	FString Value;

	// Both People and Base are non-empty and equal this row's people and base.
	bool Matches(const FString& People, const FString& Base) const;
};

DECLARE_MULTICAST_DELEGATE(FVandrelBodiesChanged);

class UVandrelBodyCatalogue : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelBodyCatalogue, UGameInstanceSubsystem)

public:
	// Broadcast whenever the bodies or the binding rows may have changed.
	FVandrelBodiesChanged OnBodiesChanged;

	// OutBody is written only for Found.
	virtual EVandrelBodyLookup LookUpBody(FName PeopleId, FSoftObjectPath& OutBody) const;
	// Asks for the bodies when nothing has fetched them; the outcome arrives as
	// OnBodiesChanged, whether the fetch worked or not.
	virtual void RequestBodies();
	// OutRows is replaced only for Published.
	virtual EVandrelBindingsLookup LookUpBindings(FName PeopleId, const FString& BaseBody,
	                                              TArray<FVandrelAppearanceBinding>& OutRows) const;
	virtual int32 GetCatalogueVersion() const;

	// The catalogue registered on a game instance: the first when there are
	// several (with an Error line at every lookup); null when there is none.
	static UVandrelBodyCatalogue* FindRegistered(UGameInstance* GameInstance);
};

// A catalogue answering from entries set in code. No game instance makes one:
// whoever wants a fixed mapping makes it and hands it to body components as
// their catalogue override.
class UVandrelFixedBodyCatalogue : public UVandrelBodyCatalogue
{
	DECLARE_VANDREL_CLASS(UVandrelFixedBodyCatalogue, UVandrelBodyCatalogue)

public:
	bool bHasCatalogue = true;
	int32 CatalogueVersion = 0;
	// People id to body path; an empty path records a people without a body.
	TMap<FName, FSoftObjectPath> Bodies;
	TArray<FVandrelAppearanceBinding> Bindings;
	bool bBindingsPublished = false;

	bool ShouldCreateSubsystem(UObject* Outer) const override { return false; }

	// Adds the people's entry or replaces it.
	void SetBody(FName PeopleId, const FSoftObjectPath& BodyPath);
	// Publishes a copy of Rows (none is a valid publication).
	void SetBindings(const TArray<FVandrelAppearanceBinding>& Rows);

	EVandrelBodyLookup LookUpBody(FName PeopleId, FSoftObjectPath& OutBody) const override;
	// Answers at once: every component bound to this catalogue dresses again.
	void RequestBodies() override;
	EVandrelBindingsLookup LookUpBindings(FName PeopleId, const FString& BaseBody,
	                                      TArray<FVandrelAppearanceBinding>& OutRows) const override;
	int32 GetCatalogueVersion() const override { return CatalogueVersion; }
};

namespace VandrelAppearance
{
// Copies of the rows published for the people (None: the empty text) and base,
// in order; a row listed twice is copied twice.
TArray<FVandrelAppearanceBinding> BindingsFor(const TArray<FVandrelAppearanceBinding>& Rows, FName PeopleId,
                                              const FString& Base);
} // namespace VandrelAppearance

namespace VandrelBody
{
// The game instance's catalogues in its own order; empty without any.
TArray<UVandrelBodyCatalogue*> RegisteredCatalogues(UGameInstance* GameInstance);
// The first of them; with several, the Error line that there is no rule for
// choosing. Null without a game instance or a catalogue.
UVandrelBodyCatalogue* ChooseRegistered(UGameInstance* GameInstance);
// "NoCatalogue", "UnknownPeople", "NoBodyRecorded", "Found"; "?" otherwise.
FString BodyLookupName(EVandrelBodyLookup Lookup);
} // namespace VandrelBody
