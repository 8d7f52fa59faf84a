/*
 * Draws a one-line text field's frame, label and helper row around a borderless line edit that
 * does the actual editing. Committed text passes through a validator that rewrites it with
 * filtered() and may then refuse it by the text check; the setters for the character filter and
 * length send the current text through it again. Geometry comes from boxRect(), which the size
 * hint, the edit's placement and the painting share, so the three agree. Focus and text changes in
 * the edit repaint the outer widget, because the label's place and the border depend on them.
 */
#include "core/presentation/decorated_text_field.h"

#include "core/presentation/canvas_context_menu.h"
#include "core/presentation/canvas_popup.h"
#include "core/presentation/painted_text.h"
#include "core/text/unicode_text.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QValidator>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// The floating label is drawn at three quarters of its resting size; a 16 px label floats at 12
// px.
constexpr double kFloatingScale = 0.75;
constexpr int kLabelGap = 4;
constexpr int kHelperGap = 4;
constexpr char16_t kBullet = u'\u2022';

// Masks secret text with "•" whatever the application's style would use.
class BulletStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return kBullet;
        // Never shows the last typed character in the clear.
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* bulletStyle()
{
    // Widgets do not own the style set on them, so one instance is shared and the application
    // object deletes it. The QPointer then turns null, and a later call makes a new one instead of
    // returning a dangling pointer.
    static QPointer<BulletStyle> style;
    if (!style) {
        style = new BulletStyle;
        style->setParent(qApp);
    }
    return style;
}

QFont fontOf(const TextStyle& style, double scale = 1)
{
    TextStyle scaled = style;
    scaled.pixelSize = style.pixelSize * scale;
    return scaled.font();
}

} // namespace

// The edit: tells the frame about its focus and opens the canvas menu in
// place of the toolkit's own menu window.
class DecoratedTextField::Edit final : public QLineEdit {
public:
    explicit Edit(DecoratedTextField* owner) : QLineEdit(owner), m_owner(owner) {}

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        // The border and label belong to the owner, so repainting the edit alone would leave them
        // in their unfocused look.
        m_owner->update();
        Q_EMIT m_owner->focusChanged(true);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        m_owner->update();
        Q_EMIT m_owner->focusChanged(false);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // The click position is in the edit's coordinates and the menu is placed in the host's.
        // Without a host no menu opens, but the event is still accepted, so it does not travel on
        // to the parent widget.
        if (QWidget* host = popupHostOf(this))
            CanvasContextMenu::openFor(this, mapTo(host, event->pos()));
        event->accept();
    }

private:
    DecoratedTextField* m_owner;
};

// Runs on every committed change, typed, pasted, dropped or set.
class DecoratedTextField::Filter final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        // The line edit takes over the rewritten text and cursor when the result is Acceptable.
        // The check runs after filtering, so it judges what would really be stored.
        input = DecoratedTextField::filtered(input, pos, allowed, maxLength);
        return accepts && !accepts(input) ? Invalid : Acceptable;
    }

    CharacterFilter allowed;
    int maxLength = 0;
    std::function<bool(const QString&)> accepts;
};

