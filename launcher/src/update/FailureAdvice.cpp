/*
 * Sorts a failed request by its fault into whether to retry, whether the answer was refused, and
 * what to advise. The fault decides nearly everything; the status matters only for retrying, and
 * the local error only for the disk advice.
 */
#include "FailureAdvice.h"

#include "DiskErrorWords.h"
#include "RetryRules.h"

namespace vdl
{

bool MayPass(const HttpResult& result)
{
	// Both must hold: a network fault with a status outside the retry rules is final.
	return result.fault == HttpFault::Network && IsRetryableStatus(result.status);
}

bool NotToBeTrusted(const HttpResult& result)
{
	return result.fault == HttpFault::NotTrusted || result.fault == HttpFault::Redirect;
}

std::u16string WhatToDo(const HttpResult& result)
{
	switch (result.fault)
	{
	case HttpFault::None:
	case HttpFault::Network:
		return u"check the connection and run the launcher again";
	case HttpFault::NotTrusted:
		return u"check this computer's date and time, and any program that inspects its secure connections, "
		       u"then run the launcher again";
	case HttpFault::Redirect:
		return u"that is a fault at our end, or of a program on the way that rewrites answers: please report "
		       u"it";
	case HttpFault::Answer:
		return u"that is a fault at our end: please report it";
	case HttpFault::Local:
		return DiskErrorAdvice(result.localError);
	case HttpFault::Cancelled:
		return std::u16string();
	case HttpFault::Unavailable:
		return u"that is a fault of this launcher: please report it";
	}
	// Reached only by a value that none of the cases names.
	return std::u16string();
}

} // namespace vdl
