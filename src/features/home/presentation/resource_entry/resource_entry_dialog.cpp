/*
 * Builds the entry dialog of a chest or collection point from the client's present state.
 * resourceEntryDialogModel first refreshes the point remembered in the opening's state, then turns
 * it into an entry, or into none after the player has moved away. ResourceEntryDialog copies that
 * entry and makes new widgets from it on each build: heading, content and buttons, put together in
 * one frame. The act button runs through the shared press guard, while the two leaving buttons
 * share one handler.
 */
#include "features/home/presentation/resource_entry/resource_entry_dialog.h"

#include "core/text/unicode_text.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/image_asset_icon.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/rich_image_button.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kItemsImage = u"assets/images/actions/items.png"_s;

// Without a key the label gets no object name.
QLabel* line(const QString& text, const QString& key = {})
{
    // Point and skill names come from the server: plain text.
    QLabel* label = sizedLabel(text, TextRole::bodySmall, ResourceEntryDialog::kTextSize);
    if (!key.isEmpty())
        label->setObjectName(key);
    return label;
}

RichImageButton::Options buttonOptions()
{
    RichImageButton::Options options;
    options.fontSize = ResourceEntryDialog::kTextSize;
    options.emphasized = true;
    return options;
}

} // namespace

// Call it again for each refresh, with the same `state`, as it both reads and updates it. Until
// `opened` is set, a sub-location that does not match still yields the point already held in the
// state.
ResourceEntryDialogModel resourceEntryDialogModel(const GameClient& client, ResourceEntryDialogState& state)
{
    const std::optional<SubLocationModel>& current = client.subLocation();
    // False as well when the client has no sub-location at all, so `current` may be dereferenced
    // wherever this holds.
    const bool same = current && current->id == state.subLocationId;
    // Moved away: nothing to show (the dialog closes itself).
    if (!same && state.opened)
        return {};
    // The point as it is now; once gone, as it was last seen.
    if (same && state.isChest() && current->chest)
        state.chest = current->chest;
    // A state that began as a chest stays one: its collection point is not refreshed, even if the
    // sub-location has one.
    if (same && !state.isChest() && current->collection)
        state.collection = current->collection;
    if (state.isChest())
        return {chestEntryModel(*state.chest, client.character(), client.isOpeningChest(), client.chestResultMessage())};
    if (state.collection)
        return {collectionEntryModel(*state.collection, client.character(), client.isCollecting(),
                                     client.collectionResultMessage())};
    // The state holds neither kind of point, so there is no entry to show.
    return {};
}

// A missing entry becomes a default one, so the build methods need no check for it. The guard is
// kept by reference and must outlive this object.
ResourceEntryDialog::ResourceEntryDialog(const KitServices& kit, CommandPressGuard& guard,
                                         ResourceEntryDialogModel model, ResourceEntryDialogActions actions)
    : m_kit(kit), m_guard(guard), m_entry(std::move(model.entry).value_or(ResourceEntryModel())),
      m_actions(std::move(actions))
{
}

