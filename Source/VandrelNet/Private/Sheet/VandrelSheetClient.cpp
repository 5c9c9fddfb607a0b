/*
 * Fetches character sheets from character-service and posts departures and periodic position saves
 * to it. Each public call reloads the token, checks that a token and an address are at hand, and
 * starts a request whose answer comes back later through a weak pointer. A sheet read is resent
 * once and its 200 body goes through ParseSheet, which turns it into a typed result; departures
 * and saves go out by plain Start and are sorted by JudgeWriteAnswer into recorded, refused or
 * unanswered. The token and the in-flight counters are the state these paths share, and the
 * address is looked up on each use.
 */
#include "VandrelSheetClient.h"

#include "Subsystems/SubsystemCollection.h"
#include "UObject/ClassBuilder.h"
#include "VandrelAdmissionClient.h"
#include "VandrelDepartureBody.h"
#include "VandrelNetLog.h"
#include "VandrelZoneAnswerRead.h"
#include "VandrelZoneCounters.h"
#include "VandrelZoneJson.h"
#include "VandrelZoneLookups.h"

#include <cmath>

IMPLEMENT_VANDREL_CLASS(UVandrelSheetClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelSheetClient::RequestTimeoutSeconds)
	    .Config(TEXT("ServiceTokenPath"), &UVandrelSheetClient::ServiceTokenPath);
}

namespace
{
const FVandrelNotSentWording NotSent{
    VandrelNotSent::CharacterIdEmpty, nullptr, VandrelNotSent::NoServiceToken,
    VandrelNotSent::NoAdmissionAddress,
    TEXT("no cause this class can see -- ReportDeparture and DescribeWhyNotSent disagree, which is a bug in "
         "VandrelSheetClient")};

// The %s takes the phrase given to CanAttempt, such as "a departure" or "a sheet fetch", so
// phrases must read well after "not attempting".
const FVandrelAttemptWording Attempt{
    nullptr, TEXT("sheets: not attempting %s -- this zone holds no service token"),
    TEXT("sheets: not attempting %s -- no admission client, so no address for character-service")};

const FVandrelTokenWording Token{TEXT("sheets: no service token (%s: %s), so this zone cannot ask "
                                      "character-service for anybody's stats and "
                                      "cannot record anybody leaving. Every pawn in this zone will carry "
                                      "zero for every stat. Nothing is being "
                                      "sent -- this is NOT a service outage."),
                                 TEXT("character-service")};

// Given to the caller both when the checks fail before sending and when the request cannot be
// started; the log holds the finer cause.
const TCHAR* const CannotReach = TEXT("this zone cannot reach character-service; see the startup log");

// For a sheet that was not obtained at all: no id, no token or address, no answer, or a status
// other than 200. The other fields stay at their defaults, so Reason is the only content.
FVandrelSheetRead Unavailable(const FString& Reason)
{
	FVandrelSheetRead Read;
	Read.State = EVandrelSheetReadState::Unavailable;
	Read.Reason = Reason;
	return Read;
}

// For a 200 whose body cannot be used as a sheet. It is kept apart from Unavailable because the
// service was reached and did answer.
FVandrelSheetRead Malformed(const FString& Reason)
{
	FVandrelSheetRead Read;
	Read.State = EVandrelSheetReadState::Malformed;
	Read.Reason = Reason;
	return Read;
}

} // namespace

UVandrelSheetClient::UVandrelSheetClient()
{
	ServiceTokenPath = TEXT("/etc/vandrel/character-service.token");
}

// The character-service address depends on the admission client, and InitializeDependency makes
// the collection initialise that subsystem before going on. Loading the token first could leave
// the address unknown at the moment the startup lines are written.
void UVandrelSheetClient::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	Collection.InitializeDependency<UVandrelAdmissionClient>();
	LoadServiceToken();
}

const FVandrelTokenWording& UVandrelSheetClient::GetTokenWording() const
{
	return Token;
}

FString UVandrelSheetClient::DescribeTokenRead() const
{
	return FString::Printf(TEXT("sheets: a service token was read from %s; character-service at %s"),
	                       *ServiceTokenPath, *GetCharacterServiceAddress());
}

