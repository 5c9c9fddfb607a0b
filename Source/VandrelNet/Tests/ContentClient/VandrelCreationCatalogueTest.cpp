// The creation catalogue: its exchange against a content-service fake, its
// reader and list readers, the content client's answers as the body
// catalogue, and the bodies that waited for it.

#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "HttpModule.h"
#include "Misc/OutputDeviceCapture.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "VandrelAppearanceClient.h"
#include "VandrelBodyComponent.h"
#include "VandrelCatalogueRows.h"
#include "VandrelContentClientTestSupport.h"
#include "VandrelLookDocument.h"
#include "VandrelNpc.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

namespace
{
using namespace VandrelContentClientTest;

// The people most lookups here ask for. The fixture gives it a mesh and two appearance bindings,
// both for the feminine base.
const FName Savfolk(TEXT("savfolk"));
// Written as package.asset, the form FSoftObjectPath prints, so it can be compared with both a
// parsed entry and a lookup's answer.
const TCHAR* const SavfolkBody = TEXT("/Game/Characters/Rigged/Reedfolk/savfolk_rigged.savfolk_rigged");

// Turns JSON text into the object the readers take. It uses EXPECT because gtest's ASSERT macros
// need a function that returns void; on bad text the failure is recorded and the caller goes on
// with whatever pointer came back.
TSharedPtr<FJsonObject> Document(const FString& Json)
{
	TSharedPtr<FJsonObject> Object;
	EXPECT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Json), Object) && Object.IsValid());
	return Object;
}

// Reads and parses the file anew on each call, so no two callers share one object.
TSharedPtr<FJsonObject> Fixture()
{
	return Document(FHttpTestFrame::ToFString(FixtureText("content_creation_v91.json")));
}

// Each test gets its own fake service, so request counts start from zero. As a fixture member it
// outlives the clients that a test body creates.
class VandrelCreationCatalogue : public ::testing::Test
{
protected:
	FContentServiceFake Service;
};

