// Reading a ticket redemption's answer: the saved position, the look (the
// appearance client's admission reader), whether a 422 is about the ticket,
// and the empty answer an admission starts from.

#include "VandrelAdmissionAnswer.h"
#include "Containers/StringConv.h"
#include "VandrelAppearanceClient.h"
#include "VandrelLookDocument.h"

#include <gtest/gtest.h>

namespace
{
// Feeds hand-written response bodies as text straight to the admission readers and checks the
// verdict and the record they leave, with no HTTP involved. Position and look cases join one fixed
// identity to a row's own fields, so rows differ in the part under test alone. Their records hold
// old values before each reading, which makes a field the reader failed to reset show up as a
// mismatch. The 422 cases pass a body and get back a yes or no.
const FString Identity =
    TEXT(R"("account_id":"a1","character_id":"c1","name":"Ysolde","calling_id":"weaver",)"
         R"("people_id":"rotfolk","arrival_marker":"rot_landing","level":3,"stats_version":7)");

// Extra has to be empty or start with a comma, because Identity ends without one: ,"position":{}
// closes the object as "stats_version":7,"position":{}}.
FString Answer(const FString& Extra)
{
	return TEXT("{") + Identity + Extra + TEXT("}");
}

// A record nobody has filled in must not read as a grant, nor as a verdict on the ticket, so its
// outcome starts as Unavailable.
TEST(VandrelAdmissionAnswer, AnAdmissionStartsUnavailableAndEmpty)
{
	const FVandrelAdmission Admission;
	EXPECT_EQ(Admission.Outcome, EVandrelAdmissionOutcome::Unavailable);
	EXPECT_TRUE(Admission.AccountId.IsEmpty() && Admission.CharacterId.IsEmpty() && Admission.Name.IsEmpty());
	EXPECT_TRUE(Admission.CallingId.IsEmpty() && Admission.PeopleId.IsEmpty() &&
	            Admission.ArrivalMarker.IsEmpty());
	EXPECT_FALSE(Admission.bHasPosition);
	EXPECT_EQ(Admission.Position, FVector::ZeroVector);
	EXPECT_TRUE(Admission.PositionRegion.IsEmpty() && Admission.PositionRecordedAt.IsEmpty());
	EXPECT_EQ(Admission.Level, 0);
	EXPECT_EQ(Admission.StatsVersion, 0);
	EXPECT_EQ(Admission.Look, FVandrelLook());
	EXPECT_EQ(Admission.AppearanceState, EVandrelAppearanceState::NoField);
	EXPECT_TRUE(Admission.AppearanceProblem.IsEmpty());
	// Pins value 1 to the name Refused, so reordering the enumerators fails here.
	EXPECT_EQ(StaticEnum<EVandrelAdmissionOutcome>()->GetNameStringByValue(1), TEXT("Refused"));
}

TEST(VandrelAdmissionAnswer, TheSavedPositionIsAPointOnlyWhenXYAndZAreFiniteNumbersByTheirExactNames)
{
	struct FCase
	{
		const TCHAR* Extra;
		EVandrelSavedPosition Read;
		FVector Position;
		const TCHAR* Region;
		const TCHAR* RecordedAt;
	};
	const FVector Zero = FVector::ZeroVector;
	// Three ways of having no point are kept apart: no field, an empty object or null, and a value
	// that cannot serve as one. The string "1" for x is not converted to a number, and that row's
	// region is expected back empty, so a rejected position leaves no part of itself in the
	// record.
	const FCase Cases[] = {
	    {TEXT(""), EVandrelSavedPosition::NoField, Zero, TEXT(""), TEXT("")},
	    {TEXT(R"(,"position":{})"), EVandrelSavedPosition::Empty, Zero, TEXT(""), TEXT("")},
	    {TEXT(R"(,"position":null)"), EVandrelSavedPosition::Empty, Zero, TEXT(""), TEXT("")},
	    {TEXT(R"(,"position":{"x":1234.0,"y":-567.5,"z":89.0,"region":"dezazar",)"
	          R"("recorded_at":"2026-09-04T11:02:17+00:00"})"),
	     EVandrelSavedPosition::Present, FVector(1234.0, -567.5, 89.0), TEXT("dezazar"),
	     TEXT("2026-09-04T11:02:17+00:00")},
	    {TEXT(R"(,"position":{"x":1.0,"y":2.0,"z":3.0})"), EVandrelSavedPosition::Present,
	     FVector(1.0, 2.0, 3.0), TEXT(""), TEXT("")},
	    {TEXT(R"(,"position":{"X":1,"Y":2,"Z":3})"), EVandrelSavedPosition::NotAPoint, Zero, TEXT(""),
	     TEXT("")},
	    {TEXT(R"(,"position":{"x":1,"y":2})"), EVandrelSavedPosition::NotAPoint, Zero, TEXT(""), TEXT("")},
	    {TEXT(R"(,"position":{"x":"1","y":2,"z":3,"region":"dezazar"})"), EVandrelSavedPosition::NotAPoint,
	     Zero, TEXT(""), TEXT("")},
	    {TEXT(R"(,"position":[1,2,3])"), EVandrelSavedPosition::NotAPoint, Zero, TEXT(""), TEXT("")},
	    {TEXT(R"(,"position":"here")"), EVandrelSavedPosition::NotAPoint, Zero, TEXT(""), TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		// Starts from a position no row contains. A default record is already zero and empty, so
		// it would pass even if the reader left untouched what it should clear.
		FVandrelAdmission Admission;
		Admission.bHasPosition = true;
		Admission.Position = FVector(9.0, 9.0, 9.0);
		Admission.PositionRegion = TEXT("stale");
		const EVandrelSavedPosition Read =
		    VandrelAdmission::ReadSavedPositionFromText(Answer(Case.Extra), Admission);
		EXPECT_EQ(Read, Case.Read) << TCHAR_TO_UTF8(Case.Extra);
		EXPECT_EQ(Admission.bHasPosition, Case.Read == EVandrelSavedPosition::Present)
		    << TCHAR_TO_UTF8(Case.Extra);
		EXPECT_EQ(Admission.Position, Case.Position) << TCHAR_TO_UTF8(Case.Extra);
		EXPECT_EQ(Admission.PositionRegion, Case.Region) << TCHAR_TO_UTF8(Case.Extra);
		EXPECT_EQ(Admission.PositionRecordedAt, Case.RecordedAt) << TCHAR_TO_UTF8(Case.Extra);
	}
	// Text that is not JSON gives the same verdict as a body without the field, so NoField alone
	// does not tell a caller which of the two it had.
	FVandrelAdmission Admission;
	Admission.bHasPosition = true;
	EXPECT_EQ(VandrelAdmission::ReadSavedPositionFromText(TEXT("<html>"), Admission),
	          EVandrelSavedPosition::NoField);
	EXPECT_FALSE(Admission.bHasPosition);
}

TEST(VandrelAdmissionAnswer, TheLookIsReadWholeWithItsRevisionAndReplacesWhatTheRecordHeld)
{
	struct FCase
	{
		const TCHAR* Extra;
		EVandrelAppearanceState State;
		int32 Keys;
		int32 Revision;
		bool bProblem;
	};
	// A revision counts just alongside a look that was read: with no appearance, or a null one,
	// the 4 or 2 sent comes back as 0. A missing revision, or the string "2", also reads as 0 but
	// does not spoil the look. The value false makes the whole look Unreadable, the one row
	// expecting a problem text.
	const FCase Cases[] = {
	    {TEXT(R"(,"appearance":{"base_body":"feminine","hair_colour":"ash","height":0.25},)"
	          R"("appearance_revision":2,"appearance_confirmed_at":null)"),
	     EVandrelAppearanceState::Present, 3, 2, false},
	    {TEXT(R"(,"appearance_revision":4)"), EVandrelAppearanceState::NoField, 0, 0, false},
	    {TEXT(R"(,"appearance":{"base_body":"feminine"})"), EVandrelAppearanceState::Present, 1, 0, false},
	    {TEXT(R"(,"appearance":{"base_body":"feminine"},"appearance_revision":"2")"),
	     EVandrelAppearanceState::Present, 1, 0, false},
	    {TEXT(R"(,"Appearance":{"base_body":"feminine"})"), EVandrelAppearanceState::NoField, 0, 0, false},
	    {TEXT(R"(,"appearance":null,"appearance_revision":2)"), EVandrelAppearanceState::Null, 0, 0, false},
	    {TEXT(R"(,"appearance":{"hair_colour":false})"), EVandrelAppearanceState::Unreadable, 0, 0, true},
	    {TEXT(R"(,"appearance":"{}")"), EVandrelAppearanceState::NotAnObject, 0, 0, false},
	};
	for (const FCase& Case : Cases)
	{
		FVandrelAdmission Admission;
		// No row contains eye_colour or revision 9, so finding either afterwards means the reader
		// merged into the old look instead of replacing it.
		Admission.Look.SetText(TEXT("eye_colour"), TEXT("green"));
		Admission.Look.Revision = 9;
		Admission.AppearanceProblem = TEXT("an earlier problem");
		EXPECT_EQ(UVandrelAppearanceClient::ParseAdmissionLookText(Answer(Case.Extra), Admission), Case.State)
		    << TCHAR_TO_UTF8(Case.Extra);
		EXPECT_EQ(Admission.AppearanceState, Case.State);
		EXPECT_EQ(Admission.Look.Values.Num(), Case.Keys) << TCHAR_TO_UTF8(Case.Extra);
		EXPECT_EQ(Admission.Look.FindValue(TEXT("eye_colour")), nullptr)
		    << "nothing of the earlier look stays";
		EXPECT_EQ(Admission.Look.Revision, Case.Revision) << TCHAR_TO_UTF8(Case.Extra);
		EXPECT_EQ(Admission.Look.ContentVersion, 0);
		EXPECT_EQ(!Admission.AppearanceProblem.IsEmpty(), Case.bProblem) << TCHAR_TO_UTF8(Case.Extra);
	}

	// The look prints exactly as the answer gave it, its base included.
	FVandrelAdmission Admission;
	UVandrelAppearanceClient::ParseAdmissionLookText(Answer(Cases[0].Extra), Admission);
	EXPECT_EQ(VandrelLook::Print(Admission.Look),
	          TEXT(R"({"base_body":"feminine","hair_colour":"ash","height":0.2500})"));

	// The record still holds the three-key look read just above, so this shows that an unreadable
	// body empties it too.
	Admission.AppearanceState = EVandrelAppearanceState::Present;
	EXPECT_EQ(UVandrelAppearanceClient::ParseAdmissionLookText(TEXT("not json"), Admission),
	          EVandrelAppearanceState::NoField);
	EXPECT_EQ(Admission.Look, FVandrelLook());
	EXPECT_TRUE(Admission.AppearanceProblem.IsEmpty());
}

// The client turns a yes into Refused and a no into Unavailable, so a false match would blame the
// ticket for a request the service rejected on other grounds.
TEST(VandrelAdmissionAnswer, OnlyA422WhoseDetailLocatesTheTicketIsAboutTheTicket)
{
	struct FCase
	{
		const TCHAR* Body;
		bool bTicket;
	};
	// A yes needs detail to be an array holding an object whose loc is an array with an element
	// equal to ticket. The second row shows that a later entry may supply it; ticke, ticket_region
	// and Ticket show that neither a near spelling nor another case will do.
	const FCase Cases[] = {
	    {TEXT(R"({"detail":[{"type":"string_too_short","loc":["body","ticket"],)"
	          R"("msg":"String should have at least 43 characters","input":"probeB"}]})"),
	     true},
	    {TEXT(R"({"detail":[{"loc":["body","region_id"],"msg":"x"},{"loc":["body","ticket"],"msg":"y"}]})"),
	     true},
	    {TEXT(R"({"detail":[{"loc":["body","region_id"],"msg":"x"}]})"), false},
	    {TEXT(R"({"detail":[{"loc":["body","ticke"]}]})"), false},
	    {TEXT(R"({"detail":[{"loc":["body","ticket_region"]}]})"), false},
	    {TEXT("<html><body>Unprocessable</body></html>"), false},
	    {TEXT(""), false},
	    {TEXT(R"({"detail":"ticket"})"), false},
	    {TEXT(R"({"detail":[{"loc":"ticket"}]})"), false},
	    {TEXT(R"({"detail":["ticket"]})"), false},
	    {TEXT(R"({"detail":[{"loc":["body","Ticket"]}]})"), false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelAdmission::NamesTicket(Case.Body), Case.bTicket) << TCHAR_TO_UTF8(Case.Body);
	}
}
} // namespace
