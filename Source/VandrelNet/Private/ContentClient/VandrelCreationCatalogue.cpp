// The creation catalogue's exchange and reader, and the content client's
// answers as the body catalogue. Independent of the version and bundle
// exchange: neither touches the other's state, flag or fields.

#include "Dom/JsonObject.h"
#include "Interfaces/IHttpResponse.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "VandrelAppearanceClient.h"
#include "VandrelCatalogueRows.h"
#include "VandrelContentClient.h"
#include "VandrelNetLog.h"

#include <utility>

// Starts a catalogue exchange unless one is already running. The outcome arrives through
// OnCatalogueChanged and OnBodiesChanged, since the method returns nothing.
void UVandrelContentClient::RefreshCatalogue()
{
	if (bCatalogueInFlight)
	{
		return;
	}
	// Checked before the flag is set, so this failure leaves nothing in flight to clean up.
	if (BaseUrl.IsEmpty())
	{
		FailCatalogue(TEXT("no content-service URL is configured in this build"));
		return;
	}
	// Set before the broadcast, so a listener that asks again from its handler is ignored.
	bCatalogueInFlight = true;
	// Listeners see Unknown while the request is out, even if a catalogue is already held. The
	// lookups below go by the held lists and not by this state, so they keep answering meanwhile.
	SetCatalogueState(EVandrelServiceState::Unknown);
	if (!SendGet(TEXT("/content/creation"), true, &UVandrelContentClient::HandleCatalogueAnswer))
	{
		// Cleared before FailCatalogue broadcasts, so a listener that asks again is not turned
		// away.
		bCatalogueInFlight = false;
		FailCatalogue(TEXT("content-service could not be reached"));
	}
}

void UVandrelContentClient::HandleCatalogueAnswer(UVandrelContentClient& Client, FHttpResponsePtr Response)
{
	// The exchange is over whatever the answer holds. Clearing the flag first covers every return
	// below and lets listeners ask again.
	Client.bCatalogueInFlight = false;
	if (!Response.IsValid())
	{
		Client.FailCatalogue(TEXT("content-service could not be reached"));
		return;
	}
	const int32 Status = Response->GetResponseCode();
	// Split from the other statuses because it means that the service is up but does not offer
	// this route, which calls for a different message than an outage.
	if (Status == 404 || Status == 405)
	{
		Client.FailCatalogue(FString::Printf(
		    TEXT("content-service has no creation catalogue (HTTP %d) -- the deployed build predates it"),
		    Status));
		return;
	}
	if (Status != 200)
	{
		Client.FailCatalogue(FString::Printf(TEXT("content-service answered HTTP %d"), Status));
		return;
	}
	Client.ParseCreationCatalogue(Response->GetContentAsString());
}

void UVandrelContentClient::SetCatalogueState(EVandrelServiceState State)
{
	// Unlike SetServiceState, this broadcasts even when the state is the same as before, because
	// the lists behind it may have been replaced.
	CatalogueState = State;
	OnCatalogueChanged.Broadcast(State);
	OnBodiesChanged.Broadcast();
}

void UVandrelContentClient::FailCatalogue(const FString& Failure)
{
	// The reason is stored before the state is broadcast, so a listener can read it from its
	// handler. The lists are left alone: a failed refresh keeps the last good catalogue.
	CatalogueFailure = Failure;
	UE_LOG(LogVandrelNet, Warning, TEXT("catalogue: %s"), *Failure);
	SetCatalogueState(EVandrelServiceState::Unreachable);
}

