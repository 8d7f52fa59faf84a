#pragma once

#include "core/platform/clock.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace ov {

// Asks over `context` whether the character `name` is to be deleted;
// `answered` gets true only for an explicit "削除する".
void showCharacterDeleteDialog(QWidget* context, Clock& clock, const QString& name,
                               std::function<void(bool confirmed)> answered);

// Asks over `context` whether the whole account is to be deleted, naming the
// gold its characters hold; `answered` as above.
void showAccountDeleteDialog(QWidget* context, Clock& clock, std::int64_t goldTotal,
                             std::function<void(bool confirmed)> answered);

} // namespace ov
