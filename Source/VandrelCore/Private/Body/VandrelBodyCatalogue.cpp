/*
 * Answers which body path and which appearance rows belong to a people, through an abstract base
 * whose methods only log an error and a version that is filled by hand. VandrelBody finds the
 * catalogue among the game instance's subsystems. Callers subscribe to OnBodiesChanged, look up,
 * and read the returned state before they use the out parameter. On NoCatalogue they call
 * RequestBodies and look up again when the broadcast comes.
 */
#include "VandrelBodyCatalogue.h"

#include "Engine/GameInstance.h"
#include "UObject/ClassBuilder.h"
#include "VandrelLog.h"

IMPLEMENT_VANDREL_CLASS(UVandrelBodyCatalogue, VandrelCore)
{
	Class.Abstract();
}

IMPLEMENT_VANDREL_CLASS(UVandrelFixedBodyCatalogue, VandrelCore)
{
	Class.Flags(CLASS_Transient);
}

namespace
{
// A base-class placeholder reached at run time is a fault of the build.
void ReportPureVirtual(const TCHAR* Operation)
{
	UE_LOG(LogVandrel, Error, TEXT("Pure virtual function being called: %s"), Operation);
}
} // namespace

// Empty arguments match nothing, not even a row whose own fields are empty, so an unset people or
// base draws no rows. Case counts: 'Elf' does not match 'elf'.
bool FVandrelAppearanceBinding::Matches(const FString& People, const FString& Base) const
{
	return !People.IsEmpty() && !Base.IsEmpty() && PeopleId.Equals(People, ESearchCase::CaseSensitive) &&
	       BaseBody.Equals(Base, ESearchCase::CaseSensitive);
}

// Answering NoCatalogue makes DressFromLook wait rather than dress the pawn's fallback.
EVandrelBodyLookup UVandrelBodyCatalogue::LookUpBody(FName, FSoftObjectPath&) const
{
	ReportPureVirtual(TEXT("UVandrelBodyCatalogue::LookUpBody"));
	return EVandrelBodyLookup::NoCatalogue;
}

void UVandrelBodyCatalogue::RequestBodies()
{
	ReportPureVirtual(TEXT("UVandrelBodyCatalogue::RequestBodies"));
}

EVandrelBindingsLookup UVandrelBodyCatalogue::LookUpBindings(FName, const FString&,
                                                             TArray<FVandrelAppearanceBinding>&) const
{
	ReportPureVirtual(TEXT("UVandrelBodyCatalogue::LookUpBindings"));
	return EVandrelBindingsLookup::NoCatalogue;
}

int32 UVandrelBodyCatalogue::GetCatalogueVersion() const
{
	ReportPureVirtual(TEXT("UVandrelBodyCatalogue::GetCatalogueVersion"));
	return 0;
}

UVandrelBodyCatalogue* UVandrelBodyCatalogue::FindRegistered(UGameInstance* GameInstance)
{
	return VandrelBody::ChooseRegistered(GameInstance);
}

// A null path still makes an entry, and LookUpBody then answers NoBodyRecorded instead of
// UnknownPeople. A second call for the same people replaces the path.
void UVandrelFixedBodyCatalogue::SetBody(FName PeopleId, const FSoftObjectPath& BodyPath)
{
	Bodies.Add(PeopleId, BodyPath);
}

// Replaces the whole set. An empty array still counts as published, so LookUpBindings can answer
// Published with no rows.
void UVandrelFixedBodyCatalogue::SetBindings(const TArray<FVandrelAppearanceBinding>& Rows)
{
	Bindings = Rows;
	bBindingsPublished = true;
}

// OutBody is written only on Found; the other three answers leave it as the caller passed it.
EVandrelBodyLookup UVandrelFixedBodyCatalogue::LookUpBody(FName PeopleId, FSoftObjectPath& OutBody) const
{
	if (!bHasCatalogue)
	{
		return EVandrelBodyLookup::NoCatalogue;
	}
	const FSoftObjectPath* Entry = Bodies.Find(PeopleId);
	if (Entry == nullptr)
	{
		return EVandrelBodyLookup::UnknownPeople;
	}
	if (Entry->IsNull())
	{
		return EVandrelBodyLookup::NoBodyRecorded;
	}
	OutBody = *Entry;
	return EVandrelBodyLookup::Found;
}

// Broadcasts before it returns, so listeners look up again inside this call and must have
// subscribed earlier.
void UVandrelFixedBodyCatalogue::RequestBodies()
{
	OnBodiesChanged.Broadcast();
}

EVandrelBindingsLookup
UVandrelFixedBodyCatalogue::LookUpBindings(FName PeopleId, const FString& BaseBody,
                                           TArray<FVandrelAppearanceBinding>& OutRows) const
{
	if (!bHasCatalogue)
	{
		return EVandrelBindingsLookup::NoCatalogue;
	}
	if (!bBindingsPublished)
	{
		return EVandrelBindingsLookup::NotPublished;
	}
	OutRows = VandrelAppearance::BindingsFor(Bindings, PeopleId, BaseBody);
	return EVandrelBindingsLookup::Published;
}

namespace VandrelAppearance
{
TArray<FVandrelAppearanceBinding> BindingsFor(const TArray<FVandrelAppearanceBinding>& Rows, FName PeopleId,
                                              const FString& Base)
{
	// ToString would give "None" for an unset name, so that case becomes empty text, which Matches
	// refuses.
	const FString People = PeopleId.IsNone() ? FString() : PeopleId.ToString();
	TArray<FVandrelAppearanceBinding> Chosen;
	for (const FVandrelAppearanceBinding& Row : Rows)
	{
		if (Row.Matches(People, Base))
		{
			Chosen.Add(Row);
		}
	}
	return Chosen;
}
} // namespace VandrelAppearance

namespace VandrelBody
{
TArray<UVandrelBodyCatalogue*> RegisteredCatalogues(UGameInstance* GameInstance)
{
	if (GameInstance == nullptr)
	{
		return {};
	}
	return GameInstance->GetSubsystemArray<UVandrelBodyCatalogue>();
}

UVandrelBodyCatalogue* ChooseRegistered(UGameInstance* GameInstance)
{
	const TArray<UVandrelBodyCatalogue*> Catalogues = RegisteredCatalogues(GameInstance);
	if (Catalogues.IsEmpty())
	{
		return nullptr;
	}
	// With several catalogues the first in the subsystem array is used after the error is logged,
	// so callers still get an answer.
	if (Catalogues.Num() > 1)
	{
		UE_LOG(
		    LogVandrel, Error,
		    TEXT("%d body catalogues are registered on this game instance and there is no rule for choosing "
		         "between them. Using %s"),
		    Catalogues.Num(), *Catalogues[0]->GetName());
	}
	return Catalogues[0];
}

FString BodyLookupName(EVandrelBodyLookup Lookup)
{
	switch (Lookup)
	{
	case EVandrelBodyLookup::NoCatalogue:
		return TEXT("NoCatalogue");
	case EVandrelBodyLookup::UnknownPeople:
		return TEXT("UnknownPeople");
	case EVandrelBodyLookup::NoBodyRecorded:
		return TEXT("NoBodyRecorded");
	case EVandrelBodyLookup::Found:
		return TEXT("Found");
	}
	return TEXT("?");
}
} // namespace VandrelBody
