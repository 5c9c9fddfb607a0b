// The zone's side of chat membership: the zone channel found or made at
// social-service on the pump until it is known, every seated character joined
// to it, each character's guild channel learnt, the recent history of both
// relayed to a character that joins (its own arrival line after it), arrivals
// and departures announced to the zone, and the zone channel left at
// departure.

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "VandrelContentClient.h"
#include "VandrelGameMode.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"
#include "VandrelSocialClient.h"

#include <cmath>

namespace
{
// Null unless the controller is of the game's own class and its state is admitted. Cast passes a
// null controller through as null, so callers may hand in whatever a key or an iterator gave them.
AVandrelPlayerState* SeatedState(const APlayerController* Controller)
{
	if (Cast<AVandrelPlayerController>(Controller) == nullptr)
	{
		return nullptr;
	}
	AVandrelPlayerState* State = Cast<AVandrelPlayerState>(Controller->PlayerState);
	return State != nullptr && State->IsAdmitted() ? State : nullptr;
}

// Turns an operation into its index in ChatState.ChatNotSent, which has one slot per operation.
int32 Route(EVandrelSocialOperation Operation)
{
	return static_cast<int32>(Operation);
}
} // namespace

// Meant to be called again and again: it does nothing once the channel is known or while an ask is
// under way, and otherwise tries anew. Clearing ZoneChannelId is therefore enough to have the
// channel looked up again.
void AVandrelGameMode::AskZoneChannel()
{
	if (!ChatState.ZoneChannelId.IsEmpty() || ChatState.bZoneChannelAsked)
	{
		return;
	}
	UVandrelSocialClient* Social = UGameInstance::GetSubsystem<UVandrelSocialClient>(FindGameInstance());
	if (Social == nullptr)
	{
		return;
	}
	// A weak lambda is not run once the game mode is destroyed, so the captured this cannot dangle
	// when a late answer arrives.
	const bool bSent = Social->EnsureZoneChannel(
	    RegionForServices(),
	    FVandrelSocialCallback<FVandrelChannelAnswer>::CreateWeakLambda(
	        this, [this](const FVandrelChannelAnswer& Answer) { HandleZoneChannelAnswered(Answer); }));
	if (bSent)
	{
		ChatState.bZoneChannelAsked = true;
		return;
	}
	// bZoneChannelAsked stays false, so the next call tries again. That can repeat often, hence
	// the Verbose line.
	++ChatState.ChatNotSent[Route(EVandrelSocialOperation::ZoneChannel)];
	UE_LOG(LogVandrelServer, Verbose, TEXT("zone %s: the zone chat channel was not asked for -- %s"),
	       *RegionText(), *Social->DescribeWhyNotSent());
}

void AVandrelGameMode::HandleZoneChannelAnswered(const FVandrelChannelAnswer& Answer)
{
	// Lowered for every outcome and before any return, because a flag left up would stop
	// AskZoneChannel for good.
	ChatState.bZoneChannelAsked = false;
	if (Answer.Outcome == EVandrelSocialOutcome::Recorded)
	{
		if (Answer.ChannelId.IsEmpty())
		{
			return;
		}
		ChatState.ZoneChannelId = Answer.ChannelId;
		UE_LOG(LogVandrelServer, Log, TEXT("zone %s: the zone chat channel is %s (%s)"), *RegionText(),
		       *ChatState.ZoneChannelId, Answer.bCreated ? TEXT("created by this zone") : TEXT("found"));
		// The players are collected before any is joined, because JoinZoneChannel calls FindOrAdd
		// on ChatSeats and the map must not be changed while it is being walked.
		TArray<APlayerController*> Seated;
		for (const auto& Entry : ChatState.ChatSeats)
		{
			APlayerController* Each = Entry.Key.Get();
			if (SeatedState(Each) != nullptr)
			{
				Seated.Add(Each);
			}
		}
		for (APlayerController* Each : Seated)
		{
			// These players were shown their arrival line in JoinChatAtSeat when the channel was
			// still unknown, so none waits here.
			JoinZoneChannel(Each, FString());
		}
		if (Seated.Num() > 0)
		{
			UE_LOG(LogVandrelServer, Log,
			       TEXT("zone %s: %d player(s) seated before the zone chat channel answered are being joined "
			            "to it"),
			       *RegionText(), Seated.Num());
		}
		return;
	}
	if (Answer.Outcome == EVandrelSocialOutcome::Refused &&
	    Answer.Detail.Equals(TEXT("no_such_region"), ESearchCase::IgnoreCase) &&
	    VandrelZone::SayOnce(ChatState.bNoRegionRowSaid))
	{
		UE_LOG(
		    LogVandrelServer, Error,
		    TEXT("zone %s: social-service has no `regions` row for this region, so no zone chat channel can "
		         "exist and every zone line is refused no_channel; the PUT is asked again every tick"),
		    *RegionText());
	}
}