// Not cached, so a change in the lookup takes effect on the next request. An empty result means
// that there is no address, which is how DescribeFactsAsHeld reads it.
FString UVandrelSheetClient::GetCharacterServiceAddress() const
{
	return VandrelNet::GetCharacterServiceUrl(this);
}

// Returns a reference to the member, which a later reload may change, so a caller that keeps the
// value beyond the call should copy it. It is empty when no token is held.
const FString& UVandrelSheetClient::GetAuthorizationHeader()
{
	ReloadServiceTokenIfChanged();
	return ServiceToken;
}

// A null CharacterId asks about the zone alone and leaves bIdEmpty false; a pointer to an empty
// string sets it. Nothing is reloaded here, so the facts match the token that the next request
// would carry.
FVandrelNotSentFacts UVandrelSheetClient::DescribeFactsAsHeld(const FString* CharacterId) const
{
	FVandrelNotSentFacts Facts;
	Facts.bIdEmpty = CharacterId != nullptr && CharacterId->IsEmpty();
	Facts.bNoToken = ServiceToken.IsEmpty();
	Facts.bNoAddress = GetCharacterServiceAddress().IsEmpty();
	return Facts;
}

// Builds on the same facts as CanAttemptAsHeld, so the reason given agrees with the check that
// stopped the call, provided no reload came in between.
FString UVandrelSheetClient::DescribeWhyNotSent(const FString& CharacterId) const
{
	return NotSent.For(VandrelNotSent::FirstCause(DescribeFactsAsHeld(&CharacterId)));
}

// For callers that have just reloaded the token, as RequestSheet, ReportDeparture and SavePosition
// do; it saves a second look at the file. The id is not checked here, which is why those methods
// test it themselves.
bool UVandrelSheetClient::CanAttemptAsHeld(const FString& Phrase) const
{
	return VandrelNotSent::CanAttempt(Attempt, DescribeFactsAsHeld(nullptr), Phrase);
}

// The form for callers outside a request, who cannot know how old the held token is.
bool UVandrelSheetClient::CanAttempt(const FString& Phrase)
{
	ReloadServiceTokenIfChanged();
	return CanAttemptAsHeld(Phrase);
}

// A failure before sending runs Completion at once, before this method returns, so the caller must
// be ready for the result when it makes the call. ExpectedStatsVersion is the lowest version the
// caller will accept; 0 or less turns that check off.
void UVandrelSheetClient::RequestSheet(const FString& CharacterId, int64 ExpectedStatsVersion,
                                       FVandrelSheetReadComplete Completion)
{
	ReloadServiceTokenIfChanged();
	if (CharacterId.IsEmpty())
	{
		Completion.ExecuteIfBound(Unavailable(TEXT("no character id to ask about")));
		return;
	}
	if (!CanAttemptAsHeld(TEXT("a sheet fetch")))
	{
		Completion.ExecuteIfBound(Unavailable(CannotReach));
		return;
	}
	SendSheetRead(CharacterId, ExpectedStatsVersion, std::move(Completion));
}

// Expects the id, token and address to be checked already by RequestSheet.
void UVandrelSheetClient::SendSheetRead(const FString& CharacterId, int64 ExpectedStatsVersion,
                                        FVandrelSheetReadComplete Completion)
{
	// The re-send goes with the token as held: it is not re-read in between.
	const FVandrelZoneRequest Request = FVandrelZoneRequest::Get(
	    GetCharacterServiceAddress(), FVandrelRoute(TEXT("/characters/")).Id(CharacterId), ServiceToken,
	    RequestTimeoutSeconds);
	// If the client is destroyed before the answer comes, the callback does nothing and Completion
	// is not run.
	const TWeakObjectPtr<UVandrelSheetClient> Weak(this);
	// The lambda takes a copy of Completion and does not move it, because the failed-start branch
	// below still has to run it.
	const bool bStarted = VandrelZoneRequest::StartWithOneResend(
	    this, Request,
	    FString::Printf(TEXT("sheets: character-service did not answer for character %s; retrying once"),
	                    *CharacterId),
	    [Weak, CharacterId, ExpectedStatsVersion, Completion](const FVandrelZoneAnswer& Answer)
	    {
		    if (UVandrelSheetClient* Client = Weak.Get())
		    {
			    Client->HandleSheetAnswer(CharacterId, ExpectedStatsVersion, Completion, Answer);
		    }
	    });
	if (!bStarted)
	{
		Completion.ExecuteIfBound(Unavailable(CannotReach));
	}
}

