#pragma once

#include "core/async/pending.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace ov {

// The pages of the client, one on screen at a time. The order is the index.
enum class AppStage {
    splash,
    title,
    accountAuth,
    accountVerification,
    passwordResetRequest,
    passwordResetConfirm,
    loading,
    characterCreate,
    characterSelect,
    game,
    updateRequired,
};

// What the start-up sequence hands to the stage controller once the client
// has passed its gates. Built once; never changed.
struct OstrellVelmoraApp {
    // Runs a new version check and answers the manifest address of that
    // answer (none when it names none). Its failures reach the caller; the
    // minimum version is not looked at.
    using ResolveAssetManifestUri = std::function<Pending<std::optional<QUrl>>()>;

    // The client's version as sent to the server; shown on the title and
    // update-required pages and sent with every REST call.
    QString clientVersion;
    std::optional<QUrl> initialAssetManifestUri;
    ResolveAssetManifestUri resolveAssetManifestUri;
};

} // namespace ov
