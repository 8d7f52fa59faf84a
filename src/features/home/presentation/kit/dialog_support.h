#pragma once

// The dialog kit of the home screen: what every game dialog is built from.
// A new dialog copies the skills dialog (character/skills_dialog.cpp): a
// plain-data model, a builder from it, the kit's frame and pieces, buttons
// that close their own dialog, and a live refresh that keeps the player's
// place.
//
// - Opening and closing: HomeFeatureHost::showGameDialog and
//   showLiveGameDialog (dialogs of the page, closed when it goes; a live one
//   follows its model, live_dialogs.h), popGameDialog and
//   removeGameDialogRoute (game_dialog.h).
// - The frame and its parts: FramedDialog (framed_dialog.h; refreshContent
//   swaps a live dialog's content keeping the view state of view_state.h),
//   DialogHeading, FramedSurface, the selection dialog (selection_dialog.h),
//   the tab bar (dialog_tab_bar.h), list cards and the two-column list
//   (list_cards.h, two_column_list.h), CollapsibleTile, MessageWindow,
//   CompactStatusMeter, the buttons (dialog_image_button.h,
//   rich_image_button.h, action_image_button.h).
// - This file: text and box routines, scroll views, detail rows, the
//   closable frame, buttons that close their own dialog, and the yes/no
//   confirmation.
// - DialogForm (dialog_form.h): labelled fields with their messages, a
//   failure line and a busy state, with buildFormDialog and submitForm.
// - CommandPressGuard (command_press_guard.h): one-shot command buttons
//   send once; OpeningGuard (opening_guard.h): an opener that fetches first
//   opens one dialog.
// - InputBlock (../input_block.h) and UnreadBadge (../unread_badge.h).

#include "core/presentation/app_theme.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QSize>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace ov {

class DialogHeading;
class DialogImageButton;
class FramedDialog;
class KitButton;
class PlainTextBlock;

// A theme text style at its own size.
TextStyle sizedTextStyle(TextRole role, double pixelSize);
// Our own fixed wording: plain text that wraps.
QLabel* sizedLabel(const QString& text, TextRole role, double pixelSize);
// Our own wording in `style` (its colour too), keyed `key`, wrapping with
// balanced lines (BalancedLabel) when `wrap`.
QLabel* styledLabel(const QString& text, const TextStyle& style, const QString& key = {}, bool wrap = false);
// Text from the server: never markup, wraps, and the box grows with it.
PlainTextBlock* sizedTextBlock(const QString& text, TextRole role, double pixelSize);

// `content` in a frameless, transparent view that scrolls vertically only,
// keyed `key`, every way a desktop list does (list_scrolling.h).
QScrollArea* verticalScrollView(const QString& key, QWidget* content);
// The same, asking to be `bounds` wide and as tall as its content needs at
// that width, up to `bounds`' height.
QScrollArea* boundedScrollView(const QString& key, QWidget* content, QSize bounds);
// A box that asks for `size` whatever it holds, its child filling it.
QWidget* sizedBox(QSize size, QWidget* child);
// A column laid out in `owner`: its children `spacing` apart, `inset` from
// its edges.
QVBoxLayout* columnLayout(QWidget* owner, int spacing = 0, int inset = 0);

struct DetailRowOptions {
    double fontSize = 20;
    int labelWidth = 130;
    std::optional<double> lineHeight;
    int verticalPadding = 3;

    // The larger rows of the status dialog's overview.
    static DetailRowOptions large() { return {24, 180, 1.35, 6}; }
};

// One label and value pair of a detail list, kept as text so that a dialog
// can show what it was opened with.
struct DetailRowText {
    QString label;
    QString value;
    friend bool operator==(const DetailRowText&, const DetailRowText&) = default;
};

// The label in a box `labelWidth` wide, the value in the rest of the width,
// wrapping; both aligned to the top, padded above and below.
QWidget* buildDetailRow(const QString& label, const QString& value, const DetailRowOptions& options = {});

// Makes `button` close the dialog it stands in with `result` (none when
// invalid), then run `then`. The button owns the action, so it reaches its
// dialog through itself: nothing outlives what it calls.
KitButton* closesOwnDialog(KitButton* button, const QVariant& result = {}, std::function<void()> then = {});
// The picture button that closes its own dialog with `result`: "閉じる"
// with the close picture unless told otherwise (the frame lifts close and
// cancel pictures into its corner).
DialogImageButton* dialogCloseButton(const KitServices& kit, const QVariant& result = {},
                                     const QString& assetPath = {}, const QString& label = {});

// A frame whose one action is the 閉じる in its corner, keyed `key` +
// "-close": not scrolling, 10 above the actions. The button closes the
// dialog, then runs `onClose` when one is given.
FramedDialog* buildClosableFrame(const KitServices& kit, const QString& key, double maxWidth,
                                 DialogHeading* heading, QWidget* content, std::function<void()> onClose = {});

// A question the player answers yes or no.
struct ConfirmationOptions {
    QString title;
    QString body;
    QString iconAssetPath;
    QString confirmLabel;
    QString cancelLabel = QStringLiteral("キャンセル");
    QString key;        // the dialog's
    QString confirmKey; // the confirm button's
    QString cancelKey;  // the cancel button's
    std::optional<double> maxWidth; // the frame's default when none
    double actionSpacing = 10;
};

// The yes/no dialog: the cancel picture (lifted to the corner) closes it
// with false, the emphasized confirm button with true, the corner's own
// close without a value.
FramedDialog* buildConfirmationDialog(const KitServices& kit, const ConfirmationOptions& options);

} // namespace ov
