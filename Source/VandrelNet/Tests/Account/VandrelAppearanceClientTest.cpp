// The appearance client: its catalogue reader and confirm builder as pure
// functions, then the catalogue and the look confirmation against a loopback
// character-service with a signed-in auth client, and the capture file.

#include "HAL/PlatformProcess.h"
#include "Misc/CommandLine.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelAccountTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
using namespace VandrelAccountTest;

FVandrelLook ChosenLook(const TCHAR* Hair = TEXT("loose"), double Jaw = 0.62)
{
	// The defaults give the exact body that the tests below compare. Changing one argument at a
	// time yields a look that must count as a different request.
	FVandrelLook Look;
	Look.SetText(TEXT("base_body"), TEXT("feminine"));
	Look.SetNumber(TEXT("face_jaw"), Jaw);
	Look.SetText(TEXT("hair_style"), Hair);
	return Look;
}

// Sound and broken entries mixed on purpose. Of the four traits only "b" and "c" survive: "a" has
// a kind that is not drawn and "x" is not an object. Of the three hair styles only "loose" has an
// id, "eyes" is not a list, and "bad" is not an object, which leaves two peoples. The fixture
// serves the same text, so its counts of two traits and two peoples come from here too.
const char* const Catalogue =
    R"({"traits":[{"id":"a","kind":"colour"},{"id":"b","kind":"morph","minimum":0,"maximum":1,"default":0.5,)"
    R"("group":"face"},"x",{"id":"c","kind":"Morph","minimum":1,"maximum":1,"required":"yes"}],)"
    R"("options":{"savfolk":{"hair_style":[{"id":"loose","name":"Loose","is_default":true},{"name":"no id"},7],)"
    R"("eyes":"not a list"},"rotfolk":{},"bad":3}})";

