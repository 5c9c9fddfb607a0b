// Parsing a content-bundle-sized document (several MB): the engine's reader,
// which builds the DOM, against the bare library's own parse. The ratio
// benchmark reports ours / library time as the counter "ours_over_library".

#include "Serialization/JsonSerializer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

namespace
{
// A bundle shaped like the content service's: tables of rows with ids, names,
// numbers, flags, nested objects and arrays.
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
		return Out;
	}();
	return Text;
}

void BM_EngineReaderFromUtf8(benchmark::State& State)
{
	const std::string& Text = Bundle();
	for (auto _ : State)
	{
		TSharedPtr<FJsonObject> Object;
		const bool bRead = FJsonSerializer::Deserialize(TJsonReaderFactory<>::CreateFromUtf8(Text), Object);
		benchmark::DoNotOptimize(bRead);
	}
	State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
}
BENCHMARK(BM_EngineReaderFromUtf8)->Unit(benchmark::kMillisecond);

// The game's usual path: the response body as FString, then the reader.
void BM_EngineReaderFromFString(benchmark::State& State)
{
	const FString Text{std::string_view(Bundle())};
	for (auto _ : State)
	{
		TSharedPtr<FJsonObject> Object;
		const bool bRead = FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object);
		benchmark::DoNotOptimize(bRead);
	}
	State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Bundle().size()));
}
BENCHMARK(BM_EngineReaderFromFString)->Unit(benchmark::kMillisecond);

void BM_LibraryParse(benchmark::State& State)
{
	const std::string& Text = Bundle();
	for (auto _ : State)
	{
		nlohmann::json Document = nlohmann::json::parse(Text);
		benchmark::DoNotOptimize(Document);
	}
	State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
}
BENCHMARK(BM_LibraryParse)->Unit(benchmark::kMillisecond);

void BM_RatioOursOverLibrary(benchmark::State& State)
{
	const std::string& Text = Bundle();
	double Ours = 0.0;
	double Library = 0.0;
	for (auto _ : State)
	{
		const auto Start = std::chrono::steady_clock::now();
		TSharedPtr<FJsonObject> Object;
		benchmark::DoNotOptimize(
		    FJsonSerializer::Deserialize(TJsonReaderFactory<>::CreateFromUtf8(Text), Object));
		const auto Middle = std::chrono::steady_clock::now();
		nlohmann::json Document = nlohmann::json::parse(Text);
		benchmark::DoNotOptimize(Document);
		const auto End = std::chrono::steady_clock::now();
		Ours += std::chrono::duration<double>(Middle - Start).count();
		Library += std::chrono::duration<double>(End - Middle).count();
	}
	State.counters["ours_over_library"] = Library > 0.0 ? Ours / Library : 0.0;
	State.counters["bundle_MB"] = static_cast<double>(Text.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_RatioOursOverLibrary)->Unit(benchmark::kMillisecond);
} // namespace
