#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace ov::test {

// The canvas as drawn, at its own 1280x720 whatever the window's size.
QImage grabCanvas(QWidget* canvas);

// Saves the picture of `page` (a canvas, or any widget at its own size) as
// `name`.png in the folder named by the environment variable OV_TEST_PICTURES
// (build/screenshots for registered tests; the system's temporary folder when
// unset) and answers the file's path, empty when it could not be written.
QString savePagePicture(QWidget* page, const QString& name);

// Empty when `picture` holds more than one colour; otherwise what is wrong
// with it (a page that painted nothing, or one flat fill).
QString flatPictureProblem(const QImage& picture);

// The largest difference of one colour channel between two pictures of one
// size, within `area` (the whole pictures when empty); pictures of two sizes
// differ by more than any colour (INT_MAX).
int largestChannelDifference(const QImage& a, const QImage& b, const QRect& area = QRect());

// A widget that paints its own one-line texts tells the check below how they
// fit by setting this dynamic property to the texts that did not fit, each as
// "key: text" (an empty list when all fit). A text cut by design (an ellipsis,
// a line limit, a shrink to fit) counts as fitting.
inline constexpr const char* kPaintedTextOverflowProperty = "ovPaintedTextOverflow";

// A label or button whose one-line text is cut by design (it elides or shrinks)
// carries this dynamic property set to true, so the check leaves it alone.
inline constexpr const char* kTextCutByDesignProperty = "ovTextCutByDesign";

// The visible one-line texts under `root` (itself included) that are wider
// than their box: labels without word wrap, button texts, what widgets
// report through kPaintedTextOverflowProperty, and the texts widgets record
// as painted (ov::recordPaintedTexts) that neither fit nor are cut by design. Each entry names the widget by
// its objectName (or class) and quotes the text.
QStringList textsThatDoNotFit(QWidget* root);

// Wrapped Japanese texts under `root` whose last line is left with one or
// two characters (closing punctuation not counted) while the line above has
// four or more to give: "…を送信しま" / "す". Judged for labels that wrap,
// text edits, and what widgets record as wrapped
// (ov::recordWrappedParagraphs); each entry names the widget and quotes the
// two lines.
QStringList unbalancedWraps(QWidget* root);

// The lines of one wrapped paragraph, judged as above.
bool endsWithLoneCharacters(const QStringList& lines);

} // namespace ov::test

// Fails the running test when `picture` is one flat colour.
#define OV_VERIFY_PAINTED(picture)                                                                   \
    do {                                                                                             \
        const QString ovProblem_ = ::ov::test::flatPictureProblem(picture);                          \
        QVERIFY2(ovProblem_.isEmpty(), qPrintable(ovProblem_));                                      \
    } while (false)

// Fails the running test when a one-line text under `root` overflows its box.
#define OV_VERIFY_TEXTS_FIT(root)                                                                    \
    do {                                                                                             \
        const QStringList ovOffenders_ = ::ov::test::textsThatDoNotFit(root);                        \
        QVERIFY2(ovOffenders_.isEmpty(), qPrintable(ovOffenders_.join(u"\n"_qs)));                   \
    } while (false)

// Fails the running test when a wrapped Japanese text under `root` leaves
// one or two characters alone on its last line.
#define OV_VERIFY_WRAPS_BALANCED(root)                                                               \
    do {                                                                                             \
        const QStringList ovOffenders_ = ::ov::test::unbalancedWraps(root);                          \
        QVERIFY2(ovOffenders_.isEmpty(), qPrintable(ovOffenders_.join(u"\n"_qs)));                   \
    } while (false)
