#pragma once

#include "core/async/pending.h"
#include "features/game/data/social/social_player_models.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/list_rows.h"
#include "features/home/presentation/kit/rows_memo.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <tuple>
#include <utility>

class QWidget;

namespace ov {

class FramedDialog;
class GameClient;
enum class ChatCharacterAction;

// What the CP meter of a present player shows: the maximum raised to 1,
// the fraction kept within 0..1.
struct MemberCpMeterValues {
    QString value;
    double fraction = 0;
};
MemberCpMeterValues memberCpMeterValues(std::int64_t currentCp, std::int64_t maxCp);

// One row of 在室者一覧: a player present, with the place the card names
// (the player's own, else the location's), or the text that nobody is.
struct LocationMemberRow {
    MemberModel member;
    QString locationName;
    bool none = false;
    friend bool operator==(const LocationMemberRow&, const LocationMemberRow&) = default;
};

// The rows of `members` at the location named `locationName`.
KeyedRows<LocationMemberRow> locationMemberRows(const QList<MemberModel>& members, const QString& locationName);

// What 在室者一覧 shows: its rows, the players present among them.
struct LocationMemberDialogModel {
    KeyedRows<LocationMemberRow> rows;
    friend bool operator==(const LocationMemberDialogModel&, const LocationMemberDialogModel&) = default;
    static constexpr auto lists() { return std::tuple(&LocationMemberDialogModel::rows); }
};

// What the dialog keeps while it is open: its rows as last worked out.
struct LocationMemberDialogState {
    RowsMemo<std::pair<QList<MemberModel>, QString>, LocationMemberRow> rows;
};

// The model as `client` sees it now.
LocationMemberDialogModel locationMemberDialogModel(const GameClient& client, const LocationMemberDialogState& state);

// What the dialog hands back.
struct LocationMemberDialogActions {
    // A tapped player: opens the player action menu and answers with the
    // choice made there.
    std::function<Pending<std::optional<ChatCharacterAction>>(const MemberModel&)> selectMember;
};

// 在室者一覧: the players present at the location in two columns, each a
// row with a CP meter; a tap opens the player action menu, and a direct chat
// chosen there closes the list. The players are a keyed list, the dialog as
// tall as it up to the frame's bound.
class LocationMemberDialog {
public:
    static constexpr int kWidth = 960;
    static constexpr int kMaxWidth = 1040;

    LocationMemberDialog(const KitServices& kit, LocationMemberDialogModel model, LocationMemberDialogActions actions);

    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    KitServices m_kit;
    LocationMemberDialogModel m_model;
    LocationMemberDialogActions m_actions;
};

} // namespace ov