// Each branch runs Completion once and the early ones return, so the caller gets one result per
// answer. Silence is tested first because the status says nothing without an answer.
void UVandrelSheetClient::HandleSheetAnswer(const FString& CharacterId, int64 ExpectedStatsVersion,
                                            const FVandrelSheetReadComplete& Completion,
                                            const FVandrelZoneAnswer& Answer)
{
	if (!Answer.bAnswered)
	{
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT("sheets: character-service at %s could not be reached, twice. Nobody's stats are arriving "
		         "while this lasts."),
		    *GetCharacterServiceAddress());
		Completion.ExecuteIfBound(Unavailable(VandrelZoneAnswerRead::NoAnswerTwice));
		return;
	}
	const int32 Status = Answer.HttpStatus;
	// Told apart from an outage because waiting will not cure it: the token file has to change.
	// The next request reloads that file by itself.
	if (Status == 401 || Status == 403)
	{
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT("sheets: character-service answered HTTP %d. The token this zone holds is not accepted, or "
		         "does "
		         "not carry character:read_state. This is a credential fault, not an outage. The next call "
		         "re-reads %s; if this repeats, that file is stale."),
		    Status, *ServiceTokenPath);
		Completion.ExecuteIfBound(Unavailable(TEXT("the service refused this zone's credential")));
		return;
	}
	if (Status == 404)
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("sheets: character-service has no character %s, and this zone is holding one"),
		       *CharacterId);
		Completion.ExecuteIfBound(Unavailable(TEXT("the service has no such character")));
		return;
	}
	// A read needs a body, so even a 204, which a departure accepts as success, ends here.
	if (Status != 200)
	{
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT(
		        "sheets: character-service answered HTTP %d for character %s, which is not an answer about a "
		        "sheet"),
		    Status, *CharacterId);
		Completion.ExecuteIfBound(
		    Unavailable(FString::Printf(TEXT("character-service answered HTTP %d"), Status)));
		return;
	}
	const FVandrelSheetRead Read = ParseSheet(Answer.Body, ExpectedStatsVersion);
	// Only a sheet in state Read is logged as a success. A Stale one takes the error branch, yet
	// Completion still receives it with its stats filled in, so the caller must look at State
	// before using them.
	if (Read.State == EVandrelSheetReadState::Read)
	{
		UE_LOG(LogVandrelNet, Log, TEXT("sheets: character %s, %d stat(s) at v%lld, level %d"),
		       *Read.CharacterId, Read.Stats.Num(), Read.StatsVersion, Read.Level);
	}
	else
	{
		// Uses the id that was asked for, since a Malformed read carries none of its own.
		UE_LOG(LogVandrelNet, Error, TEXT("sheets: character %s -- %s: %s"), *CharacterId,
		       VandrelSheet::DescribeReadState(Read.State), *Read.Reason);
	}
	Completion.ExecuteIfBound(Read);
}