// Follows one client from holding nothing, through a fetch, to answering as the body catalogue.
// Each broadcast and lookup is checked at the stage where it should change.
TEST_F(VandrelCreationCatalogue, AFetchIsUnknownFirstThenReachableAndTheClientAnswersAsTheBodyCatalogue)
{
	FContentClientHost Host(EProcessFlavour::Development, Service.BaseUrl());
	UVandrelContentClient& Client = *Host.Client;
	EXPECT_EQ(UVandrelBodyCatalogue::FindRegistered(Host.GameInstance), &Client)
	    << "the game instance's one body catalogue";

	// Before any fetch.
	FSoftObjectPath Body(TEXT("/Game/Untouched.Untouched"));
	// One default row, so that a lookup which cleared the list before answering NoCatalogue would
	// be noticed.
	TArray<FVandrelAppearanceBinding> Rows = {FVandrelAppearanceBinding()};
	EXPECT_EQ(Client.LookUpBody(Savfolk, Body), EVandrelBodyLookup::NoCatalogue);
	EXPECT_EQ(Client.LookUpBindings(Savfolk, TEXT("feminine"), Rows), EVandrelBindingsLookup::NoCatalogue);
	EXPECT_EQ(Body.ToString(), TEXT("/Game/Untouched.Untouched"));
	EXPECT_EQ(Rows.Num(), 1);
	EXPECT_EQ(Client.GetCatalogueVersion(), 0);
	EXPECT_EQ(Client.GetCatalogueState(), EVandrelServiceState::Unknown);
	EXPECT_TRUE(Client.GetPeoples().IsEmpty());

	// Counts the signal that bodies listen to. It fires with both state changes of a fetch: once
	// when the fetch starts and once when the answer lands.
	int32 BodiesChanged = 0;
	Client.OnBodiesChanged.AddLambda([&] { ++BodiesChanged; });
	FOutputDeviceCapture Capture;
	Client.RefreshCatalogue();
	// No frame has been ticked since the call, so the Unknown state is broadcast from inside
	// RefreshCatalogue itself.
	EXPECT_EQ(Host.Listener->Events, (TArray<FString>{TEXT("catalogue Unknown")}))
	    << "broadcast before the answer";
	EXPECT_EQ(BodiesChanged, 1);
	// Asked again while the first fetch is still open; this call must not send a second request.
	Client.RefreshCatalogue();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Client] { return !Client.IsCatalogueInFlight(); }));
	EXPECT_EQ(Service.Paths(), (std::vector<std::string>{"/content/creation"})) << "one fetch at a time";
	const FFakeRequest Request = Service.Service->GetRequests()[0];
	EXPECT_EQ(Request.Header("Accept"), "application/json");
	// The catalogue is asked for without credentials.
	EXPECT_FALSE(Request.HasHeader("Authorization"));
	EXPECT_EQ(Host.Listener->Events,
	          (TArray<FString>{TEXT("catalogue Unknown"), TEXT("catalogue Reachable")}));
	EXPECT_EQ(BodiesChanged, 2);
	EXPECT_EQ(Client.GetServiceState(), EVandrelServiceState::Unknown)
	    << "the content service's state is its own";

	// The logged counts are of rows kept. The fixture's presets [1] and [2] and bindings [2] to
	// [6] are skipped, which leaves one preset and two bindings.
	EXPECT_EQ(
	    CountNet(Capture, ELogVerbosity::Log, TEXT("catalogue: 1 appearance preset(s), 2 creator line(s)")),
	    1);
	EXPECT_EQ(Capture.CountMessage(FName(TEXT("LogVandrelNet")), ELogVerbosity::Log,
	                               TEXT("catalogue: 2 people(s), 1 calling(s), 0 region(s), version 91, 2 "
	                                    "appearance binding(s)")),
	          1)
	    << "an empty regions list draws no suffix";
	EXPECT_EQ(Client.GetCatalogueVersion(), 91);
	EXPECT_TRUE(Client.GetCatalogueFailure().IsEmpty());

	for (const TCHAR* People : {TEXT("savfolk"), TEXT("SAVFOLK"), TEXT("SavFolk")})
	{
		FSoftObjectPath Found;
		EXPECT_EQ(Client.LookUpBody(FName(People), Found), EVandrelBodyLookup::Found);
		EXPECT_EQ(Found.ToString(), SavfolkBody);
	}
	// The two misses have different causes: rotfolk is listed but has a null mesh, while mirefolk
	// is not listed at all. Neither may write to the path.
	EXPECT_EQ(Client.LookUpBody(FName(TEXT("rotfolk")), Body), EVandrelBodyLookup::NoBodyRecorded);
	EXPECT_EQ(Client.LookUpBody(FName(TEXT("mirefolk")), Body), EVandrelBodyLookup::UnknownPeople);
	EXPECT_EQ(Body.ToString(), TEXT("/Game/Untouched.Untouched"));

	// An ASSERT, as is the count after it, because the rows are then read by index.
	ASSERT_EQ(Client.LookUpBindings(Savfolk, TEXT("feminine"), Rows), EVandrelBindingsLookup::Published);
	ASSERT_EQ(Rows.Num(), 2);
	EXPECT_EQ(Rows[0].TraitId, TEXT("height"));
	EXPECT_EQ(Rows[1].Value, TEXT("1.0000"));
	// Rows still holds the two feminine rows, so this also shows that a Published answer replaces
	// the caller's list even when nothing matches. Published with no rows differs from
	// NotPublished, which means the document had no bindings array.
	EXPECT_EQ(Client.LookUpBindings(Savfolk, TEXT("masculine"), Rows), EVandrelBindingsLookup::Published);
	EXPECT_TRUE(Rows.IsEmpty()) << "published, and none for that base";

	// RequestBodies fetches again even with a catalogue held.
	Client.RequestBodies();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&Client] { return !Client.IsCatalogueInFlight(); }));
	EXPECT_EQ(Service.Count("/content/creation"), 2u);
}

