// The zone as the chat host of its players: a typed line is judged against
// what the zone knows (the seat, the interval, the mutes social-service
// announced, the guild and the whisper's target, the zone channel), posted to
// social-service under a fresh key, and relayed once stored to the seated
// players social-service names and to the sender. Refusals reach the sender
// as a word and a sentence; system lines never leave the zone.

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "Misc/DateTime.h"
#include "VandrelChat.h"
#include "VandrelContentClient.h"
#include "VandrelGameMode.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"
#include "VandrelServiceGlue.h"
#include "VandrelSocialClient.h"

#include <cmath>

namespace
{
// FName equality ignores case, so a request that says "Guild" still matches GuildWord in the tests
// below.
const FName ZoneWord(TEXT("zone"));
const FName GuildWord(TEXT("guild"));
const FName WhisperWord(TEXT("whisper"));
const FName SystemWord(TEXT("system"));
const FName RelayedWord(TEXT("relayed"));
const FName MutedWord(TEXT("muted"));
const FName UnansweredWord(TEXT("unanswered"));
const FName NotSentWord(TEXT("not_sent"));

// The seated player's state of Controller: a game controller whose state
// holds a character; null otherwise.
AVandrelPlayerState* SeatedState(const APlayerController* Controller)
{
	// Cast answers null for a null controller as well as for one of another class, so this test
	// also guards the dereference of Controller below.
	if (Cast<AVandrelPlayerController>(Controller) == nullptr)
	{
		return nullptr;
	}
	AVandrelPlayerState* State = Cast<AVandrelPlayerState>(Controller->PlayerState);
	// A state that is not admitted counts as no seat. Callers read the null as "not in the zone
	// yet", so such a player neither speaks nor receives relayed lines.
	return State != nullptr && State->IsAdmitted() ? State : nullptr;
}
} // namespace

// The first refusal word of a chat request's facts; None to post the line.
FName AVandrelGameMode::ChatRefusalWord(bool bAdmitted, bool bEmpty, bool bTooFast, bool bMuted,
                                        bool bNoGuild, bool bTargetNotHere, bool bTargetIsSelf,
                                        bool bNoChannel, bool bSocialReady)
{
	// The order is the precedence: a muted player who sends only spaces too quickly has three
	// facts against the line and is told "empty", the first that holds. "not_sent" stands last, so
	// anything the player can act on is named before trouble in reaching social-service.
	const std::pair<bool, const TCHAR*> Order[] = {
	    {!bAdmitted, TEXT("not_admitted")},
	    {bEmpty, TEXT("empty")},
	    {bTooFast, TEXT("too_fast")},
	    {bMuted, TEXT("muted")},
	    {bNoGuild, TEXT("no_guild")},
	    {bTargetNotHere, TEXT("target_not_here")},
	    {bTargetIsSelf, TEXT("target_is_self")},
	    {bNoChannel, TEXT("no_channel")},
	    {!bSocialReady, TEXT("not_sent")},
	};
	for (const auto& [bHolds, Word] : Order)
	{
		if (bHolds)
		{
			return FName(Word);
		}
	}
	return NAME_None;
}

// The chat_min_interval_ms row; 0 (with a Warning once) without a positive one.
double AVandrelGameMode::ReadChatIntervalMs()
{
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(FindGameInstance());
	double Interval = 0.0;
	// A zero or negative row is treated like a missing one. RequestChat and PostChatLine read the
	// 0 returned at the end as "no interval".
	if (Content != nullptr && Content->FindBalanceNumber(TEXT("chat_min_interval_ms"), Interval) &&
	    Interval > 0.0)
	{
		return Interval;
	}
	// The row is read for each requested line, so without the flag this warning would repeat with
	// the chat traffic.
	if (VandrelZone::SayOnce(ChatState.bChatIntervalRowMissingSaid))
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: content version %d carries no positive balance_config row %s, so no line is "
		            "refused too_fast until the bundle carries one"),
		       *RegionText(), Content != nullptr ? Content->GetContentVersion() : 0,
		       TEXT("chat_min_interval_ms"));
	}
	return 0.0;
}

