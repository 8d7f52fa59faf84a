#include "features/home/presentation/kit/dialog_support.h"

#include "core/presentation/balanced_label.h"
#include "core/presentation/list_scrolling.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/rich_image_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace ov {

TextStyle sizedTextStyle(TextRole role, double pixelSize)
{
    TextStyle style = AppTheme::standard().textStyle(role);
    style.pixelSize = pixelSize;
    return style;
}

QLabel* sizedLabel(const QString& text, TextRole role, double pixelSize)
{
    // In the palette's text colour, as the surrounding dialog sets it.
    TextStyle style = sizedTextStyle(role, pixelSize);
    style.color = QColor();
    return styledLabel(text, style, {}, true);
}

QLabel* styledLabel(const QString& text, const TextStyle& style, const QString& key, bool wrap)
{
    QLabel* label = wrap ? new BalancedLabel(text) : new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setFont(style.font());
    if (style.color.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, style.color);
        label->setPalette(palette);
    }
    label->setObjectName(key);
    return label;
}

PlainTextBlock* sizedTextBlock(const QString& text, TextRole role, double pixelSize)
{
    return new PlainTextBlock(text, sizedTextStyle(role, pixelSize));
}

namespace {

class SizedBox final : public QWidget {
public:
    SizedBox(QSize size, QWidget* child) : m_size(size)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
    }
    QSize sizeHint() const override { return m_size; }
    bool hasHeightForWidth() const override { return false; }

private:
    QSize m_size;
};

class BoundedScrollView final : public QScrollArea {
public:
    explicit BoundedScrollView(QSize bounds) : m_bounds(bounds) {}
    QSize sizeHint() const override
    {
        const QWidget* content = widget();
        int height = 0;
        if (content)
            height = content->hasHeightForWidth() ? content->heightForWidth(m_bounds.width())
                                                  : content->sizeHint().height();
        return {m_bounds.width(), std::min(m_bounds.height(), height)};
    }

protected:
    // Content that grows (an error line shown) grows the view up to its
    // bound instead of pushing its last row below the fold.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    QSize m_bounds;
};

void setUpScrollView(QScrollArea* view, const QString& key, QWidget* content)
{
    // Its toolkit scroll bar takes the wheel and a drag; the list takes the
    // rest.
    enableListScrolling(view);
    view->setObjectName(key);
    view->setWidgetResizable(true);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->viewport()->setAutoFillBackground(false);
    // A scroll view is no control: a press on a button in it leaves the
    // keyboard with the dialog (which pages the list) rather than in an
    // unseen frame, and Tab goes from control to control. Keys its controls
    // do not take still reach it and page it.
    view->setFocusPolicy(Qt::NoFocus);
    view->setWidget(content);
    // setWidget paints the content in the window colour; the dialog's own
    // surface belongs behind it.
    content->setAutoFillBackground(false);
}

} // namespace

QScrollArea* verticalScrollView(const QString& key, QWidget* content)
{
    auto* view = new QScrollArea;
    setUpScrollView(view, key, content);
    return view;
}

QScrollArea* boundedScrollView(const QString& key, QWidget* content, QSize bounds)
{
    auto* view = new BoundedScrollView(bounds);
    setUpScrollView(view, key, content);
    view->setMaximumSize(bounds);
    return view;
}

QWidget* sizedBox(QSize size, QWidget* child)
{
    return new SizedBox(size, child);
}

QVBoxLayout* columnLayout(QWidget* owner, int spacing, int inset)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(spacing);
    return layout;
}

QWidget* buildDetailRow(const QString& label, const QString& value, const DetailRowOptions& options)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, options.verticalPadding, 0, options.verticalPadding);
    layout->setSpacing(0);
    PlainTextBlock* labelText = sizedTextBlock(label, TextRole::bodySmall, options.fontSize);
    PlainTextBlock* valueText = sizedTextBlock(value, TextRole::bodySmall, options.fontSize);
    for (PlainTextBlock* text : {labelText, valueText})
        text->setLineHeight(options.lineHeight);
    // The label's column keeps a gap at its right: a label as long as the
    // column ("最大修繕回数") wraps instead of running into its value.
    constexpr int kLabelGap = 8;
    labelText->setFixedWidth(std::max(0, options.labelWidth - kLabelGap));
    valueText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->setObjectName(QStringLiteral("detail-row-") + label);
    labelText->setObjectName(QStringLiteral("detail-label"));
    valueText->setObjectName(QStringLiteral("detail-value"));
    layout->addWidget(labelText, 0, Qt::AlignTop);
    layout->addSpacing(std::min(kLabelGap, options.labelWidth));
    layout->addWidget(valueText, 1, Qt::AlignTop);
    return row;
}

KitButton* closesOwnDialog(KitButton* button, const QVariant& result, std::function<void()> then)
{
    // A live refresh may hand this action to the button already shown and
    // delete this one: the dialog to close is the running button's.
    const QPointer<KitButton> own(button);
    button->setOnPressed([own, result, then = std::move(then)] {
        KitButton* pressed = KitButton::running() ? KitButton::running() : own.data();
        if (!pressed)
            return;
        closeGameDialog(pressed, result);
        if (then)
            then();
    });
    return button;
}

DialogImageButton* dialogCloseButton(const KitServices& kit, const QVariant& result, const QString& assetPath,
                                     const QString& label)
{
    auto* button = new DialogImageButton(kit, assetPath.isEmpty() ? FramedDialog::kCloseImage : assetPath,
                                         label.isEmpty() ? QStringLiteral("閉じる") : label);
    closesOwnDialog(button, result);
    return button;
}

FramedDialog* buildClosableFrame(const KitServices& kit, const QString& key, double maxWidth,
                                 DialogHeading* heading, QWidget* content, std::function<void()> onClose)
{
    DialogImageButton* close = dialogCloseButton(kit);
    if (onClose)
        closesOwnDialog(close, {}, std::move(onClose));
    close->setObjectName(key + QStringLiteral("-close"));
    FramedDialogOptions options;
    options.maxWidth = maxWidth;
    options.key = key;
    return new FramedDialog(kit, heading, content, {close}, options);
}

FramedDialog* buildConfirmationDialog(const KitServices& kit, const ConfirmationOptions& options)
{
    DialogImageButton* cancel = dialogCloseButton(kit, false, FramedDialog::kCancelImage, options.cancelLabel);
    cancel->setObjectName(options.cancelKey);
    RichImageButton::Options look;
    look.emphasized = true;
    auto* confirm = new RichImageButton(kit, options.iconAssetPath, look, options.confirmLabel, {}, options.confirmKey);
    closesOwnDialog(confirm, true);

    FramedDialogOptions frame;
    frame.maxWidth = options.maxWidth;
    frame.actionSpacing = options.actionSpacing;
    frame.scrollable = true;
    frame.key = options.key;
    return new FramedDialog(kit, new DialogHeading(kit, options.title, options.iconAssetPath),
                            styledLabel(options.body, AppTheme::standard().textStyle(TextRole::bodyMedium), {}, true),
                            {cancel, confirm}, frame);
}

} // namespace ov
