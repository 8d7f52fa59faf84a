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
class JsonFilePreferenceStore final : public PreferenceStore {
public:
    explicit JsonFilePreferenceStore(QString filePath);
    ~JsonFilePreferenceStore() override;

    std::optional<double> getDouble(const QString& key) const override;
    std::optional<QString> getString(const QString& key) const override;
    bool setDouble(const QString& key, double value) override;
    bool setString(const QString& key, const QString& value) override;
    bool remove(const QString& key) override;

    // "preferences.json" in the client's per-user folder.
    static QString defaultFilePath();

private:
    struct State;
    State& state() const;
    bool save() const;

    QString m_filePath;
    mutable std::unique_ptr<State> m_state;
};

} // namespace ov
