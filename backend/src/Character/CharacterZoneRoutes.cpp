// character-service, the zone's surface for admission and whereabouts: the
// health probe, ticket redemption, the sheet, and departures and periodic
// position saves.

#include "Backend.h"
#include "Characters.h"
#include "Secrets.h"

#include <cmath>

namespace VandrelBackend
{
namespace
{
// Tickets are 43 characters; a shorter one is no ticket of this service.
constexpr size_t TicketLength = 43;

// Answers without touching the database, so a 200 says the process serves and which content
// version it loaded, not that its storage works.
FAnswer Health(FCall& Call)
{
	return FAnswer::Json(
	    200, FJson{{"status", "ok"}, {"content_version", Call.Backend.GetContent().GetVersion()}});
}

// Builds the position object for RedeemTicket. Region and time are added only when stored, so a
// reader must expect those two keys to be absent rather than null.
FJson PositionOf(const FCharacter& Character)
{
	// Testing X alone is enough because Characters::Find sets X, Y and Z together or not at all. A
	// character with no saved place yields JSON null.
	if (!Character.X)
	{
		return FJson();
	}
	FJson Position{{"x", *Character.X}, {"y", *Character.Y}, {"z", *Character.Z}};
	if (Character.RegionId)
	{
		Position["region"] = *Character.RegionId;
	}
	if (Character.PositionRecordedAt)
	{
		Position["recorded_at"] = *Character.PositionRecordedAt;
	}
	return Position;
}

// Trades a ticket for the character it admits. The order is check the body, look up the digest,
// load the character, then mark the ticket used, so a refusal at any step leaves the ticket row
// unchanged.
FAnswer RedeemTicket(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string Ticket = Body.String("ticket");
	const std::optional<std::string> RegionId = Body.StringOrNull("region_id");
	// Length is judged only once the fields have been read without a problem. A ticket of 42
	// characters is refused here; a longer one than 43 goes on and simply has to match a stored
	// digest.
	if (!Body.Failed() && Ticket.size() < TicketLength)
	{
		Body.Problem("ticket", "string_too_short",
		             "String should have at least " + std::to_string(TicketLength) + " characters");
	}
	if (Body.Failed())
	{
		return Body.Answer();
	}
	// One reading of the clock serves both the expiry test and redeemed_at, so the recorded
	// redemption time is always earlier than the ticket's expiry.
	const long long Now = Call.Backend.GetClock().NowMs();
	const std::string Digest = Secrets::Digest(Ticket);
	// Tickets are looked up by digest, not by their plain text. The comparison is strict: a ticket
	// whose expires_at equals Now has already expired.
	const std::optional<std::string> CharacterId = Call.Database.ScalarText(
	    "SELECT character_id FROM tickets WHERE digest = ? AND redeemed_at IS NULL AND expires_at > ?",
	    Digest, Now);
	// Unknown, already used and expired tickets are one refusal: none of them admits.
	if (!CharacterId)
	{
		return FAnswer::Refusal(404, "no_such_ticket");
	}
	// Find skips deleted characters, so a ticket that outlived its character gets the same 404 as
	// an unknown one.
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, *CharacterId);
	if (!Character)
	{
		return FAnswer::Refusal(404, "no_such_ticket");
	}
	// Setting redeemed_at is what makes the ticket single use, since the lookup above wants it
	// NULL. The region goes on the ticket row; the character's own region_id is changed by
	// Departure.
	Call.Database.Run("UPDATE tickets SET redeemed_at = ?, region_id = ? WHERE digest = ?", Now, RegionId,
	                  Digest);
	// Appearance, its confirmation time and the position are sent as explicit nulls when unset, so
	// these keys are present in every admission.
	return FAnswer::Json(
	    200, FJson{{"account_id", Character->AccountId},
	               {"character_id", Character->Id},
	               {"name", Character->Name},
	               {"calling_id", Character->CallingId},
	               {"people_id", Character->PeopleId},
	               {"arrival_marker", Character->ArrivalMarker},
	               {"level", Character->Level},
	               {"stats_version", Character->StatsVersion},
	               {"position", PositionOf(*Character)},
	               {"appearance", Character->Appearance ? *Character->Appearance : FJson()},
	               {"appearance_revision", Character->AppearanceRevision},
	               {"appearance_confirmed_at",
	                Character->AppearanceConfirmedAt ? FJson(*Character->AppearanceConfirmedAt) : FJson()}});
}

FAnswer Sheet(FCall& Call)
{
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, Call.Params[0]);
	if (!Character)
	{
		return Characters::NoSuchCharacter();
	}
	FJson Values = Characters::StatsOf(Call.Backend, Call.Database, *Character);
	FJson Sources = FJson::array({"level"});
	// The query yields a row only if something is worn, so the presence of a result is the test.
	// "worn" is listed even when the worn items add no stats.
	if (Call.Database.ScalarInt("SELECT 1 FROM items WHERE character_id = ? AND worn_slot_id IS NOT NULL",
	                            Character->Id))
	{
		Sources.push_back("worn");
	}
	return FAnswer::Json(200, FJson{{"id", Character->Id},
	                                {"level", Character->Level},
	                                {"stats_version", Character->StatsVersion},
	                                {"calling_id", Character->CallingId},
	                                {"experience", Character->Experience},
	                                {"stats", FJson{{"values", Values},
	                                                {"v", Character->StatsVersion},
	                                                {"model", "level_and_worn"},
	                                                {"level", Character->Level},
	                                                {"calling_id", Character->CallingId},
	                                                {"sources", Sources}}}});
}

