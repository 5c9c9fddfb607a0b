#pragma once

#include "Interfaces/IHttpBase.h"

// The HTTP codes the game names.
namespace EHttpResponseCodes
{
enum Type
{
	Unknown = 0,
	Ok = 200,
	Created = 201,
	NoContent = 204,
	BadRequest = 400,
	Denied = 401,
	Forbidden = 403,
	NotFound = 404,
	Conflict = 409,
	TooManyRequests = 429,
	ServerError = 500,
	ServiceUnavail = 503,
};
// True for 200 to 299.
inline bool IsOk(int32 Code)
{
	return Code >= 200 && Code <= 299;
}
} // namespace EHttpResponseCodes

// An HTTP answer that arrived whole. A request that got no answer (no
// connection, a timeout, a reset, a cancel) has no response at all, so a status
// read from a response is always one the server sent.
//
// Thread: immutable once delivered; read it anywhere.
class IHttpResponse : public IHttpBase
{
public:
	virtual int32 GetResponseCode() const = 0;
	// The body decoded from UTF-8 (bytes that are not UTF-8 become U+FFFD).
	// Empty when the body was streamed into a writer.
	virtual FString GetContentAsString() const = 0;
};