// Announces an admitted player and starts the chain of requests behind their chat: join the zone
// channel, list the channels, read the histories. The others see the arrival at once; the player
// sees it after the zone history when there is one to wait for.
void AVandrelGameMode::JoinChatAtSeat(APlayerController* Controller)
{
	const AVandrelPlayerState* State = SeatedState(Controller);
	if (State == nullptr)
	{
		UE_LOG(LogVandrelServer, Verbose,
		       TEXT("zone %s: %s is not admitted, so it is seated in no chat channel"), *RegionText(),
		       Controller != nullptr ? *Controller->GetName() : TEXT("None"));
		return;
	}
	ChatState.ChatSeats.FindOrAdd(FVandrelPlayerKey(Controller));
	const FString Arrival = FString::Printf(TEXT("%s has arrived"), *State->GetPlayerName());
	// Without a social client there is no history to wait for, so a single system line serves
	// everybody, the newcomer included.
	if (UGameInstance::GetSubsystem<UVandrelSocialClient>(FindGameInstance()) == nullptr)
	{
		SendSystemLine(Arrival, nullptr);
		return;
	}
	// The newcomer is left out here and gets the same text from DeliverArrivalLine, now or at the
	// end of the chain. Passing null would show it to them twice.
	SendSystemLine(Arrival, Controller);
	const int32 Lines = GetHistoryOnJoin();
	const bool bWaits = VandrelZoneChat::ArrivalWaits(!ChatState.ZoneChannelId.IsEmpty(), Lines);
	if (!bWaits)
	{
		DeliverArrivalLine(Controller, Arrival);
	}
	if (!ChatState.ZoneChannelId.IsEmpty())
	{
		// The text is handed on only if it was not delivered above; an empty string tells the
		// later steps that nothing waits.
		JoinZoneChannel(Controller, bWaits ? Arrival : FString());
		return;
	}
	UE_LOG(
	    LogVandrelServer, Log,
	    TEXT("zone %s: character %s is seated before the zone chat channel is known; the guild list is read "
	         "now and the zone channel is joined from the PUT's answer"),
	    *RegionText(), *State->GetCharacterId());
	// The guild channel does not depend on the zone channel, so guild chat need not wait for it.
	// HandleZoneChannelAnswered joins this player later through the record made above.
	ListChannelsOf(Controller);
}