// Exercises the static readers and builders with no host, session or network, so a failure here
// points at parsing or formatting rather than at the request flow.
TEST(VandrelAppearanceDocuments, TheCatalogueIsReadAndTheConfirmIsBuiltExactly)
{
	FVandrelAppearanceCatalogue Read;
	FString Error;
	EXPECT_FALSE(UVandrelAppearanceClient::ParseTraits(TEXT(R"({"options":{}})"), Read, Error));
	EXPECT_EQ(Error, TEXT("the catalogue carries no traits array"));
	// Valid JSON, but an array at the root, which has its own message apart from an object without
	// traits.
	EXPECT_FALSE(UVandrelAppearanceClient::ParseTraits(TEXT("[1]"), Read, Error));
	EXPECT_EQ(Error, TEXT("the catalogue is not a JSON object"));

	// Opened before the read so that it catches the warnings about skipped entries.
	FOutputDeviceCapture Capture;
	ASSERT_TRUE(UVandrelAppearanceClient::ParseTraits(FHttpTestFrame::ToFString(Catalogue), Read, Error));
	ASSERT_EQ(Read.Traits.Num(), 2);
	// Positions close up after skipping: the result's Traits[0] is "b", while the warnings below
	// count in the source, where traits[0] is "a".
	EXPECT_EQ(Read.Traits[0].Id, TEXT("b"));
	EXPECT_TRUE(Read.Traits[0].bHasRange);
	EXPECT_EQ(Read.Traits[0].Maximum, 1.0);
	EXPECT_TRUE(Read.Traits[0].bHasDefault);
	EXPECT_EQ(Read.Traits[0].Default, 0.5);
	EXPECT_EQ(Read.Traits[0].Group, TEXT("face"));
	EXPECT_EQ(Read.Traits[1].Kind, TEXT("Morph")) << "the kind is taken whatever its capitals";
	EXPECT_FALSE(Read.Traits[1].bHasRange) << "a range of one point is none";
	// The source says "yes" as a string, not a JSON true, and it still counts as required.
	EXPECT_TRUE(Read.Traits[1].bRequired);
	EXPECT_TRUE(
	    Capture.HasLine(TEXT("LogVandrelNet: Warning: appearance: traits[0] names no id or a kind this "
	                         "client does not draw ('colour') and was skipped")));
	EXPECT_TRUE(Capture.HasLine(
	    TEXT("LogVandrelNet: Warning: appearance: traits[2] is not an object and was skipped")));
	// The index is again the one in the source list. The bare 7 after it is dropped as well, as
	// the single remaining option below shows.
	EXPECT_TRUE(Capture.HasLine(
	    TEXT("LogVandrelNet: Warning: appearance: options[savfolk][hair_style][1] has no id and was "
	         "skipped")));
	EXPECT_TRUE(
	    Capture.HasLine(TEXT("LogVandrelNet: Warning: appearance: options for 'bad' is not an object and was "
	                         "skipped")));
	EXPECT_EQ(Read.ByPeople.Num(), 2) << "an empty people still has its entry";
	// People and trait are both found whatever their capitals.
	const FVandrelAppearanceOptionList* Hair = Read.FindOptions(TEXT("SAVFOLK"), TEXT("Hair_Style"));
	ASSERT_NE(Hair, nullptr);
	ASSERT_EQ(Hair->Options.Num(), 1);
	EXPECT_TRUE(Hair->Options[0].bIsDefault);
	// A value that is not a list leaves no entry, so the lookup gives null rather than an empty
	// list.
	EXPECT_EQ(Read.FindOptions(TEXT("savfolk"), TEXT("eyes")), nullptr);
	// Compares addresses: the lookup returns a pointer into Traits itself, not a copy.
	EXPECT_EQ(Read.FindTrait(TEXT("B")), &Read.Traits[0]);

	// The base ends in a slash, and the path must still be joined with just one.
	const FVandrelLookConfirmRequest Slash = UVandrelAppearanceClient::BuildConfirmRequest(
	    TEXT("https://services.vandrel.example/api/character/"), TEXT("0b6c7d9e-0000-4000-8000-000000000001"),
	    ChosenLook(), 3);
	EXPECT_EQ(Slash.Url, TEXT("https://services.vandrel.example/api/character/player/characters/"
	                          "0b6c7d9e-0000-4000-8000-000000000001/appearance"));
	// Numbers are written with four decimals, so 0.62 goes out as 0.6200, while the revision stays
	// a plain integer.
	EXPECT_EQ(
	    Slash.Body,
	    TEXT(
	        R"({"appearance":{"base_body":"feminine","face_jaw":0.6200,"hair_style":"loose"},"expected_revision":3})"));
	const auto Fingerprint = [](const TCHAR* Base, const FVandrelLook& Look, int32 Revision)
	{ return UVandrelAppearanceClient::BuildConfirmRequest(Base, TEXT("c-1"), Look, Revision).Fingerprint; };
	// The fingerprint tells whether two presses are the same request. A trailing slash on the base
	// makes no difference, but a revision of 4 instead of 3 or a jaw of 0.63 instead of 0.62 does.
	const FString Same = Fingerprint(TEXT("https://h/api/character/"), ChosenLook(), 3);
	EXPECT_EQ(Fingerprint(TEXT("https://h/api/character"), ChosenLook(), 3), Same);
	EXPECT_NE(Fingerprint(TEXT("https://h/api/character"), ChosenLook(), 4), Same);
	EXPECT_NE(Fingerprint(TEXT("https://h/api/character"), ChosenLook(TEXT("loose"), 0.63), 3), Same);

	FVandrelLookConfirmAnswer Answer;
	ASSERT_TRUE(UVandrelAppearanceClient::ParseConfirmAnswer(
	    TEXT(R"({"appearance":{"base_body":"feminine","face_jaw":0.62},"appearance_revision":4,)"
	         R"("appearance_confirmed_at":"2026-09-27T10:00:00Z","mutation_id":"m-1"})"),
	    Answer, Error));
	EXPECT_EQ(Answer.AppearanceRevision, 4);
	// The one appearance_revision in the answer fills both the answer's own field and the revision
	// of its look.
	EXPECT_EQ(Answer.Look.Revision, 4);
	EXPECT_EQ(Answer.ConfirmedAt, TEXT("2026-09-27T10:00:00Z"));
	EXPECT_EQ(Answer.MutationId, TEXT("m-1"));
	// Passes the Answer filled above, so the check on MutationId can show that a failed parse
	// wrote nothing to it.
	EXPECT_FALSE(
	    UVandrelAppearanceClient::ParseConfirmAnswer(TEXT(R"({"appearance_revision":4})"), Answer, Error));
	EXPECT_EQ(Error, TEXT("appearance is not an object"));
	EXPECT_EQ(Answer.MutationId, TEXT("m-1")) << "a refused answer leaves the output as it was";

	// Only an object under "detail" with a "reason" yields text. A list under "detail" and a body
	// that is not JSON both give an empty reason instead of an error.
	EXPECT_EQ(UVandrelAppearanceClient::ReadRefusalReason(
	              TEXT(R"({"detail":{"reason":"appearance_already_confirmed"}})")),
	          TEXT("appearance_already_confirmed"));
	EXPECT_TRUE(UVandrelAppearanceClient::ReadRefusalReason(TEXT(R"({"detail":[{"msg":"bad"}]})")).IsEmpty());
	EXPECT_TRUE(UVandrelAppearanceClient::ReadRefusalReason(TEXT("oops")).IsEmpty());
}

