#pragma once

#include "features/game/data/social/link_stone_models.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/social/social_player_row.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QScrollArea;

namespace ov {

class CommandPressGuard;
class FramedDialog;
class ProfileCommentField;
class RichImageButton;

// The figure every member count is shown against; nothing enforces it.
inline constexpr int kLinkStoneShownLimit = 100;
// "現在人数 n人 / 上限 100人".
QString linkStoneMemberCountText(std::int64_t memberCount);

// The stone the detail shows: the client's stone with that id, else the
// one it was opened with.
LinkStoneModel linkStoneShown(const QList<LinkStoneModel>& stones, const LinkStoneModel& opened);

// リンクストーン管理: the creation entry, then a card a stone held, the set one
// marked, each with its set or unset button; a tap elsewhere on a card opens
// its detail. It holds nothing of its own.
class LinkStoneManagementDialog {
public:
    // What it shows: the stones held and the one selected for chat.
    struct Model {
        QList<LinkStoneModel> stones;
        std::optional<QString> selectedId;
        friend bool operator==(const Model&, const Model&) = default;
    };
    struct Actions {
        std::function<void()> create;
        std::function<void(const LinkStoneModel&)> toggle;
        std::function<void(const LinkStoneModel&)> openDetail;
    };

    static constexpr int kWidth = 768;
    static constexpr int kContentWidth = 720;

    LinkStoneManagementDialog(const KitServices& kit, CommandPressGuard& guard, QList<LinkStoneModel> stones,
                              std::optional<QString> selectedId, Actions actions);

    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    QWidget* buildCard(const LinkStoneModel& stone) const;

    KitServices m_kit;
    CommandPressGuard& m_guard;
    QList<LinkStoneModel> m_stones;
    std::optional<QString> m_selectedId;
    Actions m_actions;
};

// What one member row of the detail shows.
struct LinkStoneMemberEntry {
    QString playerId;
    SocialRowValues values;
    bool isOnline = false;
    bool canManage = false;
    bool own = false;
    friend bool operator==(const LinkStoneMemberEntry&, const LinkStoneMemberEntry&) = default;
};
QList<LinkStoneMemberEntry> linkStoneMemberEntries(const LinkStoneModel& stone, const QString& ownPlayerId);

// The content of リンクストーン詳細: the details pane and the member list, side by
// side from 820 wide (4 : 5, a 24 wide divider), else stacked in the same
// proportion of the height; 捨てる beside the texts on a pane from 768 wide,
// else under them. It follows the stone in place: typing in the description
// stays until the stone's own description changes.
class LinkStoneDetailContent final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const LinkStoneModel&, const QString& description)> saveDescription;
        std::function<void(const LinkStoneModel&, const LinkStoneHolderModel&, bool canManage)> setPermission;
        std::function<void(const LinkStoneModel&, QWidget* content)> discard;
        std::function<void(const LinkStoneModel&, const LinkStoneHolderModel&)> openMember;
    };

    static constexpr int kSideBySideFrom = 820;
    static constexpr int kDiscardBesideFrom = 768;
    static constexpr int kDividerSize = 24;
    static constexpr int kHeight = 480;

    LinkStoneDetailContent(const KitServices& kit, CommandPressGuard& guard, Actions actions, QWidget* parent = nullptr);

    // Shows `stone` as the player `ownPlayerId` sees it.
    void setStone(const LinkStoneModel& stone, const QString& ownPlayerId);
    const LinkStoneModel& stone() const { return m_stone; }
    bool isSideBySide() const { return m_sideBySide; }
    ProfileCommentField* descriptionField() const { return m_descriptionField; }
    QSize sizeHint() const override { return {kSideBySideFrom, kHeight}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildInfoTexts();
    void buildDescriptionArea();
    void buildMembers();
    QWidget* buildMemberCard(const LinkStoneHolderModel& holder, const LinkStoneMemberEntry& entry);
    void placePanes();
    void placeGeometry();

    KitServices m_kit;
    CommandPressGuard& m_guard;
    Actions m_actions;
    LinkStoneModel m_stone;
    QString m_ownPlayerId;
    bool m_shown = false;
    std::optional<bool> m_builtAsManager;
    QList<LinkStoneMemberEntry> m_memberEntries;
    bool m_sideBySide = true;
    bool m_discardBeside = false;

    QWidget* m_info = nullptr;
    QWidget* m_divider = nullptr;
    QWidget* m_members = nullptr;
    QWidget* m_infoRow = nullptr;
    QWidget* m_infoCompact = nullptr;
    QWidget* m_texts = nullptr;
    QBoxLayout* m_textsLayout = nullptr;
    QPointer<QWidget> m_name;
    QPointer<QWidget> m_descriptionArea;
    ProfileCommentField* m_descriptionField = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_right = nullptr;
    RichImageButton* m_discard = nullptr;
    QScrollArea* m_memberScroll = nullptr;
};

// The framed detail dialog around `content`.
FramedDialog* buildLinkStoneDetailDialog(const KitServices& kit, LinkStoneDetailContent* content);

} // namespace ov
