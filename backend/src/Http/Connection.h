#pragma once

// Losing an answer on purpose, for the faults of a test: the HTTP server
// library has no way to close a connection without answering, so the
// connection's socket is found by its two ends and reset under it. The library
// then writes into a socket that goes nowhere and closes it as usual.

namespace httplib
{
struct Request;
}

namespace VandrelBackend
{
// Resets the request's connection (TCP RST) before a byte of an answer. False
// when its socket cannot be found.
bool ResetConnection(const httplib::Request& Request);
} // namespace VandrelBackend