void AVandrelGameMode::JoinZoneChannel(APlayerController* Controller, const FString& WaitingArrivalLine)
{
	const AVandrelPlayerState* State = SeatedState(Controller);
	UVandrelSocialClient* Social = UGameInstance::GetSubsystem<UVandrelSocialClient>(FindGameInstance());
	// JoinChatAtSeat, the one caller that passes a waiting arrival line, has checked all three
	// conditions already, so this return loses no line.
	if (State == nullptr || Social == nullptr || ChatState.ZoneChannelId.IsEmpty())
	{
		return;
	}
	const FVandrelPlayerKey Key(Controller);
	// Zone history is given once per seat record. A later join, such as one after a
	// "not_in_channel" refusal, asks for 0 lines and does not repeat it.
	const int32 Lines = ChatState.ChatSeats.FindOrAdd(Key).bZoneHistoryGiven ? 0 : GetHistoryOnJoin();
	// Copied because ZoneChannelId may be cleared or replaced before the answer; the handler must
	// know which channel the answer is about.
	const FString ChannelId = ChatState.ZoneChannelId;
	const FString CharacterId = State->GetCharacterId();
	const bool bSent = Social->JoinChannel(
	    ChannelId, CharacterId,
	    FVandrelSocialCallback<FVandrelChannelAnswer>::CreateWeakLambda(
	        this, [this, Key, ChannelId, Lines, WaitingArrivalLine](const FVandrelChannelAnswer& Answer)
	        { HandleZoneJoinAnswered(Key, ChannelId, Lines, WaitingArrivalLine, Answer); }));
	if (!bSent)
	{
		++ChatState.ChatNotSent[Route(EVandrelSocialOperation::Join)];
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: character %s was not joined to the zone channel -- %s"), *RegionText(),
		       *CharacterId, *Social->DescribeWhyNotSent());
		// No answer will carry the arrival line any further, so it is delivered now.
		// DeliverArrivalLine ignores an empty one.
		DeliverArrivalLine(Controller, WaitingArrivalLine);
	}
}

void AVandrelGameMode::HandleZoneJoinAnswered(FVandrelPlayerKey Controller, const FString& ChannelId,
                                              int32 HistoryLines, const FString& WaitingArrivalLine,
                                              const FVandrelChannelAnswer& Answer)
{
	APlayerController* Player = Cast<AVandrelPlayerController>(Controller.Get());
	if (Player == nullptr)
	{
		return;
	}
	// Forgets the channel only if the refusal is about the one in use now. A late answer for an
	// older id must not wipe a newer one.
	if (Answer.Outcome == EVandrelSocialOutcome::Refused &&
	    Answer.Detail.Equals(TEXT("no_such_channel"), ESearchCase::IgnoreCase) &&
	    ChannelId.Equals(ChatState.ZoneChannelId, ESearchCase::IgnoreCase))
	{
		ChatState.ZoneChannelId.Reset();
	}
	// The list is read whatever the join's outcome, because it is where the guild channel is
	// learnt.
	ListChannelsOf(Player);
	// The arrival line goes on with the history request, to be shown after the old lines. If the
	// join failed or no lines are wanted, it is delivered at once.
	if (Answer.Outcome == EVandrelSocialOutcome::Recorded && HistoryLines > 0)
	{
		ReadChannelHistory(Player, ChannelId, HistoryLines, WaitingArrivalLine);
		return;
	}
	DeliverArrivalLine(Player, WaitingArrivalLine);
}

void AVandrelGameMode::ListChannelsOf(APlayerController* Controller)
{
	const AVandrelPlayerState* State = SeatedState(Controller);
	UVandrelSocialClient* Social = UGameInstance::GetSubsystem<UVandrelSocialClient>(FindGameInstance());
	if (State == nullptr || Social == nullptr)
	{
		return;
	}
	const FVandrelPlayerKey Key(Controller);
	if (!Social->ListChannels(State->GetCharacterId(),
	                          FVandrelSocialCallback<FVandrelChannelListAnswer>::CreateWeakLambda(
	                              this, [this, Key](const FVandrelChannelListAnswer& Answer)
	                              { HandleChannelsAnswered(Key, Answer); })))
	{
		++ChatState.ChatNotSent[Route(EVandrelSocialOperation::Channels)];
	}
}

// Takes the guild channel from the player's list and asks for its history. An answer that is not
// Recorded leaves the known guild id as it was.
void AVandrelGameMode::HandleChannelsAnswered(FVandrelPlayerKey Controller,
                                              const FVandrelChannelListAnswer& Answer)
{
	APlayerController* Player = Controller.Get();
	FVandrelChatSeat* Seat = ChatState.ChatSeats.Find(Controller);
	if (Player == nullptr || Answer.Outcome != EVandrelSocialOutcome::Recorded || Seat == nullptr)
	{
		return;
	}
	// Cleared before the search, so a character no longer in a guild loses the old id and is
	// refused "no_guild" instead of posting to it. The first guild entry wins.
	Seat->GuildChannelId.Reset();
	for (const FVandrelChatChannel& Channel : Answer.Channels)
	{
		if (Channel.Kind.Equals(TEXT("guild"), ESearchCase::IgnoreCase))
		{
			Seat->GuildChannelId = Channel.Id;
			break;
		}
	}
	const FString Guild = Seat->GuildChannelId;
	const int32 Lines = Guild.IsEmpty() ? 0 : GetHistoryOnJoin();
	if (Lines >= 1)
	{
		ReadChannelHistory(Player, Guild, Lines, FString());
	}
}

