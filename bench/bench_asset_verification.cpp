// Verifying the asset mirror hashes every byte of it on the UI loop once the
// audit is due. This compares a full audit against the openssl command-line
// digest over the same files, and shows what a run costs when no audit is due.
#include "core/assets/asset_distribution_manager.h"
#include "core/assets/sha256_digest.h"
#include "core/json/json.h"
#include "core/platform/path_provider.h"
#include "support/https_test_server.h"
#include "support/test_certificates.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFileCount = 64;
constexpr qint64 kFileBytes = 4LL * 1024 * 1024; // 256 MiB in all
constexpr qint64 kMirrorBytes = kFileCount * kFileBytes;

class FixedPaths final : public ov::PathProvider {
public:
    explicit FixedPaths(QString root) : m_root(std::move(root)) {}
    QString applicationSupportDirectory() const override { return m_root; }

private:
    QString m_root;
};

// A mirror on disk, the manifest that lists it, and a server that serves the
// manifest (the files are all present, so nothing is downloaded).
class Mirror {
public:
    Mirror() : m_paths(m_dir.path()), m_server(ov::Clock::system())
    {
        const QString root = m_dir.path() + u"/ostrellvelmora/assets"_s;
        QDir().mkpath(root + u"/images"_s);
        std::mt19937_64 random(20240601);
        ov::Json files = ov::Json::array();
        QByteArray content(kFileBytes, Qt::Uninitialized);
        for (int i = 0; i < kFileCount; ++i) {
            auto* words = reinterpret_cast<std::uint64_t*>(content.data());
            for (qint64 w = 0; w < kFileBytes / 8; ++w)
                words[w] = random();
            const QString path = u"images/file-%1.bin"_s.arg(i);
            QFile file(root + u'/' + path);
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
                throw std::runtime_error("cannot write the benchmark mirror");
            m_files.append(file.fileName());
            files.push_back(ov::Json{{"path", path.toStdString()},
                                     {"sha256", ov::sha256Hex(content).toStdString()},
                                     {"bytes", kFileBytes},
                                     {"required", true}});
        }
        const ov::Json manifest{
            {"base_url", m_server.baseUrl().resolved(QUrl(u"/files/"_s)).toString().toStdString()},
            {"files", files}};
        m_server.answer("GET", "/manifest.json", ov::test::ScriptedAnswer::json(200, ov::json::serialize(manifest)));
        m_manager = std::make_unique<ov::AssetDistributionManager>(
            m_paths, ov::platformHttpClientFactory(ov::Clock::system(), ov::test::trustingSslConfiguration()),
            ov::Clock::system());
        m_digestFile = m_dir.path() + u"/ostrellvelmora/.asset-manifest-sha256"_s;
    }

    // One sync; throws when it fails.
    void sync()
    {
        std::optional<ov::Result<void>> result;
        QEventLoop loop;
        m_manager->sync(m_server.baseUrl().resolved(QUrl(u"/manifest.json"_s)))
            .then(&loop, [&](ov::Result<void> r) {
                result = std::move(r);
                loop.quit();
            });
        loop.exec();
        result->get();
    }

    void forgetDigest() { QFile::remove(m_digestFile); }
    bool hasDigest() const { return QFile::exists(m_digestFile); }
    const QStringList& files() const { return m_files; }

private:
    QTemporaryDir m_dir;
    FixedPaths m_paths;
    ov::test::HttpsTestServer m_server;
    std::unique_ptr<ov::AssetDistributionManager> m_manager;
    QStringList m_files;
    QString m_digestFile;
};

Mirror& mirror()
{
    static Mirror instance;
    return instance;
}

double g_auditBytesPerSecond = 0;
double g_opensslBytesPerSecond = 0;
double g_runWithoutAuditMs = 0;

// A full audit: no digest file, so every present file is hashed.
void fullAudit(benchmark::State& state)
{
    Mirror& m = mirror();
    for (auto _ : state) {
        state.PauseTiming();
        m.forgetDigest();
        state.ResumeTiming();
        m.sync();
    }
    if (!m.hasDigest())
        state.SkipWithError("the audit wrote no digest");
    state.SetBytesProcessed(state.iterations() * kMirrorBytes);
}

// The same bytes through `openssl dgst -sha256`, one child process.
void opensslDigest(benchmark::State& state)
{
    const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
    if (openssl.isEmpty()) {
        state.SkipWithError("openssl is not installed");
        return;
    }
    for (auto _ : state) {
        QProcess process;
        process.start(openssl, QStringList{u"dgst"_s, u"-sha256"_s} + mirror().files());
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            state.SkipWithError("openssl failed");
            return;
        }
        benchmark::DoNotOptimize(process.readAllStandardOutput());
    }
    state.SetBytesProcessed(state.iterations() * kMirrorBytes);
}

// A run with the same manifest and a fresh digest: sizes only, no hashing.
void runWithoutAudit(benchmark::State& state)
{
    Mirror& m = mirror();
    m.sync(); // leaves a fresh digest
    for (auto _ : state)
        m.sync();
}

BENCHMARK(fullAudit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(opensslDigest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(runWithoutAudit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// Keeps the throughput of the two hashing benchmarks for the summary line.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_name.function_name == "runWithoutAudit" && !run.error_occurred)
                g_runWithoutAuditMs = run.GetAdjustedRealTime();
            const auto it = run.counters.find("bytes_per_second");
            if (it == run.counters.end() || run.error_occurred)
                continue;
            if (run.run_name.function_name == "fullAudit")
                g_auditBytesPerSecond = it->second;
            else if (run.run_name.function_name == "opensslDigest")
                g_opensslBytesPerSecond = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_auditBytesPerSecond > 0 && g_opensslBytesPerSecond > 0) {
        const double mib = 1024.0 * 1024.0;
        std::printf("audit %.0f MiB/s, openssl dgst %.0f MiB/s, ratio %.2f (goal at least 0.80); "
                    "a run without an audit takes %.1f ms for the same %lld MiB\n",
                    g_auditBytesPerSecond / mib, g_opensslBytesPerSecond / mib,
                    g_auditBytesPerSecond / g_opensslBytesPerSecond, g_runWithoutAuditMs,
                    static_cast<long long>(kMirrorBytes / (1024 * 1024)));
    }
    return 0;
}
