#pragma once

#include "core/async/pending.h"
#include "features/game/data/social/social_player_models.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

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

// What 在室者一覧 shows: the players present and the location's name.
struct LocationMemberDialogModel {
    QList<MemberModel> members;
    QString locationName;
    friend bool operator==(const LocationMemberDialogModel&, const LocationMemberDialogModel&) = default;
};

// The model as `client` sees it now.
LocationMemberDialogModel locationMemberDialogModel(const GameClient& client);

// What the dialog hands back.
struct LocationMemberDialogActions {
    // A tapped player: opens the player action menu and answers with the
    // choice made there.
    std::function<Pending<std::optional<ChatCharacterAction>>(const MemberModel&)> selectMember;
};

// 在室者一覧: the players present at the location in two columns, each a
// row with a CP meter; a tap opens the player action menu, and a direct chat
// chosen there closes the list. It holds nothing of its own.
class LocationMemberDialog {
public:
    static constexpr int kWidth = 960;
    static constexpr int kMaxWidth = 1040;

    LocationMemberDialog(const KitServices& kit, LocationMemberDialogModel model, LocationMemberDialogActions actions);

    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    QWidget* buildCard(const MemberModel& member) const;

    KitServices m_kit;
    LocationMemberDialogModel m_model;
    LocationMemberDialogActions m_actions;
};

} // namespace ov
