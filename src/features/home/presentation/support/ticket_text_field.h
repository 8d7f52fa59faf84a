#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace ov {

// A field of the ticket forms: its label above an outlined box holding one
// line or several, the check's message under it and, with a limit, the
// count of code points. The limit holds for typed, pasted and composed
// text alike: what does not fit is dropped where it was put. Keys: the
// field's own, "-input" for the edit, "-counter" and "-message".
class TicketTextField final : public QWidget {
    Q_OBJECT

public:
    struct Options {
        QString key;
        QString label;
        double labelSize = 22;
        double textSize = 22;
        int maxLength = 0;  // code points; 0: none
        int lines = 1;      // 1: one line that never wraps
        int maxLines = 0;   // grows with its text up to this many; 0: `lines`
    };

    explicit TicketTextField(Options options, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // The edit the player types in: a QLineEdit or a QPlainTextEdit.
    QWidget* editor() const;
    QLineEdit* lineEdit() const { return m_line; }
    QPlainTextEdit* textEdit() const { return m_plain; }
    QLabel* counter() const { return m_counter; }
    QLabel* messageLabel() const { return m_message; }
    std::optional<QString> message() const { return m_messageText; }
    void setMessage(std::optional<QString> message);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enforceLimit();
    void updateCounter();
    void fitHeight();
    QRect boxRect() const;

    Options m_options;
    QLabel* m_label;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_plain = nullptr;
    QLabel* m_message;
    QLabel* m_counter = nullptr;
    std::optional<QString> m_messageText;
    bool m_limiting = false;
};

} // namespace ov
