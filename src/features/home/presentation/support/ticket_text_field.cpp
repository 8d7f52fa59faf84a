/*
 * Builds a ticket form's input around either a QLineEdit or a QPlainTextEdit, chosen once in the
 * constructor by Options::lines. Typed, pasted and programmatically set text all end in the edit's
 * textChanged signal, whose handler first cuts the text to the limit, then refreshes the counter
 * and, for several lines, the height. The outlined box is no widget of its own: paintEvent draws
 * it around the edit's geometry, in a colour taken from the edit's focus and the message held by
 * setMessage.
 */
#include "features/home/presentation/support/ticket_text_field.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/decorated_text_field.h"
#include "core/text/unicode_text.h"
#include "features/home/presentation/kit/dialog_support.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Used twice: as layout margins that leave room around the edit, and in boxRect, which grows the
// edit's geometry by the same amounts. The two must agree or the outline leaves the space kept for
// it.
constexpr int kBoxPaddingX = 12;
constexpr int kBoxPaddingY = 8;
constexpr double kHelperSize = 18;

// Plain text format keeps a message with markup characters from being rendered as rich text.
QLabel* helperLabel(const QString& key, const QColor& color)
{
    auto* label = new QLabel;
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setFont(sizedTextStyle(TextRole::bodySmall, kHelperSize).font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

// The label reads m_options rather than the moved-from parameter, which works because m_options is
// declared before m_label and so is initialized first.
TicketTextField::TicketTextField(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_label(sizedLabel(m_options.label, TextRole::bodySmall,
                                                                         m_options.labelSize))
{
    const ColorScheme& colors = AppTheme::standard().colors;
    setObjectName(m_options.key);
    m_label->setObjectName(m_options.key + u"-label"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_label);

    auto* box = new QHBoxLayout;
    box->setContentsMargins(kBoxPaddingX, kBoxPaddingY, kBoxPaddingX, kBoxPaddingY);
    const QFont textFont = sizedTextStyle(TextRole::bodyMedium, m_options.textSize).font();
    if (m_options.lines <= 1) {
        m_line = new QLineEdit;
        m_line->setFrame(false);
        m_line->setFont(textFont);
        m_line->setAttribute(Qt::WA_MacShowFocusRect, false);
        // The outlined box is the field's look, as for the multi-line edit.
        QPalette palette = m_line->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        m_line->setPalette(palette);
        // The limit comes first so that the counter counts the text that was kept. The setText
        // inside enforceLimit emits textChanged again; m_limiting makes that nested pass skip the
        // cutting.
        connect(m_line, &QLineEdit::textChanged, this, [this] {
            enforceLimit();
            updateCounter();
        });
        box->addWidget(m_line);
    } else {
        m_plain = new QPlainTextEdit;
        m_plain->setFrameShape(QFrame::NoFrame);
        m_plain->setFont(textFont);
        // Tab moves on to the next widget of the form instead of inserting a tab character.
        m_plain->setTabChangesFocus(true);
        m_plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_plain->viewport()->setAutoFillBackground(false);
        m_plain->setAutoFillBackground(false);
        // Without a document margin, the height fitHeight computes from whole lines holds those
        // lines.
        m_plain->document()->setDocumentMargin(0);
        connect(m_plain, &QPlainTextEdit::textChanged, this, [this] {
            enforceLimit();
            updateCounter();
            fitHeight();
        });
        box->addWidget(m_plain);
    }
    // editor() needs one of the two edits to exist, so this comes after the branch.
    editor()->setObjectName(m_options.key + u"-input"_s);
    editor()->installEventFilter(this);
    column->addLayout(box);

    auto* helpers = new QHBoxLayout;
    helpers->setContentsMargins(kBoxPaddingX, 0, kBoxPaddingX, 0);
    m_message = helperLabel(m_options.key + u"-message"_s, colors.error);
    m_message->setWordWrap(true);
    m_message->hide();
    helpers->addWidget(m_message, 1);
    helpers->addStretch(0);
    // Without a limit m_counter stays null, which updateCounter takes as nothing to do.
    if (m_options.maxLength > 0) {
        m_counter = helperLabel(m_options.key + u"-counter"_s, colors.onSurfaceVariant);
        m_counter->setAlignment(Qt::AlignRight | Qt::AlignTop);
        helpers->addWidget(m_counter, 0, Qt::AlignRight | Qt::AlignTop);
    }
    column->addLayout(helpers);
    // No textChanged has fired yet, so the empty field gets its first count and height here.
    updateCounter();
    fitHeight();
}

QWidget* TicketTextField::editor() const
{
    return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_plain);
}

QString TicketTextField::text() const
{
    return m_line ? m_line->text() : m_plain->toPlainText();
}

// Setting the text emits textChanged, so the limit holds here too. setPlainText leaves the cursor
// at the start, hence the move to the end for the multi-line edit.
void TicketTextField::setText(const QString& text)
{
    if (m_line) {
        m_line->setText(text);
    } else {
        m_plain->setPlainText(text);
        m_plain->moveCursor(QTextCursor::End);
    }
}

// Presence, not content, decides: an empty string still counts as a message and turns the border
// to the error colour, while nullopt hides the label and restores the normal border.
void TicketTextField::setMessage(std::optional<QString> message)
{
    m_messageText = std::move(message);
    m_message->setText(m_messageText.value_or(QString()));
    m_message->setVisible(m_messageText.has_value());
    update();
}

void TicketTextField::enforceLimit()
{
    // The text holds only committed characters: an input method's
    // composition counts once it is committed.
    const QString current = text();
    // Code points are compared, not QString's UTF-16 units: an emoji outside the basic plane has
    // size 2 but counts once.
    if (m_limiting || m_options.maxLength <= 0 || codePointCount(current) <= m_options.maxLength)
        return;
    m_limiting = true;
    if (m_line) {
        int position = m_line->cursorPosition();
        const QString kept = DecoratedTextField::filtered(current, position, {}, m_options.maxLength);
        m_line->setText(kept);
        // The cursor position is in UTF-16 units and may lie past the end of the shortened text,
        // so it is clamped to the new size.
        m_line->setCursorPosition(std::clamp(position, 0, int(kept.size())));
    } else {
        QTextCursor cursor = m_plain->textCursor();
        int position = cursor.position();
        const QString kept = DecoratedTextField::filtered(current, position, {}, m_options.maxLength);
        m_plain->setPlainText(kept);
        cursor = m_plain->textCursor();
        cursor.setPosition(std::clamp(position, 0, int(kept.size())));
        m_plain->setTextCursor(cursor);
    }
    m_limiting = false;
}

void TicketTextField::updateCounter()
{
    if (!m_counter)
        return;
    const QString limit = QString::number(m_options.maxLength);
    m_counter->setText(QString::number(codePointCount(text())) + u" / "_s + limit);
    // Room for the widest count, so the line never shifts as it grows.
    m_counter->setMinimumWidth(QFontMetrics(m_counter->font()).horizontalAdvance(limit + u" / "_s + limit) + 4);
}

void TicketTextField::fitHeight()
{
    if (!m_plain)
        return;
    const int lineSpacing = QFontMetrics(m_plain->font()).lineSpacing();
    const int most = std::max(m_options.lines, m_options.maxLines);
    int lines = m_options.lines;
    if (most > m_options.lines) {
        // Wrapped lines, as the edit lays them out at its width now.
        const int shown = int(m_plain->document()->documentLayout()->documentSize().height());
        lines = std::clamp(shown, m_options.lines, most);
    }
    m_plain->setFixedHeight(lines * lineSpacing + 4);
}

// In this widget's coordinates: an edit at (12, 38) sized 300 by 30 gives a box at (0, 30) sized
// 324 by 46.
QRect TicketTextField::boxRect() const
{
    const QWidget* edit = editor();
    return edit->geometry().adjusted(-kBoxPaddingX, -kBoxPaddingY, kBoxPaddingX, kBoxPaddingY);
}

// The outline belongs to this widget, not to the edit, so a focus change in the edit has to
// request a repaint here. Events are watched and passed on, not consumed.
bool TicketTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor()) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            update();
        else if (event->type() == QEvent::Resize)
            fitHeight();
    }
    return QWidget::eventFilter(watched, event);
}

void TicketTextField::paintEvent(QPaintEvent*)
{
    const ColorScheme& colors = AppTheme::standard().colors;
    const bool focused = editor()->hasFocus();
    // A message outranks focus for the colour, but a focused field with an error still gets the
    // thicker line.
    QColor border = m_messageText ? colors.error : focused ? colors.primary : colors.outline;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, focused ? 2 : 1));
    painter.setBrush(Qt::NoBrush);
    // A 2 wide pen reaches 1 to either side of its path, so the inset of 1 keeps the stroke inside
    // the box.
    painter.drawRoundedRect(QRectF(boxRect()).adjusted(1, 1, -1, -1), 6, 6);
}

} // namespace ov
