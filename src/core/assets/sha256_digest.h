#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ov {

// Incremental SHA-256 (OpenSSL EVP).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(QByteArrayView bytes);
    // 64 lower-case hexadecimal digits. Ends this digest.
    QString finishHex();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

// SHA-256 of `bytes` as 64 lower-case hexadecimal digits.
QString sha256Hex(QByteArrayView bytes);

// True for exactly 64 characters of 0-9 and a-f: the one written form of a
// digest that the mirror compares or stores.
bool isLowerHexSha256(QStringView text);

// Hashes a file a slice per event-loop turn, so that a large file never holds
// the UI loop for long. `done` runs on a later turn with the digest, or with
// none and the read error; it never runs after the job is destroyed.
class FileSha256Job {
public:
    struct Result {
        std::optional<QString> hexDigest;
        QString error;
    };

    static std::unique_ptr<FileSha256Job> start(const QString& path, std::function<void(Result)> done);
    ~FileSha256Job();

private:
    struct State;
    explicit FileSha256Job(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state;
};

} // namespace ov