// Gathers every fact about the line first and lets ChatRefusalWord alone choose the word. The line
// then goes either to RefuseChat or to PostChatLine, which can still refuse it when the request
// does not leave.
void AVandrelGameMode::RequestChat(APlayerController* Requester, const FVandrelChatRequest& Request)
{
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Requester);
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelServer, Error,
		       TEXT("zone %s: a chat line was requested through %s, which is not a AVandrelPlayerController; "
		            "nothing can be answered"),
		       *RegionText(), Requester != nullptr ? *Requester->GetName() : TEXT("None"));
		return;
	}
	const AVandrelPlayerState* State = SeatedState(Controller);
	const bool bGuild = Request.Channel == GuildWord;
	const bool bWhisper = Request.Channel == WhisperWord;
	// The trimmed body is what is judged, posted and relayed, so a line of nothing but whitespace
	// becomes empty and is refused.
	const FString Body = Request.Text.TrimStartAndEnd();
	const double IntervalMs = ReadChatIntervalMs();
	// Finds or makes the record, so a line can be judged even when JoinChatAtSeat has not yet made
	// one for this controller.
	FVandrelChatSeat& Seat = ChatState.ChatSeats.FindOrAdd(FVandrelPlayerKey(Controller));
	const double Now = FPlatformTime::Seconds();
	// NextLineAt is in FPlatformTime seconds and may only be compared with that clock; the mute
	// below is a UTC date and needs its own present time. Without an interval, a NextLineAt left
	// from earlier is ignored.
	const bool bTooFast = IntervalMs > 0.0 && Now < Seat.NextLineAt;
	bool bMuted = false;
	int32 Minutes = 0;
	if (State != nullptr)
	{
		const FDateTime UtcNow = FDateTime::UtcNow();
		// A mute already announced is answered here without a request to social-service. An entry
		// may outlast its time until the pump drops it, so the date is compared and not just the
		// presence of the entry.
		if (const FDateTime* Until = ChatState.MuteCache.Find(State->GetCharacterId());
		    Until != nullptr && *Until > UtcNow)
		{
			bMuted = true;
			// Rounded up, so a mute that still holds is not reported as 0 minutes: 30 seconds left
			// is 0.5 and becomes 1, and 61 seconds becomes 2.
			Minutes = static_cast<int32>(std::ceil(static_cast<float>((*Until - UtcNow).GetTotalMinutes())));
		}
	}
	// Searched for a whisper only. On other channels a null Target means nothing, which is why the
	// facts below test bWhisper before it.
	AVandrelPlayerController* Target = bWhisper ? FindSeatedByName(Request.Target) : nullptr;
	UVandrelSocialClient* Social = UGameInstance::GetSubsystem<UVandrelSocialClient>(FindGameInstance());
	const bool bSocialReady = Social != nullptr && Social->CanAttempt(TEXT("a chat line"));
	// The guild, target and zone facts are each tied to their own channel, so a missing guild
	// cannot refuse a zone line. A channel word that is neither guild nor whisper is judged as a
	// zone line.
	const FName Word = ChatRefusalWord(
	    State != nullptr, Body.IsEmpty(), bTooFast, bMuted, bGuild && Seat.GuildChannelId.IsEmpty(),
	    bWhisper && Target == nullptr, bWhisper && Target == Controller,
	    !bGuild && !bWhisper && ChatState.ZoneChannelId.IsEmpty(), bSocialReady);
	if (Word != NAME_None)
	{
		if (Word == NotSentWord)
		{
			UE_LOG(LogVandrelServer, Warning, TEXT("zone %s: a chat line from %s was not sent -- %s"),
			       *RegionText(), *Controller->GetName(),
			       Social != nullptr ? *Social->DescribeWhyNotSent()
			                         : TEXT("this process has no social client"));
		}
		FVandrelChatRefusalDetails Facts;
		// Minutes travel only with the muted word. A muted player refused "too_fast" first gets 0
		// here, although Minutes was worked out above.
		Facts.Minutes = Word == MutedWord ? Minutes : 0;
		Facts.Target = Request.Target;
		RefuseChat(Controller, Request.Channel, Word, Facts);
		return;
	}
	PostChatLine(Controller, Request, Body, Now, IntervalMs);
}

