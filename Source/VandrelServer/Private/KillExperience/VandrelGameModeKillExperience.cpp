// A kill's experience: every hitter of the dead creature is asked to be paid
// the whole amount of the creature's level, under a key of the fight and the
// character, so that character-service pays each once however often the award
// arrives. The zone never adds experience itself: a recorded award is followed
// by a read of the recipient's sheet, which brings the level and experience.

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelExperienceClient.h"
#include "VandrelGameMode.h"
#include "VandrelKillExperience.h"
#include "VandrelPlayerState.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"

namespace
{
// Used as the reason in the not-sent message when the game instance yields no experience client.
const TCHAR* const NoExperienceClient =
    TEXT("this process has no experience client, which is a build or configuration fault "
         "(UVandrelExperienceClient refuses to exist outside a dedicated server, so a listen host takes this "
         "branch too)");
} // namespace

// The key depends on nothing but the two ids, so asking again for the same pair gives the same
// key.
FString AVandrelGameMode::MakeKillExperienceKey(const FString& EncounterId, const FString& CharacterId)
{
	return VandrelKillExperience::MakeKey(EncounterId, CharacterId);
}

// Settles the level a kill pays at, then leaves the payment to AwardKillExperience. The level
// comes from the creature but is held to the band stored for it in CreatureLevelBands, so a level
// changed after the spawn cannot raise the award past that band. Creature is read at once and must
// not be null.
void AVandrelGameMode::HandleKillExperiencePaid(AVandrelCreature* Creature, const FString& EncounterId,
                                                const TArray<FVandrelEncounterParticipant>& Participants)
{
	const FString CreatureId = Creature->GetCreatureId().ToString();
	const int32 Level = Creature->GetCreatureLevel();
	const TWeakObjectPtr<AVandrelCreature> Key(Creature);
	const FVandrelLevelBand* Band = CreatureState.CreatureLevelBands.Find(Key);
	if (Band == nullptr)
	{
		// A kill with no hitters would have paid nobody, so it leaves without touching the
		// WithoutBand counter or using up the one-time warning.
		if (VandrelKillExperience::CollectHitters(Participants).IsEmpty())
		{
			return;
		}
		++KillExperience.WithoutBand;
		if (VandrelZone::SayOnce(KillExperience.bSaidNoBand))
		{
			UE_LOG(
			    LogVandrelServer, Warning,
			    TEXT("zone %s: kill experience refused for encounter %s: this zone holds no level band for "
			         "creature %s (level %d), which it did not stand up through its spawner, so nothing is "
			         "awarded. Said once; every such kill is counted."),
			    *RegionText(), *EncounterId, *CreatureId, Level);
		}
		UE_LOG(LogVandrelServer, Verbose,
		       TEXT("zone %s: kill experience: no level band for creature %s on encounter %s"), *RegionText(),
		       *CreatureId, *EncounterId);
		return;
	}
	// A copy is needed because Band points into the map: the Remove below ends that entry, while
	// the clamp warning still reads Min and Max.
	const FVandrelLevelBand Held = *Band;
	int32 Paid = 0;
	VandrelKillExperience::LevelInBand(Level, &Held, Paid);
	// The band is spent with the kill. A second call for the same creature finds none and takes
	// the refusal branch above, so it pays nothing.
	CreatureState.CreatureLevelBands.Remove(Key);
	// A mismatch is counted and logged, but the kill is still paid. With a band of 3 to 5 and a
	// creature at level 9, Paid is 5, and 5 is what goes on to the award.
	if (Paid != Level)
	{
		++KillExperience.Clamped;
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: kill experience for encounter %s paid at level %d and not %d: creature %s was "
		            "stood "
		            "up in the band %d to %d, so its replicated level was moved after the spawn"),
		       *RegionText(), *EncounterId, Paid, Level, *CreatureId, Held.Min, Held.Max);
	}
	AwardKillExperience(EncounterId, Creature->GetCreatureId(), Paid, Participants);
}

