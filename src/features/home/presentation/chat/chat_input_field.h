#pragma once

#include "features/home/presentation/chat/chat_text_format.h"

#include <QPlainTextEdit>

#include <functional>

namespace ov {

struct TextEditingController;

// The chat field: its text lives in the page's controller (it outlives the
// field), every committed edit (typing, deletion, paste, undo, an input
// method's commit) passes the chat formatter, and it shows one or two
// lines. Enter submits; Shift+Enter asks for a line break. Text an input
// method is still composing is shown as typed and not counted.
class ChatInputField final : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr double kFontSize = 22;

    explicit ChatInputField(TextEditingController& controller, QWidget* parent = nullptr);

    // What Enter does (nothing when none).
    void setOnSubmit(std::function<void()> onSubmit) { m_onSubmit = std::move(onSubmit); }
    void setHint(const QString& hint);
    // Takes the controller's text again (cleared or changed elsewhere).
    void syncFromController();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void onTextChanged();
    void apply(const ChatEditValue& value);
    ChatEditValue currentValue() const;
    int heightForLines(int lines) const;
    void updateHeight();

    TextEditingController& m_controller;
    ChatEditValue m_value;
    std::function<void()> m_onSubmit;
    bool m_applying = false;
};

} // namespace ov
