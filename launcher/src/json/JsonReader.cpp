// ParseJson: simdjson validates the document and lays it out as a tape, and a
// walk over the tape makes the tree, each text converted to UTF-16 once. The
// reader's own rules (whole numbers above the lowest int64 only, no \u
// escapes, at most 64 levels) are checked on the way; a document simdjson
// refuses, or one outside those rules, goes to the reader below, whose verdict
// and texts are the reader's contract: it also accepts what simdjson does not
// (leading zeros, raw control characters in strings).
#include "JsonValue.h"

#include "os/OsText.h"

#include <simdjson.h>

#include <cstring>
#include <utility>

namespace vdl
{
namespace
{

// The root is at depth 0, so a value at depth 64 passes and one at 65 is refused: 65 nested empty
// arrays are read, but a number inside the innermost is not. Reader::Value and FromTape share this
// limit, which bounds their recursion and keeps their verdicts alike.
constexpr int kMaxDepth = 64;

// What the escape backslash-letter stands for; 0 for a letter this reader
// does not accept after a backslash.
char16_t Unescaped(char16_t letter)
{
	constexpr std::pair<char16_t, char16_t> kEscapes[] = {{u'"', u'"'},  {u'\\', u'\\'}, {u'/', u'/'},
	                                                      {u'b', u'\b'}, {u'f', u'\f'},  {u'n', u'\n'},
	                                                      {u'r', u'\r'}, {u't', u'\t'}};
	for (const auto& [written, meant] : kEscapes)
	{
		if (letter == written)
		{
			return meant;
		}
	}
	// Zero can mark a refusal because none of the accepted escapes stands for the null character.
	return 0;
}

// A recursive-descent reader with one cursor, pos_, that only moves forward. Value picks a method
// by the first character, and Array and Object call Value again for their parts. Every caller
// returns as soon as a part fails, so the text set by the innermost Fail reaches failure()
// unchanged. An instance reads one document, since nothing resets the cursor.
class Reader
{
public:
	explicit Reader(const std::u16string& text) : text_(text) {}

	bool Document(std::shared_ptr<JsonValue>& out)
	{
		SkipBlanks();
		if (!Value(0, out))
		{
			return false;
		}
		SkipBlanks();
		// A document is exactly one value, so "1 2" fails here with the cursor on the 2.
		if (pos_ != text_.size())
		{
			return Fail(u"trailing characters after the document");
		}
		return true;
	}

	const char16_t* failure() const { return failure_; }

private:
	bool AtEnd() const { return pos_ >= text_.size(); }
	// Callers test AtEnd first; at the end this would give the string's terminating null instead
	// of an input character.
	char16_t Peek() const { return text_[pos_]; }

	bool Fail(const char16_t* text)
	{
		failure_ = text;
		return false;
	}

	void SkipBlanks()
	{
		while (!AtEnd())
		{
			const char16_t c = Peek();
			if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
			{
				break;
			}
			++pos_;
		}
	}

	bool Literal(std::u16string_view word)
	{
		// compare cuts the range off at the end of the text, so a document ending in "tru" simply
		// does not match. What follows the word is left to the caller: "nullx" fails later, at the
		// x.
		if (text_.compare(pos_, word.size(), word) == 0)
		{
			pos_ += word.size();
			return true;
		}
		return false;
	}

	bool Value(int depth, std::shared_ptr<JsonValue>& out)
	{
		if (depth > kMaxDepth)
		{
			return Fail(u"the document nests deeper than this reader accepts");
		}
		if (AtEnd())
		{
			return Fail(u"the document ended where a value was expected");
		}
		// Built apart from `out`, which is set only on success, so a half-read value is dropped on
		// failure.
		auto value = std::make_shared<JsonValue>();
		const char16_t c = Peek();
		bool ok = false;
		if (c == u'"')
		{
			value->kind = JsonKind::String;
			ok = String(value->text);
		}
		else if (c == u'[')
		{
			value->kind = JsonKind::Array;
			ok = Array(depth, *value);
		}
		else if (c == u'{')
		{
			value->kind = JsonKind::Object;
			ok = Object(depth, *value);
		}
		else if (c == u't' || c == u'f')
		{
			value->kind = JsonKind::Bool;
			if (Literal(u"true"))
			{
				value->flag = true;
				ok = true;
			}
			else if (Literal(u"false"))
			{
				ok = true;
			}
			else
			{
				ok = Fail(u"expected true or false");
			}
		}
		else if (c == u'n')
		{
			// The kind stays at its default, Null.
			ok = Literal(u"null") ? true : Fail(u"expected null");
		}
		else
		{
			// Any other first character lands here too, so a stray "x" or "]" is reported as
			// "expected a number".
			value->kind = JsonKind::Integer;
			ok = Number(value->number);
		}
		if (ok)
		{
			out = std::move(value);
		}
		return ok;
	}