// Checks the body field by field and stops at the first required one that is missing: id, level,
// stats_version, then stats. Calling and experience are optional. Nothing is copied into the
// result until the stats have passed, so a Malformed read never carries half a sheet.
FVandrelSheetRead UVandrelSheetClient::ParseSheet(const FString& Body, int64 ExpectedStatsVersion)
{
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
	if (!Document.IsValid())
	{
		return Malformed(TEXT("the body is not a JSON object"));
	}

	FString CharacterId;
	if (!VandrelNet::ReadNonEmptyTextField(*Document, TEXT("id"), CharacterId, EVandrelJsonText::StringOnly))
	{
		return Malformed(TEXT("no `id` string"));
	}
	// This read only proves that the field holds a number. The local is not used again; the level
	// that is kept is read as an integer further down.
	double Level = 0.0;
	if (!VandrelNet::ReadNumberField(*Document, TEXT("level"), Level))
	{
		return Malformed(TEXT("no `level` number"));
	}
	int64 StatsVersion = 0;
	if (!VandrelNet::ReadInt64Field(*Document, TEXT("stats_version"), StatsVersion))
	{
		return Malformed(TEXT("no `stats_version` number"));
	}
	const FName CallingId =
	    VandrelNet::ReadNameField(*Document, TEXT("calling_id"), EVandrelJsonText::StringOnly);
	// -1 stands for "not known" and differs from a real 0. The double serves as a gate against
	// missing, negative and non-finite values, and the kept value comes from the int64 read: 1200
	// gives 1200, while -5 or no field leaves -1.
	int64 Experience = -1;
	double ExperienceNumber = 0.0;
	if (VandrelNet::ReadNumberField(*Document, TEXT("experience"), ExperienceNumber) &&
	    std::isfinite(ExperienceNumber) && ExperienceNumber >= 0.0)
	{
		VandrelNet::ReadInt64Field(*Document, TEXT("experience"), Experience);
	}

	TSharedPtr<FJsonObject> Stats = VandrelNet::ReadObjectField(*Document, TEXT("stats"));
	if (!Stats.IsValid())
	{
		return Malformed(TEXT("no `stats` object"));
	}
	// The service's document form carries the numbers under "values", beside
	// members such as "v", "model" and "sources".
	if (const TSharedPtr<FJsonObject> Values = VandrelNet::ReadObjectField(*Stats, TEXT("values")))
	{
		// For {"v":1,"values":{"a":12}} the loop below then sees only "a"; without this step "v"
		// would be taken for a stat. When there is no "values" object, the members of "stats" are
		// themselves the numbers.
		Stats = Values;
	}

	FVandrelSheetRead Read;
	// One bad member spoils the whole sheet, since a silently dropped stat would look like a
	// character who lacks it. The loop runs to the end so that the reason can name all of them at
	// once.
	TArray<FString> Unusable;
	for (const auto& Member : Stats->Values)
	{
		double Number = 0.0;
		if (VandrelNet::ReadNumber(Member.Value, Number) && std::isfinite(Number))
		{
			Read.Stats.Add(FName(Member.Key), static_cast<float>(Number));
		}
		else
		{
			Unusable.Add(Member.Key);
		}
	}
	if (Unusable.Num() > 0)
	{
		// Sorted so that the same fault gives the same text each time, whatever order the members
		// were visited in.
		Unusable.StableSort([](const FString& A, const FString& B)
		                    { return A.Compare(B, ESearchCase::IgnoreCase) < 0; });
		return Malformed(FString::Printf(TEXT("`stats` carries no usable number for %s"),
		                                 *FString::Join(Unusable, TEXT(", "))));
	}
	// An empty object has no bad member and would otherwise pass as a good sheet with nothing in
	// it.
	if (Read.Stats.Num() == 0)
	{
		return Malformed(TEXT("`stats` is empty"));
	}

	Read.CharacterId = CharacterId;
	Read.StatsVersion = StatsVersion;
	Read.Level = VandrelNet::ReadIntField(*Document, TEXT("level"), 0);
	Read.CallingId = CallingId;
	Read.Experience = Experience;
	// Only an older sheet is stale: with 7 expected, v5 is Stale while v7 and v9 are Read. With 0
	// expected the comparison is skipped. The fields above are filled in either way, so a Stale
	// result still shows what the service holds.
	if (ExpectedStatsVersion > 0 && Read.StatsVersion < ExpectedStatsVersion)
	{
		Read.State = EVandrelSheetReadState::Stale;
		Read.Reason = FString::Printf(TEXT("the sheet is at stats v%lld and the admission named v%lld"),
		                              Read.StatsVersion, ExpectedStatsVersion);
	}
	else
	{
		Read.State = EVandrelSheetReadState::Read;
	}
	return Read;
}

