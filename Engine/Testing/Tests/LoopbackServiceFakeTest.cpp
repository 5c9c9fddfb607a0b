#include "LoopbackServiceFake.h"
#include "FakeCertificateAuthority.h"

#include <gtest/gtest.h>
#include <httplib.h>

// The fake itself, seen from a plain client. The HTTP module's tests cover the
// fake's failure behaviours (no answer, drop, slow body) through libcurl.

TEST(LoopbackServiceFake, AnswersAsScriptedAndRecordsTheRequest)
{
	FLoopbackServiceFake Fake;
	FLoopbackService& Auth = Fake.AddService("auth");
	// Without a port no later call could connect, so the test stops here and prints the fake's own
	// error.
	ASSERT_GT(Auth.GetPort(), 0) << Fake.GetError();
	// The {} stands for one path segment, so c1, c2 and c3 all reach this route. Answers go out in
	// the order given: 201, then 409.
	Auth.On("POST", "/characters/{}/departure")
	    .Answer(FFakeAnswer::Json(201, R"({"first":true})").WithHeader("Idempotency-Replayed", "true"))
	    .Answer(FFakeAnswer::Json(409, R"({"detail":{"reason":"late"}})"));

	httplib::Client Client("127.0.0.1", Auth.GetPort());
	const httplib::Headers Headers = {{"Authorization", "Bearer abc"}};
	auto First =
	    Client.Post("/characters/c1/departure?kind=periodic_save", Headers, "{}", "application/json");
	auto Second = Client.Post("/characters/c2/departure", Headers, "{}", "application/json");
	auto Third = Client.Post("/characters/c3/departure", Headers, "{}", "application/json");
	auto Unscripted = Client.Get("/nothing/here");
	// An httplib result is false when no response arrived and must not be dereferenced then. A 404
	// is still a response.
	ASSERT_TRUE(First && Second && Third && Unscripted);
	EXPECT_EQ(First->status, 201);
	EXPECT_EQ(First->get_header_value("Idempotency-Replayed"), "true");
	EXPECT_EQ(First->body, R"({"first":true})");
	EXPECT_EQ(Second->status, 409);
	EXPECT_EQ(Third->status, 409) << "the last answer keeps answering";
	EXPECT_EQ(Unscripted->status, 404);

	// The unscripted request is recorded too, hence four entries in the order they were sent.
	const std::vector<FFakeRequest> Requests = Fake.GetRequests();
	ASSERT_EQ(Requests.size(), 4u);
	EXPECT_EQ(Requests[0].Service, "auth");
	EXPECT_EQ(Requests[0].Method, "POST");
	EXPECT_EQ(Requests[0].Path, "/characters/c1/departure");
	EXPECT_EQ(Requests[0].Query, "kind=periodic_save");
	EXPECT_EQ(Requests[0].QueryParameter("kind"), "periodic_save");
	// Sent as Authorization and found as authorization: the lookup ignores case.
	EXPECT_EQ(Requests[0].Header("authorization"), "Bearer abc");
	// The client sent no such header, so the record must not show one.
	EXPECT_FALSE(Requests[0].HasHeader("REMOTE_ADDR"));
	EXPECT_EQ(Requests[0].Body, "{}");
	EXPECT_EQ(Requests[3].Path, "/nothing/here");
}

TEST(LoopbackServiceFake, ServesSeveralServicesOnTheirOwnPorts)
{
	FLoopbackServiceFake Fake;
	FLoopbackService& Economy = Fake.AddService("economy");
	FLoopbackService& Social = Fake.AddService("social");
	// Both services script the same path, so only the port tells them apart.
	ASSERT_NE(Economy.GetPort(), Social.GetPort());
	Economy.On("GET", "/health").Answer(FFakeAnswer::Text(200, "economy"));
	Social.On("GET", "/health").Answer(FFakeAnswer::Text(200, "social"));

	auto FromEconomy = httplib::Client("127.0.0.1", Economy.GetPort()).Get("/health");
	auto FromSocial = httplib::Client("127.0.0.1", Social.GetPort()).Get("/health");
	ASSERT_TRUE(FromEconomy && FromSocial);
	EXPECT_EQ(FromEconomy->body, "economy");
	EXPECT_EQ(FromSocial->body, "social");
	EXPECT_EQ(Economy.GetRequests().size(), 1u);
	EXPECT_EQ(Social.GetRequests().size(), 1u);
	EXPECT_EQ(Fake.NumRequests(), 2u);
}

TEST(LoopbackServiceFake, HandlerSeesTheRequest)
{
	FLoopbackServiceFake Fake;
	FLoopbackService& Service = Fake.AddService("echo");
	Service.On("PUT", "/echo")
	    .Handle([](const FFakeRequest& Request)
	            { return FFakeAnswer::Text(200, Request.Body + "|" + Request.Header("X-Probe")); });
	auto Answer = httplib::Client("127.0.0.1", Service.GetPort())
	                  .Put("/echo", httplib::Headers{{"X-Probe", "p"}}, "body", "text/plain");
	ASSERT_TRUE(Answer);
	EXPECT_EQ(Answer->body, "body|p");
}

TEST(LoopbackServiceFake, ServesHttpsWithItsOwnAuthority)
{
	// Declared before the fake, so it is destroyed after the service that was given it.
	FFakeCertificateAuthority Authority({"127.0.0.1", "localhost"});
	ASSERT_TRUE(Authority.IsValid()) << Authority.GetError();
	EXPECT_NE(Authority.GetRootPem().find("BEGIN CERTIFICATE"), std::string::npos);

	FLoopbackServiceFake Fake;
	FLoopbackService& Service = Fake.AddHttpsService("content", Authority);
	ASSERT_GT(Service.GetPort(), 0) << Fake.GetError();
	// rfind with position 0 can match only at the start, which makes this a prefix test.
	EXPECT_EQ(Service.GetBaseUrl().rfind("https://127.0.0.1:", 0), 0u);
	Service.On("GET", "/content/version").Answer(FFakeAnswer::Json(200, R"({"version":3})"));

	httplib::SSLClient Client("127.0.0.1", Service.GetPort());
	// The client has not been given this authority's root, so the test covers the encrypted round
	// trip and not the verification of the chain.
	Client.enable_server_certificate_verification(false);
	auto Answer = Client.Get("/content/version");
	ASSERT_TRUE(Answer);
	EXPECT_EQ(Answer->body, R"({"version":3})");
}
