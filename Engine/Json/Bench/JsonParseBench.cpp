// Reading a content-bundle-sized document (about 7 MiB): the engine's reader,
// which validates the text and builds the whole DOM (UTF-16 texts, ordered
// case-insensitive objects, shared values), against simdjson's and RapidJSON's
// own DOM parses of the same bytes in the same run. Only the read is timed;
// each document is destroyed outside the timing. BM_ReadRatios runs the three
// back to back in each iteration and reports engine/peer as counters.

#include "Serialization/JsonSerializer.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <simdjson.h>

#include <chrono>
#include <string>

namespace
{
// A bundle shaped like the content service's: tables of rows with ids, names,
// numbers, flags, nested objects and arrays. The string keeps room after the
// text for simdjson's padding, as a body read off the wire can.
const std::string& Bundle()
{
	static const std::string Text = []
	{
		std::string Out = R"({"content_version":"2026.12.19-1","tables":{)";
		const char* Tables[] = {"items", "creatures", "recipes", "abilities", "quests", "people"};
		for (int Table = 0; Table < 6; ++Table)
		{
			Out.append(Table ? ",\"" : "\"").append(Tables[Table]).append("\":[");
			for (int Row = 0; Row < 6000; ++Row)
			{
				const std::string Id = std::to_string(Table * 100000 + Row);
				Out.append(Row ? "," : "").append(R"({"id":"row-)").append(Id);
				Out.append(R"(","name":"Row )").append(Id).append(R"( of the Dezázar marches","level":)");
				Out.append(std::to_string(Row % 60 + 1))
				    .append(R"(,"weight":)")
				    .append(std::to_string(Row * 0.25));
				Out.append(R"(,"stackable":)").append(Row % 2 ? "true" : "false");
				Out.append(R"(,"icon_ref":null,"stats":{"power":)").append(std::to_string(Row % 97));
				Out.append(R"(,"haste":-567.5,"claim":123456789012},"tags":["a","b","c"]})");
			}
			Out.append("]");
		}
		Out.append("}}");
		Out.reserve(Out.size() + simdjson::SIMDJSON_PADDING);
		return Out;
	}();
	return Text;
}

void SetBytes(benchmark::State& State)
{
	State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Bundle().size()));
	State.counters["bundle_MiB"] = static_cast<double>(Bundle().size()) / (1024.0 * 1024.0);
}

bool EngineRead(TSharedPtr<FJsonObject>& Object)
{
	return FJsonSerializer::DeserializeObject(Bundle(), FJsonReaderLimits(), Object);
}

// RapidJSON with the guarantees the engine's reader gives: UTF-8 checked and
// every double read exactly.
constexpr unsigned RapidJsonStrict =
    rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag;

void BM_EngineRead(benchmark::State& State)
{
	for (auto _ : State)
	{
		TSharedPtr<FJsonObject> Object;
		if (!EngineRead(Object))
		{
			State.SkipWithError("the bundle did not read");
			break;
		}
		State.PauseTiming();
		Object.Reset();
		State.ResumeTiming();
	}
	SetBytes(State);
}
BENCHMARK(BM_EngineRead)->Unit(benchmark::kMillisecond);

// The game's usual path: the response body as FString, then the reader.
void BM_EngineReadFromFString(benchmark::State& State)
{
	const FString Text{std::string_view(Bundle())};
	for (auto _ : State)
	{
		TSharedPtr<FJsonObject> Object;
		if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object))
		{
			State.SkipWithError("the bundle did not read");
			break;
		}
		State.PauseTiming();
		Object.Reset();
		State.ResumeTiming();
	}
	SetBytes(State);
}
BENCHMARK(BM_EngineReadFromFString)->Unit(benchmark::kMillisecond);

// Dropping a read bundle, for the record: the reads above leave it out.
void BM_EngineDestroy(benchmark::State& State)
{
	for (auto _ : State)
	{
		State.PauseTiming();
		TSharedPtr<FJsonObject> Object;
		EngineRead(Object);
		State.ResumeTiming();
		Object.Reset();
	}
}
BENCHMARK(BM_EngineDestroy)->Unit(benchmark::kMillisecond);

void BM_SimdjsonDom(benchmark::State& State)
{
	simdjson::dom::parser Parser;
	for (auto _ : State)
	{
		simdjson::dom::element Root;
		if (Parser.parse(Bundle().data(), Bundle().size(), false).get(Root) != simdjson::SUCCESS)
		{
			State.SkipWithError("simdjson refused the bundle");
			break;
		}
		benchmark::DoNotOptimize(Root);
	}
	SetBytes(State);
}
BENCHMARK(BM_SimdjsonDom)->Unit(benchmark::kMillisecond);

template <unsigned Flags> void BM_RapidJsonDom(benchmark::State& State)
{
	for (auto _ : State)
	{
		rapidjson::Document Document;
		Document.Parse<Flags>(Bundle().data(), Bundle().size());
		if (Document.HasParseError())
		{
			State.SkipWithError("RapidJSON refused the bundle");
			break;
		}
		benchmark::DoNotOptimize(Document);
		State.PauseTiming();
		Document = rapidjson::Document();
		State.ResumeTiming();
	}
	SetBytes(State);
}
BENCHMARK(BM_RapidJsonDom<RapidJsonStrict>)->Name("BM_RapidJsonDom_Strict")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonDom<rapidjson::kParseDefaultFlags>)
    ->Name("BM_RapidJsonDom_Default")
    ->Unit(benchmark::kMillisecond);

void BM_ReadRatios(benchmark::State& State)
{
	using FClock = std::chrono::steady_clock;
	simdjson::dom::parser Parser;
	double Engine = 0.0;
	double Simdjson = 0.0;
	double RapidJson = 0.0;
	for (auto _ : State)
	{
		const auto Start = FClock::now();
		TSharedPtr<FJsonObject> Object;
		benchmark::DoNotOptimize(EngineRead(Object));
		const auto EngineDone = FClock::now();
		simdjson::dom::element Root;
		benchmark::DoNotOptimize(Parser.parse(Bundle().data(), Bundle().size(), false).get(Root));
		const auto SimdjsonDone = FClock::now();
		rapidjson::Document Document;
		Document.Parse<RapidJsonStrict>(Bundle().data(), Bundle().size());
		benchmark::DoNotOptimize(Document);
		const auto RapidJsonDone = FClock::now();
		Engine += std::chrono::duration<double>(EngineDone - Start).count();
		Simdjson += std::chrono::duration<double>(SimdjsonDone - EngineDone).count();
		RapidJson += std::chrono::duration<double>(RapidJsonDone - SimdjsonDone).count();
		State.PauseTiming();
		Object.Reset();
		Document = rapidjson::Document();
		State.ResumeTiming();
	}
	const double Iterations = static_cast<double>(State.iterations());
	State.counters["engine_ms"] = Engine * 1000.0 / Iterations;
	State.counters["simdjson_ms"] = Simdjson * 1000.0 / Iterations;
	State.counters["rapidjson_ms"] = RapidJson * 1000.0 / Iterations;
	State.counters["engine_over_simdjson"] = Simdjson > 0.0 ? Engine / Simdjson : 0.0;
	State.counters["engine_over_rapidjson"] = RapidJson > 0.0 ? Engine / RapidJson : 0.0;
}
BENCHMARK(BM_ReadRatios)->Unit(benchmark::kMillisecond);
} // namespace
