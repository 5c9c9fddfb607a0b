// social-service: zone chat channels, their members and history, chat lines
// (channel posts and whispers) and the player's bug reports.

#include "Backend.h"
#include "Characters.h"
#include "ChatText.h"

#include <httplib.h>

#include <algorithm>

namespace VandrelBackend
{
namespace
{
// Channel posts and whispers share this one allowance per sender. The window is in milliseconds,
// as the clock is, and the "10s" in Post's refusal has to change with it.
constexpr long long LinesPerWindow = 5;
constexpr long long LineWindowMs = 10000;
constexpr long long ReportsPerHour = 10;
// The body bound given to the bug report route below: 2097152 bytes.
constexpr size_t ReportLimitBytes = 2 * 1024 * 1024;

// One row of chat_channels. The handlers here only ask whether there is one, to tell an unknown
// channel from a known one.
struct FChannel
{
	std::string Id, Kind, Name;
	std::optional<std::string> GuildId, RegionId;
};

std::optional<FChannel> FindChannel(FDatabase& Database, const std::string& Id)
{
	// Columns are read by position into an aggregate, so the SELECT list, the indexes below and
	// the member order of FChannel must change together.
	FStatement Row =
	    Database.Query("SELECT id, kind, name, guild_id, region_id FROM chat_channels WHERE id = ?", Id);
	if (!Row.Step())
	{
		return std::nullopt;
	}
	return FChannel{Row.Text(0), Row.Text(1), Row.Text(2), Row.OptionalText(3), Row.OptionalText(4)};
}

// Selects a constant, so having a value means the row exists. An unknown channel gives false as
// well, which is why callers look for the channel first when they want to answer 404.
bool IsMember(FDatabase& Database, const std::string& ChannelId, const std::string& CharacterId)
{
	return Database
	    .ScalarInt("SELECT 1 FROM chat_members WHERE channel_id = ? AND character_id = ?", ChannelId,
	               CharacterId)
	    .has_value();
}

// Finds or makes the one zone channel of a region, so repeating the request is harmless: the first
// answers 201 with created true, later ones 200 with the same id.
FAnswer ZoneChannel(FCall& Call)
{
	const std::string RegionId = Call.Params[0];
	const std::optional<std::string> Name = Call.Backend.GetContent().FindRegionName(RegionId);
	if (!Name)
	{
		return FAnswer::Refusal(404, "no_such_region", FJson{{"region_id", RegionId}});
	}
	bool bCreated = false;
	std::optional<std::string> Id = Call.Database.ScalarText(
	    "SELECT id FROM chat_channels WHERE kind = 'zone' AND region_id = ?", RegionId);
	// Lookup and insert need no guard between them, since the database work of requests runs one
	// at a time.
	if (!Id)
	{
		Id = Call.Backend.GetRandom().Uuid();
		Call.Database.Run("INSERT INTO chat_channels (id, kind, name, region_id) VALUES (?, 'zone', ?, ?)",
		                  *Id, *Name, RegionId);
		bCreated = true;
	}
	return FAnswer::Json(
	    bCreated ? 201 : 200,
	    FJson{
	        {"id", *Id}, {"kind", "zone"}, {"created", bCreated}, {"name", *Name}, {"region_id", RegionId}});
}

// Joining twice succeeds both times and leaves the first membership as it was.
FAnswer Join(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string CharacterId = Body.String("character_id");
	if (Body.Failed())
	{
		return Body.Answer();
	}
	if (!FindChannel(Call.Database, Call.Params[0]))
	{
		return FAnswer::Refusal(404, "no_such_channel");
	}
	if (!Characters::Find(Call.Database, CharacterId))
	{
		return FAnswer::Refusal(404, "no_such_character");
	}
	// OR IGNORE keeps an existing row and its joined_at, so a repeated join does not move the
	// member in the lists that ChannelsOf and Post order by that time.
	Call.Database.Run(
	    "INSERT OR IGNORE INTO chat_members (channel_id, character_id, joined_at) VALUES (?, ?, ?)",
	    Call.Params[0], CharacterId, Call.Backend.GetClock().NowMs());
	// Read back instead of taken from the clock, because on a repeated join the stored time is the
	// earlier one.
	const long long JoinedAt = Call.Database
	                               .ScalarInt("SELECT joined_at FROM chat_members WHERE channel_id = ? AND "
	                                          "character_id = ?",
	                                          Call.Params[0], CharacterId)
	                               .value_or(0);
	return FAnswer::Json(200, FJson{{"channel_id", Call.Params[0]},
	                                {"character_id", CharacterId},
	                                {"joined_at", FClock::Iso(JoinedAt)}});
}

// The character is not looked up, so an unknown one gets the same empty answer as one who was not
// a member; only an unknown channel is refused.
FAnswer Leave(FCall& Call)
{
	if (!FindChannel(Call.Database, Call.Params[0]))
	{
		return FAnswer::Refusal(404, "no_such_channel");
	}
	// Leaving a channel one is not in leaves it as it is.
	Call.Database.Run("DELETE FROM chat_members WHERE channel_id = ? AND character_id = ?", Call.Params[0],
	                  Call.Params[1]);
	return FAnswer::NoContent();
}

FAnswer ChannelsOf(FCall& Call)
{
	if (!Characters::Find(Call.Database, Call.Params[0]))
	{
		return FAnswer::Refusal(404, "no_such_character");
	}
	// Made an array at once, so a character in no channel gets an empty list and not null.
	FJson Channels = FJson::array();
	FStatement Rows = Call.Database.Query(
	    "SELECT c.id, c.kind, c.guild_id, c.name, c.region_id FROM chat_channels c JOIN chat_members m ON "
	    "m.channel_id = c.id WHERE m.character_id = ? ORDER BY m.joined_at, c.id",
	    Call.Params[0]);
	while (Rows.Step())
	{
		// The column order differs from FindChannel's: guild_id is 2 and name is 3 here. A guild
		// or region the channel does not have is written as null.
		Channels.push_back(FJson{{"id", Rows.Text(0)},
		                         {"kind", Rows.Text(1)},
		                         {"guild_id", Rows.IsNull(2) ? FJson() : FJson(Rows.Text(2))},
		                         {"name", Rows.Text(3)},
		                         {"region_id", Rows.IsNull(4) ? FJson() : FJson(Rows.Text(4))}});
	}
	return FAnswer::Json(200, FJson{{"channels", Channels}});
}

// The newest lines of a channel, for a reader who is a member of it. Both query parameters are
// checked before the database is touched.
FAnswer History(FCall& Call)
{
	const std::string Reader =
	    Call.Request.has_param("reader_id") ? Call.Request.get_param_value("reader_id") : std::string();
	const std::string LimitText =
	    Call.Request.has_param("limit") ? Call.Request.get_param_value("limit") : "50";
	// Anything but one to four digits becomes -1, which the range check below refuses. So "+5" and
	// an empty limit fail there, "201" is read and then refused, and a limit left out reads as 50.
	const long long Limit = LimitText.find_first_not_of("0123456789") == std::string::npos &&
	                                LimitText.size() <= 4 && !LimitText.empty()
	                            ? std::atoll(LimitText.c_str())
	                            : -1;
	// Problems are gathered, so a request with both parameters wrong hears of both in one 422.
	FJson Detail = FJson::array();
	if (Reader.empty())
	{
		Detail.push_back(FJson{
		    {"type", "missing"}, {"loc", FJson::array({"query", "reader_id"})}, {"msg", "Field required"}});
	}
	if (Limit < 1 || Limit > 200)
	{
		Detail.push_back(FJson{{"type", "range"},
		                       {"loc", FJson::array({"query", "limit"})},
		                       {"msg", "Input should be from 1 to 200"}});
	}
	if (!Detail.empty())
	{
		return FAnswer::Json(422, FJson{{"detail", Detail}});
	}
	if (!FindChannel(Call.Database, Call.Params[0]))
	{
		return FAnswer::Refusal(404, "no_such_channel");
	}
	if (!IsMember(Call.Database, Call.Params[0], Reader))
	{
		return FAnswer::Refusal(403, "not_in_channel");
	}
	FJson Messages = FJson::array();
	// The LEFT JOIN keeps lines whose sender has no character row, with an empty name. Ordering by
	// seq and not sent_at keeps a definite order among lines of the same millisecond.
	FStatement Rows =
	    Call.Database.Query("SELECT m.id, m.sender_id, coalesce(c.name, ''), m.body, m.sent_at FROM "
	                        "chat_messages m LEFT JOIN characters c "
	                        "ON c.id = m.sender_id WHERE m.channel_id = ? ORDER BY m.seq DESC LIMIT ?",
	                        Call.Params[0], Limit);
	while (Rows.Step())
	{
		Messages.push_back(FJson{{"id", Rows.Text(0)},
		                         {"sender_id", Rows.Text(1)},
		                         {"sender_name", Rows.Text(2)},
		                         {"body", Rows.Text(3)},
		                         {"sent_at", FClock::Iso(Rows.Int(4))}});
	}
	return FAnswer::Json(200, FJson{{"channel_id", Call.Params[0]}, {"messages", Messages}});
}

// A refusal by one of the seeded rules ("chat_rules": [{"word","category"}]).
std::optional<std::string> RuleCategory(FCall& Call, const std::string& Body)
{
	const std::optional<std::string> Rules = Call.Backend.ReadSetting("chat_rules");
	const std::optional<FJson> Parsed = Rules ? ParseJson(*Rules) : std::nullopt;
	// No setting, text that does not parse and a value that is not an array all mean that there
	// are no rules.
	if (!Parsed || !Parsed->is_array())
	{
		return std::nullopt;
	}
	// Only this copy is lowered; the line is stored as written. The lambda takes unsigned char
	// because tolower is undefined for negative values, which bytes above 0x7F could be as plain
	// char.
	std::string Lower = Body;
	std::transform(Lower.begin(), Lower.end(), Lower.begin(),
	               [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
	for (const FJson& Rule : *Parsed)
	{
		// The rule word is compared as stored, so it has to be in lower case to match. It matches
		// inside longer words too: "ham" is found in "Shame".
		const std::string Word = StringOr(Rule, "word");
		// An empty word would be found in every line. The first rule that matches gives the
		// category.
		if (!Word.empty() && Lower.find(Word) != std::string::npos)
		{
			return StringOr(Rule, "category", "rule");
		}
	}
	return std::nullopt;
}

// Takes one line through its checks in order: fields, sender, target, text, seeded rules, rate.
// The insert comes last, so a refused line is not stored and does not count towards the sender's
// allowance.
FAnswer Post(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string SenderId = Body.String("sender_id");
	const std::optional<std::string> ChannelId = Body.OptionalString("channel_id");
	const std::optional<std::string> RecipientId = Body.OptionalString("recipient_id");
	const std::string Text = Body.String("body");
	// Equal presence means both targets or neither, and either is a problem. It is asked only when
	// the fields themselves read well.
	if (!Body.Failed() && ChannelId.has_value() == RecipientId.has_value())
	{
		Body.Problem("channel_id", "one_of", "A line names either a channel_id or a recipient_id");
	}
	if (Body.Failed())
	{
		return Body.Answer();
	}
	if (!Characters::Find(Call.Database, SenderId))
	{
		return FAnswer::Refusal(404, "no_such_character", FJson{{"character_id", SenderId}});
	}
	FJson Recipients = FJson::array();
	if (ChannelId)
	{
		if (!FindChannel(Call.Database, *ChannelId))
		{
			return FAnswer::Refusal(404, "no_such_channel");
		}
		if (!IsMember(Call.Database, *ChannelId, SenderId))
		{
			return FAnswer::Refusal(403, "not_in_channel");
		}
		// The sender is left out of the recipients. A sender alone in the channel gets an empty
		// list, and the line is still stored.
		FStatement Members = Call.Database.Query("SELECT character_id FROM chat_members WHERE channel_id = ? "
		                                         "AND character_id != ? ORDER BY joined_at, "
		                                         "character_id",
		                                         *ChannelId, SenderId);
		while (Members.Step())
		{
			Recipients.push_back(Members.Text(0));
		}
	}
	else
	{
		if (*RecipientId == SenderId)
		{
			return FAnswer::Refusal(400, "cannot_whisper_self");
		}
		if (!Characters::Find(Call.Database, *RecipientId))
		{
			return FAnswer::Refusal(404, "no_such_character", FJson{{"character_id", *RecipientId}});
		}
		Recipients.push_back(*RecipientId);
	}
	long long Length = 0;
	const std::string Word = ChatText::Judge(Text, Length);
	// The one refusal that carries numbers, so that the caller can show how far over the limit the
	// line is.
	if (Word == "too_long")
	{
		return FAnswer::Refusal(400, Word, FJson{{"length", Length}, {"limit", ChatText::LengthLimit}});
	}
	if (!Word.empty())
	{
		return FAnswer::Refusal(400, Word);
	}
	if (const std::optional<std::string> Category = RuleCategory(Call, Text))
	{
		return FAnswer::Refusal(400, "refused_by_rule", FJson{{"category", *Category}});
	}
	// Read once, so the count, the wait and the stored time all rest on the same instant.
	const long long Now = Call.Backend.GetClock().NowMs();
	// The comparison is strict: a line sent exactly 10000 ms ago no longer counts, which agrees
	// with the "until" instant given below.
	const long long Recent =
	    Call.Database
	        .ScalarInt("SELECT count(*) FROM chat_messages WHERE sender_id = ? AND sent_at > ?", SenderId,
	                   Now - LineWindowMs)
	        .value_or(0);
	if (Recent >= LinesPerWindow)
	{
		const long long Oldest =
		    Call.Database
		        .ScalarInt("SELECT min(sent_at) FROM chat_messages WHERE sender_id = ? AND "
		                   "sent_at > ?",
		                   SenderId, Now - LineWindowMs)
		        .value_or(Now);
		// The time until the oldest counted line leaves the window, rounded up to whole seconds so
		// that a caller who waits that long is not early. With the oldest at 1000 and now at 4500,
		// 6500 ms remain and (6500 + 999) / 1000 gives 7.
		const long long Seconds = std::max(1LL, (Oldest + LineWindowMs - Now + 999) / 1000);
		return FAnswer::Refusal(429, "rate_limited",
		                        FJson{{"limit", LinesPerWindow},
		                              {"per", "10s"},
		                              {"until", FClock::Iso(Oldest + LineWindowMs)}})
		    .WithHeader("Retry-After", std::to_string(Seconds));
	}
	const std::string Id = Call.Backend.GetRandom().Uuid();
	// Just one of ChannelId and RecipientId holds a value here, by the check at the top. That
	// keeps whispers out of History, which selects by channel.
	Call.Database.Run(
	    "INSERT INTO chat_messages (id, channel_id, sender_id, recipient_id, body, sent_at) VALUES (?, ?, ?, "
	    "?, ?, ?)",
	    Id, ChannelId, SenderId, RecipientId, Text, Now);
	return FAnswer::Json(201, FJson{{"id", Id},
	                                {"channel_id", ChannelId ? FJson(*ChannelId) : FJson()},
	                                {"recipients", Recipients},
	                                {"replayed", false}});
}

// Stores a player's report, with a rolling limit per account. As in Post, only stored reports
// count towards it.
FAnswer BugReport(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	// The value itself is not used; the read lets Failed cover this field too.
	Body.String("category");
	const std::string Description = Body.String("description");
	if (Body.Failed())
	{
		return Body.Answer();
	}
	// Also true for an empty string, where no character is found either.
	if (Description.find_first_not_of(" \t\r\n") == std::string::npos)
	{
		return FAnswer::Refusal(400, "empty_description", FJson{{"message", "A report says what happened."}});
	}
	const long long Now = Call.Backend.GetClock().NowMs();
	// The hour is the last 3600000 ms, not a clock hour. The same span stands in both queries and
	// in the wait, and ReportsPerHour speaks of it, so they change together.
	const long long Recent =
	    Call.Database
	        .ScalarInt("SELECT count(*) FROM bug_reports WHERE account_id = ? AND received_at > ?",
	                   Call.Principal, Now - 3600000)
	        .value_or(0);
	if (Recent >= ReportsPerHour)
	{
		const long long Oldest =
		    Call.Database
		        .ScalarInt("SELECT min(received_at) FROM bug_reports WHERE account_id = ? AND "
		                   "received_at > ?",
		                   Call.Principal, Now - 3600000)
		        .value_or(Now);
		// Rounded up as in Post: with 500 ms left, 1499 / 1000 gives 1.
		const long long Seconds = std::max(1LL, (Oldest + 3600000 - Now + 999) / 1000);
		return FAnswer::Refusal(429, "rate_limited", FJson{{"retry_after", Seconds}})
		    .WithHeader("Retry-After", std::to_string(Seconds));
	}
	// The whole request body is kept, so fields that are not read above survive in the document.
	Call.Database.Run("INSERT INTO bug_reports (account_id, document, received_at) VALUES (?, ?, ?)",
	                  Call.Principal, Call.Request.body, Now);
	return FAnswer::Json(201, FJson{{"id", Call.Database.LastInsertId()}, {"received_at", FClock::Iso(Now)}});
}
} // namespace

// Ties each path to its handler. Handlers take path parameters by position, so the order of the
// braces matters: in social.leave the channel is Params[0] and the character Params[1].
void AddSocialRoutes(FRouteTable& Table)
{
	Table.Add({"social.zone_channel", "social", "PUT", "/chat/channels/zone/{region}", EAccess::Service,
	           false, EReplayMark::Header, ZoneChannel});
	Table.Add({"social.join", "social", "POST", "/chat/channels/{channel}/members", EAccess::Service, false,
	           EReplayMark::Header, Join});
	Table.Add({"social.leave", "social", "DELETE", "/chat/channels/{channel}/members/{character}",
	           EAccess::Service, false, EReplayMark::Header, Leave});
	Table.Add({"social.channels", "social", "GET", "/characters/{character}/chat/channels", EAccess::Service,
	           false, EReplayMark::Header, ChannelsOf});
	Table.Add({"social.history", "social", "GET", "/chat/channels/{channel}/messages", EAccess::Service,
	           false, EReplayMark::Header, History});
	Table.Add({"social.post", "social", "POST", "/chat/messages", EAccess::Service, true,
	           EReplayMark::HeaderAndBody, Post});
	// The one route here with player access; its handler counts and stores reports under
	// Call.Principal as the account.
	Table.Add({"social.bug_report", "social", "POST", "/player/bugs", EAccess::Player, true,
	           EReplayMark::HeaderAndStatus200, BugReport, ReportLimitBytes});
}
} // namespace VandrelBackend