// Each test builds its own FAccountHost as a local, so the clients are gone before the services
// they talk to.
class VandrelAppearanceClient : public testing::Test
{
protected:
	VandrelAppearanceClient() : Auth(Fake, "auth"), Character(Fake, "character")
	{
		// Only the login and the catalogue are scripted here. A test that confirms a look sets the
		// PUT route itself.
		Auth.Set("POST", "/api/auth/player/login", FFakeAnswer::Json(200, Session("tok-1", 900, "acct-a")));
		Character.Set("GET", "/api/character/player/appearance", FFakeAnswer::Json(200, Catalogue));
	}
	FString AuthUrl() const { return Auth.BaseUrl() + TEXT("/api/auth"); }
	FString CharacterUrl() const { return Character.BaseUrl() + TEXT("/api/character"); }
	bool ReadCatalogue(FAccountHost& Host)
	{
		// Counted before the request, so a broadcast made inside the call is not missed. The wait
		// is for one more event of any kind, so nothing else should be under way.
		const int32 Before = Host.Listener->Events.Num();
		Host.Appearance->RequestCatalogue();
		return WaitForEvents(*Host.Listener, Before + 1);
	}
	// Confirms and waits for the answer; the answer broadcast.
	FVandrelLookConfirmAnswer Confirm(FAccountHost& Host, const FVandrelLook& Look, int32 Revision = 3)
	{
		// Waits on Confirms rather than Events, so other broadcasts cannot end the wait early.
		const int32 Before = Host.Listener->Confirms.Num();
		Host.Appearance->ConfirmLook(TEXT("c-1"), Look, Revision);
		EXPECT_TRUE(FHttpTestFrame::TickUntil([&] { return Host.Listener->Confirms.Num() > Before; }));
		// After a wait that ran out, this is an earlier answer or an empty one; the failed
		// expectation above is what tells the two cases from a real reply.
		return Host.Listener->Confirms.IsEmpty() ? FVandrelLookConfirmAnswer()
		                                         : Host.Listener->Confirms.Last();
	}
	std::string LastKey() const
	{
		// Empty when no confirm was sent, so a comparison with an earlier key should follow a
		// press that reached the service.
		const std::vector<FFakeRequest> Sent = Character.Requests(ConfirmPath);
		return Sent.empty() ? std::string() : Sent.back().Header("Idempotency-Key");
	}

	// The "c-1" here must match the id that Confirm passes.
	const std::string ConfirmPath = "/api/character/player/characters/c-1/appearance";
	// Declared before both services: they are built on it, and their destructors stop it, so it
	// has to outlive them.
	FLoopbackServiceFake Fake;
	FScriptedService Auth;
	FScriptedService Character;
};

