#pragma once

#include "live_dialog_harness.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace ov::test {

// One live dialog of the table: how it is opened, which of its controls a
// player presses while the room talks, a change that its model sees, and
// the guarded commands and drop-down it has.
struct LiveDialogRow {
    QString name;
    // Sets up the client and opens the dialog through its feature class,
    // ending with LiveDialogHarness::opened().
    std::function<void(LiveDialogHarness&)> open;

    // The control pressed while a change arrives: one that the change
    // builds afresh (a field, a digit, a card of the content), so that only
    // the wait for the release keeps it alive. A row whose dialog has none
    // says why.
    QString control;
    // A change of the client that the dialog's model sees; each `n` makes
    // another one.
    std::function<void(LiveDialogHarness&, int n)> change;
    // Whether the dialog draws change `n`: read from its widgets, never
    // from the client.
    std::function<bool(LiveDialogHarness&, int n)> shows;
    // What the control does, exactly once: the command it sends, the
    // dialog it opens, or (for a choice) how many times it was made.
    QString sends;
    QString opens;
    std::function<int(LiveDialogHarness&)> choices;
    // The control's press closes the dialog (a pick).
    bool closes = false;
    // The row opens its dialog with the player's press (a card of another
    // dialog, a button that first takes the keyboard away), not as a
    // dialog the game opens by itself.
    bool openedByAPress = false;

    // One-shot commands guarded against a double press: each control's key
    // and the command it sends.
    QList<std::pair<QString, QString>> guarded;

    // The drop-down whose open list a change must leave alone.
    QString dropDown;
};

// Every live dialog of the home page, one row each.
const QList<LiveDialogRow>& liveDialogRows();
QList<LiveDialogRow> pageDialogRows();
QList<LiveDialogRow> itemAndEconomyDialogRows();
QList<LiveDialogRow> characterDialogRows();
QList<LiveDialogRow> questDialogRows();

// What the rows of every file set up.
inline const QString kOwnId = QStringLiteral("player-1");

inline MemberModel present(const QString& playerId, const QString& name, std::int64_t cp = 80)
{
    return member(playerId, name, cp);
}

// A town with `rooms` rooms to visit, each open.
inline LocationModel townOfRooms(int rooms)
{
    LocationModel town;
    town.id = QStringLiteral("loc-1");
    town.name = QStringLiteral("サンデの町");
    for (int i = 1; i <= rooms; ++i) {
        TargetModel room;
        room.id = QStringLiteral("room-") + QString::number(i);
        room.name = QStringLiteral("部屋 ") + QString::number(i);
        room.targetType = QStringLiteral("room");
        room.activityType = QStringLiteral("dialogue");
        room.available = true;
        room.subLocationId = QStringLiteral("sub-room-") + QString::number(i);
        town.targets.append(room);
    }
    return town;
}

// Whether the dialog under test draws a text holding `part`.
inline bool drawsText(LiveDialogHarness& h, const QString& part)
{
    if (!h.dialog)
        return false;
    for (QWidget* widget : h.dialog->findChildren<QWidget*>()) {
        if (widget->isVisible() && shownText(widget).contains(part))
            return true;
    }
    return false;
}

// `count` clicks on the dialog's control keyed `key`.
inline void pressTimes(LiveDialogHarness& h, const QString& key, int count)
{
    for (int i = 0; i < count; ++i) {
        sendClick(h.in(key));
        h.settle();
    }
}

// The number a digit editor of the dialog draws, its columns keyed
// `prefix` + 0, 1, ...; -1 when it draws none.
inline std::int64_t digitsShown(LiveDialogHarness& h, const QString& prefix)
{
    QString digits;
    for (int i = 0; QWidget* digit = h.in(prefix + QString::number(i)); ++i)
        digits += shownText(digit);
    bool ok = false;
    const std::int64_t value = digits.toLongLong(&ok);
    return ok ? value : -1;
}

// The fixture's player and Bob in the room, whose chat runs.
inline void bobIsHere(LiveDialogHarness& h)
{
    h.useMembers({present(kOwnId, QStringLiteral("アリス")), present(QStringLiteral("player-2"), QStringLiteral("ボブ"))});
    GameClientProbe::locationChatStartedAt(*h.client) = Instant::fromMilliseconds(0);
}

} // namespace ov::test