// Asks for up to Lines messages on behalf of the player. If nothing can be asked or the request
// does not leave, the arrival line is delivered from here, so that it does not hang on an answer
// that will not come.
void AVandrelGameMode::ReadChannelHistory(APlayerController* Controller, const FString& ChannelId,
                                          int32 Lines, const FString& WaitingArrivalLine)
{
	const AVandrelPlayerState* State = SeatedState(Controller);
	UVandrelSocialClient* Social = UGameInstance::GetSubsystem<UVandrelSocialClient>(FindGameInstance());
	if (State == nullptr || Social == nullptr || ChannelId.IsEmpty() || Lines <= 0)
	{
		DeliverArrivalLine(Controller, WaitingArrivalLine);
		return;
	}
	// Settled now and carried to the answer, since ZoneChannelId may have changed by then and a
	// zone history would be labelled as guild.
	const bool bZone = ChannelId.Equals(ChatState.ZoneChannelId, ESearchCase::IgnoreCase);
	const FString ReaderId = State->GetCharacterId();
	const FVandrelPlayerKey Key(Controller);
	if (!Social->ReadHistory(
	        ChannelId, ReaderId, Lines,
	        FVandrelSocialCallback<FVandrelChatHistoryAnswer>::CreateWeakLambda(
	            this,
	            [this, Key, ReaderId, bZone, WaitingArrivalLine](const FVandrelChatHistoryAnswer& Answer)
	            { HandleChatHistoryAnswered(Key, ReaderId, bZone, WaitingArrivalLine, Answer); })))
	{
		++ChatState.ChatNotSent[Route(EVandrelSocialOperation::History)];
		DeliverArrivalLine(Controller, WaitingArrivalLine);
	}
}

void AVandrelGameMode::HandleChatHistoryAnswered(FVandrelPlayerKey Controller, const FString& ReaderId,
                                                 bool bZoneChannel, const FString& WaitingArrivalLine,
                                                 const FVandrelChatHistoryAnswer& Answer)
{
	APlayerController* Player = Cast<AVandrelPlayerController>(Controller.Get());
	if (Player == nullptr)
	{
		return;
	}
	// A failed read costs the player the history but not the arrival line.
	if (Answer.Outcome != EVandrelSocialOutcome::Recorded)
	{
		DeliverArrivalLine(Player, WaitingArrivalLine);
		return;
	}
	if (bZoneChannel)
	{
		// Set only after a Recorded answer, so a failed read leaves the history to be asked for at
		// a later join.
		ChatState.ChatSeats.FindOrAdd(Controller).bZoneHistoryGiven = true;
	}
	// Walks from the last row to the first: with three rows, 2, 1, 0. Rows that come newest first
	// thus reach the player in the order they were said.
	for (int32 Index = Answer.Messages.Num() - 1; Index >= 0; --Index)
	{
		const FVandrelChatMessage& Row = Answer.Messages[Index];
		FVandrelChatLine Line;
		Line.Channel = bZoneChannel ? FName(TEXT("zone")) : FName(TEXT("guild"));
		// A row without a name falls back to the seated player with that id, and to "someone" when
		// there is none.
		Line.Sender = !Row.SenderName.IsEmpty() ? Row.SenderName : NameOfSeatedCharacter(Row.SenderId);
		Line.Text = Row.Body;
		Line.bHistory = true;
		Line.bOutgoing = Row.SenderId.Equals(ReaderId, ESearchCase::IgnoreCase);
		DeliverChatLine(Player, Line);
	}
	UE_LOG(LogVandrelServer, Log,
	       TEXT("zone %s: %d history line(s) of the %s channel relayed to character %s"), *RegionText(),
	       Answer.Messages.Num(), bZoneChannel ? TEXT("zone") : TEXT("guild"), *ReaderId);
	// Comes after the loop so that the player's own arrival stands below the old lines.
	DeliverArrivalLine(Player, WaitingArrivalLine);
}

