/*
 * Keeps the settings as one JSON object in memory and hands the whole of it to a writing thread
 * after a change. The getters look only at that object, which state() loads; the setters and
 * remove() alter it first and then call save(), which serialises it on the caller's thread. Only
 * finished text crosses to the Writer, so the object has no lock and the store's calls must not
 * overlap on several threads.
 */
#include "core/platform/preference_store.h"

#include "core/json/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace ov {

struct JsonFilePreferenceStore::State {
    Json values = Json::object();
};

// Each job is the whole file, so of the jobs waiting only the newest counts.
class JsonFilePreferenceStore::Writer {
public:
    explicit Writer(QString filePath) : m_filePath(std::move(filePath)), m_thread([this] { run(); }) {}

    // Sets the flag under the mutex so that run() cannot miss it between its check and its wait,
    // then joins while the members the thread uses still exist.
    ~Writer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    // Replaces a text that still waits: three changes made during one write lead to one more
    // write, of the third text.
    void post(QByteArray text)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_waiting = std::move(text);
        }
        m_changed.notify_all();
    }

    bool flush()
    {
        std::unique_lock lock(m_mutex);
        // Both parts are needed: run() empties m_waiting before the write begins, and m_writing
        // covers the time until it ends.
        m_changed.wait(lock, [this] { return !m_waiting && !m_writing; });
        return m_lastWriteSucceeded;
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_waiting || m_stopping; });
            // Stopping still writes what waits: the last change is kept.
            if (!m_waiting)
                return;
            const QByteArray text = std::move(*m_waiting);
            // Moving the text out leaves the optional engaged; without the reset the loop would
            // take it for another job.
            m_waiting.reset();
            m_writing = true;
            // Unlocked during the write so that post() need not wait for the disk.
            lock.unlock();
            const bool written = write(text);
            lock.lock();
            m_writing = false;
            m_lastWriteSucceeded = written;
            m_changed.notify_all();
        }
    }

    bool write(const QByteArray& text) const
    {
        QSaveFile file(m_filePath);
        if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
            return true;
        qWarning("Preferences could not be written to %s: %s", qUtf8Printable(m_filePath),
                 qUtf8Printable(file.errorString()));
        return false;
    }

    const QString m_filePath;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<QByteArray> m_waiting;
    bool m_writing = false;
    bool m_stopping = false;
    bool m_lastWriteSucceeded = true;
    // Declared last: run() starts at once and needs the members above already built.
    std::thread m_thread;
};

JsonFilePreferenceStore::JsonFilePreferenceStore(QString filePath) : m_filePath(std::move(filePath)) {}

JsonFilePreferenceStore::~JsonFilePreferenceStore() = default;

bool JsonFilePreferenceStore::flush()
{
    return m_writer ? m_writer->flush() : true;
}

QString JsonFilePreferenceStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + u"/ostrellvelmora/preferences.json"_s;
}

// m_state is set before the file is read, so a failed load is not tried again and leaves an empty
// object, as does JSON of another kind.
JsonFilePreferenceStore::State& JsonFilePreferenceStore::state() const
{
    if (m_state)
        return *m_state;
    m_state = std::make_unique<State>();
    QFile file(m_filePath);
    if (file.open(QIODevice::ReadOnly)) {
        try {
            Json parsed = json::parse(QByteArrayView(file.readAll()));
            if (parsed.is_object())
                m_state->values = std::move(parsed);
        } catch (const JsonError&) {
            // A damaged file is treated as empty; the next write replaces it.
        }
    }
    return *m_state;
}

// True means the text was queued, not yet written. On false the change still stands in memory, and
// the next save() that succeeds includes it.
bool JsonFilePreferenceStore::save()
{
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return false;
    if (!m_writer)
        m_writer = std::make_unique<Writer>(m_filePath);
    m_writer->post(json::serialize(state().values));
    return true;
}

std::optional<double> JsonFilePreferenceStore::getDouble(const QString& key) const
{
    const Json& values = state().values;
    const auto it = values.find(key.toStdString());
    if (it == values.end() || !it->is_number_float())
        return std::nullopt;
    return it->get<double>();
}

std::optional<QString> JsonFilePreferenceStore::getString(const QString& key) const
{
    const Json& values = state().values;
    const auto it = values.find(key.toStdString());
    if (it == values.end() || !it->is_string())
        return std::nullopt;
    return json::toText(*it, "preference");
}

bool JsonFilePreferenceStore::setDouble(const QString& key, double value)
{
    state().values[key.toStdString()] = value;
    return save();
}

bool JsonFilePreferenceStore::setString(const QString& key, const QString& value)
{
    state().values[key.toStdString()] = json::toJsonText(value);
    return save();
}

bool JsonFilePreferenceStore::remove(const QString& key)
{
    state().values.erase(key.toStdString());
    return save();
}

} // namespace ov