// Posts an accepted line; refuses it not_sent when nothing left.
void AVandrelGameMode::PostChatLine(AVandrelPlayerController* Controller, const FVandrelChatRequest& Request,
                                    const FString& Body, double Now, double IntervalMs)
{
	FVandrelChatSeat& Seat = ChatState.ChatSeats.FindOrAdd(FVandrelPlayerKey(Controller));
	if (IntervalMs > 0.0)
	{
		// The interval starts at the attempt and not at the answer, so lines cannot pile up while
		// a post is under way. With 1500 ms and Now at 100.0 the next line is accepted from 101.5;
		// one at 101.2 is refused and leaves this time unchanged.
		Seat.NextLineAt = Now + IntervalMs / 1000.0;
	}
	const FString Key = VandrelNet::NewChatLineKey();
	const AVandrelPlayerState* State = SeatedState(Controller);
	const FString SenderId = State != nullptr ? State->GetCharacterId() : FString();
	// One of these two ids is meant to be filled: the channel for a guild or zone line, the
	// recipient for a whisper. The other goes to PostLine empty.
	FString ChannelId;
	FString RecipientId;
	if (Request.Channel == GuildWord)
	{
		ChannelId = Seat.GuildChannelId;
	}
	else if (Request.Channel == WhisperWord)
	{
		const AVandrelPlayerController* Target = FindSeatedByName(Request.Target);
		const AVandrelPlayerState* TargetState =
		    Target != nullptr ? Cast<AVandrelPlayerState>(Target->PlayerState) : nullptr;
		RecipientId = TargetState != nullptr ? TargetState->GetCharacterId() : FString();
	}
	else
	{
		ChannelId = ChatState.ZoneChannelId;
	}
	// Request is the caller's and may be gone when the answer comes, so the callback keeps this
	// copy. It carries the trimmed text, which makes the relayed line the same as the posted one.
	FVandrelChatRequest Posted = Request;
	Posted.Text = Body;
	// Both objects may be destroyed while the post is under way. Without the game mode the answer
	// is dropped; a lost sender is still passed on, because the other recipients are owed the
	// line.
	const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
	const TWeakObjectPtr<AVandrelPlayerController> WeakSender(Controller);
	UVandrelSocialClient* Social = UGameInstance::GetSubsystem<UVandrelSocialClient>(FindGameInstance());
	const bool bSent =
	    Social != nullptr &&
	    Social->PostLine(SenderId, ChannelId, RecipientId, Body, Key,
	                     FVandrelSocialCallback<FVandrelChatPostAnswer>::CreateLambda(
	                         [WeakThis, WeakSender, Posted](const FVandrelChatPostAnswer& Answer)
	                         {
		                         if (AVandrelGameMode* GameMode = WeakThis.Get())
		                         {
			                         GameMode->RelayChatLine(WeakSender, Posted, Answer);
		                         }
	                         }));
	// CanAttempt agreed a moment earlier, but PostLine decides for itself whether the request
	// leaves. The sender is told here, and the interval started above stays in force.
	if (!bSent)
	{
		++ChatState.ChatNotSent[static_cast<int32>(EVandrelSocialOperation::Post)];
		UE_LOG(LogVandrelServer, Warning, TEXT("zone %s: a chat line from %s was not sent -- %s"),
		       *RegionText(), *Controller->GetName(),
		       Social != nullptr ? *Social->DescribeWhyNotSent() : TEXT("this process has no social client"));
		FVandrelChatRefusalDetails Facts;
		Facts.Target = Request.Target;
		RefuseChat(Controller, Request.Channel, NotSentWord, Facts);
		return;
	}
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: character %s said a %s line (%d units), key %s"),
	       *RegionText(), *SenderId, *Request.Channel.ToString(), Body.Len(), *Key);
}