// Runs each failure against one client that already holds a good catalogue, so that lists lost
// through a failed fetch would be seen.
TEST_F(VandrelCreationCatalogue, FailuresAreWordedByTheirCauseAndKeepTheListsHeldBefore)
{
	FHttpModule& Http = FHttpModule::Get();
	// The time limit belongs to the HTTP module, which the whole process shares, so the old value
	// is kept and put back at the end of the test.
	const float Limit = Http.GetHttpTotalTimeout();
	// Half a second keeps the case that never gets an answer short.
	Http.SetHttpTotalTimeout(0.5f);
	{
		// The host lives in its own block, so the client is gone before the normal time limit
		// returns.
		FContentClientHost Host(EProcessFlavour::Development, Service.BaseUrl());
		UVandrelContentClient& Client = *Host.Client;
		ASSERT_TRUE(RefreshCatalogueAndWait(Client));
		ASSERT_EQ(Client.GetPeoples().Num(), 2);

		struct FCase
		{
			FFakeAnswer Answer;
			const TCHAR* Failure;
		};
		// 404 and 405 share one wording that carries the code, and 500 gets the general one. An
		// array at the top level is valid JSON but counts as not JSON, because an object is
		// needed. A callings value of the wrong type is treated as missing. In the last case both
		// arrays exist, but no people has a usable id, so the document counts as empty.
		const FCase Cases[] = {
		    {FFakeAnswer::Json(404, "{}"),
		     TEXT("content-service has no creation catalogue (HTTP 404) -- the deployed build predates it")},
		    {FFakeAnswer::Json(405, "{}"),
		     TEXT("content-service has no creation catalogue (HTTP 405) -- the deployed build predates it")},
		    {FFakeAnswer::Json(500, "{}"), TEXT("content-service answered HTTP 500")},
		    {FFakeAnswer::Never(), TEXT("content-service could not be reached")},
		    {FFakeAnswer::Json(200, "[]"), TEXT("the creation catalogue was not JSON")},
		    {FFakeAnswer::Json(200, R"({"peoples":[{"id":"x"}]})"),
		     TEXT("the creation catalogue was missing peoples or callings")},
		    {FFakeAnswer::Json(200, R"({"peoples":[{"id":"x"}],"callings":{"id":"y"}})"),
		     TEXT("the creation catalogue was missing peoples or callings")},
		    {FFakeAnswer::Json(200, R"({"peoples":[{"name":"x"},{"id":""}],"callings":[{"id":"y"}]})"),
		     TEXT("the creation catalogue was empty")},
		};
		for (const FCase& Case : Cases)
		{
			SCOPED_TRACE(FString(Case.Failure).ToUtf8());
			Service.SetCreation(Case.Answer);
			// Emptied each round so that the exact comparison below covers this fetch alone.
			Host.Listener->Events.Empty();
			FOutputDeviceCapture Capture;
			ASSERT_TRUE(RefreshCatalogueAndWait(Client));
			EXPECT_EQ(Client.GetCatalogueFailure(), Case.Failure);
			EXPECT_EQ(Capture.CountMessage(FName(TEXT("LogVandrelNet")), ELogVerbosity::Warning,
			                               FString(TEXT("catalogue: ")) + Case.Failure),
			          1);
			// The state returns to Unknown at the start of every fetch, including one that follows
			// a failure.
			EXPECT_EQ(Host.Listener->Events,
			          (TArray<FString>{TEXT("catalogue Unknown"), TEXT("catalogue Unreachable")}));
			// These are the numbers from the first good fetch; they must still stand after every
			// failure in the table.
			EXPECT_EQ(Client.GetPeoples().Num(), 2);
			EXPECT_EQ(Client.GetBindings().Num(), 2);
			EXPECT_EQ(Client.GetPresets().Num(), 1);
			EXPECT_EQ(Client.GetCatalogueVersion(), 91);
		}

		// A good answer again empties the failure.
		Service.SetCreation(FFakeAnswer::Json(200, FixtureText("content_creation_v91.json")));
		ASSERT_TRUE(RefreshCatalogueAndWait(Client));
		// The failure text describes the last fetch only, so a success has to clear it.
		EXPECT_TRUE(Client.GetCatalogueFailure().IsEmpty());
		EXPECT_EQ(Client.GetCatalogueState(), EVandrelServiceState::Reachable);
	}
	Http.SetHttpTotalTimeout(Limit);
	Service.Fake.Stop();
}

// A client made without the host has no service address. Since no fetch begins, the Unknown
// broadcast that normally starts one must not appear.
TEST_F(VandrelCreationCatalogue, WithoutAnAddressNothingIsSentAndTheStateGoesStraightToUnreachable)
{
	UVandrelContentClient* Client = NewObject<UVandrelContentClient>();
	UVandrelContentListener* Listener = NewObject<UVandrelContentListener>();
	Listener->Listen(Client);
	FOutputDeviceCapture Capture;
	Client->RefreshCatalogue();
	// Gives any late broadcast or request a chance to show before the checks that expect none.
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Listener->Events, (TArray<FString>{TEXT("catalogue Unreachable")}));
	EXPECT_EQ(Client->GetCatalogueFailure(), TEXT("no content-service URL is configured in this build"));
	EXPECT_EQ(Capture.CountMessage(FName(TEXT("LogVandrelNet")), ELogVerbosity::Warning,
	                               TEXT("catalogue: no content-service URL is configured in this build")),
	          1);
	EXPECT_FALSE(Client->IsCatalogueInFlight());
	EXPECT_TRUE(Service.Paths().empty());
	// The listener goes first, while the client it listens to still exists.
	Listener->ConditionalBeginDestroy();
	Client->ConditionalBeginDestroy();
}