// Sends one award per hitter. The hitters are collected first, then the amount is read once for
// all of them, so a refusal of the rows stops the whole kill before anything is sent. After that
// each hitter stands alone: one that cannot be sent is counted and the loop goes on to the next.
void AVandrelGameMode::AwardKillExperience(const FString& EncounterId, FName CreatureId, int32 Level,
                                           const TArray<FVandrelEncounterParticipant>& Participants)
{
	const TArray<FString> Hitters = VandrelKillExperience::CollectHitters(Participants);
	if (Hitters.IsEmpty())
	{
		UE_LOG(LogVandrelServer, Verbose,
		       TEXT("zone %s: kill experience: encounter %s names no hitter to pay"), *RegionText(),
		       *EncounterId);
		return;
	}
	int64 Amount = 0;
	FString Reason;
	// On failure Reason holds the text that both log lines below print. The first refusal writes
	// the Warning and the Log line, later ones the Log line alone.
	if (!VandrelKillExperience::ReadAmount(GetContentClient(), Level, Amount, Reason))
	{
		++KillExperience.RefusedForRows;
		if (VandrelZone::SayOnce(KillExperience.bSaidRowsRefused))
		{
			UE_LOG(
			    LogVandrelServer, Warning,
			    TEXT(
			        "zone %s: kill experience refused: %s, so a kill awards no experience until the rows are "
			        "published. Said once at Warning; every kill after logs it at Log."),
			    *RegionText(), *Reason);
		}
		UE_LOG(
		    LogVandrelServer, Log,
		    TEXT(
		        "zone %s: kill experience refused for encounter %s (%s, level %d, %d hitter(s)): %s; nothing "
		        "awarded"),
		    *RegionText(), *EncounterId, *CreatureId.ToString(), Level, Hitters.Num(), *Reason);
		return;
	}
	UVandrelExperienceClient* Experience =
	    UGameInstance::GetSubsystem<UVandrelExperienceClient>(FindGameInstance());
	const FString AwardReason = VandrelKillExperience::MakeReason(CreatureId.ToString());
	// The completion may run after this game mode is gone, so it holds a weak pointer and drops
	// the answer when that no longer resolves.
	const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
	for (const FString& CharacterId : Hitters)
	{
		const FString Key = MakeKillExperienceKey(EncounterId, CharacterId);
		// A character id the service handed us could make a key it refuses
		// (too long, or not visible ASCII); such an award is not sent at all.
		const bool bUsableKey = VandrelKillExperience::IsUsableKey(Key);
		// The ids, key and amount are captured by value, because Key ends with this turn of the
		// loop and the references belong to the caller.
		FVandrelAwardComplete Completion = FVandrelAwardComplete::CreateLambda(
		    [WeakThis, CharacterId, Key, EncounterId, Amount](const FVandrelAwardAnswer& Answer)
		    {
			    if (AVandrelGameMode* GameMode = WeakThis.Get())
			    {
				    GameMode->HandleKillExperienceAnswered(CharacterId, Key, EncounterId, Amount, Answer);
			    }
		    });
		// The order matters: the key is tested first, then the client for null, and only then is
		// Award called. Sent goes up only when Award returns true; any other outcome falls through
		// to NotSent.
		if (bUsableKey && Experience != nullptr &&
		    Experience->Award(CharacterId, Amount, AwardReason, Key, Completion))
		{
			++KillExperience.Sent;
			UE_LOG(LogVandrelServer, Log,
			       TEXT("zone %s: kill experience sent: %lld to character %s for encounter %s (%s, level "
			            "%d), key %s"),
			       *RegionText(), static_cast<long long>(Amount), *CharacterId, *EncounterId,
			       *CreatureId.ToString(), Level, *Key);
			continue;
		}
		++KillExperience.NotSent;
		// The reasons are tried in the same order as the condition above, so an unusable key is
		// named even when there is no client either, and DescribeWhyNotSent is called on a live
		// client only.
		const FString Why = !bUsableKey
		                        ? FString::Printf(TEXT("its key is %d character(s) or holds characters that "
		                                               "are not visible ASCII, which character-service "
		                                               "refuses"),
		                                          Key.Len())
		                    : Experience != nullptr ? Experience->DescribeWhyNotSent()
		                                            : FString(NoExperienceClient);
		// A zone without the client (a listen host) takes this branch at every
		// kill: the first is a Warning and the rest are counted and Verbose.
		VandrelZone::SayWarningOnceThenVerbose(
		    KillExperience.bSaidNotSent,
		    FString::Printf(
		        TEXT("zone %s: kill experience of %lld for character %s on encounter %s was not sent -- %s"),
		        *RegionText(), static_cast<long long>(Amount), *CharacterId, *EncounterId, *Why));
	}
}