void AVandrelGameMode::DeliverArrivalLine(APlayerController* Controller, const FString& WaitingArrivalLine)
{
	if (Controller == nullptr || WaitingArrivalLine.IsEmpty())
	{
		return;
	}
	FVandrelChatLine Line;
	Line.Channel = FName(TEXT("system"));
	Line.Text = WaitingArrivalLine;
	DeliverChatLine(Controller, Line);
}

int32 AVandrelGameMode::GetHistoryOnJoin()
{
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(FindGameInstance());
	double Lines = 0.0;
	if (Content != nullptr && Content->FindBalanceNumber(TEXT("chat_history_on_join"), Lines))
	{
		// Rounds to the nearest whole number and clamps: 19.6 gives 20, 2.5 gives 3, and -2 gives
		// 0. The upper bound is the largest int32, since casting a larger double would be
		// undefined.
		const double Rounded = std::floor(Lines + 0.5);
		return Rounded < 0.0 ? 0 : Rounded > 2147483647.0 ? 2147483647 : static_cast<int32>(Rounded);
	}
	if (VandrelZone::SayOnce(ChatState.bHistoryRowMissingSaid))
	{
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT("zone %s: content version %d carries no balance_config row %s, so no history is relayed at "
		         "admission until the bundle carries one"),
		    *RegionText(), Content != nullptr ? Content->GetContentVersion() : 0,
		    TEXT("chat_history_on_join"));
	}
	return 0;
}

// Undoes JoinChatAtSeat. The record marks who is still in chat, so a second call for the same
// controller returns early and announces no second departure.
void AVandrelGameMode::LeaveChat(APlayerController* Controller)
{
	const FVandrelPlayerKey Key(Controller);
	if (Controller == nullptr || !ChatState.ChatSeats.Contains(Key))
	{
		return;
	}
	ChatState.ChatSeats.Remove(Key);
	const AVandrelPlayerState* State = Cast<AVandrelPlayerState>(Controller->PlayerState);
	// A controller that was never admitted can still have a record, made by RequestChat. It is
	// removed, but there is no channel to leave and no departure to announce.
	if (State == nullptr || !State->IsAdmitted())
	{
		return;
	}
	ChatState.MuteCache.Remove(State->GetCharacterId());
	UVandrelSocialClient* Social = UGameInstance::GetSubsystem<UVandrelSocialClient>(FindGameInstance());
	// The callback is left unbound because nothing here depends on the answer; only a request that
	// did not leave is counted.
	if (Social != nullptr && !ChatState.ZoneChannelId.IsEmpty() &&
	    !Social->LeaveChannel(ChatState.ZoneChannelId, State->GetCharacterId(),
	                          FVandrelSocialCallback<FVandrelChannelAnswer>()))
	{
		++ChatState.ChatNotSent[Route(EVandrelSocialOperation::Leave)];
	}
	// The leaver may still be among the world's controllers, so they are left out by name of their
	// controller.
	SendSystemLine(FString::Printf(TEXT("%s has left"), *State->GetPlayerName()), Controller);
}

// Unlike FindSeatedByName, this does not ask for admission; a matching character id is enough.
FString AVandrelGameMode::NameOfSeatedCharacter(const FString& CharacterId) const
{
	const UWorld* World = GetWorld();
	if (!CharacterId.IsEmpty() && World != nullptr)
	{
		for (auto It = World->GetPlayerControllerIterator(); It; ++It)
		{
			const APlayerController* Each = It->Get();
			const AVandrelPlayerState* State =
			    Each != nullptr ? Cast<AVandrelPlayerState>(Each->PlayerState) : nullptr;
			if (State != nullptr && State->GetCharacterId().Equals(CharacterId, ESearchCase::IgnoreCase))
			{
				return State->GetPlayerName();
			}
		}
	}
	return TEXT("someone");
}
