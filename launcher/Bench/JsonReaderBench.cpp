// The launcher's JSON reader on a release-manifest-shaped document of about
// 7 MiB (whole numbers only, as the reader accepts), against simdjson's and
// RapidJSON's DOM parses of the same bytes in the same run. ParseJson also
// runs on the same document with one leading-zero number at its end, which
// simdjson refuses, so that the reader's own path reads it (the cost of a
// document outside the common subset).

#include "JsonValue.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <simdjson.h>

#include <string>

namespace
{
std::string Manifest(bool bLeadingZero)
{
	std::string Out = R"({"version":"2026.12.19-1","build":4211,"files":[)";
	for (int File = 0; File < 36000; ++File)
	{
		const std::string Id = std::to_string(File);
		Out.append(File ? "," : "").append(R"({"path":"Vandrel/Content/Paks/pak_)").append(Id);
		Out.append(R"(.pak","size":)").append(std::to_string(1048576 + File * 37));
		Out.append(
		    R"(,"sha256":"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08","chunks":[)");
		Out.append(std::to_string(File)).append(",").append(std::to_string(File + 1)).append("],");
		Out.append(R"("optional":)").append(File % 7 ? "false" : "true").append(R"(,"note":null})");
	}
	Out.append(bLeadingZero ? R"(],"tail":007})" : "]}");
	return Out;
}

const std::string& Document()
{
	static const std::string Text = Manifest(false);
	return Text;
}

void SetBytes(benchmark::State& State, const std::string& Text)
{
	State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
	State.counters["document_MiB"] = static_cast<double>(Text.size()) / (1024.0 * 1024.0);
}

void BM_LauncherParseJson(benchmark::State& State)
{
	const std::string Text = State.range(0) ? Manifest(true) : Document();
	for (auto _ : State)
	{
		std::shared_ptr<vdl::JsonValue> Result;
		std::u16string Failure;
		if (!vdl::ParseJson(Text, Result, Failure))
		{
			State.SkipWithError("the launcher refused the document");
			break;
		}
		State.PauseTiming();
		Result.reset();
		State.ResumeTiming();
	}
	SetBytes(State, Text);
}
BENCHMARK(BM_LauncherParseJson)->Arg(0)->Arg(1)->ArgName("own_path")->Unit(benchmark::kMillisecond);

void BM_SimdjsonDom(benchmark::State& State)
{
	const simdjson::padded_string Text(Document());
	simdjson::dom::parser Parser;
	for (auto _ : State)
	{
		simdjson::dom::element Root;
		if (Parser.parse(Text).get(Root) != simdjson::SUCCESS)
		{
			State.SkipWithError("simdjson refused the document");
			break;
		}
		benchmark::DoNotOptimize(Root);
	}
	SetBytes(State, Document());
}
BENCHMARK(BM_SimdjsonDom)->Unit(benchmark::kMillisecond);

void BM_RapidJsonDom(benchmark::State& State)
{
	for (auto _ : State)
	{
		rapidjson::Document Parsed;
		Parsed.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag>(
		    Document().data(), Document().size());
		if (Parsed.HasParseError())
		{
			State.SkipWithError("RapidJSON refused the document");
			break;
		}
		benchmark::DoNotOptimize(Parsed);
		State.PauseTiming();
		Parsed = rapidjson::Document();
		State.ResumeTiming();
	}
	SetBytes(State, Document());
}
BENCHMARK(BM_RapidJsonDom)->Unit(benchmark::kMillisecond);
} // namespace
