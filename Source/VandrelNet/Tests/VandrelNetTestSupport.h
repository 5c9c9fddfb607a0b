#pragma once

// What the network module's tests share: one request sent through the engine's
// HTTP module and its outcome.

#include "HttpModule.h"
#include "HttpTestFrame.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"

struct FSentRequest
{
	// ProcessRequest accepted the request (the filter let it through).
	bool bProcessed = false;
	bool bCompleted = false;
	bool bConnected = false;
	int32 Status = 0;
};

// Sends a GET to Url and drives the frame until it completes; a request the
// engine refused before sending completes at once or never starts.
inline FSentRequest SendGet(const FString& Url)
{
	FSentRequest Outcome;
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(TEXT("GET"));
	Request->SetURL(Url);
	Request->SetTimeout(10.0f);
	Request->OnProcessRequestComplete().BindLambda(
	    [&Outcome](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
	    {
		    Outcome.bCompleted = true;
		    Outcome.bConnected = bConnected;
		    Outcome.Status = Response.IsValid() ? Response->GetResponseCode() : 0;
	    });
	Outcome.bProcessed = Request->ProcessRequest();
	if (Outcome.bProcessed)
	{
		FHttpTestFrame::TickUntil([&Outcome] { return Outcome.bCompleted; });
	}
	else
	{
		FHttpTestFrame::TickFrames(2);
	}
	Request->OnProcessRequestComplete().Unbind();
	return Outcome;
}
