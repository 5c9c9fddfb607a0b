#pragma once

// The appearance client: the character creator's way to character-service's
// appearance catalogue (GET /player/appearance) and to the confirmation of a
// chosen look (PUT /player/characters/<id>/appearance under an
// Idempotency-Key), and the readers of the looks that character-service
// answers with (the roster's, an admission's) and of the creation catalogue's
// creator lists.
//
// It has no configuration of its own: the address is the character client's
// BaseUrl and the bearer the auth client's. One catalogue request and one
// confirm may be out at a time, each independent of the other. A confirm that
// went unanswered, or was answered with a status outside 200 and 400-499,
// keeps its key armed, so pressing confirm again for the same character,
// revision and look (compared exactly, letter case included) sends the same
// key and the service can answer it as a replay. Character ids are
// percent-escaped into the path.
//
// Game thread only; completions hold the client weakly.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Interfaces/IHttpRequest.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Templates/SharedPointer.h"
#include "VandrelAdmission.h"
#include "VandrelAppearanceCatalogue.h"
#include "VandrelAppearancePreset.h"
#include "VandrelCreatorString.h"

struct FVandrelCharacterSummary;

class UVandrelAppearanceClient : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelAppearanceClient, UGameInstanceSubsystem)

public:
	UVandrelAppearanceClient();

	// Raised with the new state each time a catalogue is taken or a catalogue
	// request fails.
	FVandrelAppearanceCatalogueChanged OnCatalogueChanged;
	// Once for each confirm that ends: answered, unanswered, or refused here
	// for want of a session.
	FVandrelLookConfirmAnswered OnConfirmAnswered;

	// Reads the catalogue: from the file of -VandrelAppearanceCatalogue= when
	// given (a capture switch; nothing is asked), else from character-service.
	// Ends, now or with the answer, in one OnCatalogueChanged; nothing while a
	// request is out.
	void RequestCatalogue();
	// Confirms Look for CharacterId at ExpectedRevision (the revision the
	// player was shown). Ends in one OnConfirmAnswered, unless a confirm is
	// out, in which case the press only logs.
	void ConfirmLook(const FString& CharacterId, const FVandrelLook& Look, int32 ExpectedRevision);

	const FVandrelAppearanceCatalogue& GetCatalogue() const { return Catalogue; }
	EVandrelAppearanceCatalogueState GetState() const { return State; }
	const FString& GetCatalogueFailure() const { return CatalogueFailure; }
	bool IsCatalogueInFlight() const { return bCatalogueInFlight; }
	bool IsConfirmInFlight() const { return bConfirmInFlight; }
	// The character client's BaseUrl without one trailing "/"; empty without one.
	FString CharacterServiceBaseUrl() const;

	// A catalogue document into Out (untouched on false, with OutError).
	static bool ParseTraits(const FString& Text, FVandrelAppearanceCatalogue& Out, FString& OutError);
	// The confirm of Look for CharacterId through BaseAddress.
	static FVandrelLookConfirmRequest BuildConfirmRequest(const FString& BaseAddress,
	                                                      const FString& CharacterId,
	                                                      const FVandrelLook& Look, int32 ExpectedRevision);
	// A 200 answer of a confirm; Out is untouched on false, with OutError.
	static bool ParseConfirmAnswer(const FString& Text, FVandrelLookConfirmAnswer& Out, FString& OutError);
	// The word under "detail" -> "reason" of a refusal body, else empty.
	static FString ReadRefusalReason(const FString& Text);

	// The "appearance" of a character row into OutLook (emptied first): 0 when
	// there is none (no row, no field, null), 1 when read, 2 when it cannot be
	// read (OutError says why).
	static uint8 ParseLook(const TSharedPtr<FJsonObject>& Row, FVandrelLook& OutLook, FString& OutError);
	// The row's "appearance_revision" into the summary's look, and whether and
	// when the look was last confirmed. Run after ParseLook.
	static void ParseLookRevision(const TSharedPtr<FJsonObject>& Row, FVandrelCharacterSummary& Summary);

	// Both answer false, leaving Out as it was, when Document is null or holds
	// no array under their key ("appearance_presets", "creator_strings");
	// otherwise they replace Out with the kept elements in document order and
	// answer true. Skips are Warnings quoting the element's index.
	//
	// A preset needs an id and a "look" object the look reader takes.
	static bool ParsePresets(const TSharedPtr<FJsonObject>& Document, TArray<FVandrelAppearancePreset>& Out);
	// A line needs an id and a role; an element that is not an object is
	// passed over silently.
	static bool ParseCreatorStrings(const TSharedPtr<FJsonObject>& Document,
	                                TArray<FVandrelCreatorString>& Out);

	// The look of a ticket redemption's answer: "appearance" through the look
	// reader and "appearance_revision" as a whole number. Admission's Look is
	// replaced whole (values only when the field was Present, the revision only
	// when it read as a whole number), AppearanceState is the field's state and
	// AppearanceProblem the reader's sentence for Unreadable (empty otherwise).
	static EVandrelAppearanceState ParseAdmissionLook(const FJsonObject& Answer,
	                                                  FVandrelAdmission& Admission);
	// The same from answer text: text that is not a JSON object leaves an empty
	// look, an empty problem and NoField.
	static EVandrelAppearanceState ParseAdmissionLookText(const FString& Text, FVandrelAdmission& Admission);

private:
	void ApplyCatalogueText(const FString& Text, const FString& Source);
	void FailCatalogue(const FString& Failure);
	void HandleCatalogueAnswer(FHttpResponsePtr Response);
	void HandleConfirmAnswer(const FString& CharacterId, FHttpResponsePtr Response);

	FVandrelAppearanceCatalogue Catalogue;
	EVandrelAppearanceCatalogueState State = EVandrelAppearanceCatalogueState::Unknown;
	FString CatalogueFailure;
	bool bCatalogueInFlight = false;
	bool bConfirmInFlight = false;
	// The Idempotency-Key of the last confirm, armed for a retry of the same request.
	FString ConfirmKey;
	FString ConfirmFingerprint;
};