TEST_F(VandrelAppearanceClient, TheCatalogueComesFromTheServiceWithTheBearerOrFromACaptureFile)
{
	// The trailing slash is deliberate; the client must report its base address without it.
	FAccountHost Host(AuthUrl(), CharacterUrl() + TEXT("/"));
	EXPECT_EQ(Host.Appearance->GetState(), EVandrelAppearanceCatalogueState::Unknown);
	EXPECT_EQ(Host.Appearance->CharacterServiceBaseUrl(), CharacterUrl());
	// Without a session the request still ends in a broadcast, so a waiting caller is not left
	// hanging.
	ASSERT_TRUE(ReadCatalogue(Host));
	EXPECT_EQ(Host.Listener->Events.Last(), TEXT("catalogue Unavailable"));
	EXPECT_EQ(Host.Appearance->GetCatalogueFailure(),
	          TEXT("there is no usable session, so the appearance catalogue cannot be read"));
	// The extra frames give a request sent by mistake time to reach the fake before the count is
	// checked.
	FHttpTestFrame::TickFrames(2);
	EXPECT_TRUE(Character.Requests().empty());

	ASSERT_TRUE(Host.SignIn());
	FOutputDeviceCapture Capture;
	ASSERT_TRUE(ReadCatalogue(Host));
	EXPECT_EQ(Host.Listener->Events.Last(), TEXT("catalogue Ready"));
	EXPECT_EQ(Host.Appearance->GetCatalogue().Traits.Num(), 2);
	EXPECT_TRUE(Capture.HasLine(
	    TEXT("LogVandrelNet: appearance: 2 trait(s) for 2 people(s) from GET /player/appearance")));
	const std::vector<FFakeRequest> Reads = Character.Requests("/api/character/player/appearance");
	// Exactly one, which also shows that the refused call before the sign-in was not sent later.
	ASSERT_EQ(Reads.size(), 1u);
	EXPECT_EQ(Reads[0].Header("Authorization"), "Bearer tok-1");
	EXPECT_EQ(Reads[0].Header("Accept"), "application/json");

	struct FCase
	{
		FFakeAnswer Reply;
		const TCHAR* Failure;
	};
	// Two bodies that arrive with a 200 but cannot be read, one error status, and one connection
	// dropped without an answer. Each must give its own failure text.
	const FCase Cases[] = {
	    {FFakeAnswer::Json(200, R"({"options":{}})"),
	     TEXT("GET /player/appearance was refused: the catalogue carries no traits array")},
	    {FFakeAnswer::Text(200, "traits"),
	     TEXT("GET /player/appearance was refused: the catalogue is not a JSON object")},
	    {FFakeAnswer::Json(500, "{}"),
	     TEXT("character-service answered HTTP 500 for the appearance catalogue")},
	    {FFakeAnswer::Drop(), TEXT("character-service could not be reached")},
	};
	for (const FCase& Case : Cases)
	{
		Character.Set("GET", "/api/character/player/appearance", Case.Reply);
		ASSERT_TRUE(ReadCatalogue(Host));
		EXPECT_EQ(Host.Listener->Events.Last(), TEXT("catalogue Unavailable"));
		EXPECT_EQ(Host.Appearance->GetCatalogueFailure(), Case.Failure);
		// The two traits come from the good read before the loop, so a failed read changes the
		// state and the failure text but not the data.
		EXPECT_EQ(Host.Appearance->GetCatalogue().Traits.Num(), 2)
		    << "the catalogue taken before stays readable";
	}

	// The process id in the name keeps test programs running side by side from sharing the file.
	const std::filesystem::path File =
	    std::filesystem::temp_directory_path() /
	    ("vandrel-catalogue-" + std::to_string(FPlatformProcess::GetCurrentProcessId()) + ".json");
	std::ofstream(File) << R"({"traits":[{"id":"skin","kind":"choice"}]})";
	const FString Original = FCommandLine::Get();
	// Taken before the switch is set; the last line compares against it to show that neither read
	// below went to the service.
	const size_t Asked = Character.Requests().size();
	FCommandLine::Set(
	    *(Original + TEXT(" -VandrelAppearanceCatalogue=") + FString(std::string_view(File.string()))));
	ASSERT_TRUE(ReadCatalogue(Host));
	EXPECT_EQ(Host.Listener->Events.Last(), TEXT("catalogue Ready"));
	// One trait instead of two: the file replaces the earlier catalogue rather than adding to it.
	ASSERT_EQ(Host.Appearance->GetCatalogue().Traits.Num(), 1);
	EXPECT_EQ(Host.Appearance->GetCatalogue().Traits[0].Id, TEXT("skin"));
	EXPECT_EQ(Capture.CountContaining(
	              TEXT("is a capture switch; this catalogue is a file, not the service's answer")),
	          1);
	// The switch still names the file, so the next read must fail with its path and not fall back
	// to the service.
	std::filesystem::remove(File);
	ASSERT_TRUE(ReadCatalogue(Host));
	EXPECT_EQ(Host.Appearance->GetCatalogueFailure(),
	          FString::Printf(TEXT("-VandrelAppearanceCatalogue=%s names no readable file"),
	                          *FString(std::string_view(File.string()))));
	// The command line belongs to the whole process, so later tests would otherwise read the
	// deleted file too.
	FCommandLine::Set(*Original);
	FHttpTestFrame::TickFrames(2);
	EXPECT_EQ(Character.Requests().size(), Asked) << "the switch asks nothing of the service";
}

