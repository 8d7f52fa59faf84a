/*
 * Supplies the text styles, scroll views and frame that the character dialogs share. The label and
 * text block helpers both go through one function that takes a theme style and replaces its size.
 * The two scroll views are set up by the same helper and differ only in the size they ask of the
 * layout. Widgets are returned without a parent, so the caller has to place them in a layout or a
 * frame that takes them over.
 */
#include "features/home/presentation/character/character_texts.h"

#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace ov {

TextStyle sizedTextStyle(TextRole role, double pixelSize)
{
    // A copy, so the new size does not reach the theme's own style.
    TextStyle style = AppTheme::standard().textStyle(role);
    style.pixelSize = pixelSize;
    return style;
}

QLabel* sizedLabel(const QString& text, TextRole role, double pixelSize)
{
    auto* label = new QLabel(text);
    // By default a QLabel guesses whether its text is markup; this makes it show angle brackets as
    // they are.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(sizedTextStyle(role, pixelSize).font());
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
    // Without this the layout's answer would count, and a wrapping child could make the box ask
    // for a height other than that of its fixed size.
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
        // Wrapping content has no height of its own until its width is known, so it is asked at
        // the full bound. With bounds of 680 by 520, content 300 tall gives 680 by 300, and
        // content 900 tall gives 680 by 520 and scrolls. Without content the height is 0.
        if (content)
            height = content->hasHeightForWidth() ? content->heightForWidth(m_bounds.width())
                                                  : content->sizeHint().height();
        return {m_bounds.width(), std::min(m_bounds.height(), height)};
    }

private:
    QSize m_bounds;
};

void setUpScrollView(QScrollArea* view, const QString& key, QWidget* content)
{
    view->setObjectName(key);
    // Keeps the content as wide as the viewport so that its text wraps; with the horizontal bar
    // off, anything wider could not be reached by a scroll bar.
    view->setWidgetResizable(true);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->viewport()->setAutoFillBackground(false);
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
    // The size hint is only a wish; the maximum stops a roomy layout from stretching the view past
    // its bounds.
    view->setMaximumSize(bounds);
    return view;
}

QWidget* sizedBox(QSize size, QWidget* child)
{
    return new SizedBox(size, child);
}

FramedDialog* buildClosableFrame(const KitServices& kit, const QString& key, double maxWidth,
                                 DialogHeading* heading, QWidget* content, std::function<void()> onClose)
{
    auto* close = new DialogImageButton(kit, FramedDialog::kCloseImage, QStringLiteral("閉じる"), std::move(onClose));
    close->setObjectName(key + QStringLiteral("-close"));
    FramedDialogOptions options;
    options.maxWidth = maxWidth;
    options.actionSpacing = 10;
    options.showCloseButton = true;
    // The frame does not scroll, so content that may grow tall has to bring its own scroll view.
    options.scrollable = false;
    options.key = key;
    return new FramedDialog(kit, heading, content, {close}, options);
}

} // namespace ov