// A row without a trait, effect, people or base is dropped with a warning, and the rest of the
// list is still taken.
TEST(VandrelCatalogueReaders, BindingRowsNeedATraitAnEffectAPeopleAndABase)
{
	// Created before the parse, because the warnings checked below are written during it.
	FOutputDeviceCapture Capture;
	TArray<FVandrelAppearanceBinding> Rows;
	ASSERT_TRUE(VandrelContent::ParseAppearanceBindings(Fixture(), Rows));
	ASSERT_EQ(Rows.Num(), 2);
	const FVandrelAppearanceBinding& Height = Rows[0];
	EXPECT_EQ(Height.TraitId, TEXT("height"));
	EXPECT_EQ(Height.OptionId, TEXT(""));
	EXPECT_EQ(Height.PeopleId, TEXT("savfolk"));
	EXPECT_EQ(Height.BaseBody, TEXT("feminine"));
	EXPECT_EQ(Height.Effect, TEXT("scale_band"));
	EXPECT_EQ(Height.Target, TEXT("body"));
	// The value stays text: a band such as 158-176 is not split, and 1.0000 below keeps its zeros.
	EXPECT_EQ(Height.Value, TEXT("158-176"));
	EXPECT_EQ(Rows[1].TraitId, TEXT("face_preset"));
	EXPECT_EQ(Rows[1].PeopleId, TEXT("savfolk"));
	EXPECT_EQ(Rows[1].BaseBody, TEXT("feminine"));
	EXPECT_EQ(Rows[1].Value, TEXT("1.0000"));

	TArray<FString> Warnings;
	for (const FCapturedLogLine& Line : Capture.GetEntries())
	{
		// Other lines may be logged during the parse, so only the skip warnings are collected.
		if (Line.Verbosity == ELogVerbosity::Warning && Line.Message.Contains(TEXT("was skipped")))
		{
			Warnings.Add(Line.Message);
		}
	}
	const TArray<FString> Expected = {
	    TEXT("catalogue: appearance_bindings[2] names no people_id or no base_body, which D-152 never "
	         "publishes, "
	         "and was skipped"),
	    TEXT("catalogue: appearance_bindings[3] names no people_id or no base_body, which D-152 never "
	         "publishes, "
	         "and was skipped"),
	    TEXT("catalogue: appearance_bindings[4] names no trait or no effect and was skipped"),
	    TEXT("catalogue: appearance_bindings[5] names no trait or no effect and was skipped"),
	    TEXT("catalogue: appearance_bindings[6] is not an object and was skipped"),
	};
	// Joining the lines checks text, count and order in one comparison, and a failure prints both
	// lists in full.
	EXPECT_EQ(FString::Join(Warnings, TEXT("\n")).ToUtf8(), FString::Join(Expected, TEXT("\n")).ToUtf8());

	// No array, or an object in its place: false, and the caller's list stays.
	FVandrelAppearanceBinding Kept;
	Kept.TraitId = TEXT("sentinel");
	for (const TCHAR* Json : {TEXT(R"({"peoples":[]})"), TEXT(R"({"appearance_bindings":{"trait_id":"x"}})")})
	{
		// A new list for each document, so a write by the first parse could not affect the second
		// check.
		TArray<FVandrelAppearanceBinding> Caller = {Kept};
		EXPECT_FALSE(VandrelContent::ParseAppearanceBindings(Document(Json), Caller));
		ASSERT_EQ(Caller.Num(), 1);
		EXPECT_EQ(Caller[0].TraitId, TEXT("sentinel"));
	}
	TArray<FVandrelAppearanceBinding> Caller = {Kept};
	EXPECT_TRUE(
	    VandrelContent::ParseAppearanceBindings(Document(TEXT(R"({"appearance_bindings":[]})")), Caller));
	EXPECT_TRUE(Caller.IsEmpty()) << "an empty array is a publication of no rows";
	// A null document is answered like one without the array, so callers need not check the
	// pointer first.
	EXPECT_FALSE(VandrelContent::ParseAppearanceBindings(nullptr, Caller));
}

