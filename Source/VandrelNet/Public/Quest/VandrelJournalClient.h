#pragma once

// The zone's character-service client for a character's quests: it reads the
// journal (the quests with their steps, and the choices the character has
// made) and sends the four quest acts the shared rules accepted: an accept
// from a person, a completion (turn-in) at a person, a step a person vouched
// for (a mark), and a reached explore point (an explore report). Each act
// carries the key the game mode minted for it; the re-send goes under the same
// key.
//
// Section [/Script/VandrelNet.VandrelJournalClient]: RequestTimeoutSeconds (5). It sends with the sheet
// client's bearer to the admission client's address (see UVandrelCharacterServiceBorrower).
//
// Thread: game thread. Completions hold only a weak reference to the client:
// an answer that finds it gone ends silently. Two calls for one character run
// independently; nothing but the counters is kept between calls.

#include "Delegates/Delegate.h"
#include "UObject/NameTypes.h"
#include "VandrelCharacterServiceBorrower.h"
#include "VandrelJournalRead.h"
#include "VandrelQuestActAnswer.h"

class FJsonObject;
class FVandrelRoute;
struct FVandrelZoneAnswer;

DECLARE_DELEGATE_OneParam(FVandrelJournalReadComplete, const FVandrelJournalRead&);
DECLARE_DELEGATE_OneParam(FVandrelQuestActComplete, const FVandrelQuestActAnswer&);

class UVandrelJournalClient : public UVandrelCharacterServiceBorrower
{
	DECLARE_VANDREL_CLASS(UVandrelJournalClient, UVandrelCharacterServiceBorrower)

public:
	// Every operation answers true when a request was sent, and Completion then
	// hears its outcome exactly once, after at most one re-send when nothing
	// answered; false when nothing was sent, and Completion is never called.
	// The caller answers its act not_sent and asks DescribeWhyNotSent why.

	// GET /characters/<id>/quests.
	bool RequestJournal(const FString& CharacterId, FVandrelJournalReadComplete Completion);
	// POST /characters/<id>/quests {"quest_id","npc_id"}.
	bool AcceptQuest(const FString& CharacterId, FName QuestId, FName NpcId, const FString& IdempotencyKey,
	                 FVandrelQuestActComplete Completion);
	// POST /characters/<id>/quests/<quest>/complete {"npc_id"}.
	bool CompleteQuest(const FString& CharacterId, FName QuestId, FName NpcId, const FString& IdempotencyKey,
	                   FVandrelQuestActComplete Completion);
	// POST /characters/<id>/quests/<quest>/marks {"step_no","npc_id"}.
	bool MarkStep(const FString& CharacterId, FName QuestId, int32 StepNo, FName NpcId,
	              const FString& IdempotencyKey, FVandrelQuestActComplete Completion);
	// POST /characters/<id>/quests/<quest>/marks {"step_no","marker"}.
	bool ReportExplore(const FString& CharacterId, FName QuestId, int32 StepNo, FName Marker,
	                   const FString& IdempotencyKey, FVandrelQuestActComplete Completion);

	// Why a request about CharacterId would not be sent; the sheet client's token as held.
	FString DescribeWhyNotSent(const FString& CharacterId) const;
	// True when CharacterId is set and a token and an address are held (the sheet client's token file
	// re-read first when it changed); otherwise one Verbose line saying this client is not attempting
	// Phrase and why.
	bool CanAttempt(const FString& Phrase, const FString& CharacterId) const;

	// Reads a 200's body for OwnerId into OutJournal (its quests in body
	// order, each one's steps by number). False, OutJournal untouched and
	// OutSentence saying why, when the body is not JSON, names another
	// character (ASCII case aside) or has no quests array.
	static bool ParseJournal(const FString& Body, const FString& OwnerId, FVandrelJournalSnapshot& OutJournal,
	                         FString& OutSentence);
	// One element of "quests"; false for a quest without a quest id.
	static bool ReadQuest(const FJsonObject& Element, FVandrelJournalQuest& OutQuest);
	// Sets Act, HttpStatus, Verdict and what the answer says into Out; leaves
	// bRetried and bReplayed, which are the sender's.
	static void JudgeQuestActAnswer(EVandrelQuestAct Act, bool bAnswered, int32 Status, const FString& Body,
	                                FVandrelQuestActAnswer& Out);

	// Finished journal reads and quest acts by the write verdict of their
	// answer (a read that got nothing twice is unanswered; a 200 that could
	// not be read is recorded). They only grow.
	int64 JournalReadsRecorded = 0;
	int64 JournalReadsRefused = 0;
	int64 JournalReadsUnanswered = 0;
	int64 QuestActsRecorded = 0;
	int64 QuestActsRefused = 0;
	int64 QuestActsUnanswered = 0;

protected:
	const TCHAR* GetStartLine() const override;

private:
	bool SendJournalRead(const FString& CharacterId, FVandrelJournalReadComplete Completion);
	void HandleJournalAnswer(const FString& CharacterId, const FVandrelJournalReadComplete& Completion,
	                         const FVandrelZoneAnswer& Answer);
	bool SendQuestAct(EVandrelQuestAct Act, const FString& CharacterId, const FVandrelRoute& Route,
	                  const FString& Body, const FString& IdempotencyKey,
	                  FVandrelQuestActComplete Completion);
	void HandleQuestActAnswer(EVandrelQuestAct Act, const FString& CharacterId, const FString& Path,
	                          const FString& IdempotencyKey, const FString& TokenPath,
	                          const FVandrelQuestActComplete& Completion, const FVandrelZoneAnswer& Answer);
};