DecoratedTextField::DecoratedTextField(InputDecorationStyle decoration, TextStyle textStyle, QWidget* parent)
    : QWidget(parent), m_decoration(std::move(decoration)), m_textStyle(std::move(textStyle)), m_edit(new Edit(this)),
      m_filter(new Filter(this))
{
    setAttribute(Qt::WA_Hover);
    // Giving the field focus puts it on the edit, so callers need not reach for the inner widget.
    setFocusProxy(m_edit);
    setCursor(Qt::IBeamCursor);
    m_edit->setFrame(false);
    m_edit->setValidator(m_filter);
    m_edit->setFont(m_textStyle.font());
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = m_edit->palette();
    // The edit lies over the fill that paintEvent() draws; an opaque base would cover it.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, m_textStyle.color);
    palette.setColor(QPalette::Highlight, m_decoration.focusedBorder);
    // Selected text on the focus colour; a see-through fill would hide it.
    palette.setColor(QPalette::HighlightedText, m_decoration.fill.alpha() > 0
                                                    ? m_decoration.fill
                                                    : AppTheme::standard().colors.onPrimary);
    m_edit->setPalette(palette);
    m_edit->setTextMargins(0, 0, 0, 0);
    connect(m_edit, &QLineEdit::returnPressed, this, &DecoratedTextField::submitted);
    // The first character typed and the last one deleted can change where the label belongs.
    connect(m_edit, &QLineEdit::textChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QObject::objectNameChanged, this,
            [this](const QString& name) { m_edit->setObjectName(name.isEmpty() ? QString() : name + u"-input"_s); });
    // The height comes from sizeHint(), so changes that affect it must call updateGeometry().
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QLineEdit* DecoratedTextField::lineEdit() const
{
    return m_edit;
}

QString DecoratedTextField::text() const
{
    return m_edit->text();
}

bool DecoratedTextField::isObscured() const
{
    return m_edit->echoMode() != QLineEdit::Normal;
}

void DecoratedTextField::setText(const QString& text)
{
    m_edit->setText(text);
}

void DecoratedTextField::setDecoration(InputDecorationStyle decoration)
{
    m_decoration = std::move(decoration);
    updateGeometry();
    // New padding or a new label can move the box while the field's own size stays the same, and
    // then no resize event would place the edit.
    layoutEdit();
    update();
}

void DecoratedTextField::setErrorText(std::optional<QString> errorText)
{
    if (m_decoration.errorText == errorText)
        return;
    // An error changes the helper row under the box but not the box itself, so the edit stays
    // where it is.
    m_decoration.errorText = std::move(errorText);
    updateGeometry();
    update();
}

void DecoratedTextField::setCharacterFilter(CharacterFilter allowed)
{
    m_filter->allowed = std::move(allowed);
    // Setting the text again sends what is already there through the new filter. It also moves the
    // cursor to the end.
    setText(text());
}

void DecoratedTextField::setMaxLength(int codePoints)
{
    m_filter->maxLength = std::max(0, codePoints);
    // With the cursor at the end after setText(), a lowered limit cuts from the end: "abcdef"
    // limited to 4 becomes "abcd".
    setText(text());
}

void DecoratedTextField::setTextCheck(std::function<bool(const QString&)> accepts)
{
    // The text already held is not checked here; the check first applies at the next change.
    m_filter->accepts = std::move(accepts);
}

void DecoratedTextField::setObscured(bool obscured)
{
    // A null style returns the edit to the application's style.
    m_edit->setStyle(obscured ? bulletStyle() : nullptr);
    m_edit->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    // Must follow the echo mode, which isObscured() reads to decide on the secret-text hints.
    applyHints();
}

void DecoratedTextField::setInputHints(Qt::InputMethodHints hints)
{
    m_hints = hints;
    applyHints();
}

void DecoratedTextField::applyHints()
{
    // The caller's hints stay untouched in m_hints, so showing the text again brings back exactly
    // those.
    Qt::InputMethodHints hints = m_hints;
    if (isObscured())
        hints |= Qt::ImhSensitiveData | Qt::ImhHiddenText | Qt::ImhNoPredictiveText;
    m_edit->setInputMethodHints(hints);
}

bool DecoratedTextField::isLabelFloating() const
{
    return m_edit->hasFocus() || !m_edit->text().isEmpty();
}

// Walks the text by code points, while the cursor and positions count UTF-16 units. A surrogate
// pair is kept or dropped whole; an unpaired surrogate is put to the filter as it is.
QString DecoratedTextField::filtered(const QString& text, int& cursor, const CharacterFilter& allowed, int maxLength)
{
    QString kept;
    kept.reserve(text.size());
    int keptCursor = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        char32_t codePoint = text.at(i).unicode();
        if (QChar::isHighSurrogate(codePoint) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            i += 2;
        } else {
            i += 1;
        }
        const bool keep = !allowed || allowed(codePoint);
        if (keep)
            kept.append(QStringView(text).mid(start, i - start));
        // Only kept characters before the old cursor count. With digits allowed, "a1b2" and the
        // cursor at 3 give "12" and the cursor at 1.
        if (keep && start < cursor)
            keptCursor += int(i - start);
    }
    cursor = keptCursor;
    if (maxLength <= 0)
        return kept;

    // Too long: what was just put in before the cursor gives way first.
    qsizetype excess = codePointCount(kept) - maxLength;
    // With a limit of 4, pasting "XY" into "abcd" after "ab" gives "abXYcd" and the cursor at 4; Y
    // and then X are removed, leaving "abcd" and the cursor at 2. Both halves of a surrogate pair
    // go together and count as one.
    while (excess > 0 && cursor > 0) {
        int width = 1;
        if (cursor >= 2 && kept.at(cursor - 1).isLowSurrogate() && kept.at(cursor - 2).isHighSurrogate())
            width = 2;
        kept.remove(cursor - width, width);
        cursor -= width;
        --excess;
    }
    // Reached when everything before the cursor is gone and the text is still too long, so the
    // rest is cut from the end.
    if (excess > 0)
        kept = leftCodePoints(kept, maxLength);
    cursor = std::min(cursor, int(kept.size()));
    return kept;
}

