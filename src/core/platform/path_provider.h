#pragma once

#include <QString>

namespace ov {

// Where the client keeps its per-user files. Behind an interface so that tests
// can point the client at a temporary folder instead of the user's own.
class PathProvider {
public:
    virtual ~PathProvider() = default;

    // The platform's per-user application-support folder, absolute; empty when
    // the platform cannot name one (callers must treat that as a failure,
    // never fall back to the current directory).
    virtual QString applicationSupportDirectory() const = 0;
};

// The user's real per-user data folder.
class SystemPathProvider final : public PathProvider {
public:
    QString applicationSupportDirectory() const override;
};

} // namespace ov
