// The player controller's talk calls: talking to a person, accepting or turning
// in a quest, and answering a choice, on their way to the zone's talk and
// choice hosts, and the talk answer coming back.

#include "Net/RemoteCall.h"
#include "UObject/ClassBuilder.h"
#include "VandrelChoice.h"
#include "VandrelChoiceHost.h"
#include "VandrelIds.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerControllerChannel.h"
#include "VandrelTalkHost.h"
#include "VandrelTalkRefusal.h"

using VandrelControllerText::NameText;

// Gives the talk host its readable words. A specialisation has to be declared before anything in
// this file instantiates the template for the same host, so keep these two above the call bodies.
template <> struct TVandrelHostWords<IVandrelTalkHost>
{
	static constexpr const TCHAR* Words = TEXT("a talk host");
};
template <> struct TVandrelHostWords<IVandrelChoiceHost>
{
	static constexpr const TCHAR* Words = TEXT("a choice host");
};

namespace
{
// ZoneReasons in VandrelTalkWords.cpp lists the same word as a literal, so a change here has to be
// made there as well.
const FName NoTalkHost(TEXT("no_talk_host"));
const TCHAR* const NoTalkSentence = TEXT("this world has nobody to talk to");

// The refusal of a world without the host, the same for all three calls (a
// choice's included: the player only sees that nobody here talks).
FVandrelTalkAnswer TalkRefusal(FName NpcId)
{
	// Attempt is 0 because the refusal is made here, with no host involved.
	return VandrelTalk::MakeRefusal(NpcId, 0, NoTalkHost, NoTalkSentence);
}
} // namespace

// Ties each call's text name to its body, and each server call to its validator as well; the
// client answer has none.
void AVandrelPlayerController::RegisterTalkCalls(TClassBuilder<AVandrelPlayerController>& Class)
{
	using ThisClass = AVandrelPlayerController;
	// These texts have to equal the ones the call sites below pass to CallRemote, since a call is
	// found by name and not by function pointer.
	Class
	    .Server(TEXT("ServerRequestTalk"), &ThisClass::ServerRequestTalk_Implementation,
	            &ThisClass::ServerRequestTalk_Validate)
	    .Server(TEXT("ServerRequestTalkAct"), &ThisClass::ServerRequestTalkAct_Implementation,
	            &ThisClass::ServerRequestTalkAct_Validate)
	    .Server(TEXT("ServerRequestTalkChoice"), &ThisClass::ServerRequestTalkChoice_Implementation,
	            &ThisClass::ServerRequestTalkChoice_Validate)
	    .Client(TEXT("ClientTalkAnswered"), &ThisClass::ClientTalkAnswered_Implementation);
}

// ---------------------------------------------------------------------------
// Call sites. Where a call runs is the network layer's decision.

void AVandrelPlayerController::ServerRequestTalk(FName NpcId)
{
	// The arguments after the name must follow the parameter order of
	// ServerRequestTalk_Implementation, because the name is all that links the two.
	UE::Net::CallRemote(this, TEXT("ServerRequestTalk"), NpcId);
}
void AVandrelPlayerController::ServerRequestTalkAct(FName NpcId, FName QuestId, EVandrelTalkAct Act)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestTalkAct"), NpcId, QuestId, Act);
}
void AVandrelPlayerController::ServerRequestTalkChoice(FName NpcId, FName ChoiceId, FName OptionId)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestTalkChoice"), NpcId, ChoiceId, OptionId);
}
void AVandrelPlayerController::ClientTalkAnswered(const FVandrelTalkAnswer& Answer)
{
	UE::Net::CallRemote(this, TEXT("ClientTalkAnswered"), Answer);
}

// ---------------------------------------------------------------------------
// Validation, run on the zone before a call's body. A refusal is the sender's
// fault: the call is dropped and the connection closed.

bool AVandrelPlayerController::ServerRequestTalk_Validate(FName NpcId)
{
	// Judges only the form of the id. A well-formed id of a person who does not exist passes and
	// reaches the host, so a stale id does not cost the player the connection.
	return VandrelIds::IsShortName(NpcId);
}
bool AVandrelPlayerController::ServerRequestTalkAct_Validate(FName NpcId, FName QuestId, EVandrelTalkAct)
{
	// One malformed id is enough to fail the call, so neither id reaches the host unless both
	// pass.
	return VandrelIds::IsShortName(NpcId) && VandrelIds::IsShortName(QuestId);
}
bool AVandrelPlayerController::ServerRequestTalkChoice_Validate(FName NpcId, FName ChoiceId, FName OptionId)
{
	return VandrelChoice::AreSlugsAcceptable(NpcId, ChoiceId, OptionId);
}

// ---------------------------------------------------------------------------
// Bodies.

