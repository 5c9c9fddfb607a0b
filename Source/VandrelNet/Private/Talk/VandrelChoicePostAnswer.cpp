/*
 * Turns the HTTP outcome of a choice post into a verdict, a recorded flag, a reason and a sentence
 * to show. ReadAnswer handles silence first, then 200, then a refusal that carries a word, and
 * last the bare statuses. That order matters, because 404, 409 and 422 mean one thing with a word
 * and another without. ServiceWordSentence phrases the refusals that carry a word, while
 * NotRecorded fills in the other outcomes that record nothing.
 */
#include "VandrelChoicePostAnswer.h"

#include "VandrelZoneJson.h"

namespace
{
const FName Unanswered(TEXT("unanswered"));

// Leaves HttpStatus and Verdict as they are, so the reason "unanswered" can also stand beside a
// status such as 401, where the service did reply.
void NotRecorded(FVandrelChoicePostAnswer& Out, const FString& Sentence)
{
	Out.Reason = Unanswered;
	Out.Sentence = Sentence;
}
} // namespace

namespace VandrelChoice
{
// Matching ignores case, and a non-empty word not listed here becomes the sentence itself, so an
// unfamiliar refusal is still shown. Detail may be null: choice_already_made then gives the
// shorter sentence that names no option.
FString ServiceWordSentence(const FString& Word, const TSharedPtr<FJsonObject>& Detail)
{
	if (Word.IsEmpty())
	{
		return TEXT("refused");
	}
	if (Word.Equals(TEXT("no_such_character"), ESearchCase::IgnoreCase))
	{
		return TEXT("character-service has no such character");
	}
	if (Word.Equals(TEXT("no_such_choice"), ESearchCase::IgnoreCase))
	{
		return TEXT("character-service knows no such choice; nothing was recorded");
	}
	if (Word.Equals(TEXT("no_such_option"), ESearchCase::IgnoreCase))
	{
		return TEXT("that is not an answer to this choice; nothing was recorded");
	}
	if (Word.Equals(TEXT("choice_already_made"), ESearchCase::IgnoreCase))
	{
		FString Recorded;
		if (Detail.IsValid() && VandrelNet::ReadNonEmptyTextField(*Detail, TEXT("option_id"), Recorded))
		{
			return TEXT("you have already chosen ") + Recorded;
		}
		return TEXT("you have already chosen");
	}
	return Word;
}

void ReadAnswer(bool bAnswered, int32 Status, const FString& Body, FVandrelChoicePostAnswer& Out)
{
	Out = FVandrelChoicePostAnswer();
	Out.HttpStatus = bAnswered ? Status : 0;
	// Judged from the status alone, before the body is read: a 200 whose body lacks the two names
	// keeps this verdict but does not reach the line that sets bRecorded.
	Out.Verdict = VandrelNet::JudgeWriteAnswer(bAnswered, Status);
	if (!bAnswered)
	{
		NotRecorded(Out,
		            TEXT("character-service did not answer, twice; nothing was recorded unless the second "
		                 "delivery landed, and the record is read again at the next press"));
		return;
	}
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
	// No other success status counts as recorded; a 204, say, ends in the last branch.
	if (Status == 200)
	{
		FString Choice;
		FString Option;
		if (!Document.IsValid() || !VandrelNet::ReadNonEmptyTextField(*Document, TEXT("choice_id"), Choice) ||
		    !VandrelNet::ReadNonEmptyTextField(*Document, TEXT("option_id"), Option))
		{
			NotRecorded(Out,
			            TEXT("character-service answered 200 without naming the choice and the option it "
			                 "recorded"));
			return;
		}
		Out.bRecorded = true;
		Out.ChoiceId = FName(Choice);
		Out.OptionId = FName(Option);
		// Both remaining fields are optional: the choice stands as recorded without them, and
		// bHasMutationId tells whether an id was read.
		VandrelNet::ReadTextField(*Document, TEXT("chosen_at"), Out.ChosenAt);
		Out.bHasMutationId = VandrelNet::ReadInt64Field(*Document, TEXT("mutation_id"), Out.MutationId);
		return;
	}
	TSharedPtr<FJsonObject> Detail;
	FString Word;
	// A 409 with choice_already_made and option_id "opt_first" gives that word as Reason,
	// opt_first as RecordedOptionId and "you have already chosen opt_first" as Sentence. Detail is
	// dereferenced below, so ReadRefusal has to fill it whenever it returns true.
	if ((Status == 404 || Status == 409 || Status == 422) &&
	    VandrelNet::ReadRefusal(Document.Get(), Word, Detail))
	{
		Out.Reason = FName(Word);
		FString Recorded;
		if (VandrelNet::ReadNonEmptyTextField(*Detail, TEXT("option_id"), Recorded))
		{
			Out.RecordedOptionId = FName(Recorded);
		}
		Out.Sentence = ServiceWordSentence(Word, Detail);
		return;
	}
	if (Status == 422)
	{
		NotRecorded(Out,
		            TEXT("character-service could not read the choice this zone sent (HTTP 422). A fault "
		                 "in this build, not yours"));
	}
	else if (Status == 404 || Status == 409)
	{
		NotRecorded(Out,
		            FString::Printf(TEXT("character-service answered HTTP %d without a reason, which is not "
		                                 "an answer about a choice (a service from before the record "
		                                 "answers 404 like this)"),
		                            Status));
	}
	else if (Status == 401 || Status == 403)
	{
		NotRecorded(Out, FString::Printf(TEXT("character-service refused this zone's credential (HTTP %d). A "
		                                      "fault on the zone host, not yours"),
		                                 Status));
	}
	else if (Status == 400)
	{
		NotRecorded(Out,
		            TEXT("character-service refused the request this zone sent (HTTP 400). A fault in this "
		                 "build, not yours"));
	}
	else
	{
		NotRecorded(Out,
		            FString::Printf(TEXT("character-service answered HTTP %d without ruling; the record is "
		                                 "read again at the next press"),
		                            Status));
	}
}
} // namespace VandrelChoice
