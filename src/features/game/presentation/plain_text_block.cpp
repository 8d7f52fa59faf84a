#include "features/game/presentation/plain_text_block.h"

#include "core/presentation/balanced_lines.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/limited_text_layout.h"
#include "core/presentation/measured_paragraph.h"
#include "core/presentation/painted_text.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kEllipsis = u"\u2026"_s;

// The longest start of `line`, whole characters only, that fits `width`
// followed by an ellipsis.
QString withEllipsis(const QString& line, const QFontMetricsF& metrics, double width)
{
    QList<qsizetype> ends;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary())
        ends.append(at);
    // Binary search for the most characters that still fit.
    qsizetype low = 0;
    qsizetype high = ends.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(line.left(ends[middle - 1]) + kEllipsis) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return (low == 0 ? QString() : line.left(ends[low - 1])) + kEllipsis;
}

QString lineText(const QString& text, const QTextLine& line)
{
    QString part = text.mid(line.textStart(), line.textLength());
    while (!part.isEmpty() && (part.back() == QChar::LineSeparator || part.back().isSpace()))
        part.chop(1);
    return part;
}

} // namespace

PlainTextBlock::PlainTextBlock(QString text, TextStyle style, std::optional<int> maxLines,
                               std::optional<TextOverflow> overflow, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_style(std::move(style)),
      m_maxLines(maxLines && *maxLines > 0 ? maxLines : std::nullopt),
      m_overflow(overflow.value_or(TextOverflow::clip))
{
    setFont(m_style.font());
    // Most texts are too short to hold a long paragraph: not split at all.
    if (!m_maxLines && m_text.size() > kShapedWhole) {
        const QStringList paragraphs = m_text.split(u'\n');
        m_hasLong = std::any_of(paragraphs.cbegin(), paragraphs.cend(),
                                [](const QString& paragraph) { return paragraph.size() > kShapedWhole; });
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(m_text);
}

void PlainTextBlock::setColor(const QColor& color)
{
    if (m_style.color == color)
        return;
    m_style.color = color;
    update();
}

void PlainTextBlock::setLineHeight(std::optional<double> factor)
{
    m_lineHeight = factor && *factor > 0 ? factor : std::nullopt;
    updateGeometry();
    update();
}

double PlainTextBlock::lineAdvance() const
{
    const QFontMetricsF metrics(font());
    if (!m_lineHeight)
        return metrics.lineSpacing();
    const double pixels = font().pixelSize() > 0 ? font().pixelSize() : font().pointSizeF() * 96.0 / 72.0;
    return *m_lineHeight * pixels;
}

const QList<QStringList>& PlainTextBlock::balancedParagraphs(int width) const
{
    if (width != m_balancedWidth || font() != m_balancedFont) {
        m_balancedWidth = width;
        m_balancedFont = font();
        m_balanced.clear();
        m_balancedShown.clear();
        const QList<MeasuredParagraph>& measured = longParagraphs();
        qsizetype next = 0;
        for (const QStringView paragraph : QStringView(m_text).split(u'\n')) {
            m_balanced.push_back(paragraph.size() > kShapedWhole ? balancedLines(measured[next++], width)
                                                                 : balancedLines(paragraph.toString(), font(), width));
        }
    }
    return m_balanced;
}

int PlainTextBlock::balancedLineCount(int width) const
{
    // Only the width drawn at needs the lines themselves; the others a
    // layout tries are counted.
    if (!m_hasLong || (width == m_balancedWidth && font() == m_balancedFont))
        return int(balancedShownLines(width).size());
    const QList<MeasuredParagraph>& measured = longParagraphs();
    qsizetype lines = 0;
    qsizetype next = 0;
    for (const QStringView paragraph : QStringView(m_text).split(u'\n')) {
        lines += paragraph.size() > kShapedWhole ? ov::balancedLineCount(measured[next++], width)
                                                 : balancedLines(paragraph.toString(), font(), width).size();
    }
    return int(std::clamp<qsizetype>(lines, 1, std::numeric_limits<int>::max()));
}

const QList<MeasuredParagraph>& PlainTextBlock::longParagraphs() const
{
    // Measured once per font: a layout asks for many widths, and wrapping a
    // measured paragraph at each is arithmetic.
    if (!m_longMeasured || font() != m_longFont) {
        m_longMeasured = true;
        m_longFont = font();
        m_long.clear();
        for (const QStringView paragraph : QStringView(m_text).split(u'\n')) {
            if (paragraph.size() > kShapedWhole)
                m_long.append(MeasuredParagraph(paragraph.size() == m_text.size() ? m_text : paragraph.toString(), font()));
        }
    }
    return m_long;
}

std::unique_ptr<QTextLayout> PlainTextBlock::wrappedLayout(int width) const
{
    // Nothing in the text has a meaning but its line breaks. Lines past the
    // one that tells of the overflow are never shown, so none is made.
    return wrappedTextLayout(m_text, font(), width, m_maxLines);
}

QStringList PlainTextBlock::balancedShownLines(int width) const
{
    // Without a line limit the whole text shows, its lines balanced: they
    // are drawn as they were broken, with no layout made again. Kept with
    // the breaks: a long text is painted again and again while it scrolls.
    const QList<QStringList>& paragraphs = balancedParagraphs(width);
    if (!m_balancedShown.isEmpty())
        return m_balancedShown;
    QStringList& shown = m_balancedShown;
    for (const QStringList& paragraph : paragraphs) {
        for (QString line : paragraph) {
            while (!line.isEmpty() && line.back().isSpace())
                line.chop(1);
            shown.append(line);
        }
    }
    if (shown.isEmpty())
        shown.append(QString());
    return shown;
}

QStringList PlainTextBlock::visibleLines(int width) const
{
    if (!m_maxLines)
        return balancedShownLines(width);
    return shownLines(*wrappedLayout(width), width);
}

QStringList PlainTextBlock::shownLines(const QTextLayout& layout, int width) const
{
    const QString& laidOut = layout.text();
    QList<QTextLine> lines;
    for (int i = 0; i < layout.lineCount(); ++i)
        lines.append(layout.lineAt(i));

    QStringList shown;
    const qsizetype limit = m_maxLines ? std::min<qsizetype>(*m_maxLines, lines.size()) : lines.size();
    for (qsizetype i = 0; i < limit; ++i)
        shown.append(lineText(laidOut, lines[i]));
    if (limit < lines.size() && m_overflow == TextOverflow::ellipsis && limit > 0) {
        // The last line shown runs on as far as it fits, then the ellipsis;
        // the line after it fills the width unless its paragraph ends there,
        // so nothing further can fit.
        const QTextLine& last = lines[limit - 1];
        const QTextLine& next = lines[limit];
        QString rest = laidOut.mid(last.textStart(), next.textStart() + next.textLength() - last.textStart());
        const qsizetype lineBreak = rest.indexOf(QChar::LineSeparator);
        if (lineBreak >= 0)
            rest.truncate(lineBreak);
        shown.back() = withEllipsis(rest, QFontMetricsF(font()), width);
    }
    if (shown.isEmpty())
        shown.append(QString());
    return shown;
}

bool PlainTextBlock::measuresWhenShown() const
{
    return m_hasLong && !isVisible();
}

// A dialog is laid out as it is built and its text scale applied after: a
// long paragraph measured then would be measured again in the font it
// shows in, and each measuring walks the whole text. Until the block shows,
// layouts get the lines an average character would make; it asks again
// when it shows.
int PlainTextBlock::estimatedLineCount(int width) const
{
    const double average = std::max(1.0, QFontMetricsF(font()).averageCharWidth());
    const double perLine = std::max(1.0, std::floor(std::max(width, 1) / average));
    double lines = 0;
    for (const QStringView paragraph : QStringView(m_text).split(u'\n'))
        lines += std::max(1.0, std::ceil(double(paragraph.size()) / perLine));
    return int(std::min(lines, double(1 << 24)));
}

int PlainTextBlock::shownLineCount(int width) const
{
    if (measuresWhenShown())
        return estimatedLineCount(width);
    if (font() != m_countsFont) {
        m_countsFont = font();
        m_counts = {};
    }
    for (const LineCount& count : m_counts) {
        if (count.width == width && count.lines > 0)
            return count.lines;
    }
    return rememberLineCount(width, m_maxLines ? int(visibleLines(width).size()) : balancedLineCount(width));
}

int PlainTextBlock::rememberLineCount(int width, int lines) const
{
    if (font() != m_countsFont) {
        m_countsFont = font();
        m_counts = {};
    }
    // Layouts ask for a few widths over and over: keep the latest few.
    std::move_backward(m_counts.begin(), m_counts.end() - 1, m_counts.end());
    m_counts.front() = {width, lines};
    return lines;
}

int PlainTextBlock::heightForWidth(int width) const
{
    return int(std::ceil(shownLineCount(width) * lineAdvance()));
}

QSize PlainTextBlock::sizeHint() const
{
    // The widest line of the text wrapped as wide as anything can show,
    // never the whole text measured on one line: a long text would take
    // seconds, only to be wrapped anyway. Wrapped at that width the lines
    // are the same; balanced, they are as many.
    const int widest = std::min(maximumWidth(), kCanvasWidth);
    if (widest != m_hintWidest || font() != m_hintFont) {
        m_hintWidest = widest;
        m_hintFont = font();
        if (m_hasLong) {
            // A paragraph too long to shape whole fills the widest width.
            m_hintWidth = widest;
            return {m_hintWidth, heightForWidth(m_hintWidth)};
        }
        const std::unique_ptr<QTextLayout> layout = wrappedTextLayout(m_text, font(), widest, m_maxLines);
        double natural = 0;
        for (int i = 0; i < layout->lineCount(); ++i)
            natural = std::max(natural, layout->lineAt(i).naturalTextWidth());
        m_hintWidth = std::min(widest, int(std::ceil(natural)));
        int lines = std::max(1, layout->lineCount());
        if (m_maxLines)
            lines = std::min(lines, *m_maxLines);
        rememberLineCount(m_hintWidth, lines);
    }
    return {m_hintWidth, heightForWidth(m_hintWidth)};
}

QSize PlainTextBlock::minimumSizeHint() const
{
    return {0, int(std::ceil(lineAdvance()))};
}

void PlainTextBlock::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_hasLong)
        updateGeometry();
}

