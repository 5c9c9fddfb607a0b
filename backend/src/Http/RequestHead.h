#pragma once

// Where one request on a connection ends, read from its head alone, so that the
// server can judge a request (its route's body bound, say) before a byte of
// its body is read, and hand the HTTP library exactly one request's bytes.
//
// The head is read strictly, so that no other reader of the same bytes can
// find another request in them: lines end in CR LF and no other CR or LF
// appears; every field has a name of token characters followed by a colon;
// Content-Length is decimal digits and appears at most once; a body sent
// with any Transfer-Encoding is not taken (it has no length to judge first).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace VandrelBackend
{
enum class EHeadState
{
	// The blank line that ends the head has not come yet.
	Incomplete,
	Complete,
	// Not an HTTP/1.0 or 1.1 request head (400).
	Malformed,
	// No end of the head within the bound (431).
	TooLarge,
	// A Transfer-Encoding instead of a Content-Length (411).
	LengthRequired,
};

struct FRequestHead
{
	EHeadState State = EHeadState::Incomplete;
	// The head's bytes, its closing blank line included.
	size_t HeadBytes = 0;
	// Content-Length; 0 without one.
	uint64_t BodyBytes = 0;
	std::string Method;
	// The request target as sent, its query included.
	std::string Target;
	// "Expect: 100-continue" was asked; [ExpectBegin, ExpectEnd) is that field's
	// line with its CR LF, so that the server that answered it can take it out.
	bool bExpectsContinue = false;
	size_t ExpectBegin = 0;
	size_t ExpectEnd = 0;

	// The target's path, before any query.
	std::string_view Path() const;
	// Where the request ends in the connection's bytes.
	uint64_t RequestBytes() const { return HeadBytes + BodyBytes; }
};

// Reads the head at the start of Bytes; TooLarge when MaxHeadBytes bytes hold no
// end of it.
FRequestHead ReadRequestHead(std::string_view Bytes, size_t MaxHeadBytes);

// The request as the HTTP library is to read it: its head without an Expect the
// server has answered, and its body.
std::string RequestForLibrary(std::string_view Bytes, const FRequestHead& Head);
} // namespace VandrelBackend
