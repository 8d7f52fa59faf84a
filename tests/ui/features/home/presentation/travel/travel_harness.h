/*
 * Gives the travel tests a small fixed world and a page to drive in it. target() and location()
 * build single models, village() and world() combine them, and TravelHarness puts the results into
 * the client before the page is shown. Tests then open the visit list or the map, look widgets up
 * by object name in the top dialog, click them and check the next frame that was sent. The ids are
 * shared between the models and those lookups, so renaming one here changes what the tests must
 * ask for.
 */
#pragma once

// The travel screens' harness: the visit list, the maps and the journey
// between rooms, over the items harness's page.
#include "../items/item_harness.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/focus_visibility.h"
#include "core/presentation/modal_layer.h"
#include "features/home/presentation/input_block.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/travel/dungeon_map_dialog.h"
#include "features/home/presentation/travel/location_map_dialog.h"
#include "features/home/presentation/travel/location_map_marker.h"
#include "features/home/presentation/travel/location_travel_overlay.h"
#include "features/home/presentation/travel/travel_screens.h"
#include "support/canvas_input.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace ov::test {

// An empty subLocationId becomes "sub-" plus the id, so the shop gets "sub-shop". Pass one only
// where the target must match a particular room, as the inn does.
inline TargetModel target(const QString& id, const QString& type, const QString& activity, bool available,
                          const std::optional<QString>& destination = std::nullopt, const QString& subLocationId = {})
{
    TargetModel made;
    made.id = id;
    made.name = u"行き先 "_s + id;
    made.targetType = type;
    made.activityType = activity;
    made.available = available;
    made.destinationLocationId = destination;
    made.subLocationId = subLocationId.isEmpty() ? u"sub-"_s + id : subLocationId;
    return made;
}

// The region name stays empty, and a caller that needs one sets it afterwards as village() does. A
// parent id makes the place a dungeon floor with the given number; for other places the number
// stays 0.
inline LocationModel location(const QString& id, const QString& name, const QString& regionId, const QStringList& neighbours,
                              const std::optional<QString>& parent = std::nullopt, std::int64_t floor = 0)
{
    LocationModel made;
    made.id = id;
    made.name = name;
    made.regionId = regionId;
    made.regionName.clear();
    made.neighborLocationIds = neighbours;
    made.dungeonParentLocationId = parent;
    made.dungeonFloorNumber = floor;
    return made;
}

// The village the tests start in: six targets of every kind, one of them the
// room the player is in.
inline LocationModel village()
{
    LocationModel here = location(u"sande-town"_s, u"サンデの町"_s, u"elte-region"_s,
                                  {u"belga-forest"_s, u"elte-ruins"_s});
    here.regionName = u"エルテ地方"_s;
    // The ids tie in with the rest of the harness: gate leads to belga-forest, which world()
    // contains, while ghost-road leads to an id it does not contain. The inn's room-inn is the
    // room the harness constructor puts the player in. The unavailable targets differ in type
    // because the visit list leaves some out and shows others as blocked.
    here.targets = {
        target(u"gate"_s, u"exit"_s, u"travel"_s, true, u"belga-forest"_s),
        target(u"shop"_s, u"shop"_s, u"shop"_s, true),
        target(u"ghost-road"_s, u"exit"_s, u"travel"_s, true, u"nowhere"_s),
        target(u"inn"_s, u"room"_s, u"dialogue"_s, true, std::nullopt, u"room-inn"_s),
        target(u"wolf"_s, u"monster"_s, u"battle"_s, false),
        target(u"herbs"_s, u"collection"_s, u"collection"_s, false),
        target(u"box"_s, u"chest"_s, u"chest"_s, false),
        target(u"hall"_s, u"room"_s, u"dialogue"_s, false),
        target(u"bear"_s, u"monster"_s, u"battle"_s, true),
    };
    return here;
}