int DecoratedTextField::floatingLabelRoom() const
{
    if (m_decoration.labelText.isEmpty())
        return 0;
    // The floating label is centred on the box's top edge, so half its height sticks out above: a
    // 15 px label needs 8 px.
    return int(std::ceil(QFontMetricsF(labelFont(true)).height() / 2.0));
}

int DecoratedTextField::helperHeight() const
{
    // Error and counter share one row, and an empty string counts as none. The row adds to the
    // height only while one of them is shown.
    const bool shown = (m_decoration.errorText && !m_decoration.errorText->isEmpty())
                       || (m_decoration.counterText && !m_decoration.counterText->isEmpty());
    if (!shown)
        return 0;
    return kHelperGap + int(std::ceil(QFontMetricsF(fontOf(m_decoration.helper)).height()));
}

QFont DecoratedTextField::labelFont(bool floating) const
{
    return fontOf(m_decoration.label, floating ? kFloatingScale : 1);
}

QRectF DecoratedTextField::boxRect() const
{
    // The taller of the text line and the resting label sets the height, so the box does not
    // change size when the label floats. Lines of 20 and 18 px with a padding of 12 make a box 44
    // px high.
    const double lineHeight = std::max(QFontMetricsF(m_textStyle.font()).height(),
                                       QFontMetricsF(labelFont(false)).height());
    const double height = lineHeight + 2.0 * m_decoration.contentPaddingY;
    return QRectF(0, floatingLabelRoom(), width(), height);
}

QSize DecoratedTextField::sizeHint() const
{
    const QRectF box = boxRect();
    // With 8 px of label room, a 44 px box and an 18 px helper row, the hint is 70 px high.
    return QSize(240, int(std::ceil(box.bottom())) + helperHeight());
}

QSize DecoratedTextField::minimumSizeHint() const
{
    return QSize(2 * m_decoration.contentPaddingX + 40, sizeHint().height());
}

void DecoratedTextField::layoutEdit()
{
    const QRectF box = boxRect();
    const int x = m_decoration.contentPaddingX;
    const int y = int(std::round(box.top() + m_decoration.contentPaddingY));
    // A field narrower than its two paddings gets an edit of zero width, not a negative one.
    m_edit->setGeometry(x, y, std::max(0, width() - 2 * x),
                        std::max(0, int(std::round(box.height())) - 2 * m_decoration.contentPaddingY));
}

void DecoratedTextField::resizeEvent(QResizeEvent*)
{
    layoutEdit();
}

