#pragma once

#include "core/presentation/app_theme.h"

#include <QLineEdit>
#include <QWidget>

#include <functional>

namespace ov {

// A one-line text field in a painted InputDecorationStyle frame. What it
// lets in is set by a character filter and a maximum length in code points;
// both act on committed text only (an input method's pre-edit is left
// alone), drop what does not fit and keep the cursor where it was, so a
// paste is filtered rather than refused. An obscured field shows "•" for
// every character, offers nothing to copy, cut or drag out, and tells the
// input method that its text is secret. Its edit menu is the canvas menu.
class DecoratedTextField final : public QWidget {
    Q_OBJECT

public:
    using CharacterFilter = std::function<bool(char32_t)>;

    DecoratedTextField(InputDecorationStyle decoration, TextStyle textStyle, QWidget* parent = nullptr);

    // The edit inside; its object name is the field's own with "-input".
    QLineEdit* lineEdit() const;
    QString text() const;
    void setText(const QString& text);

    const InputDecorationStyle& decoration() const { return m_decoration; }
    void setDecoration(InputDecorationStyle decoration);
    void setErrorText(std::optional<QString> errorText);

    // Characters the filter refuses never enter the text; none lets every
    // character in.
    void setCharacterFilter(CharacterFilter allowed);
    // 0: no limit.
    void setMaxLength(int codePoints);
    // A typed or pasted edit whose whole (filtered) text fails the check is
    // refused: the field keeps what it held, as at its length limit. None
    // accepts every text.
    void setTextCheck(std::function<bool(const QString&)> accepts);
    void setObscured(bool obscured);
    bool isObscured() const;
    // Hints for an on-screen keyboard (an e-mail or number keyboard, no
    // suggestions); an obscured field adds the secret-text hints itself.
    void setInputHints(Qt::InputMethodHints hints);

    // Whether the label floats on the top edge (focused or not empty).
    bool isLabelFloating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The allowed, length-limited form of `text` with the cursor at `cursor`
    // moved along; excess characters are taken from just before the cursor,
    // where new text was put.
    static QString filtered(const QString& text, int& cursor, const CharacterFilter& allowed, int maxLength);

Q_SIGNALS:
    // Enter was pressed in the field.
    void submitted();
    void focusChanged(bool focused);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Edit;
    class Filter;

    // Where the outlined box lies, under the room the floating label needs.
    QRectF boxRect() const;
    int floatingLabelRoom() const;
    int helperHeight() const;
    QFont labelFont(bool floating) const;
    void applyHints();
    void layoutEdit();

    InputDecorationStyle m_decoration;
    TextStyle m_textStyle;
    Edit* m_edit;
    Filter* m_filter;
    Qt::InputMethodHints m_hints = Qt::ImhNone;
};

} // namespace ov