// Bad elements are skipped one by one, and the parse still answers true; false is kept for a
// document without the array.
TEST(VandrelCatalogueReaders, PresetsNeedAnIdAndALookObjectAndCreatorLinesAnIdAndARole)
{
	FOutputDeviceCapture Capture;
	TArray<FVandrelAppearancePreset> Presets;
	ASSERT_TRUE(UVandrelAppearanceClient::ParsePresets(Fixture(), Presets));
	ASSERT_EQ(Presets.Num(), 1);
	const FVandrelAppearancePreset& Preset = Presets[0];
	EXPECT_EQ(Preset.Id, TEXT("askatna_feminine_1"));
	EXPECT_EQ(Preset.BaseBody, TEXT("feminine"));
	EXPECT_EQ(Preset.SortOrder, 1);
	// Comparing the printed form checks every field of the look at once. Its keys come out in
	// alphabetical order and its fractions with four decimals, so 0.5 reads 0.5000.
	EXPECT_EQ(VandrelLook::Print(Preset.Look),
	          TEXT(R"({"base_body":"feminine","build":0.5000,"face_preset":"askatna_feminine_face_1",)"
	               R"("height":0.5000,"voice":"askatna_low"})"));
	EXPECT_TRUE(Preset.PortraitRef.IsEmpty());
	// The warning gives the element's place in the document and its id, or the words no id where
	// there is none.
	EXPECT_EQ(Capture.CountMessage(FName(TEXT("LogVandrelNet")), ELogVerbosity::Warning,
	                               TEXT("catalogue: appearance_presets[1] (no id) was skipped: no id")),
	          1);
	EXPECT_EQ(Capture.CountMessage(
	              FName(TEXT("LogVandrelNet")), ELogVerbosity::Warning,
	              TEXT("catalogue: appearance_presets[2] (askatna_masculine_1) was skipped: look is not an "
	                   "object")),
	          1);

	TArray<FVandrelCreatorString> Lines;
	ASSERT_TRUE(UVandrelAppearanceClient::ParseCreatorStrings(Fixture(), Lines));
	ASSERT_EQ(Lines.Num(), 2);
	// A creator line with no people is kept; only the id and the role are required.
	EXPECT_TRUE(Lines[0].PeopleId.IsEmpty());
	EXPECT_EQ(Lines[1].PeopleId, TEXT("savfolk"));
	EXPECT_EQ(Lines[1].SortOrder, 2);

	// Of the four elements, the number at [0] is passed over, [1] lacks a role, [2] lacks an id,
	// and [3] is kept although its sort order is text.
	const TSharedPtr<FJsonObject> Skips = Document(TEXT(
	    R"({"creator_strings":[3,{"id":"a"},{"role":"intro"},{"id":"b","role":"intro","sort_order":"4"}]})"));
	// Drops what the fixture's own rows logged, so the counts below belong to this document.
	Capture.Clear();
	ASSERT_TRUE(UVandrelAppearanceClient::ParseCreatorStrings(Skips, Lines));
	// Lines held two entries from the fixture; one entry now means that the list was replaced and
	// not added to.
	ASSERT_EQ(Lines.Num(), 1);
	EXPECT_EQ(Lines[0].SortOrder, 0) << "a sort order written as text is not taken";
	EXPECT_EQ(Capture.CountContaining(TEXT("names no id or no role and was skipped")), 2)
	    << "a line that is no object is passed over silently";
	// The index counts every element of the array, including the one at [0] that was passed over
	// without a warning.
	EXPECT_EQ(Capture.CountContaining(TEXT("creator_strings[1] names no id")), 1);

	// Without their arrays both answer false and leave the caller's lists as they were.
	EXPECT_FALSE(UVandrelAppearanceClient::ParsePresets(Document(TEXT("{}")), Presets));
	EXPECT_EQ(Presets.Num(), 1);
	EXPECT_FALSE(UVandrelAppearanceClient::ParseCreatorStrings(nullptr, Lines));
	EXPECT_EQ(Lines.Num(), 1);
}

