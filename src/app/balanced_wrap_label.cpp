/*
 * Narrows a label's text box so that its lines break at better places without adding lines.
 * Resize, font change and paint events all lead to rebalance(), which does nothing unless the
 * text, font or available width differ from those it last worked with. Otherwise balancedWidth()
 * lays the paragraphs out at ever narrower widths, scores the breaks, and the width it gives up
 * becomes left and right contents margins. The size functions take those margins out again, so a
 * parent layout sees the size of the plain label.
 */
#include "app/balanced_wrap_label.h"

#include <QEvent>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// What a break between two lines is worth to a reader.
constexpr int kAfterPunctuation = 10;
constexpr int kAtPhraseEnd = 4;
constexpr int kInsideWord = -3;
constexpr int kLoneLastLine = -30;

bool isClosingMark(QChar c)
{
    static const QString kMarks = u"。、，．！？」』）］】〕》〉…‥：；,.!?)]}:;"_s;
    return kMarks.contains(c);
}

bool isHiragana(QChar c)
{
    // The long vowel mark counts as katakana alone, so no character passes both this test and the
    // katakana one.
    return c.script() == QChar::Script_Hiragana && c != u'ー';
}

bool isKatakana(QChar c)
{
    return c.script() == QChar::Script_Katakana || c == u'ー';
}

bool isKanji(QChar c)
{
    return c.script() == QChar::Script_Han;
}

// Characters a reader counts on a line: closing marks and blanks do not.
qsizetype countedCharacters(const QString& line)
{
    qsizetype count = 0;
    // Walks grapheme clusters rather than code units, so a surrogate pair or a letter with
    // combining marks counts once. For example "です。" counts 2.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    qsizetype from = 0;
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary()) {
        const QStringView grapheme = QStringView(line).mid(from, at - from);
        if (!(grapheme.size() == 1 && isClosingMark(grapheme.front())) && !grapheme.trimmed().isEmpty())
            ++count;
        from = at;
    }
    return count;
}

// Where one paragraph breaks at one width.
struct Wrapped {
    QStringList lines;
    double widest = 0;
};

Wrapped wrap(const QString& paragraph, const QFont& font, int width)
{
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    Wrapped wrapped;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the next createLine(), since it decides where this line
        // ends and the next one starts.
        line.setLineWidth(std::max(0, width));
        // The line keeps its trailing blanks, which breakValue() looks for to recognise a break at
        // a space.
        wrapped.lines.append(paragraph.mid(line.textStart(), line.textLength()));
        wrapped.widest = std::max(wrapped.widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return wrapped;
}

// Scores the break by the characters on its two sides: "東京は" before "大きい" gives 4, "東" before "京"
// gives -3. Pairs that match no rule, such as katakana before hiragana, give 0.
int breakValue(const QString& before, const QString& after)
{
    if (before.isEmpty() || after.isEmpty())
        return 0;
    if (before.back().isSpace())
        return kAfterPunctuation;
    const QString trimmed = before.trimmed();
    if (trimmed.isEmpty())
        return 0;
    const QChar last = trimmed.back();
    const QChar next = after.front();
    if (isClosingMark(last))
        return kAfterPunctuation;
    // A particle or an inflection in kana that a word in kanji, katakana or
    // Latin letters follows: the end of a phrase.
    if (isHiragana(last) && (isKanji(next) || isKatakana(next) || next.isLetterOrNumber()) && !isHiragana(next))
        return kAtPhraseEnd;
    if ((isKatakana(last) && isKatakana(next)) || (isKanji(last) && isHiragana(next)) ||
        (isKanji(last) && isKanji(next)))
        return kInsideWord;
    return 0;
}

// Adds up the breaks: three lines broken once after a comma and once between two kanji give 10 - 3
// = 7. A short last line costs 30, as much as three breaks after punctuation earn, but only below
// a line of four or more counted characters.
int paragraphValue(const QStringList& lines)
{
    int value = 0;
    for (qsizetype i = 1; i < lines.size(); ++i)
        value += breakValue(lines.at(i - 1), lines.at(i));
    if (lines.size() >= 2 && countedCharacters(lines.last()) <= 2 && countedCharacters(lines.at(lines.size() - 2)) >= 4)
        value += kLoneLastLine;
    return value;
}

} // namespace

