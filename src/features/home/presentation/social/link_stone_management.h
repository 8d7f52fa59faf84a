#pragma once

#include "features/game/data/social/link_stone_models.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/list_rows.h"
#include "features/home/presentation/kit/rows_memo.h"
#include "features/home/presentation/social/social_player_row.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <tuple>
#include <utility>

class QBoxLayout;
class QLabel;

namespace ov {

class CommandPressGuard;
class FramedDialog;
class GameClient;
class KeyedListView;
class ProfileCommentField;
class RichImageButton;

// The figure every member count is shown against; nothing enforces it.
inline constexpr int kLinkStoneShownLimit = 100;
// "現在人数 n人 / 上限 100人".
QString linkStoneMemberCountText(std::int64_t memberCount);

// The stone the detail shows: the client's stone with that id, else the
// one it was opened with.
LinkStoneModel linkStoneShown(const QList<LinkStoneModel>& stones, const LinkStoneModel& opened);

// One row of リンクストーン管理: the creation entry, the divider and the title
// above the stones, then a stone held (marked when it is the one set for
// chat), or the text that none is held.
struct LinkStoneManagementRow {
    enum class Kind { create, divider, title, none, stone };
    Kind kind = Kind::stone;
    LinkStoneModel stone; // a stone's row
    bool set = false;
    friend bool operator==(const LinkStoneManagementRow&, const LinkStoneManagementRow&) = default;
};

// The rows of `stones`, in their order, `selectedId` the one set.
KeyedRows<LinkStoneManagementRow> linkStoneManagementRows(const QList<LinkStoneModel>& stones,
                                                          const std::optional<QString>& selectedId);

// What リンクストーン管理 shows: its rows, the stones held among them, so
// that a change of one stone goes to the list shown and builds nothing.
struct LinkStoneManagementDialogModel {
    KeyedRows<LinkStoneManagementRow> rows;
    friend bool operator==(const LinkStoneManagementDialogModel&, const LinkStoneManagementDialogModel&) = default;
    static constexpr auto lists() { return std::tuple(&LinkStoneManagementDialogModel::rows); }
};

// What the dialog keeps while it is open: its rows as last worked out.
struct LinkStoneManagementDialogState {
    RowsMemo<std::pair<QList<LinkStoneModel>, std::optional<QString>>, LinkStoneManagementRow> rows;
};

// The model as `client` sees it now.
LinkStoneManagementDialogModel linkStoneManagementDialogModel(const GameClient& client,
                                                              const LinkStoneManagementDialogState& state);

// What リンクストーン管理 hands back.
struct LinkStoneManagementDialogActions {
    std::function<void()> create;
    std::function<void(const LinkStoneModel&)> toggle;
    std::function<void(const LinkStoneModel&)> openDetail;
};

// リンクストーン管理: the creation entry, then a card a stone held, the set one
// marked, each with its set or unset button; a tap elsewhere on a card opens
// its detail. Everything scrolls as one list, which changes in place.
class LinkStoneManagementDialog {
public:
    static constexpr int kWidth = 768;
    static constexpr int kContentWidth = 720;
    static constexpr int kMaxHeight = 576; // 80 % of the canvas

    LinkStoneManagementDialog(const KitServices& kit, CommandPressGuard& guard, LinkStoneManagementDialogModel model,
                              LinkStoneManagementDialogActions actions);

    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    KitServices m_kit;
    CommandPressGuard& m_guard;
    LinkStoneManagementDialogModel m_model;
    LinkStoneManagementDialogActions m_actions;
};

// One member row of the detail: the holder as the stone shows it, and
// whether the player may manage the stone (a right button on the others'
// rows) or is the holder.
struct LinkStoneMemberRow {
    QString stoneId;
    bool manager = false;
    LinkStoneHolderModel holder;
    SocialRowValues values;
    bool own = false;
    friend bool operator==(const LinkStoneMemberRow&, const LinkStoneMemberRow&) = default;
};
KeyedRows<LinkStoneMemberRow> linkStoneMemberRows(const LinkStoneModel& stone, const QString& ownPlayerId);

// What リンクストーン詳細 shows: the stone as the player `ownPlayerId` sees it,
// and its holders as the member list's rows.
struct LinkStoneDetailDialogModel {
    LinkStoneModel stone;
    QString ownPlayerId;
    KeyedRows<LinkStoneMemberRow> members;
    friend bool operator==(const LinkStoneDetailDialogModel&, const LinkStoneDetailDialogModel&) = default;
};

// The detail of `stone` as the player `ownPlayerId` sees it.
LinkStoneDetailDialogModel linkStoneDetailDialogModel(const LinkStoneModel& stone, const QString& ownPlayerId);

// What the detail keeps of its own: the stone it was opened with, shown
// while the client holds no stone with that id, and the member rows as last
// worked out.
struct LinkStoneDetailDialogState {
    LinkStoneModel opened;
    RowsMemo<std::tuple<QString, bool, QList<LinkStoneHolderModel>, QString>, LinkStoneMemberRow> members;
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
// stays until the stone's own description changes, and the member list
// takes the new rows, making again only the cards in view whose row changed.
class LinkStoneDetailContent final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSideBySideFrom = 820;
    static constexpr int kDiscardBesideFrom = 768;
    static constexpr int kDividerSize = 24;
    static constexpr int kHeight = 480;

    LinkStoneDetailContent(const KitServices& kit, CommandPressGuard& guard, LinkStoneDetailDialogActions actions,
                           QWidget* parent = nullptr);

    // Shows `model`.
    void setModel(const LinkStoneDetailDialogModel& model);
    // Shows `stone` as the player `ownPlayerId` sees it.
    void setStone(const LinkStoneModel& stone, const QString& ownPlayerId);
    const LinkStoneModel& stone() const { return m_stone; }
    bool isSideBySide() const { return m_sideBySide; }
    ProfileCommentField* descriptionField() const { return m_descriptionField; }
    KeyedListView* memberList() const { return m_memberList; }
    QSize sizeHint() const override { return {kSideBySideFrom, kHeight}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildDescriptionArea();
    QWidget* buildMemberCard(const LinkStoneMemberRow& row);
    void placePanes();
    void placeGeometry();

    KitServices m_kit;
    CommandPressGuard& m_guard;
    LinkStoneDetailDialogActions m_actions;
    LinkStoneModel m_stone;
    bool m_shown = false;
    std::optional<bool> m_builtAsManager;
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
    KeyedListView* m_memberList = nullptr;
    QLabel* m_noMembers = nullptr;
};

// リンクストーン詳細 framed around its content, which follows the stone in
// place (its update); the member rows go to the member list shown.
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
