#pragma once

#include "features/home/presentation/kit/kit_services.h"

#include <QList>

#include <cstdint>

namespace ov {

class FramedDialog;

// ゴールド購入: five fixed amounts; a press closes the dialog with its
// amount (an std::int64_t), the corner close without one. Built once.
class GoldPurchaseDialog {
public:
    explicit GoldPurchaseDialog(const KitServices& kit);

    static const QList<std::int64_t>& amounts();

    FramedDialog* build() const;

private:
    KitServices m_kit;
};

} // namespace ov