	bool Number(int64_t& out)
	{
		bool negative = false;
		if (!AtEnd() && Peek() == u'-')
		{
			negative = true;
			++pos_;
		}
		// The whole run of digits is found before any is converted, so a number with a fraction is
		// refused as such even when its digits would also overflow. Leading zeros need no special
		// case: 007 becomes 7.
		const size_t first = pos_;
		while (!AtEnd() && Peek() >= u'0' && Peek() <= u'9')
		{
			++pos_;
		}
		if (pos_ == first)
		{
			return Fail(u"expected a number");
		}
		if (!AtEnd() && (Peek() == u'.' || Peek() == u'e' || Peek() == u'E'))
		{
			return Fail(u"a fractional or exponent number, which this reader does not accept");
		}
		int64_t sum = 0;
		for (size_t i = first; i < pos_; ++i)
		{
			const int64_t digit = text_[i] - u'0';
			// Tests before multiplying, since signed overflow is undefined. With sum at
			// 922337203685477580, a next digit 7 gives exactly INT64_MAX and passes; for 8 the
			// bound drops to 922337203685477579 and the number is refused.
			if (sum > (INT64_MAX - digit) / 10)
			{
				return Fail(u"a number too large to represent");
			}
			sum = sum * 10 + digit;
		}
		// The sum lies between 0 and INT64_MAX, so negating it cannot overflow. INT64_MIN is
		// therefore out of reach, and FromTape refuses it to match.
		out = negative ? -sum : sum;
		return true;
	}

	bool String(std::u16string& out)
	{
		// Value comes here only on a quote, but Object calls this for a key whatever character is
		// next.
		if (AtEnd() || Peek() != u'"')
		{
			return Fail(u"expected a string");
		}
		++pos_;
		for (;;)
		{
			if (AtEnd())
			{
				return Fail(u"a string that never closed");
			}
			const char16_t c = text_[pos_++];
			if (c == u'"')
			{
				return true;
			}
			if (c != u'\\')
			{
				out.push_back(c);
				continue;
			}
			if (AtEnd())
			{
				return Fail(u"a string that never closed");
			}
			// The character after the backslash is consumed with it, so an escaped quote does not
			// end the string.
			const char16_t escaped = Unescaped(text_[pos_++]);
			if (escaped == 0)
			{
				return Fail(u"an escape this reader does not accept");
			}
			out.push_back(escaped);
		}
	}

	// The entries of an array or object, the opening bracket at pos_: each
	// read by entry, a comma between two, close after the last.
	template <typename ReadEntry>
	bool Entries(char16_t close, const char16_t* unclosed, const char16_t* noSeparator, ReadEntry&& entry)
	{
		++pos_;
		SkipBlanks();
		// Only an empty array or object may close here. After a comma the loop demands another
		// entry, so "[1,]" fails: Value meets the bracket and expects a number.
		if (!AtEnd() && Peek() == close)
		{
			++pos_;
			return true;
		}
		for (;;)
		{
			SkipBlanks();
			if (!entry())
			{
				return false;
			}
			SkipBlanks();
			if (AtEnd())
			{
				return Fail(unclosed);
			}
			const char16_t c = text_[pos_++];
			if (c == close)
			{
				return true;
			}
			if (c != u',')
			{
				return Fail(noSeparator);
			}
		}
	}