// Tests pick places by index: 1 is belga-forest, 2 is nor-village and 3 is elte-ruins, so new
// places belong at the end. Floor 2 stands before floor 1, and floor 1 names itself as a
// neighbour, so neither the order nor the neighbour lists can be taken as tidy.
inline QList<LocationModel> world()
{
    QList<LocationModel> places = {
        village(),
        location(u"belga-forest"_s, u"ベルガの森"_s, u"elte-region"_s, {u"sande-town"_s}),
        location(u"nor-village"_s, u"ノル村"_s, u"elte-region"_s, {}),
        location(u"elte-ruins"_s, u"エルテ遺跡"_s, u"elte-region"_s, {u"sande-town"_s}),
        location(u"halni-village"_s, u"ハルニ村"_s, u"ender-region"_s, {}),
        location(u"ruins-b2"_s, u"地下二階"_s, u"elte-region"_s, {u"ruins-b1"_s}, u"elte-ruins"_s, 2),
        location(u"ruins-b1"_s, u"地下一階"_s, u"elte-region"_s, {u"ruins-b2"_s, u"ruins-b1"_s}, u"elte-ruins"_s, 1),
    };
    return places;
}

class TravelHarness : public ItemHarness {
public:
    TravelHarness()
    {
        // State and pictures are set before show(), so the page has them from its first display.
        // The current location is built separately from the first entry of world(); a test that
        // changes one leaves the other as it was.
        GameClientProbe::locations(*client) = world();
        GameClientProbe::location(*client) = village();
        SubLocationModel inn;
        inn.id = u"room-inn"_s;
        GameClientProbe::subLocation(*client) = inn;
        // belga-forest gets a picture and nor-village gets none. The travel screen test relies on
        // that difference.
        images.map(u"location_backgrounds"_s, u"belga-forest"_s, u"test/forest.png"_s, forestPicture());
        images.map(u"dungeon_map_backgrounds"_s, u"elte-ruins"_s, u"assets/images/dungeon_map_backgrounds/elte-ruins.png"_s);
        show();
    }

    // 300 x 200 has the same 3:2 shape that the travel picture is checked for.
    static QImage forestPicture()
    {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(QColor(0x2F, 0x6B, 0x3A));
        QPainter painter(&image);
        painter.fillRect(QRect(0, 140, 300, 60), QColor(0x6B, 0x4F, 0x2F));
        return image;
    }

    TravelScreens& travel() const { return HomePageStateProbe::of(*page).travel(); }
    bool travelling() const { return HomePageStateProbe::locationTravelInProgress(*page); }
    QWidget* overlay() const { return find(u"location-travel-overlay"_s); }
    // The widget `key` of the top dialog, and it is shown.
    bool shownInDialog(const QString& key) const
    {
        QWidget* widget = inDialog(key);
        return widget && widget->isVisible();
    }

    void openVisits()
    {
        travel().showSubLocationSelector();
        settle();
    }
    void openMap()
    {
        travel().showLocationSelector();
        settle();
    }

    // Null when the list has no card for the target, which is how a test sees that one was left
    // out.
    ContentSizedCardTile* tile(const QString& targetId) const
    {
        return inDialog<ContentSizedCardTile>(u"sub-location-target-"_s + targetId);
    }
    // A click where a finger would land, with no time passing.
    static void click(QWidget* widget)
    {
        // Events are drained without moving the clock, so a test that times the journey can count
        // from the click.
        sendClick(widget);
        GameSessionFixture::drainEvents();
    }
    // The map marker buttons that react now.
    QStringList tappableMarkers(const QString& prefix) const
    {
        QStringList keys;
        QWidget* dialog = topDialog();
        // Without an open dialog the loop runs over an empty list. Buttons with "arrow" in their
        // name are skipped even when they carry the prefix.
        for (auto* button : dialog ? dialog->findChildren<QAbstractButton*>() : QList<QAbstractButton*>()) {
            if (button->objectName().startsWith(prefix) && button->isEnabled() && !button->objectName().contains(u"arrow"_s))
                keys.append(button->objectName().mid(prefix.size()));
        }
        // Sorted so that comparisons do not depend on the order of the widgets in the dialog.
        keys.sort();
        return keys;
    }
    void expectFrame(const QString& type, const QString& fragment)
    {
        // Takes one frame per call, so calls must follow the order of sending, and a later
        // nothingSent() looks only at what came after. An empty fragment matches every frame of
        // the type. A failed QVERIFY2 returns from this helper alone; the calling test runs on.
        const QString frame = nextFrame();
        QVERIFY2(frame.contains(u"\"type\":\""_s + type + u'"') && frame.contains(fragment), qPrintable(frame));
    }
};

} // namespace ov::test
