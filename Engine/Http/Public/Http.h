#pragma once

// Everything a caller of the HTTP module needs.
#include "HttpManager.h"
#include "HttpModule.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "URLRequestFilter.h"