// Ends a posted line by its outcome: Recorded is relayed, Refused may repair the zone's view of
// membership before the sender is told, and anything else is reported as unanswered. A refused
// line is not posted again; the player has to type it anew.
void AVandrelGameMode::RelayChatLine(TWeakObjectPtr<AVandrelPlayerController> Sender,
                                     const FVandrelChatRequest& Posted, const FVandrelChatPostAnswer& Answer)
{
	AVandrelPlayerController* SenderController = Sender.Get();
	AVandrelPlayerState* SenderState =
	    SenderController != nullptr ? Cast<AVandrelPlayerState>(SenderController->PlayerState) : nullptr;
	if (Answer.Outcome == EVandrelSocialOutcome::Recorded)
	{
		const FString SenderName = SenderState != nullptr ? SenderState->GetPlayerName() : FString();
		const FString SenderId = SenderState != nullptr ? SenderState->GetCharacterId() : FString();
		int32 Receivers = 0;
		if (UWorld* World = GetWorld())
		{
			for (auto It = World->GetPlayerControllerIterator(); It; ++It)
			{
				APlayerController* Each = It->Get();
				const AVandrelPlayerState* State = SeatedState(Each);
				if (State == nullptr)
				{
					continue;
				}
				// The sender gets a copy even when social-service does not name them, and just one
				// when it does. With A sending and A, B and C named, but C not seated here, two
				// lines are delivered.
				const bool bOwn = SenderController != nullptr && Each == SenderController;
				const bool bNamed = Answer.Recipients.ContainsByPredicate(
				    [&](const FString& Id)
				    { return Id.Equals(State->GetCharacterId(), ESearchCase::IgnoreCase); });
				if (!bOwn && !bNamed)
				{
					continue;
				}
				FVandrelChatLine Line;
				Line.Channel = Posted.Channel;
				Line.Sender = SenderName;
				Line.Recipient = Posted.Target;
				Line.Text = Posted.Text;
				Line.bOutgoing = bOwn;
				DeliverChatLine(Each, Line);
				++Receivers;
			}
		}
		// Counted once per line, not per receiver, and also when nobody seated here received it.
		ChatState.CountChatLine(Posted.Channel, RelayedWord);
		UE_LOG(
		    LogVandrelServer, Log,
		    TEXT("zone %s: a %s line from character %s was relayed to %d seated player(s) (%d recipient(s) "
		         "named, message %s%s)"),
		    *RegionText(), *Posted.Channel.ToString(), *SenderId, Receivers, Answer.Recipients.Num(),
		    *Answer.MessageId, Answer.bReplayed ? TEXT(", replayed") : TEXT(""));
		return;
	}
	if (Answer.Outcome == EVandrelSocialOutcome::Refused)
	{
		const FName Word(*Answer.Reason);
		FVandrelChatRefusalDetails Facts = Answer.Details;
		Facts.Target = Posted.Target;
		// Only a mute that ends in the future is kept; RequestChat then refuses this character's
		// next lines without asking social-service.
		if (Word == MutedWord && SenderState != nullptr && Facts.Until > FDateTime::UtcNow())
		{
			ChatState.MuteCache.Add(SenderState->GetCharacterId(), Facts.Until);
		}
		// The refusal may show that the zone's membership is out of date. The step mends it for
		// later lines, while this one is still refused below.
		switch (VandrelZoneChat::MembershipStepFor(
		    Word, Posted.Channel != GuildWord && Posted.Channel != WhisperWord,
		    !ChatState.ZoneChannelId.IsEmpty()))
		{
		case EVandrelChatMembershipStep::JoinZone:
			// No arrival line waits here, since the player arrived long before. JoinZoneChannel
			// does nothing when the sender has gone or the zone channel is unknown.
			JoinZoneChannel(SenderController, FString());
			break;
		case EVandrelChatMembershipStep::ReadChannelList:
			ListChannelsOf(SenderController);
			break;
		case EVandrelChatMembershipStep::ForgetZoneChannel:
			// An empty id is what lets AskZoneChannel ask again. Until it is answered, zone lines
			// are refused "no_channel".
			ChatState.ZoneChannelId.Reset();
			break;
		case EVandrelChatMembershipStep::Nothing:
			break;
		}
		RefuseChat(SenderController, Posted.Channel, Word, Facts);
		return;
	}
	RefuseChat(SenderController, Posted.Channel, UnansweredWord, FVandrelChatRefusalDetails());
}