// Reads the required lists into locals and replaces the held ones after the last check that can
// fail. Peoples and callings must both be present and hold rows. Regions, bindings, version,
// presets and creator strings may be missing without failing the catalogue.
void UVandrelContentClient::ParseCreationCatalogue(const FString& Body)
{
	TSharedPtr<FJsonObject> Document;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Body), Document) || !Document.IsValid())
	{
		FailCatalogue(TEXT("the creation catalogue was not JSON"));
		return;
	}
	TArray<FVandrelCatalogueEntry> NewPeoples;
	TArray<FVandrelCatalogueEntry> NewCallings;
	if (!VandrelContent::ParseCatalogueEntries(Document, TEXT("peoples"), NewPeoples) ||
	    !VandrelContent::ParseCatalogueEntries(Document, TEXT("callings"), NewCallings))
	{
		FailCatalogue(TEXT("the creation catalogue was missing peoples or callings"));
		return;
	}
	if (NewPeoples.IsEmpty() || NewCallings.IsEmpty())
	{
		FailCatalogue(TEXT("the creation catalogue was empty"));
		return;
	}
	TArray<FVandrelCatalogueEntry> NewRegions;
	// The result is used for the log line alone. A document without regions ends up with an empty
	// list.
	const bool bHasRegions = VandrelContent::ParseCatalogueEntries(Document, TEXT("regions"), NewRegions);
	TArray<FVandrelAppearanceBinding> NewBindings;
	const bool bBindings = VandrelContent::ParseAppearanceBindings(Document, NewBindings);
	int32 Version = 0;
	if (!Document->TryGetNumberField(TEXT("version"), Version))
	{
		Version = 0;
	}

	// No return follows from here on, so the lists, the version and the bindings flag change
	// together.
	Peoples = std::move(NewPeoples);
	Callings = std::move(NewCallings);
	Regions = std::move(NewRegions);
	Bindings = std::move(NewBindings);
	CatalogueVersion = Version;
	bHasBindings = bBindings;
	CatalogueFailure.Empty();

	// Both are emptied first, so a document that lacks these parts does not leave the previous
	// catalogue's entries behind.
	Presets.Empty();
	CreatorStrings.Empty();
	const bool bPresets = UVandrelAppearanceClient::ParsePresets(Document, Presets);
	const bool bCreatorStrings = UVandrelAppearanceClient::ParseCreatorStrings(Document, CreatorStrings);
	UE_LOG(LogVandrelNet, Log, TEXT("catalogue: %s, %s"),
	       bPresets ? *FString::Printf(TEXT("%d appearance preset(s)"), Presets.Num())
	                : TEXT("no appearance_presets"),
	       bCreatorStrings ? *FString::Printf(TEXT("%d creator line(s)"), CreatorStrings.Num())
	                       : TEXT("no creator_strings"));
	UE_LOG(LogVandrelNet, Log, TEXT("catalogue: %d people(s), %d calling(s), %d region(s)%s, version %d, %s"),
	       Peoples.Num(), Callings.Num(), Regions.Num(),
	       bHasRegions ? TEXT("")
	                   : TEXT(" (the service sent no regions list; the HUD's zone title draws nothing)"),
	       CatalogueVersion,
	       bHasBindings ? *FString::Printf(TEXT("%d appearance binding(s)"), Bindings.Num())
	                    : TEXT("no appearance_bindings (every look draws its people's body as it stands)"));
	// Must come last, because listeners read the new lists as soon as it broadcasts.
	SetCatalogueState(EVandrelServiceState::Reachable);
}

// Scans the peoples in order and tells apart the reasons for having no body: no catalogue held
// yet, a people without a mesh, and an id that is not in the list. OutBody is written on Found
// alone.
EVandrelBodyLookup UVandrelContentClient::LookUpBody(FName PeopleId, FSoftObjectPath& OutBody) const
{
	if (Peoples.IsEmpty())
	{
		return EVandrelBodyLookup::NoCatalogue;
	}
	const FString People = PeopleId.ToString();
	for (const FVandrelCatalogueEntry& Entry : Peoples)
	{
		if (Entry.Id == People)
		{
			if (Entry.MeshRef.IsNull())
			{
				return EVandrelBodyLookup::NoBodyRecorded;
			}
			OutBody = Entry.MeshRef;
			return EVandrelBodyLookup::Found;
		}
	}
	return EVandrelBodyLookup::UnknownPeople;
}

void UVandrelContentClient::RequestBodies()
{
	RefreshCatalogue();
}

// NotPublished means that the held catalogue carried no bindings part. Published means that it
// did, and OutRows may still be empty when no row fits this people and body. Callers should not
// treat the two alike.
EVandrelBindingsLookup UVandrelContentClient::LookUpBindings(FName PeopleId, const FString& BaseBody,
                                                             TArray<FVandrelAppearanceBinding>& OutRows) const
{
	if (Peoples.IsEmpty())
	{
		return EVandrelBindingsLookup::NoCatalogue;
	}
	if (!bHasBindings)
	{
		return EVandrelBindingsLookup::NotPublished;
	}
	OutRows = VandrelAppearance::BindingsFor(Bindings, PeopleId, BaseBody);
	return EVandrelBindingsLookup::Published;
}
