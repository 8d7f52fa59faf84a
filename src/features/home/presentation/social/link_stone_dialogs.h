#pragma once

#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/item/record_list.h"
#include "features/game/data/social/link_stone_models.h"
#include "features/game/data/social/social_player_models.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/list_rows.h"
#include "features/home/presentation/kit/rows_memo.h"
#include "features/home/presentation/kit/scroll_into_view.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

class QLabel;
class QScrollArea;

namespace ov {

class CommandPressGuard;
class DecoratedTextField;
class FramedDialog;
class GameClient;
class ProfileCommentField;
class RichImageButton;

// The raw stones creation may use: kind "link_stone_raw", quantity above
// 0, in the bag's order.
QList<InventoryItemModel> linkStoneRawStones(const RecordList<InventoryItemModel>& bag);

// The form of "リンクストーンを作成": what is typed and the form's own error
// stay for its whole life; the raw stones are the ones it was opened with.
class LinkStoneCreationForm final : public QWidget {
    Q_OBJECT

public:
    using CreateAction = std::function<bool(const InventoryItemModel& rawStone, const QString& name,
                                            const QString& description)>;

    static constexpr int kMaxNameLength = 32;
    static constexpr int kDescriptionLines = 3;
    static constexpr int kWidth = 540;
    static constexpr int kMaxHeight = 520;

    LinkStoneCreationForm(const KitServices& kit, CommandPressGuard& guard, QList<InventoryItemModel> rawStones,
                          CreateAction create, QWidget* parent = nullptr);

    DecoratedTextField* nameField() const { return m_name; }
    ProfileCommentField* descriptionField() const { return m_description; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    // The field to keep in sight: the focused one of the two, if any.
    QWidget* focusedField() const;
    // What brings the focused field into sight, one frame after either
    // field gains or loses the focus.
    void setScroller(ScrollIntoView* scroller) { m_scroller = scroller; }

    // Press of 作成: trims, checks, then creates; true from the action closes
    // the dialog.
    void submit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setErrorText(std::optional<QString> text);
    void keepFocusedFieldInView();

    Clock& m_clock;
    QPointer<ScrollIntoView> m_scroller;
    std::unique_ptr<ScheduledCall> m_pendingScroll;

    QList<InventoryItemModel> m_rawStones;
    CreateAction m_create;
    DecoratedTextField* m_name = nullptr;
    ProfileCommentField* m_description = nullptr;
    QLabel* m_error = nullptr;
    std::optional<QString> m_errorText;
};

// The framed creation dialog around a new form, its content scrolling.
FramedDialog* buildLinkStoneCreationDialog(const KitServices& kit, CommandPressGuard& guard,
                                           QList<InventoryItemModel> rawStones, LinkStoneCreationForm::CreateAction create);

// The stones the player may hand to `playerId`: managed, not held by them.
QList<LinkStoneModel> linkStonesToGrant(const QList<LinkStoneModel>& stones, const QString& playerId);

// The stones `stones` offers to hand to `playerId`, as the grant's rows.
KeyedRows<LinkStoneModel> linkStoneGrantRows(const QList<LinkStoneModel>& stones, const QString& playerId);

// What "リンクストーンを渡す" shows: the name of the player the stones are for,
// and the stones the player may hand them, each a row of its list.
struct LinkStoneGrantDialogModel {
    QString memberName;
    KeyedRows<LinkStoneModel> stones;
    friend bool operator==(const LinkStoneGrantDialogModel&, const LinkStoneGrantDialogModel&) = default;
    static constexpr auto lists() { return std::tuple(&LinkStoneGrantDialogModel::stones); }
};

// What the grant keeps while it is open: the player it was asked for (none
// of the client's), and its rows as last worked out.
struct LinkStoneGrantDialogState {
    MemberModel member;
    RowsMemo<std::pair<QList<LinkStoneModel>, QString>, LinkStoneModel> stones;
};

// The model as `client` sees it now.
LinkStoneGrantDialogModel linkStoneGrantDialogModel(const GameClient& client, const LinkStoneGrantDialogState& state);

// What the grant hands back: the stone picked.
struct LinkStoneGrantDialogActions {
    std::function<void(const LinkStoneModel&)> grant;
};

// "リンクストーンを渡す：<name>": one row a stone (a pick closes the dialog,
// then grants), or the text that there is none. The rows are a keyed list,
// as tall as they are up to its bound.
class LinkStoneGrantDialog {
public:
    static constexpr int kWidth = 576;
    static constexpr int kMaxWidth = 624;
    static constexpr int kListMaxHeight = 420;

    LinkStoneGrantDialog(const KitServices& kit, LinkStoneGrantDialogModel model, LinkStoneGrantDialogActions actions);

    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    KitServices m_kit;
    LinkStoneGrantDialogModel m_model;
    LinkStoneGrantDialogActions m_actions;
};

} // namespace ov
