#pragma once

// What the HTTP module's tests share.

#include "HttpModule.h"
#include "HttpTestFrame.h"
#include "LoopbackServiceFake.h"

#include <thread>

// What one request's completions looked like.
struct FCompletionLog
{
	int Calls = 0;
	bool bConnected = false;
	FHttpResponsePtr Response;
	std::thread::id Thread;

	void Bind(const FHttpRequestRef& Request)
	{
		Request->OnProcessRequestComplete().BindLambda(
		    [this](FHttpRequestPtr, FHttpResponsePtr InResponse, bool bConnectedSuccessfully)
		    {
			    ++Calls;
			    bConnected = bConnectedSuccessfully;
			    Response = InResponse;
			    Thread = std::this_thread::get_id();
		    });
	}
};
