#pragma once

// The one content cache of the system, on a player's client and on a zone
// alike: a game-instance subsystem that asks content-service for the content
// version, fetches the bundle when the version or the ecosystem tick moved,
// takes a bundle whole or keeps what it holds whole, and answers every lookup
// by id. It also fetches the creation catalogue and, from it, is the game
// instance's body catalogue (the body component finds it among the game
// instance's catalogues, never by this class's name).
//
// Content-service is read anonymously over three routes appended to BaseUrl:
// /content/version, /content/bundle and /content/creation. One version or
// bundle exchange and one catalogue exchange may be out at a time; calls
// meanwhile are ignored, not queued. Only a dedicated zone server polls, every
// RefreshSeconds; a client process asks only when something calls Refresh.
//
// Game thread only. Completions and the poll hold the client weakly and do
// nothing once it is gone. Delegates are broadcast after the client's own
// fields are settled, so a handler may call Refresh or RefreshCatalogue and
// start a new exchange. Lookups copy a whole row into the caller's output and
// leave the output exactly as it was when they answer false.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/Ticker.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/DynamicDelegate.h"
#include "Interfaces/IHttpRequest.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "VandrelAppearancePreset.h"
#include "VandrelBodyCatalogue.h"
#include "VandrelCatalogueEntry.h"
#include "VandrelContentCaches.h"
#include "VandrelCreatorString.h"

class UVandrelContentClient;

// The state of the content service, and separately of the creation catalogue.
VANDREL_ENUM(EVandrelServiceState, uint8, Unknown = 0, Reachable = 1, Unreachable = 2);

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelContentReady, int32, ContentVersion);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelServiceStateChanged, EVandrelServiceState, State);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelCatalogueChanged, EVandrelServiceState, State);

namespace VandrelContent
{
// Reads an HTTP 200 answer to /content/bundle and either takes it into Client
// whole or keeps Client's content whole (see the client's class comment).
// Clears the exchange's in-flight flag in every outcome.
void ParseBundle(UVandrelContentClient& Client, const FString& Body);
} // namespace VandrelContent

class UVandrelContentClient : public UVandrelBodyCatalogue
{
	DECLARE_VANDREL_CLASS(UVandrelContentClient, UVandrelBodyCatalogue)

public:
	// The configuration section its two keys, BaseUrl and RefreshSeconds, are
	// read from (the class itself carries no config of its own).
	static constexpr const TCHAR* ConfigSection = TEXT("/Script/VandrelNet.VandrelContentClient");

	UVandrelContentClient();

	// A bundle was taken, or a version check found nothing new (again after
	// every such check, so a listener that binds late and calls Refresh is
	// served the held content). Listeners expect one version many times.
	FVandrelContentReady OnContentReady;
	// ServiceState changed.
	FVandrelServiceStateChanged OnServiceStateChanged;
	// Every time the catalogue state is set, changed or not.
	FVandrelCatalogueChanged OnCatalogueChanged;

	// Reads the configuration and logs the address in use; on a dedicated
	// server also registers the version poll. Sends nothing.
	void Initialize(FSubsystemCollectionBase& Collection) override;
	// Removes the poll and empties the bundle caches. Cancels no request: an
	// answer that arrives later finds no client.
	void Deinitialize() override;

	// Asks for the content version now; nothing while an exchange is out.
	void Refresh();
	// Fetches the creation catalogue; nothing while a catalogue fetch is out.
	void RefreshCatalogue();

	// Stores a new service state, logs it and broadcasts it; nothing when it
	// equals the held one.
	void SetServiceState(EVandrelServiceState State);
	// Stores the catalogue state and broadcasts OnCatalogueChanged, then
	// OnBodiesChanged, on every call.
	void SetCatalogueState(EVandrelServiceState State);
	// Records why a catalogue fetch or read failed, warns, and sets the
	// catalogue state Unreachable; the held lists stay.
	void FailCatalogue(const FString& Failure);
	// Reads a creation catalogue answer: every list is taken together, or
	// nothing but the failure and the state changes.
	void ParseCreationCatalogue(const FString& Body);

	// The body catalogue, answered from the creation catalogue.
	EVandrelBodyLookup LookUpBody(FName PeopleId, FSoftObjectPath& OutBody) const override;
	// Fetches the catalogue again (unless a fetch is out).
	void RequestBodies() override;
	EVandrelBindingsLookup LookUpBindings(FName PeopleId, const FString& BaseBody,
	                                      TArray<FVandrelAppearanceBinding>& OutRows) const override;
	int32 GetCatalogueVersion() const override { return CatalogueVersion; }

	// Lookups by id (names compare ignoring case, the number suffix included).
	bool FindAbility(FName AbilityId, FVandrelAbility& OutAbility) const;
	bool FindBalanceNumber(FName Key, double& OutValue) const;
	bool FindCreature(FName CreatureId, FVandrelCreatureDefinition& OutCreature) const;
	bool FindItem(FName ItemId, FVandrelItem& OutItem) const;
	bool FindItemSlot(FName SlotId, FVandrelItemSlot& OutSlot) const;
	bool FindNpc(FName NpcId, FVandrelNpcDefinition& OutNpc) const;
	bool FindQuest(FName QuestId, FVandrelQuestDefinition& OutQuest) const;
	bool FindRarity(FName RarityId, FVandrelRarity& OutRarity) const;
	bool FindRecipe(FName RecipeId, FVandrelRecipe& OutRecipe) const;
	// By region id.
	bool FindSpawnTable(FName RegionId, FVandrelSpawnTable& OutTable) const;
	bool FindVendor(FName VendorId, FVandrelVendorDefinition& OutVendor) const;
	// The vendor the person runs; of several, the one whose id sorts first by
	// name order (ignoring case, then the number), whatever order the bundle
	// listed them in. False at once for None.
	bool FindVendorForNpc(FName NpcId, FVandrelVendorDefinition& OutVendor) const;
	bool FindChoice(FName ChoiceId, FVandrelChoiceDefinition& OutChoice) const;
	bool FindLootTableRolls(FName LootTableId, int32& OutRolls) const;
	bool FindRankWords(int32 Rank, FVandrelRankWords& OutWords) const;
	bool FindRankRow(int32 Rank, FVandrelQualityRank& OutRow) const;
	// False while the last bundle taken carried no readable crafting_quality
	// row (or none was taken).
	bool GetCraftingQuality(FVandrelCraftingQuality& OutQuality) const;
	// The item's stats at a rank above 1; OutStats is replaced only on true.
	bool FindQualityStats(FName ItemId, int32 Rank, TMap<FName, float>& OutStats) const;