void PlainTextBlock::paintEvent(QPaintEvent* event)
{
    QStringList lines;
    if (m_maxLines) {
        const std::unique_ptr<QTextLayout> layout = wrappedLayout(width());
        const bool cut = layout->lineCount() > *m_maxLines;
        recordWrappedParagraphs(this, cut ? QList<QStringList>() : paragraphsOf(*layout, layout->lineCount()));
        lines = shownLines(*layout, width());
    } else {
        recordWrappedParagraphs(this, balancedParagraphs(width()));
        lines = balancedShownLines(width());
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_style.color.isValid() ? m_style.color : palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font());
    // Extra line height is shared above and below each line. Only the lines
    // in the part to paint are drawn: a long text in a scrolled list shows
    // a few of its thousands.
    const double advance = lineAdvance();
    const double top = (advance - metrics.lineSpacing()) / 2;
    const qsizetype first = std::max<qsizetype>(0, qsizetype(std::floor((event->rect().top() - top) / advance)));
    const qsizetype last = std::min<qsizetype>(lines.size() - 1,
                                               qsizetype(std::ceil((event->rect().bottom() + 1 - top) / advance)));
    for (qsizetype i = first; i <= last; ++i)
        painter.drawText(QPointF(0, top + metrics.ascent() + i * advance), lines.at(i));
}

} // namespace ov
