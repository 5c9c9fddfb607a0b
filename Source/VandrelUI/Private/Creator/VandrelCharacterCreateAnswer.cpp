/*
 * Turns a refused character-creation response, an HTTP status and a body, into one sentence for
 * the player and a flag that says whether the name was at fault. DescribeRefusal is the way in: it
 * settles 401 and 403 by status alone, then parses the body and goes by the JSON type of its
 * "detail" member. An array goes to DescribeValidation, an object to DescribeReason, and a
 * non-empty string is quoted as it is. Whatever fits none of these still gets a sentence with the
 * status and the start of the body. Nothing is kept between calls.
 */
#include "VandrelCharacterCreateAnswer.h"

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#define LOCTEXT_NAMESPACE "VandrelCharacterCreate"

namespace
{
// bName stays false unless the caller blames the name itself: a validation entry located at
// "name", a held name, or a conflict on the active-name constraint.
FVandrelCreateRefusal Refusal(const FText& Sentence, bool bName = false)
{
	FVandrelCreateRefusal Out;
	Out.Sentence = Sentence;
	Out.bNameRefused = bName;
	return Out;
}

bool Same(const FString& A, const TCHAR* B)
{
	return A.Equals(B, ESearchCase::IgnoreCase);
}

// A member that is a JSON string, else empty.
FString StringMember(const FJsonObject& Object, const TCHAR* Name)
{
	const TSharedPtr<FJsonValue> Value = Object.GetField<EJson::String>(Name);
	return Value.IsValid() ? Value->AsString() : FString();
}

// Gives 0 when the member is absent or cannot be read as a number, so a caller cannot tell that
// from a real 0.
int32 WholeMember(const FJsonObject& Object, const TCHAR* Name)
{
	int32 Number = 0;
	return Object.TryGetNumberField(Name, Number) ? Number : 0;
}

// The sentences put the constraint inside parentheses, and "unnamed" keeps those from closing on
// nothing.
FText ConstraintText(const FString& Constraint)
{
	return FText::FromString(Constraint.IsEmpty() ? FString(TEXT("unnamed")) : Constraint);
}
} // namespace

namespace VandrelUI
{
// Culture-invariant and ungrouped, so 1500 reads "1500" in every language and a status code is not
// given a thousands separator.
FText NumberText(int32 Value)
{
	return FText::AsCultureInvariant(FString::Printf(TEXT("%d"), Value));
}
} // namespace VandrelUI

namespace VandrelCharacterCreate
{
FString CutWhole(const FString& Text, int32 Units)
{
	if (Units <= 0)
	{
		return FString();
	}
	// Must come before the index below: past this point Units - 1 is a position inside Text.
	if (Text.Len() <= Units)
	{
		return Text;
	}
	const TCHAR Last = Text[Units - 1];
	// 0xD800 to 0xDBFF is the first half of a UTF-16 surrogate pair. With Units at 240 and such a
	// half at index 239, the cut keeps 239 units, since keeping 240 would split the character.
	const bool bHighHalf = Last >= 0xD800 && Last <= 0xDBFF;
	return Text.Left(bHighHalf ? Units - 1 : Units);
}

FVandrelCreateRefusal DescribeRefusal(int32 Status, const FString& Body)
{
	const FText Code = VandrelUI::NumberText(Status);
	// 401 and 403 are answered before the body is parsed, so their sentences do not depend on it
	// being readable JSON.
	if (Status == 401)
	{
		return Refusal(
		    LOCTEXT("RefusedNoSession", "Your session has expired. Sign in again and try once more."));
	}
	if (Status == 403)
	{
		return Refusal(LOCTEXT("RefusedNotAPlayer", "This session is not a player's, so it cannot create a "
		                                            "character. Sign in from the login screen."));
	}
	TSharedPtr<FJsonObject> Document;
	// A body whose root is not a JSON object fails here too, not only malformed text.
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Body), Document) || !Document.IsValid())
	{
		return Refusal(FText::Format(LOCTEXT("RefusedUnreadable", "The server refused with HTTP {0} and a "
		                                                          "response this client could not read: {1}"),
		                             Code, FText::FromString(CutWhole(Body, 240))));
	}
	const TSharedPtr<FJsonValue> Detail = Document->GetField(TEXT("detail"));
	if (Detail.IsValid() && Detail->Type == EJson::Array)
	{
		return DescribeValidation(Detail->AsArray());
	}
	if (Detail.IsValid() && Detail->Type == EJson::Object && Detail->AsObject().IsValid())
	{
		return DescribeReason(Status, *Detail->AsObject());
	}
	// An empty string falls through to the last sentence, which quotes the body, rather than
	// ending at "HTTP 400:" with nothing after it.
	if (Detail.IsValid() && Detail->Type == EJson::String && !Detail->AsString().IsEmpty())
	{
		return Refusal(FText::Format(LOCTEXT("RefusedSentence", "The server refused with HTTP {0}: {1}"),
		                             Code, FText::FromString(Detail->AsString())));
	}
	return Refusal(FText::Format(LOCTEXT("RefusedNoDetail", "The server refused with HTTP {0} and its "
	                                                        "response carried no detail: {1}"),
	                             Code, FText::FromString(CutWhole(Body, 240))));
}