void DecoratedTextField::mousePressEvent(QMouseEvent* event)
{
    // A press on the padding around the edit focuses it too.
    m_edit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void DecoratedTextField::changeEvent(QEvent* event)
{
    // Border and label are painted fainter while the field is disabled.
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

void DecoratedTextField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const bool focused = m_edit->hasFocus();
    const bool hasError = m_decoration.errorText && !m_decoration.errorText->isEmpty();
    const bool floating = isLabelFloating();
    const QRectF box = boxRect();

    const double borderWidth = focused ? m_decoration.focusedBorderWidth : m_decoration.borderWidth;
    // An error outranks focus for the colour, while the border's width follows focus alone.
    QColor border = hasError ? m_decoration.errorColor : focused ? m_decoration.focusedBorder : m_decoration.border;
    if (!isEnabled())
        border.setAlphaF(border.alphaF() * 0.38);
    // A pen is centred on its path, so the path is moved in by half the border width to keep the
    // stroke inside the box: a 2 px border is inset by 1 px.
    const QRectF outline = box.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(outline, m_decoration.cornerRadius, m_decoration.cornerRadius);
    painter.fillPath(shape, m_decoration.fill);

    QList<PaintedText> painted;
    const double labelX = box.left() + m_decoration.contentPaddingX;
    const double labelRoom = std::max(0.0, box.width() - 2.0 * m_decoration.contentPaddingX);
    QRectF labelBox;
    if (!m_decoration.labelText.isEmpty()) {
        const QFont font = labelFont(floating);
        const QFontMetricsF metrics(font);
        const double needed = metrics.horizontalAdvance(m_decoration.labelText);
        labelBox = floating ? QRectF(labelX, box.top() - metrics.height() / 2, needed, metrics.height())
                            : QRectF(labelX, box.center().y() - metrics.height() / 2, needed, metrics.height());
        // Each entry pairs the full width of the text with the room it had.
        painted.append({objectName() + u"-label"_s, m_decoration.labelText, needed, labelRoom, false});
    }

    // The border is cut where the floating label lies on it.
    painter.save();
    if (floating && !labelBox.isEmpty()) {
        QRegion keep(rect());
        // A label from x 12 to 72 cuts the border from 8 to 76. The fill was painted before the
        // clip and stays whole beneath the label.
        keep -= labelBox.adjusted(-kLabelGap, 0, kLabelGap, 0).toAlignedRect();
        painter.setClipRegion(keep);
    }
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    // The clip has to go before the label is drawn, since it excludes the very area the label
    // occupies.
    painter.restore();

    if (!labelBox.isEmpty() && (floating || m_edit->text().isEmpty())) {
        QColor color = floating ? (hasError ? m_decoration.errorColor : m_decoration.floatingLabelColor)
                                : m_decoration.label.color;
        if (!isEnabled())
            color.setAlphaF(color.alphaF() * 0.38);
        painter.setFont(labelFont(floating));
        painter.setPen(color);
        painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter, m_decoration.labelText);
    }

    if (const int helper = helperHeight(); helper > 0) {
        const QFont font = fontOf(m_decoration.helper);
        const QFontMetricsF metrics(font);
        const QRectF line(labelX, box.bottom() + kHelperGap, labelRoom, metrics.height());
        painter.setFont(font);
        // The counter is drawn first because its width limits the error text. In a 300 px row a 40
        // px counter leaves the error 252 px, with 8 px kept between them; without a counter the
        // error gets 292 px.
        double counterWidth = 0;
        if (m_decoration.counterText && !m_decoration.counterText->isEmpty()) {
            counterWidth = metrics.horizontalAdvance(*m_decoration.counterText);
            painter.setPen(m_decoration.helper.color);
            painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, *m_decoration.counterText);
            painted.append({objectName() + u"-counter"_s, *m_decoration.counterText, counterWidth, labelRoom, false});
        }
        if (hasError) {
            const double room = std::max(0.0, labelRoom - counterWidth - kLabelGap * 2);
            painter.setPen(m_decoration.errorColor);
            painter.drawText(QRectF(line.left(), line.top(), room, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             *m_decoration.errorText);
            painted.append({objectName() + u"-error"_s, *m_decoration.errorText,
                            metrics.horizontalAdvance(*m_decoration.errorText), room, false});
        }
    }
    // Handed over once per paint, after the label, counter and error that were drawn have been
    // collected.
    recordPaintedTexts(this, painted);
}

} // namespace ov