// Follows the idempotency key through a series of presses. The dropped connection and the 503 both
// leave it armed, so the same look sends it again. A changed look gets a second key, which
// survives its own 503 and rides on the press that meets the 409. That refusal disarms it, so the
// next press has a third key, and the 200 it gets disarms that one, giving a fourth. The order of
// the steps matters, since each one starts from the key the last one left.
TEST_F(VandrelAppearanceClient, AConfirmReusesItsKeyOnlyForTheSameRequestAfterSilence)
{
	FAccountHost Host(AuthUrl(), CharacterUrl() + TEXT("/"));
	// Even a press that sends nothing is answered, with the character id filled in so that the
	// listener can tell whose it was.
	FVandrelLookConfirmAnswer Answer = Confirm(Host, ChosenLook());
	EXPECT_EQ(Answer.Reason, TEXT("no_session")) << "not signed in";
	EXPECT_EQ(Answer.CharacterId, TEXT("c-1"));
	FHttpTestFrame::TickFrames(2);
	EXPECT_TRUE(Character.Requests().empty());
	ASSERT_TRUE(Host.SignIn());

	// Silence, then the same press: the same key.
	Character.Set("PUT", ConfirmPath, FFakeAnswer::Drop());
	Answer = Confirm(Host, ChosenLook());
	EXPECT_EQ(Answer.Reason, TEXT("no_answer"));
	// Zero stands for no HTTP answer at all, unlike the 503 and 409 below.
	EXPECT_EQ(Answer.HttpStatus, 0);
	const std::vector<FFakeRequest> First = Character.Requests(ConfirmPath);
	ASSERT_EQ(First.size(), 1u);
	EXPECT_EQ(First[0].Method, "PUT");
	EXPECT_EQ(
	    First[0].Body,
	    R"({"appearance":{"base_body":"feminine","face_jaw":0.6200,"hair_style":"loose"},"expected_revision":3})");
	EXPECT_EQ(First[0].Header("Authorization"), "Bearer tok-1");
	EXPECT_EQ(First[0].Header("Content-Type"), "application/json");
	EXPECT_EQ(First[0].Header("Accept"), "application/json");
	const std::string Key = First[0].Header("Idempotency-Key");
	EXPECT_EQ(Key.size(), 36u);
	// Upper-casing the key must change nothing, so it holds no lower-case letters.
	EXPECT_EQ(Key, FString(FHttpTestFrame::ToFString(Key)).ToUpper().ToUtf8());
	Character.Set("PUT", ConfirmPath, FFakeAnswer::Json(503, R"({"detail":{"reason":"busy"}})"));
	Answer = Confirm(Host, ChosenLook());
	// The service did answer this time, with a 503, but the key compared is the one this press
	// sent, chosen while the previous press was still unanswered.
	EXPECT_EQ(LastKey(), Key) << "an unanswered confirm keeps its key";
	EXPECT_EQ(Answer.Reason, TEXT("busy"));

	// A look that differs only in the capitals of an option id is another request.
	Answer = Confirm(Host, ChosenLook(TEXT("Loose")));
	// The route still answers 503, so this key stays armed for the next press.
	const std::string CaseKey = LastKey();
	EXPECT_NE(CaseKey, Key);

	// A refusal disarms the key.
	Character.Set("PUT", ConfirmPath,
	              FFakeAnswer::Json(409, R"({"detail":{"reason":"appearance_revision_conflict"}})"));
	Answer = Confirm(Host, ChosenLook(TEXT("Loose")));
	// The key was chosen before the 409 came back, so the refusal only shows in the key of the
	// press after this one.
	EXPECT_EQ(LastKey(), CaseKey) << "the armed key rides once more";
	EXPECT_EQ(Answer.Reason, TEXT("appearance_revision_conflict"));
	EXPECT_EQ(Answer.HttpStatus, 409);
	EXPECT_FALSE(Answer.bConfirmed);
	Character.Set("PUT", ConfirmPath,
	              FFakeAnswer::Json(
	                  200, R"({"appearance":{"base_body":"feminine","face_jaw":0.62,"hair_style":"Loose"},)"
	                       R"("appearance_revision":4,"appearance_confirmed_at":"2026-09-27T10:00:00Z",)"
	                       R"("mutation_id":"m-1"})")
	                  .WithHeader("Idempotency-Replayed", "TRUE"));
	Answer = Confirm(Host, ChosenLook(TEXT("Loose")));
	EXPECT_NE(LastKey(), CaseKey) << "after a 409 a press mints a new key";
	EXPECT_TRUE(Answer.bConfirmed);
	// The header's value is "TRUE" in capitals and still counts as a replay.
	EXPECT_TRUE(Answer.bReplayed);
	EXPECT_TRUE(Answer.Reason.IsEmpty());
	EXPECT_EQ(Answer.AppearanceRevision, 4);
	EXPECT_EQ(Answer.Look.Values.Num(), 3);
	EXPECT_EQ(Answer.MutationId, TEXT("m-1"));

	// A 200 whose body cannot be read says so.
	FOutputDeviceCapture Capture;
	Character.Set("PUT", ConfirmPath, FFakeAnswer::Json(200, R"({"appearance_revision":5})"));
	// The key of the successful press above, kept to show that success ends a key just as a
	// refusal does.
	const std::string Before = LastKey();
	Answer = Confirm(Host, ChosenLook(TEXT("Loose")));
	EXPECT_NE(LastKey(), Before) << "a 200 disarmed the key";
	// The status alone decides that the look was confirmed. The missing "appearance" only adds a
	// reason and leaves the look empty.
	EXPECT_TRUE(Answer.bConfirmed);
	EXPECT_EQ(Answer.Reason, TEXT("unreadable_answer"));
	EXPECT_TRUE(Answer.Look.Values.IsEmpty());
	EXPECT_TRUE(Capture.HasLine(TEXT("LogVandrelNet: Warning: appearance: confirmed, and the answer did not "
	                                 "parse (appearance is not an object)")));

	// A press while a confirm is out only logs.
	Character.Set("PUT", ConfirmPath, FFakeAnswer::Json(200, R"({"appearance":{}})"));
	// Held before the first press, so the confirm is certainly still out when the second press
	// comes.
	Character.Hold(ConfirmPath);
	const int32 Answers = Host.Listener->Confirms.Num();
	Host.Appearance->ConfirmLook(TEXT("c-1"), ChosenLook(), 3);
	Host.Appearance->ConfirmLook(TEXT("c-1"), ChosenLook(), 3);
	EXPECT_TRUE(Capture.HasLine(
	    TEXT("LogVandrelNet: appearance: a confirm is already in flight; this press waits for it")));
	Character.Release(ConfirmPath);
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Host.Appearance->IsConfirmInFlight(); }));
	// A second answer, if the extra press had caused one, would arrive during these frames and
	// break the count below.
	FHttpTestFrame::TickFrames(3);
	EXPECT_EQ(Host.Listener->Confirms.Num(), Answers + 1);

	// The id cannot steer the PUT elsewhere.
	Character.Set("PUT", "/api/character/player/characters/{}/appearance", FFakeAnswer::Json(404, "{}"));
	// Each dot becomes %2E and each slash %2F, so the whole id stays a single path segment. Left
	// as they are, the ".." parts would climb out of the characters path.
	Host.Appearance->ConfirmLook(TEXT("../../zone/admissions"), ChosenLook(), 3);
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Host.Appearance->IsConfirmInFlight(); }));
	// Looks at the last request of the whole service, because this one does not go to ConfirmPath.
	EXPECT_EQ(Character.Requests().back().Path,
	          "/api/character/player/characters/%2E%2E%2F%2E%2E%2Fzone%2Fadmissions/appearance");
}
} // namespace