// Departures and position saves go to the same route, and bIsPeriodic only adds the "kind" member
// that tells them apart. It is const and takes the token as held, so callers reload before calling
// it.
FVandrelZoneRequest UVandrelSheetClient::ConfigureDepartureRequest(const FString& CharacterId, FName Region,
                                                                   const TOptional<FVector>& Position,
                                                                   bool bIsPeriodic) const
{
	return FVandrelZoneRequest::Post(
	    GetCharacterServiceAddress(),
	    FVandrelRoute(TEXT("/characters/")).Id(CharacterId).Then(TEXT("/departure")),
	    VandrelCharacterService::WriteDepartureBody(Region, Position, bIsPeriodic), ServiceToken,
	    RequestTimeoutSeconds);
}

// True means that the request was started, not that the departure was recorded. The outcome shows
// only in the counters and the log, as there is no completion to run.
bool UVandrelSheetClient::ReportDeparture(const FString& CharacterId, FName Region,
                                          const TOptional<FVector>& Position)
{
	ReloadServiceTokenIfChanged();
	if (CharacterId.IsEmpty() || !CanAttemptAsHeld(TEXT("a departure")))
	{
		return false;
	}
	const TWeakObjectPtr<UVandrelSheetClient> Weak(this);
	// Copied because the answer handler may run when the client is gone and still needs the path
	// for its credential message.
	const FString TokenPath = ServiceTokenPath;
	const bool bStarted =
	    VandrelZoneRequest::Start(ConfigureDepartureRequest(CharacterId, Region, Position, false),
	                              [Weak, CharacterId, TokenPath](const FVandrelZoneAnswer& Answer)
	                              { HandleDepartureAnswer(Weak, CharacterId, TokenPath, Answer); });
	// Counted only when the request really started, since the handler lowers the count once for
	// each answer. Raising it for a failed start would leave a departure in flight for good.
	if (bStarted)
	{
		++DeparturesInFlight;
	}
	return bStarted;
}

// When this returns false, Completion is not run, unlike RequestSheet, which reports its failures
// through the delegate. After a true return it receives the verdict once the request ends.
bool UVandrelSheetClient::SavePosition(const FString& CharacterId, FName Region,
                                       const TOptional<FVector>& Position,
                                       FVandrelPositionSaveComplete Completion)
{
	ReloadServiceTokenIfChanged();
	if (CharacterId.IsEmpty() || !CanAttemptAsHeld(TEXT("a periodic position save")))
	{
		return false;
	}
	const TWeakObjectPtr<UVandrelSheetClient> Weak(this);
	const bool bStarted =
	    VandrelZoneRequest::Start(ConfigureDepartureRequest(CharacterId, Region, Position, true),
	                              [Weak, CharacterId, Completion](const FVandrelZoneAnswer& Answer)
	                              { HandlePositionSaveAnswer(Weak, CharacterId, Completion, Answer); });
	if (bStarted)
	{
		++PositionSavesInFlight;
	}
	return bStarted;
}

