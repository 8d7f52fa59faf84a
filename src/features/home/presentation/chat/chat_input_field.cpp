/*
 * Keeps three copies of the text in step: the editor's, the last accepted value and the
 * controller's. An edit arrives through textChanged, is formatted against the last accepted value,
 * put back into the editor if the formatter changed it, and handed to the controller. Text changed
 * on the controller's side comes in through syncFromController. Writes to the editor go through
 * apply, whose flag keeps the resulting signals from being taken for new edits.
 */
#include "features/home/presentation/chat/chat_input_field.h"

#include "core/presentation/app_theme.h"
#include "features/home/presentation/text_editing_controller.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kInsetLeft = 4;
constexpr int kInsetTop = 8;
constexpr int kInsetRight = 12;
constexpr int kInsetBottom = 8;

} // namespace

ChatInputField::ChatInputField(TextEditingController& controller, QWidget* parent)
    : QPlainTextEdit(parent), m_controller(controller)
{
    setObjectName(u"chat-input"_s);
    QFont font(chatFontFamily());
    font.setPixelSize(int(kFontSize));
    font.setWeight(QFont::Light);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    setFont(font);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    // Each padding is one pixel short of its inset because the border takes that pixel: 7 + 1
    // makes the top inset of 8. The order is top, right, bottom, left.
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: #171A1F; color: white; border: 1px solid black;"
                                 " border-radius: 4px; padding: %1px %2px %3px %4px; }")
                      .arg(kInsetTop - 1)
                      .arg(kInsetRight - 1)
                      .arg(kInsetBottom - 1)
                      .arg(kInsetLeft - 1));
    QPalette colors = palette();
    colors.setColor(QPalette::PlaceholderText, Qt::white);
    colors.setColor(QPalette::Text, Qt::white);
    setPalette(colors);
    // With no document margin the insets alone surround the text, as heightForLines assumes.
    document()->setDocumentMargin(0);
    // Done before the signals are connected, so the controller's text is not formatted as if it
    // had been typed.
    syncFromController();
    connect(this, &QPlainTextEdit::textChanged, this, &ChatInputField::onTextChanged);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        // While apply runs, replacing the text moves the cursor about; those steps must not reach
        // the controller.
        if (!m_applying)
            m_controller.cursorPosition = textCursor().position();
    });
}

void ChatInputField::setHint(const QString& hint)
{
    if (placeholderText() != hint)
        setPlaceholderText(hint);
}

void ChatInputField::syncFromController()
{
    // Only the text is compared, so a cursor moved in the controller alone is not taken up.
    if (toPlainText() == m_controller.text && m_value.text == m_controller.text)
        return;
    ChatEditValue value;
    value.text = m_controller.text;
    // The stored position may lie beyond a text that has since become shorter.
    value.selectionBase = value.selectionExtent = std::clamp(m_controller.cursorPosition, 0, int(value.text.size()));
    apply(value);
}

ChatEditValue ChatInputField::currentValue() const
{
    const QTextCursor cursor = textCursor();
    ChatEditValue value;
    value.text = toPlainText();
    value.selectionBase = cursor.anchor();
    value.selectionExtent = cursor.position();
    return value;
}

void ChatInputField::onTextChanged()
{
    if (m_applying)
        return;
    const ChatEditValue edited = currentValue();
    if (edited.text == m_value.text)
        return; // an input method's pre-edit: not part of the text
    const ChatEditValue kept = ChatInputFormatter().format(m_value, edited);
    // The editor is rewritten only when the formatter changed something, since setPlainText resets
    // the undo history.
    if (kept.text != edited.text || kept.selectionExtent != edited.selectionExtent
        || kept.selectionBase != edited.selectionBase)
        apply(kept);
    else
        m_value = kept;
    m_controller.text = m_value.text;
    m_controller.cursorPosition = m_value.selectionExtent;
    updateHeight();
}

void ChatInputField::apply(const ChatEditValue& value)
{
    m_applying = true;
    if (toPlainText() != value.text)
        setPlainText(value.text);
    QTextCursor cursor = textCursor();
    const int length = int(value.text.size());
    // The anchor is set first and the moving end second, so a selection made backwards keeps its
    // direction.
    cursor.setPosition(std::clamp(value.selectionBase, 0, length));
    cursor.setPosition(std::clamp(value.selectionExtent, 0, length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    m_value = value;
    m_value.composingStart = m_value.composingEnd = -1;
    m_applying = false;
    m_controller.text = m_value.text;
    m_controller.cursorPosition = m_value.selectionExtent;
    updateHeight();
}

void ChatInputField::keyPressEvent(QKeyEvent* event)
{
    // Enter is consumed even when no submit action is set, so it never adds a line by itself. The
    // break from Shift+Enter goes in as an ordinary edit and passes the formatter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ShiftModifier) {
            insertPlainText(u"\n"_s);
        } else if (m_onSubmit) {
            m_onSubmit();
        }
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool ChatInputField::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

void ChatInputField::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    const QString text = cleanPastedChatText(source->text());
    if (!text.isEmpty())
        insertPlainText(text);
}

int ChatInputField::heightForLines(int lines) const
{
    const double line = QFontMetricsF(font()).lineSpacing();
    return int(std::ceil(kInsetTop + kInsetBottom + line * lines));
}

void ChatInputField::updateHeight()
{
    // Counts line breaks, not wrapped lines: one long wrapped line keeps the height of one, and
    // three lines get the height of two.
    const int lines = std::clamp(int(m_value.text.count(u'\n')) + 1, 1, 2);
    const int height = heightForLines(lines);
    // The minimum height tells the current fixed height, as setFixedHeight sets both limits.
    if (minimumHeight() != height)
        setFixedHeight(height);
}

QSize ChatInputField::sizeHint() const
{
    return {360, heightForLines(std::clamp(int(m_value.text.count(u'\n')) + 1, 1, 2))};
}

QSize ChatInputField::minimumSizeHint() const
{
    return {0, heightForLines(1)};
}

} // namespace ov
