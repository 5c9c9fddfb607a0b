// The player controller's chat: the typed line the owning client turns into a
// request (or refuses itself), the request on its way to the zone's chat relay,
// and the relay's refusals and lines coming back.

#include "Net/RemoteCall.h"
#include "UObject/ClassBuilder.h"
#include "VandrelChat.h"
#include "VandrelChatHost.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerControllerChannel.h"

using VandrelControllerText::NameText;

// An explicit specialization has to be declared before the first use that would instantiate the
// template, so this stays above the ForwardToHost call.
template <> struct TVandrelHostWords<IVandrelChatHost>
{
	static constexpr const TCHAR* Words = TEXT("a chat host");
};

namespace
{
const FName NoChatHost(TEXT("no_chat_host"));

// The refusal of a world without the relay, worded as every chat refusal is.
FVandrelChatAnswer ChatRefusal()
{
	// Default details are enough here, since the sentence for this reason prints none of them.
	FVandrelChatAnswer Answer;
	Answer.Reason = NoChatHost;
	Answer.Detail = VandrelChat::RefusalText(NoChatHost, FVandrelChatRefusalDetails());
	return Answer;
}
} // namespace

// The quoted names are the link between sender and receiver: each must equal the string its call
// site passes to CallRemote. Only ServerChat gets a validator, as it is the call that carries a
// client's data to the zone.
void AVandrelPlayerController::RegisterChatCalls(TClassBuilder<AVandrelPlayerController>& Class)
{
	using ThisClass = AVandrelPlayerController;
	Class.Server(TEXT("ServerChat"), &ThisClass::ServerChat_Implementation, &ThisClass::ServerChat_Validate)
	    .Client(TEXT("ClientChatAnswered"), &ThisClass::ClientChatAnswered_Implementation)
	    .Client(TEXT("ClientChatLine"), &ThisClass::ClientChatLine_Implementation);
}

// ---------------------------------------------------------------------------
// Call sites. Where a call runs is the network layer's decision.

void AVandrelPlayerController::ServerChat(const FVandrelChatRequest& Request)
{
	UE::Net::CallRemote(this, TEXT("ServerChat"), Request);
}
void AVandrelPlayerController::ClientChatAnswered(const FVandrelChatAnswer& Answer)
{
	UE::Net::CallRemote(this, TEXT("ClientChatAnswered"), Answer);
}
void AVandrelPlayerController::ClientChatLine(const FVandrelChatLine& Line)
{
	UE::Net::CallRemote(this, TEXT("ClientChatLine"), Line);
}

// ---------------------------------------------------------------------------
// The typed line on the owning client.

bool AVandrelPlayerController::RefuseChatHere(FName Reason, const FString& Sentence)
{
	UE_LOG(LogVandrel, Log, TEXT("%s: chat line refused here: %s -- %s"), *GetName(), *Reason.ToString(),
	       *Sentence);
	// A local refusal takes the same delegate as one from the zone, so listeners handle both
	// alike.
	FVandrelChatAnswer Answer;
	Answer.Reason = Reason;
	Answer.Detail = Sentence;
	OnChatAnswered.Broadcast(Answer);
	// The constant false lets SubmitChatLine refuse and return in a single statement.
	return false;
}