// The one way out for refused lines. The counter goes by the outcome that the reason maps to,
// while the log and the player get the exact reason. A null Controller is still counted and
// logged, which covers a sender who left before the answer.
void AVandrelGameMode::RefuseChat(APlayerController* Controller, FName Channel, FName Reason,
                                  const FVandrelChatRefusalDetails& Facts)
{
	const FName Outcome = VandrelChat::OutcomeForReason(Reason);
	ChatState.CountChatLine(Channel, Outcome);
	const FString Detail = VandrelChat::RefusalText(Reason, Facts);
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: chat line on %s from %s refused: %s (%s) -- %s"),
	       *RegionText(), *Channel.ToString(), Controller != nullptr ? *Controller->GetName() : TEXT("None"),
	       *Reason.ToString(), *Outcome.ToString(), *Detail);
	if (AVandrelPlayerController* Player = Cast<AVandrelPlayerController>(Controller))
	{
		FVandrelChatAnswer Answer;
		Answer.Reason = Reason;
		Answer.Detail = Detail;
		Player->ClientChatAnswered(Answer);
	}
}

// Sends a line made by the zone itself to the seated players except LeftOut; a null LeftOut leaves
// nobody out. Sender stays unset, and social-service is not involved.
void AVandrelGameMode::SendSystemLine(const FString& Text, APlayerController* LeftOut)
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	FVandrelChatLine Line;
	Line.Channel = SystemWord;
	Line.Text = Text;
	int32 Count = 0;
	for (auto It = World->GetPlayerControllerIterator(); It; ++It)
	{
		APlayerController* Each = It->Get();
		if (Each == nullptr || Each == LeftOut || SeatedState(Each) == nullptr)
		{
			continue;
		}
		DeliverChatLine(Each, Line);
		++Count;
	}
	ChatState.CountChatLine(SystemWord, RelayedWord);
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: system line to %d player(s): %s"), *RegionText(), Count,
	       *Text);
}

void AVandrelGameMode::DeliverChatLine(APlayerController* Controller, const FVandrelChatLine& Line)
{
	if (AVandrelPlayerController* Player = Cast<AVandrelPlayerController>(Controller))
	{
		Player->ClientChatLine(Line);
	}
}

// Matches the whole name without regard to case, so "borin" finds "Borin" but "bor" does not. The
// first match wins, and an empty name finds nobody.
AVandrelPlayerController* AVandrelGameMode::FindSeatedByName(const FString& Name) const
{
	const UWorld* World = GetWorld();
	if (Name.IsEmpty() || World == nullptr)
	{
		return nullptr;
	}
	for (auto It = World->GetPlayerControllerIterator(); It; ++It)
	{
		APlayerController* Each = It->Get();
		const AVandrelPlayerState* State = SeatedState(Each);
		if (State != nullptr && State->GetPlayerName().Equals(Name, ESearchCase::IgnoreCase))
		{
			return Cast<AVandrelPlayerController>(Each);
		}
	}
	return nullptr;
}
