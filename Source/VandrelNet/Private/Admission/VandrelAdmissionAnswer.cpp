/*
 * Turns the JSON of a ticket redemption answer into an FVandrelAdmission, tolerating members that
 * are missing or of the wrong kind. ReadGranted fills the identity strings, then passes the same
 * answer and record to ReadSavedPosition and the look parser before reading the two numbers. The
 * position result is returned separately from the record so that PositionPhrase can word it for
 * the log. NamesTicket works alone on an error body. No state is held between calls; results leave
 * through the return value and the Admission passed in.
 */
#include "VandrelAdmissionAnswer.h"

#include "Dom/JsonValue.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "VandrelAppearanceClient.h"
#include "VandrelContentRead.h"
#include "VandrelJsonField.h"

#include <cmath>

namespace
{
// The string value of the member of exactly this name; empty for an absent
// member or one of another kind.
FString ReadString(const FJsonObject& Object, const TCHAR* Name)
{
	const TSharedPtr<FJsonValue> Field = VandrelJson::FindField(Object, Name);
	FString Text;
	// A member of another kind is left as empty text and not converted, so an id sent as the
	// number 7 does not become "7".
	if (Field && Field->Type == EJson::String)
	{
		Field->TryGetString(Text);
	}
	return Text;
}

// A finite JSON number of exactly this name.
bool ReadFiniteNumber(const FJsonObject& Object, const TCHAR* Name, double& OutNumber)
{
	const TSharedPtr<FJsonValue> Field = VandrelJson::FindField(Object, Name);
	double Number = 0.0;
	// The kind is tested first because TryGetNumber would also accept a numeric string such as
	// "5". OutNumber is written only on success, so a failed read leaves the caller's value alone.
	if (!Field || Field->Type != EJson::Number || !Field->TryGetNumber(Number) || !std::isfinite(Number))
	{
		return false;
	}
	OutNumber = Number;
	return true;
}

TSharedPtr<FJsonObject> ParseObject(const FString& Text)
{
	TSharedPtr<FJsonObject> Object;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object))
	{
		return nullptr;
	}
	return Object;
}
} // namespace