// Returns true only when a request was handed to the network layer. That does not mean the line
// was relayed: a refusal by the zone arrives later through ClientChatAnswered.
bool AVandrelPlayerController::SubmitChatLine(const FString& Line)
{
	if (!IsLocalController())
	{
		return false;
	}
	const FVandrelChatParse Parse = VandrelChat::ParseLine(Line);
	FVandrelChatRequest Request;
	switch (Parse.Intent)
	{
	// Nothing is broadcast for an empty line or an incomplete "/g" or "/w"; the caller sees only
	// false.
	case EVandrelChatIntent::Empty:
		return false;
	case EVandrelChatIntent::Gm:
		return RefuseChatHere(FName(TEXT("not_built")), TEXT("/gm is not in this build yet"));
	case EVandrelChatIntent::Report:
		return RefuseChatHere(FName(TEXT("not_built")), TEXT("/report is not in this build yet"));
	case EVandrelChatIntent::Unknown:
		// The sentence names the commands ParseLine recognises, so a new command there needs a
		// change here as well.
		return RefuseChatHere(FName(TEXT("unknown_word")),
		                      TEXT("Chat knows /g for your guild, /w <name> for a whisper, /gm and /report"));
	case EVandrelChatIntent::Zone:
		Request.Channel = FName(TEXT("zone"));
		break;
	case EVandrelChatIntent::Guild:
		Request.Channel = FName(TEXT("guild"));
		break;
	case EVandrelChatIntent::Whisper:
		Request.Channel = FName(TEXT("whisper"));
		// Whisper is the one channel that fills the target; for zone and guild it stays empty and
		// passes the length test below.
		Request.Target = Parse.Target;
		break;
	}
	// Comes before the general check, which would also fail on this target but could only say
	// false. Here the player is told that nobody by that name is here.
	if (Request.Target.Len() > VandrelChat::MaxTargetUnits)
	{
		const FName Reason(TEXT("target_not_here"));
		FVandrelChatRefusalDetails Details;
		Details.Target = Request.Target;
		return RefuseChatHere(Reason, VandrelChat::RefusalText(Reason, Details));
	}
	Request.Text = Parse.Text;
	// ServerChat_Validate runs the same function on the zone, so a request that fails here would
	// be turned down there too.
	if (!VandrelChat::IsRequestWellFormed(Request))
	{
		UE_LOG(LogVandrel, Error,
		       TEXT("%s: a chat request the parser built would fail validation (%s, %d units); not sent"),
		       *GetName(), *Request.Channel.ToString(), Request.Text.Len());
		return false;
	}
	UE_LOG(LogVandrel, Log, TEXT("%s: chat line sent on %s%s%s (%d units)"), *GetName(),
	       *Request.Channel.ToString(), Request.Target.IsEmpty() ? TEXT("") : TEXT(" to "), *Request.Target,
	       Request.Text.Len());
	ServerChat(Request);
	return true;
}

// ---------------------------------------------------------------------------
// Validation, run on the zone before the body: the same check the typed line
// passed before it was sent.

bool AVandrelPlayerController::ServerChat_Validate(const FVandrelChatRequest& Request)
{
	return VandrelChat::IsRequestWellFormed(Request);
}

// ---------------------------------------------------------------------------
// The body.

void AVandrelPlayerController::ServerChat_Implementation(const FVandrelChatRequest& Request)
{
	// The lambdas are the relay call, the wording of what was asked, and the answer for a world
	// without a chat host. They capture by reference, so they may only run while this body is
	// still on the stack.
	ForwardToHost<IVandrelChatHost>(
	    [&](IVandrelChatHost& Host) { Host.RequestChat(this, Request); },
	    [&] { return FString::Printf(TEXT("asked to chat on %s"), *NameText(Request.Channel)); },
	    [&] { ClientChatAnswered(ChatRefusal()); });
}

// ---------------------------------------------------------------------------
// Answers and lines on the owning client: log, keep the recent lines,
// re-broadcast.

void AVandrelPlayerController::ClientChatAnswered_Implementation(const FVandrelChatAnswer& Answer)
{
	UE_LOG(LogVandrel, Log, TEXT("%s: chat line refused: %s -- %s"), *GetName(), *NameText(Answer.Reason),
	       *Answer.Detail);
	// Joins the path RefuseChatHere uses: whoever listens to OnChatAnswered gets the zone's reason
	// and sentence in the same form as a local one.
	OnChatAnswered.Broadcast(FVandrelChatAnswer(Answer));
}

void AVandrelPlayerController::ClientChatLine_Implementation(const FVandrelChatLine& Line)
{
	// Stored before the broadcast, so a listener that reads ChatHistory already finds the new line
	// in it. ClientLinesKept is the cap passed for the history.
	VandrelChat::AppendCapped(ChatHistory, Line, VandrelChat::ClientLinesKept);
	// An empty sender is logged as "the zone". The message text is written only at Verbose, while
	// the sending side logs its length and not its words.
	UE_LOG(LogVandrel, Verbose, TEXT("%s: chat line on %s from %s%s%s: %s"), *GetName(),
	       *NameText(Line.Channel), Line.Sender.IsEmpty() ? TEXT("the zone") : *Line.Sender,
	       Line.bHistory ? TEXT(" (history)") : TEXT(""), Line.bOutgoing ? TEXT(" (own)") : TEXT(""),
	       *Line.Text);
	OnChatLine.Broadcast(FVandrelChatLine(Line));
}