	const FString& GetBaseUrl() const { return BaseUrl; }
	EVandrelServiceState GetServiceState() const { return ServiceState; }
	// 0 while no bundle was taken.
	int32 GetContentVersion() const { return ContentVersion; }
	int64 GetEcosystemTick() const { return EcosystemTick; }
	float GetRefreshSeconds() const { return RefreshSeconds; }
	bool IsVersionInFlight() const { return bVersionInFlight; }
	// Whether the dedicated server's poll is registered.
	bool IsPolling() const { return PollTicker.IsValid(); }
	EVandrelServiceState GetCatalogueState() const { return CatalogueState; }
	// Empty after an accepted catalogue.
	const FString& GetCatalogueFailure() const { return CatalogueFailure; }
	bool IsCatalogueInFlight() const { return bCatalogueInFlight; }

	// The creation catalogue's lists, read-only; a later catalogue replaces them whole.
	const TArray<FVandrelCatalogueEntry>& GetPeoples() const { return Peoples; }
	const TArray<FVandrelCatalogueEntry>& GetCallings() const { return Callings; }
	const TArray<FVandrelCatalogueEntry>& GetRegions() const { return Regions; }
	const TArray<FVandrelAppearancePreset>& GetPresets() const { return Presets; }
	const TArray<FVandrelCreatorString>& GetCreatorStrings() const { return CreatorStrings; }
	const TArray<FVandrelAppearanceBinding>& GetBindings() const { return Bindings; }
	bool HasBindings() const { return bHasBindings; }

	// The held bundle's caches, read-only, for code that walks a whole cache
	// (the zone standing its people up, the crafting window's recipes).
	const FVandrelContentCaches& GetCaches() const { return Caches; }
	const TMap<FName, FVandrelItem>& GetItems() const { return Caches.Items; }
	const TMap<FName, FVandrelCreatureDefinition>& GetCreatures() const { return Caches.Creatures; }
	const TMap<FName, FVandrelSpawnTable>& GetSpawnTables() const { return Caches.SpawnTables; }
	const TMap<FName, FVandrelRecipe>& GetRecipes() const { return Caches.Recipes; }
	const TMap<FName, FVandrelAbility>& GetAbilities() const { return Caches.Abilities; }
	const TMap<FName, FVandrelNpcDefinition>& GetNpcs() const { return Caches.Npcs; }
	const TMap<FName, FVandrelQuestDefinition>& GetQuests() const { return Caches.Quests; }
	const TMap<FName, FVandrelVendorDefinition>& GetVendors() const { return Caches.Vendors; }
	const TMap<FName, FVandrelChoiceDefinition>& GetChoices() const { return Caches.Choices; }

private:
	friend void VandrelContent::ParseBundle(UVandrelContentClient& Client, const FString& Body);

	// Sends GET BaseUrl + Route; false when it could not start (it then never
	// completes, so the caller ends its exchange itself).
	bool SendGet(const TCHAR* Route, bool bAcceptJson,
	             void (*Handle)(UVandrelContentClient&, FHttpResponsePtr)) const;
	static void HandleVersionAnswer(UVandrelContentClient& Client, FHttpResponsePtr Response);
	static void HandleBundleAnswer(UVandrelContentClient& Client, FHttpResponsePtr Response);
	static void HandleCatalogueAnswer(UVandrelContentClient& Client, FHttpResponsePtr Response);
	// Ends the version or bundle exchange as failed, with its warning.
	void FailVersionExchange(const TCHAR* Warning);

	// The creation catalogue (written only by its exchange and reader).
	TArray<FVandrelCatalogueEntry> Peoples;
	TArray<FVandrelCatalogueEntry> Callings;
	TArray<FVandrelCatalogueEntry> Regions;
	TArray<FVandrelAppearanceBinding> Bindings;
	// The accepted catalogue carried an appearance_bindings array (maybe empty).
	bool bHasBindings = false;
	TArray<FVandrelAppearancePreset> Presets;
	TArray<FVandrelCreatorString> CreatorStrings;
	int32 CatalogueVersion = 0;
	EVandrelServiceState CatalogueState = EVandrelServiceState::Unknown;
	FString CatalogueFailure;
	bool bCatalogueInFlight = false;

	FString BaseUrl;
	// Replaced whole by a taken bundle, never row by row.
	FVandrelContentCaches Caches;
	EVandrelServiceState ServiceState = EVandrelServiceState::Unknown;
	int32 ContentVersion = 0;
	// The ecosystem tick last acted on.
	int64 EcosystemTick = 0;
	// Set when a version request goes out; cleared only when its exchange ends
	// (every request completes: the HTTP module's default time limit is finite).
	bool bVersionInFlight = false;
	// Period of the dedicated server's poll; zero or less turns the poll off.
	float RefreshSeconds = 300.0f;
	FTSTicker::FDelegateHandle PollTicker;
};
