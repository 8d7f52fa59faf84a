#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace ov {

// Local settings of doubles and texts (window geometry, volumes, notice read
// state). A double stays a double and a text stays a text, so a reader that
// asks for one kind never gets the other. Failures are reported, not thrown;
// callers that treat settings as best effort may ignore them.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual std::optional<double> getDouble(const QString& key) const = 0;
    virtual std::optional<QString> getString(const QString& key) const = 0;
    virtual bool setDouble(const QString& key, double value) = 0;
    virtual bool setString(const QString& key, const QString& value) = 0;
    virtual bool remove(const QString& key) = 0;
};

// A JSON object file, read once on first use and written atomically after
// every change. A missing or damaged file reads as empty.
//
// The writes run on a thread of the store's own: an atomic save ends by
// flushing the file to the disk, which can hold the caller for tens of
// milliseconds, and the window saves its geometry on every move. A change
// reports failure when the file's folder cannot be made; a write that fails
// on the disk is logged and made good by the next change, which writes the
// whole file again. The destructor waits for the last change to be written.
class JsonFilePreferenceStore final : public PreferenceStore {
public:
    explicit JsonFilePreferenceStore(QString filePath);
    ~JsonFilePreferenceStore() override;

    // Waits until every change made so far is on the disk. False when the
    // last write failed.
    bool flush();

    std::optional<double> getDouble(const QString& key) const override;
    std::optional<QString> getString(const QString& key) const override;
    bool setDouble(const QString& key, double value) override;
    bool setString(const QString& key, const QString& value) override;
    bool remove(const QString& key) override;

    // "preferences.json" in the client's per-user folder.
    static QString defaultFilePath();

private:
    struct State;
    class Writer;
    State& state() const;
    bool save();

    QString m_filePath;
    mutable std::unique_ptr<State> m_state;
    std::unique_ptr<Writer> m_writer;
};

} // namespace ov
