// Reading a large server payload happens on the UI thread; this keeps an eye
// on what one parse and one pass of typed reads cost.
#include "core/json/json.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string inventoryLikePayload(int items)
{
    std::string text = R"({"items": [)";
    for (int i = 0; i < items; ++i) {
        if (i > 0)
            text += ',';
        text += R"({"instance_id": "item-)" + std::to_string(i)
                + R"(", "name": "鋼の剣", "quantity": )" + std::to_string(i % 99 + 1)
                + R"(, "durability": 87.5, "equipped": false, "tags": ["weapon", "sword"]})";
    }
    return text + "]}";
}

void parseAndReadInventory(benchmark::State& state)
{
    const std::string payload = inventoryLikePayload(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const ov::Json doc = ov::json::parse(std::string_view(payload));
        std::int64_t total = 0;
        for (const ov::Json* item : ov::json::readObjectElements(doc, "items")) {
            total += ov::json::readInteger(*item, "quantity");
            benchmark::DoNotOptimize(ov::json::readText(*item, "name"));
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(payload.size()));
}

} // namespace

BENCHMARK(parseAndReadInventory)->Arg(100)->Arg(2000);

BENCHMARK_MAIN();