// Saves where a character stood, for a departure and a periodic save alike: kind is validated but
// does not change what is written. Problems in the body are answered before the character is
// looked up.
FAnswer Departure(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::optional<std::string> RegionId = Body.StringOrNull("region_id");
	const std::optional<std::string> Kind = Body.OptionalString("kind");
	std::optional<double> X, Y, Z;
	if (!Body.Failed())
	{
		// The conditional yields a temporary copy, which the const reference keeps alive to the
		// end of the block. A missing key and an explicit null both give null here, so the next
		// test asks the body itself: missing is a problem, null is allowed.
		const FJson& Position = Call.Body.contains("position") ? Call.Body["position"] : FJson();
		if (!Call.Body.contains("position"))
		{
			Body.Problem("position", "missing", "Field required");
		}
		else if (Position.is_object())
		{
			// Each bad axis is reported on its own, so a position holding only a valid x produces
			// two problems, at body.position.y and body.position.z.
			for (const char* Axis : {"x", "y", "z"})
			{
				if (!Position.contains(Axis) || !Position[Axis].is_number() ||
				    !std::isfinite(Position[Axis].get<double>()))
				{
					Body.ProblemAt(FJson::array({"body", "position", Axis}), "finite_number",
					               "Input should be a finite number");
				}
			}
			// The three values are taken together or not at all, which lets the test of X below
			// stand for all of them.
			if (!Body.Failed())
			{
				X = Position["x"].get<double>();
				Y = Position["y"].get<double>();
				Z = Position["z"].get<double>();
			}
		}
		else if (!Position.is_null())
		{
			Body.Problem("position", "dict_type", "Input should be a valid dictionary or null");
		}
		if (Kind && *Kind != "periodic_save")
		{
			Body.Problem("kind", "literal_error", "Input should be 'periodic_save'");
		}
	}
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, Call.Params[0]);
	if (!Character)
	{
		return Characters::NoSuchCharacter();
	}
	// Without a position the zone had nothing to say about where the character
	// stood: the saved position is kept.
	if (X)
	{
		Call.Database.Run(
		    "UPDATE characters SET region_id = ?, position_x = ?, position_y = ?, position_z = ?, "
		    "position_recorded_at = ? WHERE id = ?",
		    RegionId, *X, *Y, *Z, Call.Backend.GetClock().NowIso(), Character->Id);
	}
	return FAnswer::NoContent();
}
} // namespace

// Registers the four handlers. Health is open to anyone while the other three require service
// access; the {id} in a path is what Sheet and Departure read as Params[0].
void AddCharacterZoneRoutes(FRouteTable& Table)
{
	Table.Add({"character.health", "character", "GET", "/health", EAccess::Anyone, false, EReplayMark::Header,
	           Health});
	Table.Add({"character.redeem_ticket", "character", "POST", "/zone/admissions", EAccess::Service, false,
	           EReplayMark::Header, RedeemTicket});
	Table.Add({"character.sheet", "character", "GET", "/characters/{id}", EAccess::Service, false,
	           EReplayMark::Header, Sheet});
	Table.Add({"character.departure", "character", "POST", "/characters/{id}/departure", EAccess::Service,
	           false, EReplayMark::Header, Departure});
}
} // namespace VandrelBackend
