#include "features/home/presentation/quest/styled_text_view.h"

#include "core/presentation/canvas_view.h"
#include "core/presentation/painted_text.h"
#include "features/home/presentation/kit/fitted_line.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kEllipsis = u"\u2026"_s;

// `text` cut to its first `length` characters, the ellipsis joining the
// style of the last run kept.
StyledText cutWithEllipsis(const StyledText& text, qsizetype length)
{
    StyledText cut;
    qsizetype left = length;
    for (const StyledTextRun& run : text.runs) {
        if (left <= 0)
            break;
        cut.runs.append({run.text.left(left), run.style});
        left -= run.text.size();
    }
    if (cut.runs.isEmpty() && !text.runs.isEmpty())
        cut.runs.append({QString(), text.runs.front().style});
    if (!cut.runs.isEmpty())
        cut.runs.back().text += kEllipsis;
    return cut;
}

} // namespace

// The laid-out lines at one width: the layout they belong to and how many
// of its lines are shown.
struct StyledTextView::Shown {
    std::unique_ptr<QTextLayout> layout;
    int lineCount = 0;
    double height = 0;
    bool cut = false; // by the line limit
};

StyledTextView::StyledTextView(StyledText text, std::optional<int> maxLines, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_maxLines(maxLines && *maxLines > 0 ? maxLines : std::nullopt)
{
    if (!m_text.runs.isEmpty()) {
        const TextStyle& first = m_text.runs.front().style;
        m_basePixelSize = first.pixelSize > 0 ? first.pixelSize : 24;
        setFont(first.font());
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(m_text.text());
}

double StyledTextView::scale() const
{
    const double size = font().pixelSize() > 0 ? font().pixelSize() : font().pointSizeF();
    return size > 0 ? size / m_basePixelSize : 1;
}

std::shared_ptr<const StyledTextView::Shown> StyledTextView::shownAt(int width) const
{
    if (!(m_shown[0].second && m_shown[0].first == width)) {
        if (m_shown[1].second && m_shown[1].first == width)
            std::swap(m_shown[0], m_shown[1]);
        else
            m_shown[1] = std::exchange(m_shown[0], {width, layOut(width)});
    }
    return m_shown[0].second;
}

std::unique_ptr<StyledTextView::Shown> StyledTextView::layOut(int width) const
{
    const double factor = scale();
    auto makeLayout = [&](const StyledText& text) {
        QString plain = text.text();
        // Only line breaks mean anything in the text; it is never markup.
        plain.replace(u'\n', QChar::LineSeparator);
        auto layout = std::make_unique<QTextLayout>(plain, font());
        QList<QTextLayout::FormatRange> formats = text.formats();
        for (QTextLayout::FormatRange& range : formats) {
            QFont runFont = range.format.font();
            if (runFont.pixelSize() > 0)
                runFont.setPixelSize(std::max(1, int(std::lround(runFont.pixelSize() * factor))));
            range.format.setFont(runFont);
            if (!range.format.foreground().color().isValid() || range.format.foreground().style() == Qt::NoBrush)
                range.format.clearForeground();
        }
        layout->setFormats(formats);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->beginLayout();
        double y = 0;
        // With a limit, one line past it is all there is to know: a text the
        // server sent may be long enough to take seconds to lay out whole.
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(std::max(0, width));
            line.setPosition(QPointF(0, y));
            y += line.height();
            if (m_maxLines && layout->lineCount() > *m_maxLines)
                break;
        }
        layout->endLayout();
        return layout;
    };

    auto result = std::make_unique<Shown>();
    Shown& shown = *result;
    shown.layout = makeLayout(m_text);
    const int total = shown.layout->lineCount();
    if (m_maxLines && total > *m_maxLines) {
        shown.cut = true;
        // Cut the text so that the last line kept ends in the ellipsis.
        const QTextLine last = shown.layout->lineAt(*m_maxLines - 1);
        qsizetype length = last.textStart() + last.textLength();
        while (length >= 0) {
            auto cut = makeLayout(cutWithEllipsis(m_text, length));
            if (cut->lineCount() <= *m_maxLines) {
                shown.layout = std::move(cut);
                break;
            }
            --length;
        }
    }
    shown.lineCount = shown.layout->lineCount();
    if (m_maxLines)
        shown.lineCount = std::min(shown.lineCount, *m_maxLines);
    for (int i = 0; i < shown.lineCount; ++i)
        shown.height += shown.layout->lineAt(i).height();
    if (shown.lineCount == 0)
        shown.height = QFontMetricsF(font()).height();
    return result;
}

QStringList StyledTextView::visibleLines(int width) const
{
    const std::shared_ptr<const Shown> kept = shownAt(width);
    const Shown& shown = *kept;
    QStringList lines;
    const QString text = shown.layout->text();
    for (int i = 0; i < shown.lineCount; ++i) {
        const QTextLine line = shown.layout->lineAt(i);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    return lines;
}

int StyledTextView::heightForWidth(int width) const
{
    return int(std::ceil(shownAt(width)->height));
}

QSize StyledTextView::sizeHint() const
{
    // The widest line of the text wrapped as wide as anything can show,
    // never the whole text laid out on one line.
    const std::shared_ptr<const Shown> kept = shownAt(std::min(maximumWidth(), kCanvasWidth));
    const Shown& wide = *kept;
    double widest = 0;
    for (int i = 0; i < wide.lineCount; ++i)
        widest = std::max(widest, wide.layout->lineAt(i).naturalTextWidth());
    const int width = int(std::ceil(widest));
    return {width, heightForWidth(width)};
}

QSize StyledTextView::minimumSizeHint() const
{
    return {0, int(std::ceil(QFontMetricsF(font()).height()))};
}

void StyledTextView::paintEvent(QPaintEvent*)
{
    const QColor color = palette().color(QPalette::WindowText);
    const std::shared_ptr<const Shown> kept = shownAt(width());
    const Shown& shown = *kept;
    recordWrappedParagraphs(this, shown.cut ? QList<QStringList>() : paragraphsOf(*shown.layout, shown.lineCount));
    // Laid-out lines are drawn run by run on every paint; a log line is
    // painted again under every animation frame, so from its second paint
    // it is one picture of where its glyphs may reach.
    QRectF lines;
    for (int i = 0; i < shown.lineCount; ++i)
        lines |= shown.layout->lineAt(i).naturalTextRect();
    const QRectF glyphs = glyphPictureArea(lines, font(), QRectF(rect()));
    QPainter painter(this);
    m_picture.paint(painter, glyphs, Look{kept, color.rgba()}, [&](QPainter& target) {
        target.setPen(color);
        for (int i = 0; i < shown.lineCount; ++i)
            shown.layout->lineAt(i).draw(&target, QPointF(0, 0));
    });
}

void StyledTextView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        m_shown[0] = {};
        m_shown[1] = {};
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace ov
