#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace ov {

// The platform's credential store. Every call completes later on the UI loop;
// the callback gets none (read) or false (write, remove) when the store fails,
// so callers can treat the store as best effort.
class SecureStore {
public:
    using ReadCallback = std::function<void(std::optional<QString> value)>;
    using DoneCallback = std::function<void(bool succeeded)>;

    virtual ~SecureStore() = default;

    virtual void read(const QString& key, ReadCallback done) = 0;
    virtual void write(const QString& key, const QString& value, DoneCallback done) = 0;
    virtual void remove(const QString& key, DoneCallback done) = 0;
};

// QtKeychain with the insecure plain-file fallback switched off: where the
// platform has no credential store, nothing is remembered.
class KeychainSecureStore final : public QObject, public SecureStore {
    Q_OBJECT

public:
    explicit KeychainSecureStore(QString service, QObject* parent = nullptr);

    void read(const QString& key, ReadCallback done) override;
    void write(const QString& key, const QString& value, DoneCallback done) override;
    void remove(const QString& key, DoneCallback done) override;

private:
    QString m_service;
};

} // namespace ov