// Works without a live client, so a departure answered while the zone shuts down is still logged;
// only the counters need the object. The verdict sets the counter and the status picks the log
// line, so a 503 is judged RetryLater even though the service did answer.
void UVandrelSheetClient::HandleDepartureAnswer(const TWeakObjectPtr<UVandrelSheetClient>& Client,
                                                const FString& CharacterId, const FString& TokenPath,
                                                const FVandrelZoneAnswer& Answer)
{
	if (UVandrelSheetClient* Sheet = Client.Get())
	{
		VandrelZoneCounters::Lower(Sheet->DeparturesInFlight);
		VandrelZoneCounters::Count(VandrelNet::JudgeWriteAnswer(Answer.bAnswered, Answer.HttpStatus),
		                           Sheet->DeparturesRecorded, Sheet->DeparturesRefused,
		                           Sheet->DeparturesUnanswered);
	}
	const TCHAR* Id = *CharacterId;
	const int32 Status = Answer.HttpStatus;
	// This comes before the status tests because without an answer the status has no meaning.
	if (!Answer.bAnswered)
	{
		UE_LOG(
		    LogVandrelNet, Warning,
		    TEXT("sheets: nothing answered the departure of character %s, so its position and last-seen time "
		         "were not recorded"),
		    Id);
	}
	else if (Status == 200 || Status == 204)
	{
		UE_LOG(LogVandrelNet, Log, TEXT("sheets: recorded the departure of character %s"), Id);
	}
	else if (Status == 401 || Status == 403)
	{
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT("sheets: the departure of character %s answered HTTP %d. The token this zone holds is not "
		         "accepted, or does not carry character:write_state. This is a credential fault, not an "
		         "outage, "
		         "and this departure was not recorded. The next call re-reads %s; if this repeats, that file "
		         "is "
		         "stale."),
		    Id, Status, *TokenPath);
	}
	else if (Status == 400 || Status == 409)
	{
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT("sheets: the departure of character %s answered HTTP %d: the service refused it (a 409 is a "
		         "region_id that names no seeded region, and nothing was written). Not an outage."),
		    Id, Status);
	}
	else if (Status == 404)
	{
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT(
		        "sheets: the departure of character %s answered HTTP 404. Either character-service has no "
		        "such "
		        "character, or this deployment predates the departure route (added in eb76d56) and is losing "
		        "EVERY departure. Ask the service which: a 404 from GET /characters/%s means the character, "
		        "and "
		        "a 200 there means the route."),
		    Id, Id);
	}
	else if (Status == 422)
	{
		// The start of the body is logged because a 422 usually says which field was rejected; 512
		// characters keep the line bounded.
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT("sheets: the departure of character %s answered HTTP 422: the service refused the BODY this "
		         "zone "
		         "sent. That is a bug in this build or a change in the service's DepartureIn, not a player's "
		         "fault and not an outage; nothing was recorded. The service said: %s"),
		    Id, *Answer.Body.Left(512));
	}
	else
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("sheets: the departure of character %s answered HTTP %d, which is not an answer about a "
		            "departure; its position and last-seen time were not recorded"),
		       Id, Status);
	}
}

// One verdict drives the counters, the delegate and the log line. Completion sits outside the
// client check, so the caller hears the result even when the client has been destroyed.
void UVandrelSheetClient::HandlePositionSaveAnswer(const TWeakObjectPtr<UVandrelSheetClient>& Client,
                                                   const FString& CharacterId,
                                                   const FVandrelPositionSaveComplete& Completion,
                                                   const FVandrelZoneAnswer& Answer)
{
	const EVandrelWriteVerdict Verdict = VandrelNet::JudgeWriteAnswer(Answer.bAnswered, Answer.HttpStatus);
	if (UVandrelSheetClient* Sheet = Client.Get())
	{
		VandrelZoneCounters::Lower(Sheet->PositionSavesInFlight);
		VandrelZoneCounters::Count(Verdict, Sheet->PositionSavesRecorded, Sheet->PositionSavesRefused,
		                           Sheet->PositionSavesUnanswered);
	}
	Completion.ExecuteIfBound(Verdict);
	const TCHAR* Id = *CharacterId;
	switch (Verdict)
	{
	case EVandrelWriteVerdict::Done:
		// Saves repeat for each character at an interval, so success is logged at Verbose, where a
		// departure uses Log.
		UE_LOG(LogVandrelNet, Verbose, TEXT("sheets: recorded the position save of character %s"), Id);
		break;
	case EVandrelWriteVerdict::Final:
		UE_LOG(
		    LogVandrelNet, Warning,
		    TEXT(
		        "sheets: the position save of character %s answered HTTP %d: the service refused it, so this "
		        "coordinate was not recorded. The causes are the ones a departure has -- 401/403 a "
		        "credential, "
		        "404 a character that is gone, 409 an unseeded region, 422 a body this build got wrong -- "
		        "and a "
		        "departure for the same character will answer the same way with the sentence that names the "
		        "fix."),
		    Id, Answer.HttpStatus);
		break;
	// Also reached by an answer such as HTTP 500, which the status in the line shows. Nothing is
	// resent here, because the next save carries a newer position anyway.
	case EVandrelWriteVerdict::RetryLater:
		UE_LOG(LogVandrelNet, Warning,
		       TEXT("sheets: nothing answered the position save of character %s (HTTP %d), so this "
		            "coordinate was "
		            "not recorded; the next save is one interval away"),
		       Id, Answer.HttpStatus);
		break;
	}
}
