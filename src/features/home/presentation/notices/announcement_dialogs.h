#pragma once

#include "features/game/data/world/location_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>

#include <functional>

class QWidget;

namespace ov {

class FramedDialog;

// "お知らせ": the announcements the list was opened with (it does not follow
// later changes); a tap opens one in full over the list.
class AnnouncementListDialog {
public:
    static constexpr int kContentWidth = 620;
    static constexpr int kContentHeight = 460;

    AnnouncementListDialog(const KitServices& kit, QList<AnnouncementModel> announcements,
                           std::function<void(const AnnouncementModel&)> onOpen);

    FramedDialog* build() const;

private:
    QWidget* buildContent() const;
    QWidget* buildCard(const AnnouncementModel& announcement) const;

    KitServices m_kit;
    QList<AnnouncementModel> m_announcements;
    std::function<void(const AnnouncementModel&)> m_onOpen;
};

// One announcement: its title and its whole body, which scrolls.
class AnnouncementDetailDialog {
public:
    static constexpr int kContentWidth = 620;
    static constexpr int kContentHeight = 420;

    AnnouncementDetailDialog(const KitServices& kit, AnnouncementModel announcement);

    FramedDialog* build() const;

private:
    KitServices m_kit;
    AnnouncementModel m_announcement;
};

} // namespace ov
