#include "core/presentation/balanced_label.h"

#include "core/presentation/painted_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <memory>
#include <optional>

namespace ov {

namespace {

// The text as a label breaks it at `width`: at word boundaries, which in
// Japanese fall between most characters.
std::unique_ptr<QTextLayout> layoutAt(const QString& text, const QFont& font, int width)
{
    QString laidOut = text;
    laidOut.replace(u'\n', QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine())
        line.setLineWidth(std::max(0, width));
    layout->endLayout();
    return layout;
}

bool isKana(QChar c)
{
    const QChar::Script script = c.script();
    return script == QChar::Script_Hiragana;
}

bool isJapanese(QChar c)
{
    const QChar::Script script = c.script();
    // The long vowel mark and the iteration marks belong to no script of
    // their own.
    return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana
           || (c.unicode() >= 0x3005 && c.unicode() <= 0x3007) || (c.unicode() >= 0x3040 && c.unicode() <= 0x30FF);
}

// Whether a break between `before` and `after` falls between phrases.
bool isPhraseBoundary(QChar before, QChar after)
{
    static const QString kMarks = QStringLiteral("、。，．！？」』）・：;,.!?)");
    if (kMarks.contains(before) || before.isSpace() || after.isSpace())
        return true;
    if (isKana(before) && !isKana(after) && !kMarks.contains(after))
        return true;
    return !isJapanese(before) && isJapanese(after);
}

// Whether every line of `layout` but the last ends between phrases.
bool breaksBetweenPhrases(const QTextLayout& layout)
{
    const QString& text = layout.text();
    for (int i = 0; i + 1 < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int end = line.textStart() + line.textLength();
        if (end <= 0 || end >= text.size())
            continue;
        if (text.at(end - 1) == QChar::LineSeparator)
            continue;
        if (!isPhraseBoundary(text.at(end - 1), text.at(end)))
            return false;
    }
    return true;
}

// The last line holds one or two characters (closing marks aside).
bool strandsItsEnd(const QTextLayout& layout)
{
    if (layout.lineCount() < 2)
        return false;
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    int counted = 0;
    for (const QChar c : QStringView(layout.text()).mid(last.textStart(), last.textLength())) {
        if (!c.isSpace() && !QStringLiteral("、。，．！？」』）").contains(c))
            ++counted;
    }
    return counted <= 2;
}

} // namespace

BalancedLabel::BalancedLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

int BalancedLabel::balancedWidth(int width) const
{
    if (width != m_askedWidth || text() != m_answeredText || font() != m_answeredFont) {
        m_askedWidth = width;
        m_answeredText = text();
        m_answeredFont = font();
        m_answer = computeBalancedWidth(width);
    }
    return m_answer;
}

int BalancedLabel::computeBalancedWidth(int width) const
{
    if (text().isEmpty() || width <= 0)
        return width;
    const std::unique_ptr<QTextLayout> plain = layoutAt(text(), font(), width);
    const int lines = plain->lineCount();
    if (lines < 2 || lines > kMostBalancedLines)
        return width;
    const auto lineCountAt = [this](int at) { return layoutAt(text(), font(), at)->lineCount(); };
    // The narrowest width with no more lines than at full width.
    int low = 1;
    int high = width;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (lineCountAt(middle) <= lines)
            high = middle;
        else
            low = middle + 1;
    }
    const int narrowest = high;
    // Between that and the full width, the narrowest whose breaks read well;
    // a step of half a character finds every place a break can move to.
    const int step = std::max(1, QFontMetrics(font()).height() / 4);
    std::optional<int> readable;
    for (int at = width; at >= narrowest; at -= step) {
        if (breaksBetweenPhrases(*layoutAt(text(), font(), at)))
            readable = at;
    }
    if (breaksBetweenPhrases(*layoutAt(text(), font(), narrowest)))
        readable = narrowest;
    if (readable)
        return *readable;
    return strandsItsEnd(*plain) ? narrowest : width;
}

void BalancedLabel::paintEvent(QPaintEvent* event)
{
    if (!wordWrap() || textFormat() == Qt::RichText) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int width = balancedWidth(box.width());
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    if (width < box.width()) {
        if (align & Qt::AlignHCenter)
            box = QRect(box.x() + (box.width() - width) / 2, box.y(), width, box.height());
        else if (align & Qt::AlignRight)
            box.setLeft(box.right() - width + 1);
        else
            box.setWidth(width);
    }
    style()->drawItemText(&painter, box, int(align) | Qt::TextWordWrap, palette(), isEnabled(), text(),
                          foregroundRole());
    const std::unique_ptr<QTextLayout> layout = layoutAt(text(), font(), box.width());
    recordWrappedParagraphs(this, paragraphsOf(*layout, layout->lineCount()));
}

} // namespace ov