	bool Array(int depth, JsonValue& array)
	{
		return Entries(u']', u"an array that never closed", u"expected a comma or a closing bracket",
		               [&]
		               {
			               std::shared_ptr<JsonValue> item;
			               // The depth grows by one per level here and in Object; this is what
			               // makes the limit in Value take effect.
			               if (!Value(depth + 1, item))
			               {
				               return false;
			               }
			               array.items.push_back(std::move(item));
			               return true;
		               });
	}

	bool Object(int depth, JsonValue& object)
	{
		return Entries(u'}', u"an object that never closed", u"expected a comma or a closing brace",
		               [&]
		               {
			               std::u16string key;
			               if (!String(key))
			               {
				               return false;
			               }
			               SkipBlanks();
			               if (AtEnd() || Peek() != u':')
			               {
				               return Fail(u"expected a colon after a key");
			               }
			               ++pos_;
			               SkipBlanks();
			               std::shared_ptr<JsonValue> member;
			               if (!Value(depth + 1, member))
			               {
				               return false;
			               }
			               // For {"a":1,"a":2} the member ends up as 2. FromTape uses the same
			               // call, so both paths settle repeated keys alike.
			               object.members.insert_or_assign(std::move(key), std::move(member));
			               return true;
		               });
	}

	// A reference, so the text must outlive the Reader.
	const std::u16string& text_;
	// Never passes text_.size(): steps are taken only after a character was seen there. Literal
	// relies on this, because compare throws when its start lies beyond the end.
	size_t pos_ = 0;
	const char16_t* failure_ = u"";
};

// Decodes UTF-8 that simdjson has validated.
std::u16string FromValidUtf8(std::string_view utf8)
{
	std::u16string out;
	// Enough for any input: sequences of one to three bytes give one UTF-16 unit, and four bytes
	// give two.
	out.reserve(utf8.size());
	const auto* read = reinterpret_cast<const unsigned char*>(utf8.data());
	const auto* const end = read + utf8.size();
	while (read < end)
	{
		const unsigned char lead = *read;
		uint32_t code = lead;
		if (lead < 0x80)
		{
			++read;
		}
		else if (lead < 0xE0 && read + 1 < end)
		{
			// For the bytes C3 A9 this is (3 << 6) | 0x29 = 0xE9. The longer forms below work the
			// same way, six bits from each following byte.
			code = (uint32_t(lead & 0x1F) << 6) | (read[1] & 0x3F);
			read += 2;
		}
		else if (lead < 0xF0 && read + 2 < end)
		{
			code = (uint32_t(lead & 0x0F) << 12) | (uint32_t(read[1] & 0x3F) << 6) | (read[2] & 0x3F);
			read += 3;
		}
		else if (read + 3 < end)
		{
			code = (uint32_t(lead & 0x07) << 18) | (uint32_t(read[1] & 0x3F) << 12) |
			       (uint32_t(read[2] & 0x3F) << 6) | (read[3] & 0x3F);
			read += 4;
		}
		else
		{
			// A sequence cut short by the end becomes one replacement character and ends the loop;
			// the length tests above keep reads inside the text.
			code = 0xFFFD;
			read = end;
		}
		if (code >= 0x10000)
		{
			// Code points above 0xFFFF need a surrogate pair. For 0x1F600 the remainder is 0xF600,
			// whose upper bits give 0xD83D and lower ten bits 0xDE00.
			out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
			out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
		}
		else
		{
			out.push_back(static_cast<char16_t>(code));
		}
	}
	return out;
}

// The tree from simdjson's tape; false when the document steps outside the
// reader's rules (the reader below then says how).
bool FromTape(simdjson::dom::element element, int depth, std::shared_ptr<JsonValue>& out)
{
	if (depth > kMaxDepth)
	{
		return false;
	}
	auto value = std::make_shared<JsonValue>();
	switch (element.type())
	{
	case simdjson::dom::element_type::OBJECT:
	{
		value->kind = JsonKind::Object;
		const simdjson::dom::object object = element.get_object().value_unsafe();
		for (const simdjson::dom::key_value_pair member : object)
		{
			std::shared_ptr<JsonValue> item;
			if (!FromTape(member.value, depth + 1, item))
			{
				return false;
			}
			value->members.insert_or_assign(FromValidUtf8(member.key), std::move(item));
		}
		break;
	}
	case simdjson::dom::element_type::ARRAY:
	{
		value->kind = JsonKind::Array;
		const simdjson::dom::array array = element.get_array().value_unsafe();
		// Only sizes the vector; the loop decides how many items are stored.
		value->items.reserve(array.size());
		for (const simdjson::dom::element item : array)
		{
			std::shared_ptr<JsonValue> child;
			if (!FromTape(item, depth + 1, child))
			{
				return false;
			}
			value->items.push_back(std::move(child));
		}
		break;
	}
	case simdjson::dom::element_type::STRING:
		value->kind = JsonKind::String;
		value->text = FromValidUtf8(element.get_string().value_unsafe());
		break;
	case simdjson::dom::element_type::INT64:
		value->kind = JsonKind::Integer;
		value->number = element.get_int64().value_unsafe();
		// The reader's own path cannot produce this value, so it is refused here to keep the
		// verdicts equal.
		if (value->number == INT64_MIN)
		{
			return false;
		}
		break;
	case simdjson::dom::element_type::BOOL:
		value->kind = JsonKind::Bool;
		value->flag = element.get_bool().value_unsafe();
		break;
	case simdjson::dom::element_type::NULL_VALUE:
		break;
	default:
		// Fractions, exponents and integers beyond int64.
		return false;
	}
	out = std::move(value);
	return true;
}

bool StartsWithBom(std::string_view document)
{
	return document.size() >= 3 && static_cast<unsigned char>(document[0]) == 0xEF &&
	       static_cast<unsigned char>(document[1]) == 0xBB && static_cast<unsigned char>(document[2]) == 0xBF;
}

// False is not a verdict on the document; it only sends ParseJson to the slower path, which
// decides and words the failure.
bool ParseFast(std::string_view document, std::shared_ptr<JsonValue>& result)
{
	// An escape the reader refuses (or a text that merely looks like one).
	for (size_t at = document.find('\\'); at != std::string_view::npos; at = document.find('\\', at + 2))
	{
		if (at + 1 < document.size() && document[at + 1] == 'u')
		{
			return false;
		}
	}
	// Kept per thread so that its buffers are reused. The parsed element points into them and
	// holds only until this thread's next parse, so FromTape copies everything into the tree
	// before returning.
	thread_local simdjson::dom::parser parser;
	simdjson::dom::element root;
	// The true lets simdjson copy the input when needed, as it reads in blocks past the end and a
	// string_view promises no padding there.
	if (parser.parse(document.data(), document.size(), true).get(root) != simdjson::SUCCESS)
	{
		return false;
	}
	return FromTape(root, 0, result);
}

} // namespace

bool ParseJson(std::string_view document, std::shared_ptr<JsonValue>& result, std::u16string& failure)
{
	// Tested before either path runs, so the refusal does not depend on how simdjson treats the
	// mark.
	if (StartsWithBom(document))
	{
		failure = u"a UTF-8 BOM, which none of our writers emits";
		return false;
	}
	std::shared_ptr<JsonValue> fast;
	if (ParseFast(document, fast))
	{
		result = std::move(fast);
		return true;
	}
	return ParseJsonOwnPath(document, result, failure);
}

bool ParseJsonOwnPath(std::string_view document, std::shared_ptr<JsonValue>& result, std::u16string& failure)
{
	// Repeated from ParseJson because this function can also be called directly.
	if (StartsWithBom(document))
	{
		failure = u"a UTF-8 BOM, which none of our writers emits";
		return false;
	}
	std::u16string text;
	// An empty document skips the conversion and is refused by the Reader as having no value. An
	// empty result from a document that has bytes counts as a failed conversion.
	if (!document.empty() && (!os::Utf8ToUtf16(document, text) || text.empty()))
	{
		failure = u"bytes that are not valid UTF-8";
		return false;
	}
	Reader reader(text);
	std::shared_ptr<JsonValue> root;
	if (!reader.Document(root))
	{
		failure = reader.failure();
		return false;
	}
	result = std::move(root);
	return true;
}

} // namespace vdl
