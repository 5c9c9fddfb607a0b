#pragma once

#include <string>
#include <utility>
#include <vector>

// What a loopback fake does with one request it matched. Built with the
// factories below and the With* modifiers, e.g.
//   FFakeAnswer::Json(409, R"({"detail":{"reason":"bag_full"}})").WithHeader("Idempotency-Replayed", "true")
struct FFakeAnswer
{
	enum class EKind
	{
		// Answer with Status, Headers and Body.
		Respond,
		// Never answer: the connection is held open until the fake stops, so the
		// client sees its own timeout.
		NoAnswer,
		// Send the status line and headers announcing the whole body, then part of
		// the body, then close the connection: the client sees a reset answer.
		DropConnection,
		// Send the body in SlowBodyChunks pieces, SlowBodySeconds apart.
		SlowBody,
	};

	EKind Kind = EKind::Respond;
	int Status = 200;
	std::vector<std::pair<std::string, std::string>> Headers;
	std::string ContentType = "application/json";
	std::string Body;
	// Waited before anything is sent (interrupted when the fake stops).
	double DelaySeconds = 0.0;
	int SlowBodyChunks = 4;
	double SlowBodySeconds = 0.05;

	static FFakeAnswer Json(int Status, std::string Body)
	{
		FFakeAnswer Answer;
		Answer.Status = Status;
		Answer.Body = std::move(Body);
		return Answer;
	}
	static FFakeAnswer Text(int Status, std::string Body, std::string ContentType = "text/plain")
	{
		FFakeAnswer Answer = Json(Status, std::move(Body));
		Answer.ContentType = std::move(ContentType);
		return Answer;
	}
	static FFakeAnswer Never()
	{
		FFakeAnswer Answer;
		Answer.Kind = EKind::NoAnswer;
		return Answer;
	}
	static FFakeAnswer Drop(std::string PartOfBody = "{\"partial\":")
	{
		FFakeAnswer Answer = Json(200, std::move(PartOfBody));
		Answer.Kind = EKind::DropConnection;
		return Answer;
	}
	static FFakeAnswer Slow(int Status, std::string Body, int Chunks, double SecondsBetweenChunks)
	{
		FFakeAnswer Answer = Json(Status, std::move(Body));
		Answer.Kind = EKind::SlowBody;
		Answer.SlowBodyChunks = Chunks;
		Answer.SlowBodySeconds = SecondsBetweenChunks;
		return Answer;
	}

	FFakeAnswer& WithHeader(std::string Name, std::string Value)
	{
		Headers.emplace_back(std::move(Name), std::move(Value));
		return *this;
	}
	FFakeAnswer& WithDelay(double Seconds)
	{
		DelaySeconds = Seconds;
		return *this;
	}
};