// Entries are read more loosely than creator lines: numbers and booleans are accepted as text, and
// text as a number.
TEST(VandrelCatalogueReaders, EntriesKeepTheirOrderAndTheirFieldsAndDropOnlyThoseWithoutAnId)
{
	FOutputDeviceCapture Capture;
	TArray<FVandrelCatalogueEntry> Peoples;
	ASSERT_TRUE(VandrelContent::ParseCatalogueEntries(Fixture(), TEXT("peoples"), Peoples));
	ASSERT_EQ(Peoples.Num(), 2);
	EXPECT_EQ(Peoples[0].Id, TEXT("savfolk"));
	EXPECT_EQ(Peoples[0].MeshRef.ToString(), SavfolkBody);
	EXPECT_EQ(Peoples[0].LevelMax, 60);
	EXPECT_TRUE(Peoples[1].MeshRef.IsNull()) << "rotfolk's mesh_ref is null";
	TArray<FVandrelCatalogueEntry> Regions;
	EXPECT_TRUE(VandrelContent::ParseCatalogueEntries(Fixture(), TEXT("regions"), Regions));
	// The fixture has a regions array with nothing in it, so the reader answers true with an empty
	// list.
	EXPECT_TRUE(Regions.IsEmpty());

	// Exercises the conversions: id 7 becomes the text 7, name 2.5 the text 2.5, level_min 3x the
	// number 3 from its leading digits, and id true the text true. The bare 1 is dropped without
	// the warning; the object with only a name is dropped with it.
	const TSharedPtr<FJsonObject> Odd = Document(TEXT(
	    R"({"callings":[1,{"id":7,"name":2.5,"level_min":"3x","level_max":2.5},{"name":"none"},{"id":true}]})"));
	TArray<FVandrelCatalogueEntry> Callings;
	ASSERT_TRUE(VandrelContent::ParseCatalogueEntries(Odd, TEXT("callings"), Callings));
	ASSERT_EQ(Callings.Num(), 2);
	EXPECT_EQ(Callings[0].Id, TEXT("7"));
	EXPECT_EQ(Callings[0].Name, TEXT("2.5"));
	EXPECT_EQ(Callings[0].LevelMin, 3);
	EXPECT_EQ(Callings[0].LevelMax, 3) << "rounded, halves away from zero";
	EXPECT_EQ(Callings[1].Id, TEXT("true"));
	EXPECT_EQ(Capture.CountMessage(FName(TEXT("LogVandrelNet")), ELogVerbosity::Warning,
	                               TEXT("catalogue: a callings entry had no id and was dropped")),
	          1);
}

