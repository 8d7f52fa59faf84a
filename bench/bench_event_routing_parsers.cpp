/*
 * Parses the burst's texts with two JSON libraries, one in a plain function that its caller times,
 * the other in a registered benchmark.
 */
#include "bench_event_routing_parsers.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

void parseWithJsonLibrary(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts) {
        nlohmann::json value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
}

namespace {

// simdjson's parse alone, into its own reused document, from padded text.
void simdjsonParse(benchmark::State& state)
{
    // Padded copies are made before the loop, so the copying is not timed.
    std::vector<simdjson::padded_string> texts;
    for (const std::string& text : burstTexts())
        texts.emplace_back(text);
    // The parser's buffers are reused, so each root is valid only until the next parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        for (const simdjson::padded_string& text : texts) {
            simdjson::dom::element root;
            if (parser.parse(text).get(root) != simdjson::SUCCESS) {
                state.SkipWithError("simdjson refused a frame of the burst");
                return;
            }
            benchmark::DoNotOptimize(root);
        }
    }
    // kIsRate divides the total by the measured time: 50 iterations of 10,000 texts in 2 s give
    // 250,000.
    state.counters["frames/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(texts.size()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(simdjsonParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
