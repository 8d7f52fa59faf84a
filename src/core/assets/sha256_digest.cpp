#include "core/assets/sha256_digest.h"

#include <QCoreApplication>
#include <QFile>

#include <utility>

#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Large enough that the per-turn cost of the event loop disappears next to the
// hashing, small enough that one turn stays in the low milliseconds.
constexpr qsizetype kSliceBytes = 1 << 20;

const EVP_MD* sha256Algorithm()
{
    // Fetched once: an implicit fetch on every initialisation costs a
    // provider lookup per file.
    static EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (algorithm == nullptr)
        throw std::runtime_error("SHA-256 is not available");
    return algorithm;
}

QString toLowerHex(const unsigned char* bytes, unsigned int length)
{
    return QString::fromLatin1(
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length)).toHex());
}

} // namespace

struct Sha256::Context {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256() : m_context(std::make_unique<Context>())
{
    if (m_context->context == nullptr || EVP_DigestInit_ex2(m_context->context, sha256Algorithm(), nullptr) != 1)
        throw std::runtime_error("SHA-256 could not be started");
}

Sha256::~Sha256() = default;

void Sha256::update(QByteArrayView bytes)
{
    if (!bytes.isEmpty()
        && EVP_DigestUpdate(m_context->context, bytes.data(), static_cast<std::size_t>(bytes.size())) != 1)
        throw std::runtime_error("SHA-256 update failed");
}

QString Sha256::finishHex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_context->context, digest, &length) != 1)
        throw std::runtime_error("SHA-256 could not be finished");
    return toLowerHex(digest, length);
}

QString sha256Hex(QByteArrayView bytes)
{
    Sha256 digest;
    digest.update(bytes);
    return digest.finishHex();
}

bool isLowerHexSha256(QStringView text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

struct FileSha256Job::State : std::enable_shared_from_this<State> {
    QFile file;
    Sha256 digest;
    QByteArray buffer;
    std::function<void(Result)> done;

    // Posted to the application object, which outlives every job; the weak
    // reference drops the turn once the job is gone, and the strong one taken
    // for the turn keeps the state alive if the callback destroys the job.
    void post(void (State::*step)())
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak = weak_from_this(), step] {
                if (const std::shared_ptr<State> state = weak.lock())
                    ((*state).*step)();
            },
            Qt::QueuedConnection);
    }

    void finish(Result result)
    {
        file.close();
        buffer = {};
        if (done)
            std::exchange(done, nullptr)(std::move(result));
    }

    void reportOpenError() { finish({std::nullopt, file.errorString()}); }

    void readSlice()
    {
        const qint64 read = file.read(buffer.data(), buffer.size());
        if (read < 0) {
            finish({std::nullopt, file.errorString()});
            return;
        }
        if (read == 0) {
            finish({digest.finishHex(), {}});
            return;
        }
        digest.update(QByteArrayView(buffer.constData(), read));
        post(&State::readSlice);
    }
};

FileSha256Job::FileSha256Job(std::shared_ptr<State> state) : m_state(std::move(state)) {}

FileSha256Job::~FileSha256Job()
{
    // A turn already under way keeps its own reference; make sure it cannot
    // call back into a caller that has let the job go.
    m_state->done = nullptr;
}

std::unique_ptr<FileSha256Job> FileSha256Job::start(const QString& path, std::function<void(Result)> done)
{
    auto state = std::make_shared<State>();
    state->done = std::move(done);
    state->file.setFileName(path);
    if (!state->file.open(QIODevice::ReadOnly)) {
        // Reported on a later turn like every other outcome, so callers see
        // one order of events whatever happens.
        state->post(&State::reportOpenError);
    } else {
        state->buffer.resize(kSliceBytes);
        state->post(&State::readSlice);
    }
    return std::unique_ptr<FileSha256Job>(new FileSha256Job(std::move(state)));
}

} // namespace ov