// Hands three documents in turn to one client without any HTTP: one with only the required lists,
// one that replaces it, and one that is refused. The order matters, since each step checks what
// remains of the step before.
TEST(VandrelCatalogueReaders, TheClientTakesADocumentWholeAndSaysWhatItLacks)
{
	UVandrelContentClient* Client = NewObject<UVandrelContentClient>();
	FOutputDeviceCapture Capture;
	// Only peoples and callings are required. The other lists are reported as absent in the log,
	// and a missing version reads as 0, but the document still counts as Reachable.
	Client->ParseCreationCatalogue(TEXT(R"({"peoples":[{"id":"savfolk"}],"callings":[{"id":"vaktare"}]})"));
	EXPECT_EQ(Client->GetCatalogueState(), EVandrelServiceState::Reachable);
	EXPECT_EQ(Capture.CountMessage(FName(TEXT("LogVandrelNet")), ELogVerbosity::Log,
	                               TEXT("catalogue: no appearance_presets, no creator_strings")),
	          1);
	EXPECT_EQ(
	    Capture.CountMessage(
	        FName(TEXT("LogVandrelNet")), ELogVerbosity::Log,
	        TEXT("catalogue: 1 people(s), 1 calling(s), 0 region(s) (the service sent no regions list; the "
	             "HUD's zone title draws nothing), version 0, no appearance_bindings (every look draws its "
	             "people's body as it stands)")),
	    1);
	TArray<FVandrelAppearanceBinding> Rows;
	// The document had no appearance_bindings array, which is told apart from the empty array in
	// the next document.
	EXPECT_EQ(Client->LookUpBindings(Savfolk, TEXT("feminine"), Rows), EVandrelBindingsLookup::NotPublished);
	FSoftObjectPath Body;
	EXPECT_EQ(Client->LookUpBody(Savfolk, Body), EVandrelBodyLookup::NoBodyRecorded);

	// A later document replaces every list; one with an empty bindings array publishes none.
	Capture.Clear();
	Client->ParseCreationCatalogue(TEXT(
	    R"({"version":3,"peoples":[{"id":"rotfolk"},{"id":"rotfolk","name":"second"}],"callings":[{"id":"c"}],)"
	    R"("regions":[{"id":"dezazar"}],"appearance_bindings":[]})"));
	EXPECT_EQ(Capture.CountMessage(
	              FName(TEXT("LogVandrelNet")), ELogVerbosity::Log,
	              TEXT("catalogue: 2 people(s), 1 calling(s), 1 region(s), version 3, 0 appearance "
	                   "binding(s)")),
	          1);
	// savfolk was known a moment ago and is now unknown, so the peoples list was replaced and not
	// merged.
	EXPECT_EQ(Client->LookUpBody(Savfolk, Body), EVandrelBodyLookup::UnknownPeople);
	EXPECT_EQ(Client->LookUpBindings(Savfolk, TEXT("feminine"), Rows), EVandrelBindingsLookup::Published);
	// The first rotfolk has no name, and the search stops there instead of going on to the one
	// named second.
	EXPECT_EQ(VandrelContent::FindEntryName(Client->GetPeoples(), TEXT("ROTFOLK")), TEXT(""))
	    << "two entries of one id: the first answers";
	EXPECT_EQ(Client->GetCatalogueVersion(), 3);

	// A refused document changes nothing but the failure and the state.
	Client->ParseCreationCatalogue(TEXT(R"({"peoples":[{"name":"x"}],"callings":[{"id":"c"}]})"));
	EXPECT_EQ(Capture.CountMessage(FName(TEXT("LogVandrelNet")), ELogVerbosity::Warning,
	                               TEXT("catalogue: a peoples entry had no id and was dropped")),
	          1);
	EXPECT_EQ(Client->GetCatalogueFailure(), TEXT("the creation catalogue was empty"));
	// Both rotfolk entries from the second document are still held. The new peoples list had
	// already come out empty, so the client must take over parsed lists only once the document has
	// passed its checks.
	EXPECT_EQ(Client->GetPeoples().Num(), 2);
	EXPECT_EQ(Client->GetRegions().Num(), 1);
	EXPECT_EQ(Client->GetCatalogueVersion(), 3);
	Client->ConditionalBeginDestroy();
}

// Covers the whole path from a body that asks too early to one that is dressed. DressFromLook is
// called only once, so the later change has to come from the client's signal when the catalogue
// lands.
TEST_F(VandrelCreationCatalogue, BodiesThatWaitedForTheCatalogueDressWhenItLandsUnasked)
{
	FContentClientHost Host(EProcessFlavour::Development, Service.BaseUrl());
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_Standalone);
	// The component finds its catalogue through the world's game instance, so the world must have
	// the host's instance before the body asks.
	World->SetGameInstance(Host.GameInstance);
	AVandrelNpc* Person = World->SpawnActor<AVandrelNpc>();
	ASSERT_NE(Person, nullptr);
	UVandrelBodyComponent* Body = Person->GetBody();
	Body->SetLeader(Person->GetMesh());
	EXPECT_EQ(Body->FindCatalogue(), Host.Client);

	// Nothing has fetched the catalogue: the body waits, and its asking starts the fetch.
	FVandrelLook Look;
	Look.SetText(TEXT("base_body"), TEXT("feminine"));
	// With no catalogue held the body answers Waiting and keeps the look for later. The request it
	// makes is what starts the fetch checked next.
	EXPECT_EQ(Body->DressFromLook(Look, Savfolk), EVandrelBodySource::Waiting);
	EXPECT_TRUE(Host.Client->IsCatalogueInFlight());

	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Host.Client->IsCatalogueInFlight(); }));
	// One request in all: dressing the body after the answer must not start another fetch.
	EXPECT_EQ(Service.Count("/content/creation"), 1u);
	// The stored lookup has moved on to Found, so the body asked the catalogue again after the
	// answer arrived.
	EXPECT_EQ(Body->GetLastLookup(), EVandrelBodyLookup::Found);
	EXPECT_EQ(Body->GetBodySource(), EVandrelBodySource::OwnBody);
	// The plan carries the version of the catalogue it was made from, 91 in the fixture.
	EXPECT_EQ(Body->GetPendingPlan().ContentVersion, 91);
	// The world and its person are destroyed while the driver and the host's client still exist.
	Driver.DestroyWorld(World);
}
} // namespace
