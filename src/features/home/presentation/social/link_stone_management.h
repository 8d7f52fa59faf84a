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
class GameClient;
class ProfileCommentField;
class RichImageButton;

// The figure every member count is shown against; nothing enforces it.
inline constexpr int kLinkStoneShownLimit = 100;
// "現在人数 n人 / 上限 100人".
QString linkStoneMemberCountText(std::int64_t memberCount);

// The stone the detail shows: the client's stone with that id, else the
// one it was opened with.
LinkStoneModel linkStoneShown(const QList<LinkStoneModel>& stones, const LinkStoneModel& opened);

// What リンクストーン管理 shows: the stones held and the one selected for chat.
struct LinkStoneManagementDialogModel {
    QList<LinkStoneModel> stones;
    std::optional<QString> selectedId;
    friend bool operator==(const LinkStoneManagementDialogModel&, const LinkStoneManagementDialogModel&) = default;
};

// The model as `client` sees it now.
LinkStoneManagementDialogModel linkStoneManagementDialogModel(const GameClient& client);

// What リンクストーン管理 hands back.
struct LinkStoneManagementDialogActions {
    std::function<void()> create;
    std::function<void(const LinkStoneModel&)> toggle;
    std::function<void(const LinkStoneModel&)> openDetail;
};

// リンクストーン管理: the creation entry, then a card a stone held, the set one
// marked, each with its set or unset button; a tap elsewhere on a card opens
// its detail. It holds nothing of its own.
class LinkStoneManagementDialog {
public:
    static constexpr int kWidth = 768;
    static constexpr int kContentWidth = 720;

    LinkStoneManagementDialog(const KitServices& kit, CommandPressGuard& guard, LinkStoneManagementDialogModel model,
                              LinkStoneManagementDialogActions actions);

    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    QWidget* buildCard(const LinkStoneModel& stone) const;

    KitServices m_kit;
    CommandPressGuard& m_guard;
    LinkStoneManagementDialogModel m_model;
    LinkStoneManagementDialogActions m_actions;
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

// What リンクストーン詳細 shows: the stone as the player `ownPlayerId` sees it.
struct LinkStoneDetailDialogModel {
    LinkStoneModel stone;
    QString ownPlayerId;
    friend bool operator==(const LinkStoneDetailDialogModel&, const LinkStoneDetailDialogModel&) = default;
};

// What the detail keeps of its own: the stone it was opened with, shown
// while the client holds no stone with that id.
struct LinkStoneDetailDialogState {
    LinkStoneModel opened;
};

// The model as `client` sees it now.
LinkStoneDetailDialogModel linkStoneDetailDialogModel(const GameClient& client, const LinkStoneDetailDialogState& state);

// What リンクストーン詳細 hands back, each with the stone shown when pressed.
struct LinkStoneDetailDialogActions {
    std::function<void(const LinkStoneModel&, const QString& description)> saveDescription;
    std::function<void(const LinkStoneModel&, const LinkStoneHolderModel&, bool canManage)> setPermission;
    std::function<void(const LinkStoneModel&, QWidget* content)> discard;
    std::function<void(const LinkStoneModel&, const LinkStoneHolderModel&)> openMember;
};

// The content of リンクストーン詳細: the details pane and the member list, side by
// side from 820 wide (4 : 5, a 24 wide divider), else stacked in the same
// proportion of the height; 捨てる beside the texts on a pane from 768 wide,
// else under them. It follows the stone in place: typing in the description
// stays until the stone's own description changes.
class LinkStoneDetailContent final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSideBySideFrom = 820;
    static constexpr int kDiscardBesideFrom = 768;
    static constexpr int kDividerSize = 24;
    static constexpr int kHeight = 480;

    LinkStoneDetailContent(const KitServices& kit, CommandPressGuard& guard, LinkStoneDetailDialogActions actions,
                           QWidget* parent = nullptr);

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
    LinkStoneDetailDialogActions m_actions;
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

// リンクストーン詳細 framed around its content, which follows the stone in
// place.
class LinkStoneDetailDialog {
public:
    LinkStoneDetailDialog(const KitServices& kit, CommandPressGuard& guard, LinkStoneDetailDialogModel model,
                          LinkStoneDetailDialogActions actions);

    FramedDialog* build() const;
    // Brings the shown detail to `model`, keeping what is typed in it.
    static void update(QWidget* shown, const LinkStoneDetailDialogModel& model);

private:
    KitServices m_kit;
    CommandPressGuard& m_guard;
    LinkStoneDetailDialogModel m_model;
    LinkStoneDetailDialogActions m_actions;
};

} // namespace ov