// The returned widget has no parent yet; the caller owns it until it is placed in one. Rows
// without a value are left out rather than left blank, so the column closes up.
QWidget* ResourceEntryDialog::buildContent() const
{
    auto* content = new QWidget;
    content->setObjectName(u"resource-entry-content"_s);
    content->setMaximumSize(kContentWidth, kContentHeight);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* image = new ImageAssetIcon(m_entry.imageAssetPath, 160, m_kit.images);
    image->setObjectName(u"resource-entry-image-"_s + m_entry.imageAssetPath);
    image->setFixedHeight(160);
    column->addWidget(image, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    if (!m_entry.pointName.isEmpty())
        column->addWidget(line(m_entry.nameLabel + u"："_s + isolated(m_entry.pointName), u"resource-entry-name"_s));
    column->addWidget(line(m_entry.quantityLine(), u"resource-entry-quantity"_s));
    // chestEntryModel sets no difficulty; collectionEntryModel does.
    if (m_entry.difficulty)
        column->addWidget(line(u"難易度："_s + QString::number(*m_entry.difficulty), u"resource-entry-difficulty"_s));
    column->addSpacing(8);
    column->addWidget(line(m_entry.requiredLevelLine(), u"resource-entry-required-level"_s));
    column->addWidget(line(m_entry.currentLevelLine(), u"resource-entry-current-level"_s));
    if (!m_entry.toolName.isEmpty()) {
        column->addSpacing(8);
        column->addWidget(line(m_entry.toolLine(), u"resource-entry-tool"_s));
    }
    // Empty while the action can run or is running, so the error and the busy bar do not appear
    // together.
    if (const std::optional<QString> error = m_entry.errorLine()) {
        column->addSpacing(8);
        QLabel* label = line(*error, u"resource-entry-error"_s);
        // Changes a copy of the label's own palette, which keeps its other colours as they were.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, AppTheme::standard().colors.error);
        label->setPalette(palette);
        column->addWidget(label);
    }
    column->addSpacing(16);
    column->addWidget(line(m_entry.statusLine(), u"resource-entry-status"_s));
    if (m_entry.inProgress) {
        column->addSpacing(8);
        auto* progress = new QProgressBar;
        progress->setObjectName(u"resource-entry-progress"_s);
        // An equal minimum and maximum of 0 makes QProgressBar show a busy indicator instead of a
        // percentage.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedHeight(6);
        column->addWidget(progress);
    }
    return content;
}

QList<QWidget*> ResourceEntryDialog::buildActions() const
{
    QList<QWidget*> actions;
    // While the action runs the button is not built at all, so the command cannot be given again
    // from here; leaving stays possible.
    if (!m_entry.inProgress) {
        auto* execute = new RichImageButton(m_kit, kItemsImage, buttonOptions(), m_entry.actionLabel, {},
                                            u"resource-entry-execute"_s);
        // When the entry cannot be executed the guard gets an empty function, which keeps the real
        // action out of reach of this button.
        m_guard.bind(execute, m_entry.canExecute ? m_actions.execute : std::function<void()>());
        actions.append(execute);
    }
    auto* leave = new RichImageButton(m_kit, FramedDialog::kCancelImage, buttonOptions(), u"退出する"_s, {},
                                      u"resource-entry-leave"_s);
    auto* close = new DialogImageButton(m_kit, FramedDialog::kCloseImage, u"閉じる"_s);
    // The list type is spelled out because the two buttons are of different classes and need their
    // common base pointer.
    for (KitButton* button : std::initializer_list<KitButton*>{leave, close}) {
        bindLeave(button);
        actions.append(button);
    }
    return actions;
}

// The handler takes its own copy of the leave action, so it does not depend on this
// ResourceEntryDialog still existing when the button is pressed.
void ResourceEntryDialog::bindLeave(KitButton* button) const
{
    if (!m_actions.leave)
        return;
    // A live refresh may hand the action to the button already shown and
    // drop this one: the dialog to leave is the running button's.
    button->setOnPressed([leave = m_actions.leave, own = QPointer<KitButton>(button)] {
        // The QPointer turns null once its button is destroyed. With no running button either,
        // there is no dialog to name and the press does nothing.
        if (QWidget* pressed = KitButton::running() ? KitButton::running() : own.data())
            leave(pressed);
    });
}

// Content and buttons are built anew on every call, so two calls give two independent dialogs.
FramedDialog* ResourceEntryDialog::build() const
{
    FramedDialogOptions options;
    options.maxWidth = kMaxWidth;
    options.key = m_entry.key;
    return new FramedDialog(m_kit, new DialogHeading(m_kit, m_entry.title, kItemsImage, Qt::AlignVCenter),
                            buildContent(), buildActions(), options);
}

} // namespace ov