void AVandrelPlayerController::ServerRequestTalk_Implementation(FName NpcId)
{
	// Hands over three callables: the host call, the words that describe the request, and the
	// refusal to the client. They capture NpcId by reference, so they must run before this body
	// returns and must not be stored for later.
	ForwardToHost<IVandrelTalkHost>(
	    [&](IVandrelTalkHost& Host) { Host.RequestTalk(this, NpcId); },
	    [&] { return FString::Printf(TEXT("asked to talk to %s"), *NameText(NpcId)); },
	    [&] { ClientTalkAnswered(TalkRefusal(NpcId)); });
}

void AVandrelPlayerController::ServerRequestTalkAct_Implementation(FName NpcId, FName QuestId,
                                                                   EVandrelTalkAct Act)
{
	ForwardToHost<IVandrelTalkHost>(
	    [&](IVandrelTalkHost& Host) { Host.RequestTalkAct(this, NpcId, QuestId, Act); },
	    [&]
	    { return FString::Printf(TEXT("asked to act on %s with %s"), *NameText(QuestId), *NameText(NpcId)); },
	    [&] { ClientTalkAnswered(TalkRefusal(NpcId)); });
}

void AVandrelPlayerController::ServerRequestTalkChoice_Implementation(FName NpcId, FName ChoiceId,
                                                                      FName OptionId)
{
	// Looks for the choice host, a separate interface from the talk host, so a world can offer
	// talk without choices. The refusal still travels as a talk answer, which lets the client
	// handle it in ClientTalkAnswered.
	ForwardToHost<IVandrelChoiceHost>(
	    [&](IVandrelChoiceHost& Host) { Host.RequestChoice(this, NpcId, ChoiceId, OptionId); },
	    [&]
	    {
		    return FString::Printf(TEXT("chose %s of %s at %s"), *NameText(OptionId), *NameText(ChoiceId),
		                           *NameText(NpcId));
	    },
	    [&] { ClientTalkAnswered(TalkRefusal(NpcId)); });
}

// ---------------------------------------------------------------------------
// The answer on the owning client: log and re-broadcast.

void AVandrelPlayerController::ClientTalkAnswered_Implementation(const FVandrelTalkAnswer& Answer)
{
	// Reason alone separates a refusal from a spoken answer; None means the person spoke.
	if (!Answer.Reason.IsNone())
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: talk to %s attempt %d refused: %s -- %s"), *GetName(),
		       *NameText(Answer.NpcId), Answer.Attempt, *NameText(Answer.Reason), *Answer.Detail);
	}
	else
	{
		// Together with OfferedQuest this ends the log line. A TurnIn offer for a quest "wolves"
		// gives ", offering to take wolves"; with no offer both parts are empty.
		const TCHAR* Offer = Answer.Offer == EVandrelTalkOffer::Accept   ? TEXT(", offering to give ")
		                     : Answer.Offer == EVandrelTalkOffer::TurnIn ? TEXT(", offering to take ")
		                                                                 : TEXT("");
		const FString OfferedQuest =
		    Answer.Offer != EVandrelTalkOffer::None ? NameText(Answer.QuestId) : FString();
		UE_LOG(LogVandrel, Log, TEXT("%s: %s (%s) attempt %d says %s [%s]%s%s"), *GetName(), *Answer.Name,
		       *NameText(Answer.NpcId), Answer.Attempt, *Answer.Line, *NameText(Answer.LineKey), Offer,
		       *OfferedQuest);
		// The second log line appears only when there is a lead, an open question or a recorded
		// outcome, so a plain greeting logs one line.
		const FVandrelTalkChoice& Choice = Answer.Choice;
		if (!Answer.LeadKey.IsNone() || Choice.Options.Num() > 0 ||
		    Choice.Outcome != EVandrelChoiceOutcome::None)
		{
			const TCHAR* Outcome = Choice.Outcome == EVandrelChoiceOutcome::Chosen ? TEXT("chosen")
			                       : Choice.Outcome == EVandrelChoiceOutcome::AlreadyChosen
			                           ? TEXT("already_chosen")
			                           : TEXT("none");
			// ChoiceId is printed only beside options, because it can also name a choice that has
			// just been settled and is no longer being asked.
			UE_LOG(LogVandrel, Log,
			       TEXT("%s: %s leads with [%s] (%d line(s)), asks %s with %d option(s), outcome %s %s"),
			       *GetName(), *NameText(Answer.NpcId), *NameText(Answer.LeadKey), Answer.LeadLines.Num(),
			       Choice.Options.Num() > 0 ? *NameText(Choice.ChoiceId) : TEXT("nothing"),
			       Choice.Options.Num(), Outcome, *NameText(Choice.RecordedOptionId));
		}
	}
	// Refusals are broadcast too, so a listener has to check Reason before it uses the spoken
	// fields.
	OnTalkAnswered.Broadcast(FVandrelTalkAnswer(Answer));
}
