#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;

namespace ov {

class KitButton;

// The content of an account change dialog: an optional lead text, labelled
// one-line fields 14 apart with their messages under them, and the failure
// of the last submission. It shows what it is told; the rules and the
// submission belong to its owner.
class AccountChangeForm final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 480;

    struct Field {
        QString key;
        QString label;
        bool obscured = false;
    };

    AccountChangeForm(const QString& lead, const QList<Field>& fields, QWidget* parent = nullptr);

    QLineEdit* field(int index) const { return m_fields.at(index).edit; }
    QString text(int index) const;
    // The message under each field, in order; none hides it.
    void setMessages(const QList<std::optional<QString>>& messages);
    void setErrorMessage(const std::optional<QString>& message);
    // While busy both buttons are disabled.
    void setButtons(KitButton* close, KitButton* submit);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    struct Row {
        QLineEdit* edit;
        QLabel* message;
    };
    QList<Row> m_fields;
    QLabel* m_error = nullptr;
    QPointer<KitButton> m_close;
    QPointer<KitButton> m_submit;
    bool m_busy = false;
};

} // namespace ov
