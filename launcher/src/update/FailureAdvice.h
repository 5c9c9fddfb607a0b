#pragma once

#include "HttpClient.h"

#include <string>

// What the update run tells the player about a request that failed: whether
// asking again may mend it, whether the service was reached at all, and what
// the player can do.
namespace vdl
{

// Whether asking again within the run may mend the failure: one of the
// network or a server error, under the retry rules' statuses. A failure of
// this machine's own files, a certificate that is not trusted, a refused
// redirect or an answer that breaks the rules is the same the next time.
bool MayPass(const HttpResult& result);

// Whether the service answered, but not as one this launcher may take an
// answer from: its certificate (or its secure connection) is not trusted, or
// it sent the request on to an address that is not followed. Saying it could
// not be reached would send the player to mend the connection.
bool NotToBeTrusted(const HttpResult& result);

// What the player can do about the failure, as a clause to follow " -- "
// ("check the connection and run the launcher again"); empty when the player
// stopped it.
std::u16string WhatToDo(const HttpResult& result);

} // namespace vdl