namespace VandrelAdmission
{
EVandrelSavedPosition ReadSavedPosition(const FJsonObject& Answer, FVandrelAdmission& Admission)
{
	// The reset comes before the first return, so a record that is used again cannot keep the
	// position of an earlier answer.
	Admission.bHasPosition = false;
	Admission.Position = FVector::ZeroVector;
	Admission.PositionRegion.Empty();
	Admission.PositionRecordedAt.Empty();

	const TSharedPtr<FJsonValue> Field = VandrelJson::FindField(Answer, TEXT("position"));
	if (!Field)
	{
		return EVandrelSavedPosition::NoField;
	}
	if (Field->IsNull())
	{
		return EVandrelSavedPosition::Empty;
	}
	if (Field->Type != EJson::Object || !Field->AsObject())
	{
		return EVandrelSavedPosition::NotAPoint;
	}
	const FJsonObject& Point = *Field->AsObject();
	// An empty object counts as no saved position. Without this test {} would fail on its missing
	// "x" and be reported as NotAPoint.
	if (Point.Values.Num() == 0)
	{
		return EVandrelSavedPosition::Empty;
	}
	// The coordinates are gathered in locals so that a partial point leaves no trace:
	// {"x":1,"y":2} returns NotAPoint with Position still zero and bHasPosition false.
	double X = 0.0;
	double Y = 0.0;
	double Z = 0.0;
	if (!ReadFiniteNumber(Point, TEXT("x"), X) || !ReadFiniteNumber(Point, TEXT("y"), Y) ||
	    !ReadFiniteNumber(Point, TEXT("z"), Z))
	{
		return EVandrelSavedPosition::NotAPoint;
	}
	Admission.Position = FVector(X, Y, Z);
	Admission.bHasPosition = true;
	Admission.PositionRegion = ReadString(Point, TEXT("region"));
	Admission.PositionRecordedAt = ReadString(Point, TEXT("recorded_at"));
	return EVandrelSavedPosition::Present;
}

EVandrelSavedPosition ReadSavedPositionFromText(const FString& Text, FVandrelAdmission& Admission)
{
	const TSharedPtr<FJsonObject> Answer = ParseObject(Text);
	if (!Answer)
	{
		// An empty object sends unreadable text through the same reset, and the lookup of
		// "position" then finds no member, which gives NoField.
		FJsonObject Nothing;
		return ReadSavedPosition(Nothing, Admission);
	}
	return ReadSavedPosition(*Answer, Admission);
}

EVandrelSavedPosition ReadGranted(const FJsonObject& Answer, FVandrelAdmission& Admission)
{
	Admission.Outcome = EVandrelAdmissionOutcome::Granted;
	Admission.AccountId = ReadString(Answer, TEXT("account_id"));
	Admission.CharacterId = ReadString(Answer, TEXT("character_id"));
	Admission.Name = ReadString(Answer, TEXT("name"));
	Admission.CallingId = ReadString(Answer, TEXT("calling_id"));
	Admission.PeopleId = ReadString(Answer, TEXT("people_id"));
	Admission.ArrivalMarker = ReadString(Answer, TEXT("arrival_marker"));
	const EVandrelSavedPosition Position = ReadSavedPosition(Answer, Admission);
	UVandrelAppearanceClient::ParseAdmissionLook(Answer, Admission);
	// One variable serves both reads, and each result is used only inside its own success branch,
	// so a level can never end up as the stats version.
	double Number = 0.0;
	if (ReadFiniteNumber(Answer, TEXT("level"), Number))
	{
		// The fraction is dropped before narrowing: 7.9 gives 7 and -1.5 gives -1. Saturating
		// matters because a plain cast of a double such as 1e12 to int32 is undefined.
		Admission.Level = VandrelContentRead::SaturateToInt32(std::trunc(Number));
	}
	if (ReadFiniteNumber(Answer, TEXT("stats_version"), Number))
	{
		Admission.StatsVersion = VandrelContentRead::SaturateToInt64(std::trunc(Number));
	}
	return Position;
}

bool NamesTicket(const FString& Body)
{
	const TSharedPtr<FJsonObject> Answer = ParseObject(Body);
	if (!Answer)
	{
		return false;
	}
	const TSharedPtr<FJsonValue> Detail = VandrelJson::FindField(*Answer, TEXT("detail"));
	if (!Detail || Detail->Type != EJson::Array)
	{
		return false;
	}
	// Elements of an unexpected shape are skipped and do not end the search, so a later one can
	// still match. {"detail":[{"loc":["body","ticket"]}]} gives true; with "region_id" in place of
	// "ticket" it gives false, so a complaint about the region is not blamed on the ticket.
	for (const TSharedPtr<FJsonValue>& Element : Detail->AsArray())
	{
		if (!Element || Element->Type != EJson::Object || !Element->AsObject())
		{
			continue;
		}
		const TSharedPtr<FJsonValue> Loc = VandrelJson::FindField(*Element->AsObject(), TEXT("loc"));
		if (!Loc || Loc->Type != EJson::Array)
		{
			continue;
		}
		for (const TSharedPtr<FJsonValue>& Part : Loc->AsArray())
		{
			FString Text;
			if (Part && Part->Type == EJson::String && Part->TryGetString(Text) &&
			    Text.Equals(TEXT("ticket"), ESearchCase::CaseSensitive))
			{
				return true;
			}
		}
	}
	return false;
}

FString PositionPhrase(EVandrelSavedPosition Read, const FVandrelAdmission& Admission)
{
	switch (Read)
	{
	case EVandrelSavedPosition::NoField:
		return TEXT("no position field (an older character-service)");
	case EVandrelSavedPosition::Empty:
		return TEXT("no saved position");
	case EVandrelSavedPosition::NotAPoint:
		return TEXT("position is not a point");
	case EVandrelSavedPosition::Present:
		break;
	}
	// Only Present gets here. PositionRegion is empty when "region" was absent or not a string,
	// and the phrase then speaks of an unstamped row.
	return FString::Printf(TEXT("saved position in %s"), Admission.PositionRegion.IsEmpty()
	                                                         ? TEXT("an unstamped row")
	                                                         : *Admission.PositionRegion);
}
} // namespace VandrelAdmission