// Keeps the first message of all and the last message located at the name, and prefers the latter.
// Entries "A" at a class field and "B" at the name give "That name was refused: B" with the name
// flagged, whichever comes first.
FVandrelCreateRefusal DescribeValidation(const TArray<TSharedPtr<FJsonValue>>& Detail)
{
	FString General;
	FString NameMessage;
	for (const TSharedPtr<FJsonValue>& Entry : Detail)
	{
		if (!Entry.IsValid() || Entry->Type != EJson::Object || !Entry->AsObject().IsValid())
		{
			continue;
		}
		const FJsonObject& Object = *Entry->AsObject();
		const FString Message = StringMember(Object, TEXT("msg"));
		if (Message.IsEmpty())
		{
			continue;
		}
		// Taken before "loc" is looked at, so an entry without a location can still supply the
		// general sentence.
		if (General.IsEmpty())
		{
			General = Message;
		}
		const TArray<TSharedPtr<FJsonValue>>* Where = nullptr;
		if (!Object.TryGetArrayField(TEXT("loc"), Where) || Where == nullptr)
		{
			continue;
		}
		for (const TSharedPtr<FJsonValue>& Part : *Where)
		{
			// Parts of a location can be numbers as well as strings, so the type is checked before
			// the text. The break leaves only this inner loop; a later entry at the name replaces
			// the message.
			if (Part.IsValid() && Part->Type == EJson::String && Part->AsString() == TEXT("name"))
			{
				NameMessage = Message;
				break;
			}
		}
	}
	if (!NameMessage.IsEmpty())
	{
		return Refusal(FText::Format(LOCTEXT("RefusedName", "That name was refused: {0}"),
		                             FText::FromString(NameMessage)),
		               true);
	}
	// Reached for an empty array and also when no entry was an object with a non-empty "msg".
	if (General.IsEmpty())
	{
		return Refusal(LOCTEXT("RefusedValidationEmpty",
		                       "The server refused the request and returned an empty list of reasons."));
	}
	return Refusal(FText::Format(LOCTEXT("RefusedField", "The server refused the request: {0}"),
	                             FText::FromString(General)));
}

FVandrelCreateRefusal DescribeReason(int32 Status, const FJsonObject& Detail)
{
	const FString Reason = StringMember(Detail, TEXT("reason"));
	const FString Constraint = StringMember(Detail, TEXT("constraint"));
	if (Same(Reason, TEXT("name_held")))
	{
		return Refusal(
		    FText::Format(LOCTEXT("ReasonNameHeld",
		                          "That name belonged to a character that was deleted less than {0} "
		                          "days ago, and is held until then (name_held)."),
		                  VandrelUI::NumberText(WholeMember(Detail, TEXT("days")))),
		    true);
	}
	// Has to stand before the plain conflict test below, which would match the same reason and
	// lose both the clearer sentence and the name flag.
	if (Same(Reason, TEXT("conflict")) && Same(Constraint, TEXT("uq_characters_name_active")))
	{
		return Refusal(LOCTEXT("ReasonNameTaken", "A living character already has that name (conflict on "
		                                          "uq_characters_name_active)."),
		               true);
	}
	if (Same(Reason, TEXT("conflict")))
	{
		return Refusal(FText::Format(LOCTEXT("ReasonConflict", "The server refused this as a conflict with "
		                                                       "existing data (constraint {0})."),
		                             ConstraintText(Constraint)));
	}
	if (Same(Reason, TEXT("character_limit")))
	{
		return Refusal(
		    FText::Format(LOCTEXT("ReasonCharacterLimit", "This account already holds its limit of "
		                                                  "{0} characters (character_limit)."),
		                  VandrelUI::NumberText(WholeMember(Detail, TEXT("limit")))));
	}
	if (Same(Reason, TEXT("account_not_active")))
	{
		return Refusal(LOCTEXT("ReasonAccountNotActive",
		                       "The server does not consider this account active, so it will not create a "
		                       "character on it (account_not_active)."));
	}
	if (Same(Reason, TEXT("no_such_referent")))
	{
		return Refusal(FText::Format(
		    LOCTEXT("ReasonNoSuchReferent",
		            "The server does not recognise one of the choices this screen sent (constraint {0}). "
		            "Either the reference data is missing or this client sent a bad identifier."),
		    ConstraintText(Constraint)));
	}
	if (Same(Reason, TEXT("refused_by_database")))
	{
		return Refusal(FText::Format(
		    LOCTEXT("ReasonRefusedByDatabase", "The database refused this outright (constraint {0})."),
		    ConstraintText(Constraint)));
	}
	// A prefix test, so a whole group of reasons that begin this way shares one sentence, with the
	// exact reason shown in parentheses.
	if (Reason.StartsWith(TEXT("idempotency_key"), ESearchCase::IgnoreCase))
	{
		return Refusal(FText::Format(
		    LOCTEXT("ReasonIdempotency", "This client sent a bad idempotency key and the server refused it "
		                                 "({0}). This is a fault in the game client, not in anything you "
		                                 "chose."),
		    FText::FromString(Reason)));
	}
	// A reason not matched above is shown word for word, so a new one from the server still
	// reaches the player.
	if (!Reason.IsEmpty())
	{
		return Refusal(FText::Format(LOCTEXT("ReasonUnknown", "The server refused with HTTP {0}: {1}"),
		                             VandrelUI::NumberText(Status), FText::FromString(Reason)));
	}
	return Refusal(
	    FText::Format(LOCTEXT("ReasonMissing", "The server refused with HTTP {0} and named no reason."),
	                  VandrelUI::NumberText(Status)));
}
} // namespace VandrelCharacterCreate

#undef LOCTEXT_NAMESPACE