// Sorts an answer into one of three counters: Final is Refused, anything else but Done is
// Unanswered, and Done is Recorded. The first two return early, so no sheet is requested for them.
void AVandrelGameMode::HandleKillExperienceAnswered(const FString& CharacterId, const FString& Key,
                                                    const FString& EncounterId, int64 Amount,
                                                    const FVandrelAwardAnswer& Answer)
{
	if (Answer.Verdict == EVandrelWriteVerdict::Final)
	{
		++KillExperience.Refused;
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT(
		        "zone %s: kill experience refused by character-service for character %s on encounter %s (key "
		        "%s): %s -- %s"),
		    *RegionText(), *CharacterId, *EncounterId, *Key, *Answer.Reason.ToString(), *Answer.Sentence);
		return;
	}
	if (Answer.Verdict != EVandrelWriteVerdict::Done)
	{
		++KillExperience.Unanswered;
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: kill experience unanswered for character %s on encounter %s (key %s): %s; the "
		            "experience is not on the row"),
		       *RegionText(), *CharacterId, *EncounterId, *Key, *Answer.Sentence);
		return;
	}
	// Counts every Done answer, including one whose bRecorded is false. That one is logged as a
	// Warning with the answer's own sentence, and both kinds go on to the sheet request below.
	++KillExperience.Recorded;
	if (Answer.bRecorded)
	{
		UE_LOG(
		    LogVandrelServer, Log,
		    TEXT(
		        "zone %s: kill experience recorded: %lld to character %s for encounter %s (key %s); now %lld "
		        "at level %d%s%s%s"),
		    *RegionText(), static_cast<long long>(Amount), *CharacterId, *EncounterId, *Key,
		    static_cast<long long>(Answer.Experience), Answer.Level,
		    Answer.bLevelled ? TEXT(" (levelled)") : TEXT(""),
		    Answer.bReplayed ? TEXT(" (a replay)") : TEXT(""),
		    Answer.bRetried ? TEXT(" (retried)") : TEXT(""));
	}
	else
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: kill experience for character %s on encounter %s (key %s) -- %s"),
		       *RegionText(), *CharacterId, *EncounterId, *Key, *Answer.Sentence);
	}
	UWorld* World = GetWorld();
	if (CharacterId.IsEmpty() || World == nullptr)
	{
		return;
	}
	// The sheet brings the new level and experience; a recipient who left gets nothing more.
	for (auto It = World->GetPlayerControllerIterator(); It; ++It)
	{
		APlayerController* Controller = It->Get();
		const AVandrelPlayerState* State =
		    Controller != nullptr ? Cast<AVandrelPlayerState>(Controller->PlayerState) : nullptr;
		// Ids are matched without regard to case, as they are in the award key. A controller with
		// no player state, or whose character id is still empty, is passed over, and the search
		// ends at the first match.
		if (State != nullptr && !State->GetCharacterId().IsEmpty() &&
		    State->GetCharacterId().Equals(CharacterId, ESearchCase::IgnoreCase))
		{
			RequestSheet(Controller);
			return;
		}
	}
}
