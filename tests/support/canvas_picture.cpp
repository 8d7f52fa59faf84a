/*
 * Renders widgets to images for tests and judges the result: whether a picture is flat, how far
 * two pictures differ, whether one-line texts overflow their boxes and whether wrapped Japanese
 * text leaves a stub on its last line. Both text checks walk the root and then its descendants,
 * skip what is hidden below the root, and append readable offender strings to one list, so an
 * empty list means nothing was found. What a widget recorded about its own painting is read from
 * its properties; labels, buttons and text edits are measured from their Qt state.
 */
#include "support/canvas_picture.h"

#include "core/presentation/painted_text.h"

#include <QAbstractButton>
#include <QDir>
#include <QImageWriter>
#include <QLabel>
#include <QPixmap>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QWidget>
#include <QtMath>

#include <algorithm>
#include <cstdlib>
#include <limits>

using namespace Qt::StringLiterals;

namespace ov::test {

namespace {

QString nameOf(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

bool cutByDesign(const QWidget* widget)
{
    // A widget that never set the property yields an invalid variant, which reads as false, so it
    // is checked.
    return widget->property(kTextCutByDesignProperty).toBool();
}

// Shown when `root` is: a page rendered before it is ever shown still counts.
bool shownUnder(const QWidget* widget, const QWidget* root)
{
    return widget == root || widget->isVisibleTo(root);
}

void checkLabel(const QLabel* label, QStringList& offenders)
{
    const QString text = label->text();
    // One width can't judge text that may take several lines, and rich text would be measured with
    // its tags.
    if (label->wordWrap() || text.isEmpty() || text.contains(u'\n') || label->textFormat() == Qt::RichText)
        return;
    const int needed = label->fontMetrics().horizontalAdvance(text);
    // The margin is taken from both sides, the indent from one: contents 100 px wide with margin 4
    // and indent 6 leave 100 - 8 - 6 = 86 px.
    const int room = label->contentsRect().width() - 2 * label->margin() - label->indent();
    if (needed > room)
        offenders << u"%1: \"%2\" needs %3 px, has %4"_s.arg(nameOf(label), text).arg(needed).arg(room);
}

void checkButton(const QAbstractButton* button, QStringList& offenders)
{
    const QString text = button->text();
    if (text.isEmpty() || text.contains(u'\n'))
        return;
    // A standard button lays its text out beside its icon inside its margins.
    int room = button->contentsRect().width() - 12;
    // The icon takes its width plus a 4 px gap: contents of 100 px with a 16 px icon leave 100 -
    // 12 - 16 - 4 = 68 px for the text.
    if (!button->icon().isNull())
        room -= button->iconSize().width() + 4;
    // The ampersand marks the mnemonic and takes no room of its own when drawn.
    const int needed = button->fontMetrics().horizontalAdvance(QString(text).remove(u'&'));
    if (needed > room)
        offenders << u"%1: \"%2\" needs %3 px, has %4"_s.arg(nameOf(button), text).arg(needed).arg(room);
}

// Texts a widget painted itself: each fits when its box holds what it needs,
// or when its design cuts it (ellipsis, line limit).
void checkPaintedTexts(const QWidget* widget, QStringList& offenders)
{
    for (const PaintedText& text : paintedTexts(widget)) {
        // Half a pixel of overflow is tolerated, as these widths are fractional.
        if (text.cutByDesign || text.needed <= text.room + 0.5)
            continue;
        // Rounding the need up and the room down keeps the message from showing two equal numbers:
        // 100.6 against 100.0 reads as 101 and 100.
        offenders << u"%1: \"%2\" needs %3 px, has %4"_s.arg(text.key.isEmpty() ? nameOf(widget) : text.key, text.text)
                         .arg(qCeil(text.needed))
                         .arg(qFloor(text.room));
    }
}

void check(QWidget* widget, QWidget* root, QStringList& offenders)
{
    if (!shownUnder(widget, root))
        return;
    // The widget's own report is already a list of offenders; an empty one adds nothing.
    const QVariant painted = widget->property(kPaintedTextOverflowProperty);
    if (painted.isValid())
        offenders << painted.toStringList();
    checkPaintedTexts(widget, offenders);
    // This exemption comes after the recorded texts on purpose: those carry their own cut flag, so
    // the property spares just the label and button measurements below.
    if (cutByDesign(widget))
        return;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        checkLabel(label, offenders);
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        checkButton(button, offenders);
}

bool isJapanese(QChar c)
{
    // Ideographic punctuation and full-width forms are shared between scripts or belong to others,
    // so the script alone would miss them; the two ranges add them.
    const QChar::Script script = c.script();
    return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana
           || (c.unicode() >= 0x3000 && c.unicode() <= 0x303F) || (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
}

// Marks that close a phrase: they may stand at a line's end without
// counting as a character of their own.
bool isClosingMark(QStringView grapheme)
{
    static const QString kMarks = u"。、，．！？」』）］】〕》〉…‥・：；,.!?)]}:;"_s;
    return grapheme.size() == 1 && kMarks.contains(grapheme.front());
}

qsizetype countedCharacters(const QString& line)
{
    // Counts graphemes, not UTF-16 units, so a surrogate pair or a letter with a combining mark is
    // one character. Closing marks and blanks are left out: "ます。" counts as 2.
    qsizetype count = 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    qsizetype from = 0;
    // toNextBoundary answers -1 past the end, which ends the loop; an empty line counts 0.
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary()) {
        const QStringView grapheme = QStringView(line).mid(from, at - from);
        if (!isClosingMark(grapheme) && !grapheme.trimmed().isEmpty())
            ++count;
        from = at;
    }
    return count;
}

// A label that wraps: its paragraphs as QLabel breaks them at its width.
QList<QStringList> labelParagraphs(const QLabel* label)
{
    QList<QStringList> paragraphs;
    const int width = label->contentsRect().width() - 2 * label->margin() - label->indent();
    // A line feed in the text starts a new paragraph, so each piece is laid out and judged by
    // itself.
    for (const QString& paragraph : label->text().split(u'\n')) {
        QTextLayout layout(paragraph, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        // Each line needs its width before the next is created, since the next one starts where
        // this one broke. A label narrower than its margins is given width 0, not a negative one.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(std::max(0, width));
        layout.endLayout();
        // The layout holds a single paragraph, so the first entry is taken; value(0) gives an
        // empty list if there is none, and that is never an offender.
        paragraphs.push_back(paragraphsOf(layout, layout.lineCount()).value(0));
    }
    return paragraphs;
}

QList<QStringList> documentParagraphs(const QTextDocument* document)
{
    QList<QStringList> paragraphs;
    // Each text block is a paragraph, read from the lines its own layout holds.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (const QTextLayout* layout = block.layout())
            paragraphs.append(paragraphsOf(*layout, layout->lineCount()));
    }
    return paragraphs;
}

void checkWraps(QWidget* widget, QWidget* root, QStringList& offenders)
{
    if (!shownUnder(widget, root))
        return;
    // What a widget recorded of its own breaks is how it drew them.
    QList<QStringList> paragraphs;
    // A recording wins even when it is empty: the widget is then not laid out a second time as a
    // label or text edit.
    if (widget->property(kWrappedParagraphsProperty).isValid()) {
        paragraphs = wrappedParagraphs(widget);
    } else if (const auto* label = qobject_cast<const QLabel*>(widget);
               label && label->wordWrap() && label->textFormat() != Qt::RichText && !cutByDesign(label)) {
        paragraphs = labelParagraphs(label);
    } else if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) {
        paragraphs = documentParagraphs(edit->document());
    }
    for (const QStringList& lines : paragraphs) {
        // An offender has at least two lines, so reading the last but one is within range.
        if (endsWithLoneCharacters(lines))
            offenders << u"%1: \"%2\" / \"%3\""_s.arg(nameOf(widget), lines.at(lines.size() - 2), lines.last());
    }
}

} // namespace

bool endsWithLoneCharacters(const QStringList& lines)
{
    if (lines.size() < 2)
        return false;
    const QString& last = lines.last();
    const QString& above = lines.at(lines.size() - 2);
    // The last line may hold no Japanese itself, such as a lone digit carried over from a Japanese
    // sentence, so the character before the break counts too.
    const bool japanese = std::any_of(last.cbegin(), last.cend(), isJapanese)
                          || (!above.isEmpty() && isJapanese(above.back()));
    // "画面を閉じま" over "す。" counts 6 and 1 and is an offender. With "はい" above, the count of 2 is
    // below 4 and the wrap passes, as there is too little to move down.
    return japanese && countedCharacters(last) <= 2 && countedCharacters(above) >= 4;
}

QStringList unbalancedWraps(QWidget* root)
{
    QStringList offenders;
    if (!root)
        return offenders;
    // findChildren leaves out the root itself, so it is checked first.
    checkWraps(root, root, offenders);
    for (QWidget* child : root->findChildren<QWidget*>())
        checkWraps(child, root, offenders);
    return offenders;
}

QImage grabCanvas(QWidget* canvas)
{
    // Rendering the canvas widget itself, not the window, gives canvas
    // pixels at scale 1 with every page and dialog on it.
    QPixmap pixmap(canvas->size());
    pixmap.setDevicePixelRatio(1);
    canvas->render(&pixmap);
    return pixmap.toImage();
}

QString savePagePicture(QWidget* page, const QString& name)
{
    const QString folder = qEnvironmentVariableIsSet("OV_TEST_PICTURES") ? qEnvironmentVariable("OV_TEST_PICTURES")
                                                                           : QDir::tempPath();
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        return {};
    const QString path = QDir(folder).filePath(name + u".png"_s);
    // The same pixels as at Qt's default compression in half the CPU, for a
    // file about a quarter larger: every picture test writes one.
    QImageWriter writer(path, "png");
    writer.setCompression(23);
    return writer.write(grabCanvas(page)) ? path : QString();
}

int largestChannelDifference(const QImage& a, const QImage& b, const QRect& area)
{
    // Pictures of unequal size have no matching pixels, so the answer is larger than a channel
    // difference can be (255).
    if (a.size() != b.size())
        return std::numeric_limits<int>::max();
    // Both go to one 32-bit format, so the scan lines below can be read as QRgb whatever the
    // pictures came in.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    // Clipping to the picture keeps the loops inside the scan lines. An area wholly outside it
    // compares no pixels and gives 0.
    const QRect within = area.isEmpty() ? left.rect() : area & left.rect();
    int largest = 0;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = within.left(); x <= within.right(); ++x) {
            // Alpha is not compared. Pixels (10, 20, 30) and (12, 20, 25) differ by 2, 0 and 5,
            // which makes 5.
            largest = std::max({largest, std::abs(qRed(l[x]) - qRed(r[x])), std::abs(qGreen(l[x]) - qGreen(r[x])),
                                std::abs(qBlue(l[x]) - qBlue(r[x]))});
        }
    }
    return largest;
}

QString flatPictureProblem(const QImage& picture)
{
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0)
        return u"the picture is empty"_s;
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // The first pixel stands for the whole picture: one that differs from it, in alpha too, proves
    // a second colour and ends the search.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != first)
                return {};
        }
    }
    // Eight hex digits with alpha first, padded with zeros: opaque black reads #ff000000.
    return u"the picture is one flat colour #%1"_s.arg(static_cast<qulonglong>(first), 8, 16, QChar(u'0'));
}

QStringList textsThatDoNotFit(QWidget* root)
{
    QStringList offenders;
    if (!root)
        return offenders;
    check(root, root, offenders);
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* child : children)
        check(child, root, offenders);
    return offenders;
}

} // namespace ov::test
