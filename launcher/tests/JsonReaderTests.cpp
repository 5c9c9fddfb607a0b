#include "JsonValue.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vdl
{
namespace
{

// Nested(2, "1") gives [[1]]; with an empty inner the innermost array is empty.
std::string Nested(int depth, const std::string& inner)
{
	return std::string(static_cast<size_t>(depth), '[') + inner +
	       std::string(static_cast<size_t>(depth), ']');
}

struct Refusal
{
	std::string document;
	std::u16string failure;
};

TEST(JsonReader, RefusesHostileDocumentsWithTheirFixedTexts)
{
	// Some rows fix which complaint wins: 99999999999999999999.5 is both too large and fractional
	// and is reported as fractional. The row 100000 levels deep needs the limit to act on the way
	// down, before nesting can use up the stack.
	const Refusal cases[] = {
	    {"", u"the document ended where a value was expected"},
	    {" \t\r\n", u"the document ended where a value was expected"},
	    {"\xEF\xBB\xBF{}", u"a UTF-8 BOM, which none of our writers emits"},
	    {"\xEF\xBB\xBF", u"a UTF-8 BOM, which none of our writers emits"},
	    {"\xC3", u"bytes that are not valid UTF-8"},
	    {"\"\xC0\xAF\"", u"bytes that are not valid UTF-8"},
	    {"\"\xED\xA0\x80\"", u"bytes that are not valid UTF-8"},
	    {"9223372036854775808", u"a number too large to represent"},
	    {"-9223372036854775808", u"a number too large to represent"},
	    {"99999999999999999999999", u"a number too large to represent"},
	    {"1.0", u"a fractional or exponent number, which this reader does not accept"},
	    {"1e3", u"a fractional or exponent number, which this reader does not accept"},
	    {"2E1", u"a fractional or exponent number, which this reader does not accept"},
	    {"99999999999999999999.5", u"a fractional or exponent number, which this reader does not accept"},
	    {"-", u"expected a number"},
	    {"+1", u"expected a number"},
	    {"x", u"expected a number"},
	    {"\"\\u0041\"", u"an escape this reader does not accept"},
	    {"\"\\x\"", u"an escape this reader does not accept"},
	    {"\"abc", u"a string that never closed"},
	    {"\"abc\\", u"a string that never closed"},
	    {"[1,]", u"expected a number"},
	    {"{\"a\":1,}", u"expected a string"},
	    {"{\"a\" 1}", u"expected a colon after a key"},
	    {"{\"a\"", u"expected a colon after a key"},
	    {"[1 2]", u"expected a comma or a closing bracket"},
	    {"{\"a\":1 \"b\":2}", u"expected a comma or a closing brace"},
	    {"[1", u"an array that never closed"},
	    {"[1, ", u"the document ended where a value was expected"},
	    {"{\"a\":1", u"an object that never closed"},
	    {"{1:2}", u"expected a string"},
	    {"tru", u"expected true or false"},
	    {"fals", u"expected true or false"},
	    {"nul", u"expected null"},
	    {"true x", u"trailing characters after the document"},
	    {"truex", u"trailing characters after the document"},
	    {"{} {}", u"trailing characters after the document"},
	    {Nested(65, "1"), u"the document nests deeper than this reader accepts"},
	    {Nested(66, ""), u"the document nests deeper than this reader accepts"},
	    {Nested(100000, ""), u"the document nests deeper than this reader accepts"},
	};
	for (const auto& c : cases)
	{
		// A non-null start value makes a stray write visible: shared_ptr equality compares
		// addresses, so even a fresh value with equal content would fail the check.
		auto kept = std::make_shared<JsonValue>();
		std::shared_ptr<JsonValue> result = kept;
		std::u16string failure;
		// The cut keeps the 200000 characters of the deepest row out of the failure message.
		EXPECT_FALSE(ParseJson(c.document, result, failure)) << c.document.substr(0, 40);
		EXPECT_EQ(failure, c.failure) << c.document.substr(0, 40);
		EXPECT_EQ(result, kept) << "the result must be left as it was";
	}
}

TEST(JsonReader, ReadsTheAcceptedSubset)
{
	// The limit counts the arrays around a value: 64 are accepted, 65 are not. So 64 brackets
	// around a 1 pass, and so do 65 empty ones, where the innermost array itself sits inside 64.
	// One more level of either kind is in the refusal table.
	const struct
	{
		std::string document;
		JsonKind kind;
	} cases[] = {
	    {"{}", JsonKind::Object},           {"[]", JsonKind::Array},           {"true ", JsonKind::Bool},
	    {"null", JsonKind::Null},           {"\"\"", JsonKind::String},        {"007", JsonKind::Integer},
	    {Nested(64, "1"), JsonKind::Array}, {Nested(65, ""), JsonKind::Array},
	};
	for (const auto& c : cases)
	{
		std::shared_ptr<JsonValue> result;
		std::u16string failure;
		// Fatal on purpose, since a failed parse leaves result null and the next line dereferences
		// it.
		ASSERT_TRUE(ParseJson(c.document, result, failure)) << c.document.substr(0, 40) << test::U8(failure);
		EXPECT_EQ(result->kind, c.kind);
	}
}

TEST(JsonReader, NumbersCoverTheSigned64BitRangeButItsLowestValue)
{
	// The range is symmetric, so a number that was read can be negated without overflow. INT64_MIN
	// stands in the refusal table as too large.
	const struct
	{
		std::string document;
		int64_t value;
	} cases[] = {
	    {"9223372036854775807", INT64_MAX},
	    {"-9223372036854775807", -INT64_MAX},
	    {"007", 7},
	    {"-0", 0},
	    {"0", 0},
	};
	for (const auto& c : cases)
	{
		std::shared_ptr<JsonValue> result;
		std::u16string failure;
		ASSERT_TRUE(ParseJson(c.document, result, failure)) << c.document;
		EXPECT_EQ(result->number, c.value);
	}
}

TEST(JsonReader, StringsKeepRawControlCharactersAndDecodeTheirEscapes)
{
	std::shared_ptr<JsonValue> result;
	std::u16string failure;
	// The first string holds a real tab and a real line feed, which standard JSON forbids inside
	// strings; the second spells out the eight accepted escapes.
	ASSERT_TRUE(ParseJson("[\"a\tb\nc\", \"\\\"\\\\\\/\\b\\f\\n\\r\\t\", \"\xC3\xA9\xF0\x9F\x98\x80\"]",
	                      result, failure));
	ASSERT_EQ(result->items.size(), 3u);
	EXPECT_EQ(result->items[0]->text, u"a\tb\nc");
	EXPECT_EQ(result->items[1]->text, u"\"\\/\b\f\n\r\t");
	EXPECT_EQ(result->items[2]->text, u"\u00e9\U0001F600");
	// U+00E9 takes one unit and U+1F600 a surrogate pair, so 1 + 2 = 3, although the input had six
	// bytes.
	EXPECT_EQ(result->items[2]->text.size(), 3u) << "positions count UTF-16 code units";
}

TEST(JsonReader, ObjectsKeepTheLastOfARepeatedKeyInKeyOrder)
{
	std::shared_ptr<JsonValue> result;
	std::u16string failure;
	// Four pairs leave three members: the second "a" replaces the first, while "B" and "b" are
	// different keys.
	ASSERT_TRUE(ParseJson("{\"b\":1,\"a\":1,\"a\":2,\"B\":3}", result, failure));
	ASSERT_EQ(result->members.size(), 3u);
	EXPECT_EQ(result->GetInteger(u"a", -1), 2);
	std::u16string order;
	for (const auto& [key, value] : result->members)
	{
		order += key;
	}
	// Members come in code unit order, B (0x42), a (0x61), b (0x62), and not in the order of the
	// document.
	EXPECT_EQ(order, u"Bab");
}

TEST(JsonReader, AccessorsTreatAbsentAndWrongKindAlike)
{
	std::shared_ptr<JsonValue> result;
	std::u16string failure;
	// Nothing is converted: the text "5" is no integer and the integer 5 is no text, so each gives
	// the accessor's fallback. Code that must tell a missing member from one of the wrong kind has
	// to use Find.
	ASSERT_TRUE(ParseJson("{\"s\":\"5\",\"n\":5,\"list\":[1]}", result, failure));
	EXPECT_EQ(result->GetInteger(u"s", -1), -1);
	EXPECT_EQ(result->GetInteger(u"n", -1), 5);
	EXPECT_EQ(result->GetInteger(u"missing", -1), -1);
	EXPECT_EQ(result->GetString(u"n"), u"");
	EXPECT_EQ(result->GetString(u"s"), u"5");
	const JsonValue* list = result->Find(u"list");
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(list->kind, JsonKind::Array);
	EXPECT_EQ(list->Find(u"x"), nullptr) << "Find on a non-object gives none";
}

TEST(JsonReader, PartsOutliveTheRoot)
{
	std::shared_ptr<JsonValue> result;
	std::u16string failure;
	ASSERT_TRUE(ParseJson("{\"a\":{\"b\":\"kept\"}}", result, failure));
	std::shared_ptr<JsonValue> inner = result->members.at(u"a");
	// Drops the root while a child is still held. Parts that borrowed from the root or from the
	// input text would be read after being freed in the next line.
	result.reset();
	EXPECT_EQ(inner->GetString(u"b"), u"kept");
}

// Compares every field of a node, also those its kind does not use, so both readers must leave the
// unused ones alike. It recurses once per level, which the nesting limit of the parser keeps
// small.
bool SameTree(const JsonValue& a, const JsonValue& b)
{
	// Equal sizes are settled first, because both loops below walk b within the bounds of a.
	if (a.kind != b.kind || a.flag != b.flag || a.number != b.number || a.text != b.text ||
	    a.items.size() != b.items.size() || a.members.size() != b.members.size())
	{
		return false;
	}
	for (size_t i = 0; i < a.items.size(); ++i)
	{
		if (!SameTree(*a.items[i], *b.items[i]))
		{
			return false;
		}
	}
	for (auto ia = a.members.begin(), ib = b.members.begin(); ia != a.members.end(); ++ia, ++ib)
	{
		if (ia->first != ib->first || !SameTree(*ia->second, *ib->second))
		{
			return false;
		}
	}
	return true;
}

TEST(JsonReader, BothPathsGiveTheSameVerdictTextAndTree)
{
	const std::string documents[] = {
	    // Inside the rules simdjson and the reader share: read from simdjson's tape.
	    "{\"files\":[{\"path\":\"pak_1.pak\",\"size\":1048576,\"ok\":true,\"note\":null}],\"b\":1,\"a\":2,"
	    "\"a\":3}",
	    "[\"\xC3\xA9\xF0\x9F\x98\x80\", \"\\\"\\\\\\/\\b\\f\\n\\r\\t\", -9223372036854775807, "
	    "9223372036854775807]",
	    Nested(64, "1"),
	    Nested(65, ""),
	    "\"\\\\u0041\"",
	    // Outside them: the reader's own path decides.
	    "[007, -0]",
	    "[\"a\tb\"]",
	    "\"\\u0041\"",
	    "-9223372036854775808",
	    "[1.5]",
	    "18446744073709551615",
	    Nested(65, "1"),
	    "{\"a\":1,}",
	};
	for (const std::string& document : documents)
	{
		std::shared_ptr<JsonValue> viaParse;
		std::shared_ptr<JsonValue> viaOwn;
		std::u16string parseFailure;
		std::u16string ownFailure;
		const bool parsed = ParseJson(document, viaParse, parseFailure);
		EXPECT_EQ(parsed, ParseJsonOwnPath(document, viaOwn, ownFailure)) << document.substr(0, 40);
		EXPECT_EQ(parseFailure, ownFailure) << document.substr(0, 40);
		// When both refuse there is no tree. Testing viaOwn as well keeps a disagreement, already
		// reported above, from dereferencing null.
		if (parsed && viaOwn)
		{
			EXPECT_TRUE(SameTree(*viaParse, *viaOwn)) << document.substr(0, 40);
		}
	}
}

} // namespace
} // namespace vdl