BalancedWrapLabel::BalancedWrapLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setWordWrap(true);
}

int BalancedWrapLabel::balancedWidth(const QString& text, const QFont& font, int available)
{
    const QStringList paragraphs = text.split(u'\n');
    QList<qsizetype> lineCounts;
    bool wraps = false;
    for (const QString& paragraph : paragraphs) {
        lineCounts.append(wrap(paragraph, font, available).lines.size());
        wraps = wraps || lineCounts.back() > 1;
    }
    // With no paragraph wrapped there is no break to choose, so the full width stands.
    if (!wraps || available <= 0)
        return available;

    // Each narrower width that changes a break is tried, from the full width
    // down to the last that still keeps every paragraph's number of lines.
    std::optional<std::pair<int, int>> best; // value, width
    for (int width = available; width > 0;) {
        int value = 0;
        double widest = 0;
        bool keeps = true;
        for (qsizetype i = 0; i < paragraphs.size() && keeps; ++i) {
            const Wrapped wrapped = wrap(paragraphs.at(i), font, width);
            keeps = wrapped.lines.size() == lineCounts.at(i);
            value += paragraphValue(wrapped.lines);
            widest = std::max(widest, wrapped.widest);
        }
        // Narrowing further does not bring the number of lines back down, so the search ends here.
        if (!keeps)
            break;
        // An unbreakable word can be wider than the box. The cap at `width` makes the next width
        // smaller all the same, so the loop ends.
        const int needed = std::min(width, int(std::ceil(widest)));
        // Equal in value, the narrower gives the more even lines.
        if (!best || value > best->first || (value == best->first && needed < best->second))
            best = std::pair(value, needed);
        // Widths from `needed` up to `width` give the same breaks and are skipped: tried at 300
        // with a widest line of 271.2, the next try is 271.
        width = needed - 1;
    }
    return best ? best->second : available;
}

QStringList BalancedWrapLabel::linesAt(const QString& paragraph, const QFont& font, int width)
{
    return wrap(paragraph, font, width).lines;
}

int BalancedWrapLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // QLabel subtracts the contents margins before wrapping, so they are added first. With 20 on
    // each side, a width of 300 is asked as 340 and wraps at 300.
    return QLabel::heightForWidth(width + margins.left() + margins.right());
}

QSize BalancedWrapLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return QLabel::sizeHint() - QSize(margins.left() + margins.right(), 0);
}

QSize BalancedWrapLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return QLabel::minimumSizeHint() - QSize(margins.left() + margins.right(), 0);
}

void BalancedWrapLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    rebalance();
}

void BalancedWrapLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        rebalance();
}

void BalancedWrapLabel::paintEvent(QPaintEvent* event)
{
    // The text may have changed since the last resize.
    rebalance();
    QLabel::paintEvent(event);
}

void BalancedWrapLabel::rebalance()
{
    // Starts from the full widget width, not the contents rectangle, so margins set by an earlier
    // run do not shrink the next one. A negative indent counts as 0.
    const int available = std::max(0, width() - 2 * margin() - std::max(0, indent()));
    if (text() == m_balancedText && font() == m_balancedFont && available == m_balancedWidth)
        return;
    // Stored before the margins change, so that a nested call returns at once.
    m_balancedText = text();
    m_balancedFont = font();
    m_balancedWidth = available;
    const int spare = wordWrap() ? available - balancedWidth(text(), font(), available) : 0;
    int left = 0;
    // An odd spare pixel goes to the right: 41 spare and centred gives 20 and 21. Other alignments
    // leave it all on the right.
    if (alignment() & Qt::AlignHCenter)
        left = spare / 2;
    else if (alignment() & Qt::AlignRight)
        left = spare;
    setContentsMargins(left, 0, spare - left, 0);
}

} // namespace ov
