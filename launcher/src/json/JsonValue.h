#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The launcher's strict JSON reader: whole numbers only, a short list of
// string escapes, no byte-order mark, at most 64 levels of nesting. It reads
// the channel pointer, the release manifest, the installed record, the patch
// notes and stored reports; it never writes.
namespace vdl
{

enum class JsonKind : int32_t
{
	Null = 0,
	Bool = 1,
	Integer = 2,
	String = 3,
	Array = 4,
	Object = 5,
};

// One value of a document, held through a shared pointer so that a caller may
// keep any part alive after the root is gone. A finished tree is never changed
// by the reader again.
struct JsonValue
{
	JsonKind kind = JsonKind::Null;
	bool flag = false;                             // Bool
	int64_t number = 0;                            // Integer
	std::u16string text;                           // String
	std::vector<std::shared_ptr<JsonValue>> items; // Array, in document order
	// Object: each key once, ordered by UTF-16 code units; a repeated key
	// keeps the value of its last occurrence.
	std::map<std::u16string, std::shared_ptr<JsonValue>, std::less<>> members;

	// The member's value (not owned), or null when the key is absent or this
	// is not an Object.
	const JsonValue* Find(std::u16string_view key) const;

	// The member's number when it is an Integer, else `fallback`.
	int64_t GetInteger(std::u16string_view key, int64_t fallback) const;

	// A copy of the member's text when it is a String, else an empty text.
	std::u16string GetString(std::u16string_view key) const;
};

// Reads a whole document. True when it is exactly one valid value, then
// stored in `result`. On false only `failure` is set, to one of the reader's
// fixed English texts (no position); `result` is left as it was. Malformed
// input never throws.
bool ParseJson(std::string_view document, std::shared_ptr<JsonValue>& result, std::u16string& failure);

// The same reader without simdjson's pass: the path every document outside
// simdjson's and the reader's common rules takes. ParseJson gives the same
// verdict, texts and tree for every document; tests and the fuzz target hold
// it to that.
bool ParseJsonOwnPath(std::string_view document, std::shared_ptr<JsonValue>& result, std::u16string& failure);

} // namespace vdl
