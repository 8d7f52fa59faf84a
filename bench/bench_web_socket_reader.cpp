// A long text message as the server sends it, through the WebSocket frame
// reader: Japanese with an emoji and Latin words, cut into frames of
// 512 KiB (as Qt's server cuts them, inside characters), handed to the
// reader in the 16 KiB pieces a TLS socket reads.
//
// "after the last piece" times only the read of the message's last piece:
// how long after its last byte the message reaches its listener. "whole
// message" times the reads of every piece, the message's whole cost on the
// UI thread.
//
// With the allocator's defaults every round takes its large buffers fresh
// from the system, and touching their pages can cost more than the
// decoding; run with MALLOC_MMAP_THRESHOLD_=1073741824
// MALLOC_TRIM_THRESHOLD_=1073741824 to see the reader's own cost.
#include "core/net/web_socket_protocol.h"
#include "support/wss_test_server.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <variant>

namespace {

using namespace ov;
using namespace Qt::StringLiterals;

constexpr qsizetype kFrameBytes = 512 * 1024;
constexpr qsizetype kPieceBytes = 16 * 1024;

// The pieces a socket hands the reader for one text message of `bytes`
// bytes of UTF-8, built once a size.
const QList<QByteArray>& messagePieces(qsizetype bytes)
{
    static std::map<qsizetype, QList<QByteArray>> built;
    if (const auto found = built.find(bytes); found != built.end())
        return found->second;
    const QByteArray sentence = u"今日は市場で the old bridge を渡り、友だちと会った🍡 again。"_s.toUtf8();
    QByteArray text = sentence.repeated(bytes / sentence.size());
    text.append(QByteArray(bytes - text.size(), 'x'));

    QByteArray stream;
    for (qsizetype at = 0; at < text.size(); at += kFrameBytes) {
        const qsizetype size = std::min(kFrameBytes, text.size() - at);
        const bool last = at + size == text.size();
        const auto opcode = at == 0 ? WebSocketOpcode::text : WebSocketOpcode::continuation;
        stream += test::serverFrame((last ? 0x80 : 0x00) | static_cast<quint8>(opcode),
                                    QByteArrayView(text).sliced(at, size));
    }
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < stream.size(); at += kPieceBytes)
        pieces.append(stream.mid(at, kPieceBytes));
    return built.emplace(bytes, std::move(pieces)).first->second;
}

bool deliveredOneText(const QList<WebSocketReading>& readings)
{
    return readings.size() == 1 && std::holds_alternative<WebSocketFrame>(readings.first())
           && std::holds_alternative<QString>(std::get<WebSocketFrame>(readings.first()));
}

void afterTheLastPiece(benchmark::State& state)
{
    const QList<QByteArray>& pieces = messagePieces(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto reader = std::make_unique<WebSocketReader>();
        for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
            benchmark::DoNotOptimize(reader->read(pieces[i]));
        state.ResumeTiming();
        QList<WebSocketReading> readings = reader->read(pieces.last());
        state.PauseTiming();
        if (!deliveredOneText(readings))
            state.SkipWithError("the message did not arrive");
        readings.clear();
        reader.reset();
        state.ResumeTiming();
    }
}

void wholeMessage(benchmark::State& state)
{
    const QList<QByteArray>& pieces = messagePieces(state.range(0));
    for (auto _ : state) {
        WebSocketReader reader;
        QList<WebSocketReading> readings;
        for (const QByteArray& piece : pieces)
            readings.append(reader.read(piece));
        if (!deliveredOneText(readings))
            state.SkipWithError("the message did not arrive");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// 1 MiB, 4 MiB, and the largest message the cap allows.
void messageSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1 << 20)->Arg(4 << 20)->Arg(kMaxIncomingMessageBytes)->Unit(benchmark::kMillisecond);
}

} // namespace

// A fixed count: every round reads the whole message untimed first, and the
// timed read may be short.
BENCHMARK(afterTheLastPiece)->Apply(messageSizes)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(wholeMessage)->Apply(messageSizes);

BENCHMARK_MAIN();
