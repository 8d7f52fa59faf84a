#pragma once

#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/resource_entry/resource_entry_model.h"

#include <QList>

#include <functional>

class QWidget;

namespace ov {

class CommandPressGuard;
class FramedDialog;

// The entry dialog of a chest or a collection point, drawn from its model:
// the picture, the point's lines, the status line and, while the action
// runs, a busy bar; act (guarded: one command per double press), 退出する,
// and 閉じる in the corner, which leaves as well.
class ResourceEntryDialog {
public:
    static constexpr double kMaxWidth = 640;
    static constexpr int kContentWidth = 560;
    static constexpr int kContentHeight = 520;
    static constexpr double kTextSize = 22;

    ResourceEntryDialog(const KitServices& kit, CommandPressGuard& guard, ResourceEntryModel model,
                        std::function<void()> onExecute, std::function<void()> onLeave);

    const ResourceEntryModel& model() const { return m_model; }
    QWidget* buildContent() const;
    QList<QWidget*> buildActions() const;
    FramedDialog* build() const;

private:
    KitServices m_kit;
    CommandPressGuard& m_guard;
    ResourceEntryModel m_model;
    std::function<void()> m_onExecute;
    std::function<void()> m_onLeave;
};

} // namespace ov
