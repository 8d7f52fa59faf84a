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
enum class ChatCharacterAction;

// What the CP meter of a present player shows: the maximum raised to 1,
// the fraction kept within 0..1.
struct MemberCpMeterValues {
    QString value;
    double fraction = 0;
};
MemberCpMeterValues memberCpMeterValues(std::int64_t currentCp, std::int64_t maxCp);

class GameClient;

// What 在室者一覧 shows: the players present and the location's name.
struct LocationMemberList {
    QList<MemberModel> members;
    QString locationName;
    friend bool operator==(const LocationMemberList&, const LocationMemberList&) = default;
};
LocationMemberList locationMemberList(const GameClient& client);

// 在室者一覧: the players present at the location in two columns, each a
// row with a CP meter; a tap opens the player action menu, and a direct chat
// chosen there closes the list. It holds nothing of its own.
class LocationMemberDialog {
public:
    using MemberSelected = std::function<Pending<std::optional<ChatCharacterAction>>(const MemberModel&)>;

    static constexpr int kWidth = 960;
    static constexpr int kMaxWidth = 1040;

    LocationMemberDialog(const KitServices& kit, QList<MemberModel> members, QString locationName,
                         MemberSelected onMemberSelected);

    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    QWidget* buildCard(const MemberModel& member) const;

    KitServices m_kit;
    QList<MemberModel> m_members;
    QString m_locationName;
    MemberSelected m_onMemberSelected;
};

} // namespace ov
