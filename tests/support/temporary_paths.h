#pragma once

#include "core/platform/path_provider.h"

#include <QString>

namespace ov::test {

// A per-user folder chosen by the test (or none, when empty).
class TemporaryPaths final : public PathProvider {
public:
    explicit TemporaryPaths(QString root = {}) : m_root(std::move(root)) {}
    QString applicationSupportDirectory() const override { return m_root; }

private:
    QString m_root;
};

} // namespace ov::test
